#pragma once
// Every translatable window keeps one ordered list of its controls under their
// design names (Qt's findChildren would also return Qt's own internals and has
// no stable design order). Control arrays share a name and differ by index.
//
// Menus and tool items are found through the window itself: a QMenuBar child
// (or QMainWindow::menuBar), its QMenu/QAction objectNames, and the actions of
// registered QToolBar controls, named by their objectName.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

struct FormControl {
    QString name;              // design name, e.g. "cmdOK" or "rbBackground"
    int index = 0;             // element number within a control array, 0 otherwise
    QPointer<QObject> control; // the widget (or toolbar, tab panel, ...)
};

class TranslatableForm {
public:
    virtual ~TranslatableForm() = default;

    // The window's controls in design order, controls inside tab panels and
    // group boxes included (the list is flat).
    const QList<FormControl> &formControls() const { return m_controls; }

protected:
    void registerControl(const QString &name, QObject *control, int index = 0)
    {
        m_controls.append(FormControl{name, index, control});
    }

private:
    QList<FormControl> m_controls;
};
