#pragma once
// The kid-mode window: the full-screen window in which a child browses. Every
// navigation passes the kid-mode rule (filter/KidNavigation.h); refusals are
// logged and beep; new-window requests become filtered pop-up windows or are
// refused; the time limit throws the child's page away (whatever it asks) and
// shows the time-out page, and checks that it keeps showing; leaving asks for
// the parent's password in the window's own panel.
//
// The window cannot be closed while kid mode is on (only leaving kid mode
// closes it), and while it exists the keys that would open, close or leave a
// window do nothing (KidModeKeys).

#include "filter/FrameNavigation.h"
#include "windows/ImplicitWindow.h"
#include "windows/translation/FormControls.h"

#include <QMainWindow>

class HTMLViewer;
class KidModeKeys;
class LockedEdges;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class Toolbar2;

class frmBrowser : public QMainWindow, public ImplicitWindow<frmBrowser>, public TranslatableForm {
    Q_OBJECT
public:
    frmBrowser();
    ~frmBrowser() override;

    // Design size of the content area below the toolbar.
    static constexpr QSize kDesignSize{600, 128};

    // ---- Properties ----
    QString currDomain;
    QString currURL;       // last page to judge that began here; the opener of pop-ups
    QString lastStatusURL; // last status text of the home-page sound check
    bool bOnHomepage = false;

    // ---- Controls ----
    HTMLViewer *HTMLViewer1() const { return m_htmlViewer1; }
    QTimer *timTimeout() const { return m_timTimeout; }
    QTimer *Timer1() const { return m_timer1; }
    Toolbar2 *Toolbar21() const { return m_toolbar21; }
    QToolButton *cmdBack() const { return m_cmdBack; }
    QToolButton *cmdForward() const { return m_cmdForward; }
    QToolButton *cmdHome() const { return m_cmdHome; }
    QToolButton *cmdExit() const { return m_cmdExit; }
    QLabel *txtStatus() const { return m_txtStatus; }
    QFrame *rPass() const { return m_rPass; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QLineEdit *txtPass() const { return m_txtPass; }
    QLabel *StaticText1() const { return m_staticText1; }
    QWidget *contentArea() const { return m_content; }
    // True while the home page waits for the window's size to settle before
    // it is built again for the view's new width.
    bool homePageWaitsForSize() const;

    // ---- Control events ----
    void HTMLViewer1_TitleChanged(const QString &title);
    bool HTMLViewer1_CancelLoad(const QString &url, modPebblenook::NavigationOrigin origin);
    HTMLViewer *HTMLViewer1_NewWindow();
    void HTMLViewer1_DocumentBegin(const QString &url);
    void HTMLViewer1_StatusChanged(const QString &text);
    void HTMLViewer1_DocumentComplete(const QString &url);
    void timTimeout_Action();
    void Timer1_Action();
    void Toolbar21_Action(QAction *item);
    void cmdBack_Action();
    void cmdForward_Action();
    void cmdHome_Action();
    void cmdExit_Action();
    void cmdCancel_Action();
    void cmdOK_Action();
    bool txtPass_KeyDown(const QString &key);

    // ---- Window events ----
    void Event_Open();
    void Event_Close();

    // ---- Methods ----
    void handleClick(const QString &name);
    bool isOnDomain(const QString &url, const QString &domain) const;
    void PlayRandomNote();
    void TimeoutNow();
    void MakeTopmost();
    void ShowPass();
    void HidePass();

protected:
    void CheckPass();
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    void CreateControls();
    QToolButton *pictureButton(const QString &name, const QImage &icon, int left);
    void HTMLViewer1_LoadEnded(const QString &url, bool succeeded);
    void showTimeoutPage();
    void checkTimeoutPage();
    // Whether the home page is what the child sees: not a page of theirs, nor
    // one on its way, nor the time-out page. Only then is it built again.
    bool homePageShown() const;
    void rebuildHomePageForSize();
    // Shows the messages for the parent held back while time was up.
    void tellParent();

    KidModeKeys *m_keys = nullptr;
    QWidget *m_content = nullptr;
    LockedEdges *m_locks = nullptr;
    LockedEdges *m_passLocks = nullptr;
    HTMLViewer *m_htmlViewer1 = nullptr;
    QTimer *m_timTimeout = nullptr;
    QTimer *m_timer1 = nullptr;
    Toolbar2 *m_toolbar21 = nullptr;
    QToolButton *m_cmdBack = nullptr;
    QToolButton *m_cmdForward = nullptr;
    QToolButton *m_cmdHome = nullptr;
    QToolButton *m_cmdExit = nullptr;
    QLabel *m_txtStatus = nullptr;
    QFrame *m_rPass = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QLineEdit *m_txtPass = nullptr;
    QLabel *m_staticText1 = nullptr;
    bool m_closed = false;
    // The window manager makes the window full screen when it gets round to
    // it: the home page is built again for the view's width once the size has
    // settled.
    QTimer *m_homePageSettle = nullptr;
    bool m_childsPage = false;    // the page that began last is not the home page
    bool m_leavingHome = false;   // a navigation away from the home page is on its way
    QTimer *m_fullScreenAgain = nullptr; // puts the window back to full screen
    int m_fullScreenTries = 0;
    // Once time is up: checks every second that the time-out page really shows.
    QTimer *m_timeoutCheck = nullptr;
    bool m_timeoutPageWritten = false;
    bool m_timeoutPageShown = false;
    bool m_timeoutPageOnItsWay = false; // sent for, and its load has not ended yet
    int m_timeoutPageWaits = 0;
    // Checks a time-out page still loading is given before it is made again;
    // doubled each time it was still loading then.
    int m_timeoutPagePatience = 3;
    // Messages for the parent that arose while the time-out page was being
    // made: shown once it shows (or, when it could not be written, once the
    // child's page has gone), never before.
    QStringList m_parentMessages;
};
