#pragma once
// The kid-mode window: the full-screen window in which a child browses.
//
// AWAITING ITS ISSUE: only the window class with its accessor, designed
// title and web view exists yet, so that entering kid mode and the main
// window's commands reach it; its filtering, toolbar, picture buttons, time
// limit and password panel come with the issue that builds the kid-mode window.

#include "localization/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class HTMLViewer;

class frmBrowser : public QWidget, public ImplicitWindow<frmBrowser>, public TranslatableForm {
    Q_OBJECT
public:
    frmBrowser();
    HTMLViewer *HTMLViewer1() const { return m_htmlViewer1; }
    void Event_Open() {}

private:
    HTMLViewer *m_htmlViewer1;
};
