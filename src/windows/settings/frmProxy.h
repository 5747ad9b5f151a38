#pragma once
// The connection settings window: how the program's own HTTP fetches reach the
// network (no proxy, automatic, or a manual proxy with optional Basic
// authorization), and a connection test. Every change is stored at once; the
// window has no OK or Cancel button. The password typed serves the fetches at
// once and reaches the keyring once it is whole: at Go, Return, when the
// window closes or the program ends (ProxyPassword.h). The fetch helpers open
// it when a proxy asks for credentials (installConnectionSettingsOpener). A
// language chosen while it is open changes its texts at once.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QWidget>

class AwaitedField;
class LocalPageView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class UpDownArrows;

class frmProxy : public QWidget, public ImplicitWindow<frmProxy>, public TranslatableForm {
    Q_OBJECT
public:
    frmProxy();

    // Controls, by their design names (rbProxy by index: 0, 1 or 3).
    QGroupBox *grpProxy() const { return m_grpProxy; }
    QRadioButton *rbProxy(int index) const { return m_rbProxy.value(index); }
    QGroupBox *grpManual() const { return m_grpManual; }
    QLabel *lblPassword() const { return m_lblPassword; }
    QLabel *lblUsername() const { return m_lblUsername; }
    QLabel *lblPort() const { return m_lblPort; }
    QLabel *lblProxy() const { return m_lblProxy; }
    UpDownArrows *UpDownArrows1() const { return m_upDownArrows1; }
    QCheckBox *chkAuth() const { return m_chkAuth; }
    QLineEdit *txtServer() const { return m_txtServer; }
    QLineEdit *txtPort() const { return m_txtPort; }
    QLineEdit *txtUser() const { return m_txtUser; }
    QLineEdit *txtPass() const { return m_txtPass; }
    QLabel *txtStatus() const { return m_txtStatus; }
    QGroupBox *grpTest() const { return m_grpTest; }
    QPushButton *cmdGO() const { return m_cmdGO; }
    QLabel *lblURL() const { return m_lblURL; }
    LocalPageView *HTMLViewer1() const { return m_htmlViewer1; }
    QLineEdit *txtURL() const { return m_txtURL; }
    QPlainTextEdit *ta1() const { return m_ta1; }

    void rbProxy_Action(int index);
    void UpDownArrows1_Down();
    void UpDownArrows1_Up();
    void chkAuth_Action();
    void txtServer_KeyUp();
    void txtPort_KeyUp();
    void txtUser_KeyUp();
    void txtPass_KeyUp();
    void cmdGO_Action();
    void Event_Open();
    void saveProxy();

    // The page the connection test shows: "temp.html" in the program data folder.
    static QString testPagePath();
    // The text written to the test page for a fetch result.
    static QString testPageText(const QString &result);

protected:
    // The password typed is whole once the window closes: it is kept.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QList<QPair<QWidget *, QStringList>> runTimeTexts() const;
    void fitProxyPanel();
    // The proxy panel wider by that many pixels (fewer when negative), the
    // connection test panel moved and the window grown by as much.
    void widenProxyPanel(int pixels);
    // The window in a language chosen while it is open: its captions, its
    // status line and hint, fitted again from the design.
    void followLanguage();
    void stepPort(int delta);
    // The stored password in the password field: at once when the program
    // knows it, otherwise once the keyring answers (the field meanwhile says
    // that the stored one is kept), unless the parent has changed the field
    // by then (AwaitedField.h).
    void showStoredPassword();

    QGroupBox *m_grpProxy;
    // The pixels the proxy panel (and the window) grew by for the texts of
    // the language shown.
    int m_panelWidened = 0;
    QMap<int, QRadioButton *> m_rbProxy;
    // The stored mode is being shown: choosing it stores nothing new.
    bool m_showingStored = false;
    QGroupBox *m_grpManual;
    QLabel *m_lblPassword;
    QLabel *m_lblUsername;
    QLabel *m_lblPort;
    QLabel *m_lblProxy;
    UpDownArrows *m_upDownArrows1;
    QCheckBox *m_chkAuth;
    QLineEdit *m_txtServer;
    QLineEdit *m_txtPort;
    QLineEdit *m_txtUser;
    QLineEdit *m_txtPass;
    // The password field's text, as the window put it there or the parent
    // changed it, and the stored password coming late.
    AwaitedField *m_passField;
    // The password the field shows that the program has already: put there
    // by the window, or handed over as the parent typed it.
    QString m_passShown;
    // Counts the asks: an answer to an ask before the last one is old.
    int m_passAsk = 0;
    QLabel *m_txtStatus;
    QGroupBox *m_grpTest;
    QPushButton *m_cmdGO;
    QLabel *m_lblURL;
    LocalPageView *m_htmlViewer1;
    QLineEdit *m_txtURL;
    QPlainTextEdit *m_ta1;
};

// Lets the fetch helpers bring up the connection settings window after a
// proxy answered 407. Run once at start-up, after the QApplication exists.
void installConnectionSettingsOpener();
