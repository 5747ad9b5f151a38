#pragma once
// The main window: the parent's own browser. An address row (label, address
// field, Go, search field, Search) above the web view inside the content frame
// Frame1, a status line along the bottom, the main toolbar, a hidden banner
// picture and two timers. For every page that kid mode would judge, the status
// line tells whether kid mode would accept it and why not; the page loads
// either way, except pages of advertising servers. Closing the window quits
// the program.

#include "filter/FrameNavigation.h"
#include "windows/ImplicitWindow.h"
#include "windows/LockedEdges.h"
#include "windows/translation/FormControls.h"

#include <QMainWindow>

class HTMLViewer;
class ImageWell;
class MenuBar1;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class Toolbar1;

class frmMain : public QMainWindow, public ImplicitWindow<frmMain>, public TranslatableForm {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // Design size of the content area, and its smallest size.
    static constexpr QSize kDesignSize{584, 231};
    static constexpr QSize kMinimumSize{584, 230};

    // ---- Controls ----
    QWidget *contentArea() const { return m_content; }
    QLabel *txtStatus() const { return m_txtStatus; }
    QTimer *timBanner() const { return m_timBanner; }
    ImageWell *imgBanner() const { return m_imgBanner; }
    QWidget *Frame1() const { return m_frame1; }
    QLabel *lblURL() const { return m_lblURL; }
    QPushButton *cmdGo() const { return m_cmdGo; }
    QLineEdit *txtURL() const { return m_txtURL; }
    HTMLViewer *HTMLViewer1() const { return m_htmlViewer1; }
    QLineEdit *txtSearch() const { return m_txtSearch; }
    QPushButton *cmdSearch() const { return m_cmdSearch; }
    Toolbar1 *tbMain() const { return m_tbMain; }
    QTimer *timKiosk() const { return m_timKiosk; }
    // Whether the Open event has decided about kid mode at start: from then on
    // timKiosk runs while it is still to start.
    bool kidModeAtStartDecided() const { return m_kidModeAtStartDecided; }
    MenuBar1 *menuBar1() const { return m_menuBar; }
    // A menu or menu item of the menu bar by name (letter case ignored), or nullptr.
    QAction *menuItem(const QString &name) const;

    // Geometry of the controls that follow the window (its children) and Frame1 (the address row and view).
    LockedEdges *windowLocks() const { return m_windowLocks; }
    LockedEdges *frameLocks() const { return m_frameLocks; }

    // ---- Control events ----
    void timBanner_Action();
    bool imgBanner_MouseDown(int x, int y);
    void cmdGo_Action();
    bool HTMLViewer1_CancelLoad(const QString &url, modPebblenook::NavigationOrigin origin);
    void HTMLViewer1_DocumentBegin(const QString &url);
    void HTMLViewer1_TitleChanged(const QString &title);
    void HTMLViewer1_StatusChanged(const QString &text);
    HTMLViewer *HTMLViewer1_NewWindow();
    void cmdSearch_Action();
    void tbMain_Action(QAction *item);
    void timKiosk_Action();

    // ---- Window events ----
    void Event_Open();
    void Event_Close();
    void Event_Resized();

    // ---- Menu handlers ----
    bool _mnuAboutThis_Action();
    bool _mnuChangeLanguages_Action();
    bool _mnuViewHelp_Action();
    bool _mnuAddWebsite_Action();
    bool _mnuBack_Action();
    bool _mnuEditSites_Action();
    bool _mnuForward_Action();
    bool _mnuHome_Action();
    bool _mnuKidMode_Action();
    bool _mnuSettings_Action();

    // ---- Methods ----
    void initListColumns();
    // Appends one website to the stored site list of the user the window
    // shows (see shownUser), whoever "currUser" names meanwhile. The flags
    // come in this order: AllowPageChange, AllowPreDirs, AllowSubDirs,
    // AllowSubDomains, AllowParallel, AllowPopups. False (and nothing stored)
    // when a text holds "|" or "*^*", which the list cannot carry.
    bool AddWebsite(const QString &name, const QString &url, const QString &picturePath, bool allowPageChange,
                    bool allowPreDirs, bool allowSubDirs, bool allowSubDomains, bool allowParallel,
                    bool allowPopups);
    // The same for the list of the given user (the add-website dialog's).
    bool addWebsiteFor(const QString &user, const QString &name, const QString &url, const QString &picturePath,
                       bool allowPageChange, bool allowPreDirs, bool allowSubDirs, bool allowSubDomains,
                       bool allowParallel, bool allowPopups);
    void AddWebsiteClick();
    void AddPage();
    void Settings();
    void KillFrmAdd();
    void Sites();
    void doSearch();

    // The user the window shows: its title names them and kid mode started
    // from it is theirs, whatever "currUser" holds meanwhile. It takes another
    // only by showUser (its home page built for them, or the window activated
    // after another program chose them). Before it has shown anyone, the
    // current user.
    QString shownUser() const;
    void showUser(const QString &user);
    // The window's commands act for that user: Add Website adds to their
    // list and Manage Websites opens with it; kid mode is theirs (Enter Kid
    // Mode, the Kid Mode item, Ctrl+K).
    void enterKidMode();

    // The address the search field's words make: the "txtSearch" prefix and the
    // words percent-encoded.
    static QString searchAddress(const QString &words);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void editCommand(const QString &name);
    void rebuildHomePageForSize();
    void maximise();
    // The verdict line: the text for a judged address, and the line's verdict
    // worked out again (the language or the allowed sites changed).
    static QString verdictText(const QString &url, bool isFrame, bool accepted);
    void showVerdict(const QString &text);
    void workOutVerdictAgain();
    // Title and verdict line in the language just loaded.
    void followLanguage();

    MenuBar1 *m_menuBar = nullptr;
    QWidget *m_content = nullptr;
    LockedEdges *m_windowLocks = nullptr;
    LockedEdges *m_frameLocks = nullptr;
    QLabel *m_txtStatus = nullptr;
    QTimer *m_timBanner = nullptr;
    ImageWell *m_imgBanner = nullptr;
    QWidget *m_frame1 = nullptr;
    QLabel *m_lblURL = nullptr;
    QPushButton *m_cmdGo = nullptr;
    QLineEdit *m_txtURL = nullptr;
    HTMLViewer *m_htmlViewer1 = nullptr;
    QLineEdit *m_txtSearch = nullptr;
    QPushButton *m_cmdSearch = nullptr;
    Toolbar1 *m_tbMain = nullptr;
    QTimer *m_timKiosk = nullptr;
    QTimer *m_resizeSettle = nullptr; // home page rebuilds wait for the size to settle
    bool m_openingMaximised = false;  // the opening's maximise may still be dropped
    bool m_rebuildHomePage = false;   // the next rebuild happens whatever the width
    bool m_hiddenAway = false;        // the program hid the window after it showed
    bool m_opened = false;            // the Open event is over: the home page has titled the window
    QString m_user;                   // the user the window shows ("" until its first home page)
    QString m_runStartUser;           // whose "chkRunStart" set kid mode at start off
    bool m_kidModeAtStartDecided = false;
    // What the verdict line was worked out from: the page judged last, the
    // refused frame shown in place of its verdict ("" for none), and the text
    // shown ("" once a hovered link's address replaced it).
    QString m_verdictPage;
    QString m_verdictFrame;
    QString m_verdictShown;
};
