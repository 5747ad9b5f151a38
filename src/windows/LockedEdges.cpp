#include "windows/LockedEdges.h"

#include <QEvent>
#include <QWidget>

LockedEdges::LockedEdges(QWidget *parent, QSize designSize)
    : QObject(parent), m_parent(parent), m_size(designSize)
{
    parent->installEventFilter(this);
}

void LockedEdges::add(QWidget *child, const QRect &rect, Edges locks)
{
    Entry entry{child, rect, locks};
    m_entries.insert(child, entry);
    apply(entry);
}

void LockedEdges::place(QWidget *child, const QRect &rect)
{
    auto it = m_entries.find(child);
    if (it == m_entries.end())
        return;
    it->rect = rect;
    apply(*it);
}

void LockedEdges::setLocks(QWidget *child, Edges locks)
{
    auto it = m_entries.find(child);
    if (it != m_entries.end())
        it->locks = locks;
}

LockedEdges::Edges LockedEdges::locks(QWidget *child) const
{
    return m_entries.value(child).locks;
}

QRect LockedEdges::bounds(QWidget *child) const
{
    return m_entries.value(child).rect;
}

void LockedEdges::apply(const Entry &entry) const
{
    if (!entry.widget)
        return;
    const QRect &r = entry.rect;
    entry.widget->setGeometry(r.x(), r.y(), qMax(0, r.width()), qMax(0, r.height()));
}

void LockedEdges::follow(QSize newSize)
{
    const int dx = newSize.width() - m_size.width();
    const int dy = newSize.height() - m_size.height();
    m_size = newSize;
    if (dx == 0 && dy == 0)
        return;
    for (Entry &entry : m_entries) {
        QRect &r = entry.rect;
        if (entry.locks & Right) {
            if (entry.locks & Left)
                r.setWidth(r.width() + dx);
            else
                r.translate(dx, 0);
        }
        if (entry.locks & Bottom) {
            if (entry.locks & Top)
                r.setHeight(r.height() + dy);
            else
                r.translate(0, dy);
        }
        apply(entry);
    }
}

bool LockedEdges::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parent && event->type() == QEvent::Resize)
        follow(m_parent->size());
    return QObject::eventFilter(watched, event);
}
