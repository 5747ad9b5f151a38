#pragma once
// The add-website dialog.
//
// AWAITING ITS ISSUE: only the window class with its accessor and designed
// title exists yet, so that the main window's commands reach it; its
// controls and behaviour come with the issue that builds the add-website dialog.

#include "localization/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class frmAdd : public QWidget, public ImplicitWindow<frmAdd>, public TranslatableForm {
    Q_OBJECT
public:
    frmAdd() { setWindowTitle(QStringLiteral("Add a website")); }
    void Event_Open() {}
    // Fills the fields again from the main view's current page (the dialog's
    // own issue builds the fields).
    void updateForm() {}
};
