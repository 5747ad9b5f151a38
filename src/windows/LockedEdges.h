#pragma once
// Resize anchoring by locked edges. A control locked on an edge keeps its
// distance to the same edge of its parent when the parent changes size; locked
// on two opposite edges it stretches; locked on neither it keeps its place on
// that axis. Geometry is kept as whole pixels that may run negative while a
// parent is small, so that growing the parent again restores every control.
//
// Code that moves a tracked control itself goes through place(), so that
// later resizes start from the new geometry.

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

class LockedEdges : public QObject {
    Q_OBJECT
public:
    enum Edge { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    Q_DECLARE_FLAGS(Edges, Edge)

    // Tracks the children of `parent`, which must currently be `designSize` large.
    LockedEdges(QWidget *parent, QSize designSize);

    // Places child at rect (parent coordinates) with the given locked edges.
    void add(QWidget *child, const QRect &rect, Edges locks);
    // Moves or sizes a tracked child.
    void place(QWidget *child, const QRect &rect);
    void setLocks(QWidget *child, Edges locks);
    Edges locks(QWidget *child) const;
    // The tracked geometry (may be larger than what shows while the parent is small).
    QRect bounds(QWidget *child) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        QRect rect;
        Edges locks;
    };
    void apply(const Entry &entry) const;
    void follow(QSize newSize);

    QWidget *m_parent;
    QSize m_size; // the parent's size the tracked geometry belongs to
    QHash<QWidget *, Entry> m_entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LockedEdges::Edges)
