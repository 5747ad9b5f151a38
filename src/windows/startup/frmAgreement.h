#pragma once
// The user agreement, shown at every launch until it has been accepted: the
// program's banner, the agreement text, a box to tick and two buttons. Next is
// usable only while the box is ticked; it records the acceptance and lets the
// start-up go on. Cancel quits.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmAgreement : public QWidget, public ImplicitWindow<frmAgreement>, public TranslatableForm {
    Q_OBJECT
public:
    frmAgreement();

    QPushButton *cmdNext() const { return m_cmdNext; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QLabel *imgBanner() const { return m_imgBanner; }
    QLabel *txtAgree() const { return m_txtAgree; }
    QPlainTextEdit *txtEULA() const { return m_txtEULA; }
    QCheckBox *chkUser() const { return m_chkUser; }

    void cmdNext_Action();
    void cmdCancel_Action();
    void chkUser_Action();
    void Event_Open();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *m_cmdNext;
    QPushButton *m_cmdCancel;
    QLabel *m_imgBanner;
    QLabel *m_txtAgree;
    QPlainTextEdit *m_txtEULA;
    QCheckBox *m_chkUser;
};
