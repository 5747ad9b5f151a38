#pragma once
// The site list editor.
//
// AWAITING ITS ISSUE: only the window class with its accessor and designed
// title exists yet, so that the main window's commands reach it; its
// controls and behaviour come with the issue that builds the site list editor.

#include "localization/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class frmSites : public QWidget, public ImplicitWindow<frmSites>, public TranslatableForm {
    Q_OBJECT
public:
    frmSites() { setWindowTitle(QStringLiteral("Manage Sites")); }
    void Event_Open() {}
};
