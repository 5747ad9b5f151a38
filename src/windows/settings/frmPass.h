#pragma once
// A small stand-alone window that asks for the exit password and, when the
// entry is right and kid mode is on, ends kid mode. Its check is the one of the
// kid-mode window's password panel.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class frmPass : public QWidget, public ImplicitWindow<frmPass>, public TranslatableForm {
    Q_OBJECT
public:
    frmPass();

    QLabel *StaticText1() const { return m_staticText1; }
    QLineEdit *txtPass() const { return m_txtPass; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }

    void txtPass_KeyDown();
    void cmdOK_Action();
    void cmdCancel_Action();
    void Event_Open();
    void checkPass();

private:
    QLabel *m_staticText1;
    QLineEdit *m_txtPass;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
};
