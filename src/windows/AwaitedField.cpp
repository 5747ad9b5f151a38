#include "windows/AwaitedField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <utility>

namespace {

// A key that deletes in a text field, whether or not it finds anything to delete.
bool deletes(const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    for (const auto kind : {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                            QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
        if (key->matches(kind))
            return true;
    }
    return false;
}

} // namespace

AwaitedField::AwaitedField(QLineEdit *field) : QObject(field), m_field(field)
{
    field->installEventFilter(this);
    // Every edit of the user's (keys, a paste, a drop, an input method's
    // text); text the window sets is none.
    connect(field, &QLineEdit::textEdited, this, &AwaitedField::userEdit);
    // A value that came while the user was in the field comes in once the
    // focus is in another control of the window; a window that becomes
    // inactive (or closes), or a menu of the field's own, leaves it waiting.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_came && now && now != m_field && now->window() == m_field->window())
            show(*std::exchange(m_came, std::nullopt));
    });
}

void AwaitedField::show(const QString &value)
{
    stand();
    m_field->setText(value);
    emit filled(value);
}

void AwaitedField::await(const QString &hint)
{
    show(QString());
    m_awaited = true;
    m_field->setPlaceholderText(hint);
}

void AwaitedField::arrive(const QString &value)
{
    if (!m_awaited)
        return;
    if (userIsIn()) {
        m_came = value;
        return;
    }
    show(value);
}

void AwaitedField::stand()
{
    m_awaited = false;
    m_came.reset();
    m_field->setPlaceholderText(QString());
}

void AwaitedField::setHint(const QString &hint)
{
    if (m_awaited)
        m_field->setPlaceholderText(hint);
}

bool AwaitedField::userIsIn() const
{
    // The window's focus control, also while another window is active: the
    // user's keys go on into the field when they come back.
    return m_field->window()->focusWidget() == m_field;
}

void AwaitedField::userEdit(const QString &text)
{
    stand();
    emit edited(text);
}

bool AwaitedField::eventFilter(QObject *watched, QEvent *event)
{
    // Before the field takes the key: what the key then changes follows as any edit.
    if (watched == m_field && m_awaited && event->type() == QEvent::KeyPress
        && deletes(static_cast<QKeyEvent *>(event)))
        userEdit(m_field->text());
    return false;
}
