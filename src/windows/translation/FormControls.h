#pragma once
// Every translatable window keeps one ordered list of its controls under their
// design names (Qt's findChildren would also return Qt's own internals and has
// no stable design order). Control arrays share a name and differ by index.
//
// What the window translator does with a registered control, by its Qt class:
//   QTabWidget / QTabBar   tab p gets the key PREFIX_name + p (p from 0)
//   QToolBar               each action gets PREFIX_actionObjectName (separators
//                          too; actions that embed another widget are skipped)
//   QLabel                 its text, always shown as plain text
//   QAbstractButton        its text (push, bevel and picture buttons, check boxes,
//                          radio buttons)
//   QGroupBox              its title
//   anything else          left alone (text fields, lists, web views ...)
// Register picture buttons (the kid-mode window's big buttons) with
// ControlKind::PictureButton: they are translated but not listed by getLangXML.
// Register picture wells and canvases that are plain labels with
// ControlKind::Picture: they are neither translated nor listed (the picture
// classes ImageWell and PictureCanvas are left alone whatever their kind).
//
// Menus are found through the window itself: QMainWindow::menuWidget() when it
// is a QMenuBar, else a QMenuBar that is a direct child of the window. Its menus
// and their items are named by objectName (a submenu by its QMenu's objectName,
// or its menuAction's when the QMenu has none). Tool items carry their caption
// in QAction::text().

#include <QList>
#include <QPointer>
#include <QString>
#include <QObject>

enum class ControlKind {
    Standard,
    PictureButton, // translated, but not listed among a window's translation lines
    Picture,       // a picture well or canvas: neither translated nor listed
};

struct FormControl {
    QString name;              // design name, e.g. "cmdOK" or "rbBackground"
    int index = 0;             // element number within a control array, 0 otherwise
    QPointer<QObject> control; // the widget (or toolbar, tab panel, ...)
    ControlKind kind = ControlKind::Standard;
};

class TranslatableForm {
public:
    virtual ~TranslatableForm() = default;

    // The window's controls in design order, controls inside tab panels and
    // group boxes included (the list is flat).
    const QList<FormControl> &formControls() const { return m_controls; }

protected:
    void registerControl(const QString &name, QObject *control, int index = 0,
                         ControlKind kind = ControlKind::Standard)
    {
        m_controls.append(FormControl{name, index, control, kind});
    }

private:
    QList<FormControl> m_controls;
};
