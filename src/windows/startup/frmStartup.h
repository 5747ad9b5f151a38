#pragma once
// The invisible start-up window. Its doOpen decides the first window of a
// launch from two settings: the user agreement until it has been accepted,
// then the language chooser until a language has been chosen, then the splash,
// which hands over to the main window. The window itself is never shown and
// lives for the whole run.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class MenuBarEmpty;

class frmStartup : public QWidget, public ImplicitWindow<frmStartup>, public TranslatableForm {
    Q_OBJECT
public:
    frmStartup();

    MenuBarEmpty *menuBarEmpty() const { return m_menuBar; }

    void Event_Open();
    // The start-up decision; running it again on unchanged settings shows no
    // further window.
    void doOpen();
    void continueLoad();

private:
    MenuBarEmpty *m_menuBar;
};
