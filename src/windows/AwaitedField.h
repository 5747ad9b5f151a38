#pragma once
// A text field whose stored value may come after the window (the proxy
// password from a keyring that answers slowly). Until it comes the field is
// empty, and its hint says what stands in its place.
//
// The value comes into the field only while the user has changed nothing
// there, and never under the user's keys: while the field has the window's
// keyboard focus (a click or Tab into it, a select-all, a caret move, a
// composition of an input method on its way: nothing changed yet) the value
// waits until the focus moves to another control of the window. Once the user
// edits the field (typing, a paste by keys or by the middle button, a cut, a
// deletion, an undo, a drop, an input method's text), its text is the user's,
// whatever it holds, even nothing, and a value that comes later is dropped. A
// delete key pressed in the waiting field counts as the user clearing it,
// though it finds nothing to delete: the user meant the stored value away.

#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

class AwaitedField : public QObject {
    Q_OBJECT
public:
    // Lives as long as the field.
    explicit AwaitedField(QLineEdit *field);

    // The field shows this value now (set by the window, not the user) and
    // waits for none.
    void show(const QString &value);
    // The field waits for its value: empty, with this hint.
    void await(const QString &hint);
    // The value has come: into the field as said above, or dropped.
    void arrive(const QString &value);
    // The field's text stands as it is: a value that comes later is dropped.
    void stand();

    // Whether the field still waits for its value (it may have come and wait
    // for the user to leave the field).
    bool isAwaited() const { return m_awaited; }
    // The hint in another language, while the field waits.
    void setHint(const QString &hint);

signals:
    // The user changed the field: its whole text.
    void edited(const QString &text);
    // The window's value is in the field now (by show(), or once it came).
    void filled(const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The user works in the field: it has the window's keyboard focus.
    bool userIsIn() const;
    void userEdit(const QString &text);

    QLineEdit *m_field;
    bool m_awaited = false;
    // The value that came while the user was in the field.
    std::optional<QString> m_came;
};
