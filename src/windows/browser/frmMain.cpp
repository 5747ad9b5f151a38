#include "windows/browser/ParentWindows.h"
#include "windows/browser/frmMain.h"

#include "core/Settings.h"
#include "core/modDefaults.h"
#include "core/modGlobals.h"
#include "core/modLivery.h"
#include "core/StartupStages.h"
#include "core/modUsefulFunctions.h"
#include "filter/HomePage.h"
#include "filter/KidMode.h"
#include "filter/KidNavigation.h"
#include "filter/SiteListChanges.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/ImageWell.h"
#include "windows/WindowPlacement.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/MenuBar1.h"
#include "windows/browser/MenuKeys.h"
#include "windows/browser/ProgramCommands.h"
#include "windows/browser/Toolbar1.h"
#include "windows/browser/frmNewBrowser.h"
#include "windows/browser/modBanner.h"
#include "windows/browser/modMainForm.h"
#include "windows/settings/frmSettings.h"
#include "windows/sites/frmAdd.h"
#include "windows/sites/frmSites.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <limits>
#include <utility>

namespace {

// The address and search fields take text of any length (a field's own limit
// is 32767 characters).
constexpr int kAnyLength = std::numeric_limits<int>::max();

// The built-in list without its third record, "Disney" (the store build leaves that site out).
QString withoutThirdRecord(const QString &list)
{
    const QString marker = QStringLiteral("*^*");
    QStringList pieces = list.split(marker);
    if (pieces.size() > 3)
        pieces.removeAt(2);
    return pieces.join(marker);
}

// The site list of a user who has none of their own.
void setDefaultWebsites()
{
    modDefaults::strDefaultWebsites = modPebblenook::builtInSiteListText();
    if (modLivery::lvAppStore)
        modDefaults::strDefaultWebsites = withoutThirdRecord(modDefaults::strDefaultWebsites);
}

} // namespace

frmMain::frmMain()
{
    // The site list's pictures are scaled on another thread while the window
    // and its web view are built; the Open event's LoadPages takes them.
    setDefaultWebsites();
    modPebblenook::prepareThumbnails();
    Layout();
    CreateControls();
    AddMenuHandlers();
    // Every translation with the main window's prefix ends with its list-column
    // set-up, and the texts the window makes itself follow the language.
    modLanguages::mainFormTranslated = [] {
        if (frmMain *window = frmMain::existing()) {
            window->initListColumns();
            window->followLanguage();
        }
    };
    // A verdict on a page does not outlive the list it was worked out from.
    connect(&modPebblenook::SiteListChanges::instance(), &modPebblenook::SiteListChanges::changed, this,
            &frmMain::workOutVerdictAgain);
}

frmMain::~frmMain()
{
    // From here on this is no longer the main window: the port hands out
    // neither it nor its view, which goes with the window's children.
    leaveImplicitInstance();
}

// ---- Construction --------------------------------------------------------------

void frmMain::Layout()
{
    m_menuBar = new MenuBar1(this);
    setMenuBar(m_menuBar);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Untitled"));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ContentArea"));
    m_content->setMinimumSize(kMinimumSize);
    m_content->setMaximumSize(32000, 32000);
    m_content->resize(kDesignSize);
    setCentralWidget(m_content);
}

void frmMain::CreateControls()
{
    m_windowLocks = new LockedEdges(m_content, kDesignSize);
    using E = LockedEdges;

    m_txtStatus = new QLabel(m_content);
    m_txtStatus->setObjectName(QStringLiteral("txtStatus"));
    m_txtStatus->setTextFormat(Qt::PlainText);
    m_txtStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_windowLocks->add(m_txtStatus, QRect(0, 213, 584, 18), E::Left | E::Right | E::Bottom);
    registerControl(QStringLiteral("txtStatus"), m_txtStatus);

    m_timBanner = new QTimer(this);
    m_timBanner->setObjectName(QStringLiteral("timBanner"));
    m_timBanner->setInterval(1000);
    connect(m_timBanner, &QTimer::timeout, this, &frmMain::timBanner_Action);
    registerControl(QStringLiteral("timBanner"), m_timBanner);

    m_imgBanner = new ImageWell(m_content);
    m_imgBanner->setObjectName(QStringLiteral("imgBanner"));
    m_imgBanner->setVisible(false);
    m_windowLocks->add(m_imgBanner, QRect(661, 14, 25, 25), E::None);
    connect(m_imgBanner, &ImageWell::MouseDown, this, &frmMain::imgBanner_MouseDown);
    registerControl(QStringLiteral("imgBanner"), m_imgBanner);

    m_frame1 = new QWidget(m_content);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->resize(544, 211);
    m_windowLocks->add(m_frame1, QRect(20, 0, 544, 211), E::All);
    m_frameLocks = new LockedEdges(m_frame1, QSize(544, 211));
    registerControl(QStringLiteral("Frame1"), m_frame1);

    // Children of Frame1: left is the window position less 20.
    m_lblURL = new QLabel(QStringLiteral("URL:"), m_frame1);
    m_lblURL->setObjectName(QStringLiteral("lblURL"));
    m_lblURL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_frameLocks->add(m_lblURL, QRect(0, 11, 55, 20), E::Left | E::Top);
    registerControl(QStringLiteral("lblURL"), m_lblURL);

    m_cmdGo = new QPushButton(QStringLiteral("Go"), m_frame1);
    m_cmdGo->setObjectName(QStringLiteral("cmdGo"));
    m_cmdGo->setAutoDefault(false);
    m_frameLocks->add(m_cmdGo, QRect(199, 10, 80, 22), E::Right);
    connect(m_cmdGo, &QPushButton::clicked, this, &frmMain::cmdGo_Action);
    registerControl(QStringLiteral("cmdGo"), m_cmdGo);

    m_txtURL = new QLineEdit(m_frame1);
    m_txtURL->setObjectName(QStringLiteral("txtURL"));
    m_txtURL->setMaxLength(kAnyLength);
    m_frameLocks->add(m_txtURL, QRect(67, 11, 120, 22), E::Left | E::Top | E::Right);
    connect(m_txtURL, &QLineEdit::returnPressed, this, &frmMain::cmdGo_Action);
    registerControl(QStringLiteral("txtURL"), m_txtURL);

    m_htmlViewer1 = new HTMLViewer(m_frame1);
    m_htmlViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    m_frameLocks->add(m_htmlViewer1, QRect(0, 43, 544, 168), E::All);
    m_htmlViewer1->setCancelLoadHandler([this](const QString &url, modPebblenook::NavigationOrigin origin) {
        return HTMLViewer1_CancelLoad(url, origin);
    });
    m_htmlViewer1->setNewWindowHandler([this] { return HTMLViewer1_NewWindow(); });
    connect(m_htmlViewer1, &HTMLViewer::DocumentBegin, this, &frmMain::HTMLViewer1_DocumentBegin);
    connect(m_htmlViewer1, &HTMLViewer::TitleChanged, this, &frmMain::HTMLViewer1_TitleChanged);
    connect(m_htmlViewer1, &HTMLViewer::StatusChanged, this, &frmMain::HTMLViewer1_StatusChanged);
    connect(m_htmlViewer1, &HTMLViewer::LoadEnded, this, [](const QString &url, bool) {
        // The home-page pass of the filter ends with the home page's load.
        if (modPebblenook::isHomePageUrl(url))
            modGlobals::bLoadingHomePage = false;
    });
    // A page the view begins while the window is hidden is built again once it
    // shows again.
    connect(m_htmlViewer1, &QWebEngineView::loadStarted, this, [this] {
        if (m_hiddenAway)
            m_rebuildHomePage = true;
    });
    registerControl(QStringLiteral("HTMLViewer1"), m_htmlViewer1);
    // The engine's renderer starts while the rest of the window is built and the
    // home page written, so that the home page's load does not wait for it.
    m_htmlViewer1->startRenderer();

    m_txtSearch = new QLineEdit(m_frame1);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setMaxLength(kAnyLength);
    m_frameLocks->add(m_txtSearch, QRect(291, 10, 145, 22), E::Right);
    connect(m_txtSearch, &QLineEdit::returnPressed, this, &frmMain::doSearch);
    registerControl(QStringLiteral("txtSearch"), m_txtSearch);

    m_cmdSearch = new QPushButton(QStringLiteral("Search"), m_frame1);
    m_cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    m_cmdSearch->setAutoDefault(false);
    m_frameLocks->add(m_cmdSearch, QRect(448, 10, 80, 22), E::Right);
    connect(m_cmdSearch, &QPushButton::clicked, this, &frmMain::cmdSearch_Action);
    registerControl(QStringLiteral("cmdSearch"), m_cmdSearch);

    m_tbMain = new Toolbar1(this);
    addToolBar(Qt::TopToolBarArea, m_tbMain);
    connect(m_tbMain, &Toolbar1::Action, this, &frmMain::tbMain_Action);
    registerControl(QStringLiteral("tbMain"), m_tbMain);

    m_timKiosk = new QTimer(this);
    m_timKiosk->setObjectName(QStringLiteral("timKiosk"));
    m_timKiosk->setInterval(500);
    connect(m_timKiosk, &QTimer::timeout, this, &frmMain::timKiosk_Action);
    registerControl(QStringLiteral("timKiosk"), m_timKiosk);

    // Keyboard order within the frame, then the banner and the status line.
    setTabOrder(m_txtURL, m_cmdGo);
    setTabOrder(m_cmdGo, m_txtSearch);
    setTabOrder(m_txtSearch, m_cmdSearch);
    setTabOrder(m_cmdSearch, m_htmlViewer1);

    m_resizeSettle = new QTimer(this);
    m_resizeSettle->setSingleShot(true);
    m_resizeSettle->setInterval(250);
    connect(m_resizeSettle, &QTimer::timeout, this, &frmMain::rebuildHomePageForSize);

    // The window opens at its design size, centred on the main screen.
    ensurePolished();
    resize(kDesignSize.width(),
           kDesignSize.height() + m_menuBar->sizeHint().height() + m_tbMain->sizeHint().height());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void frmMain::AddMenuHandlers()
{
    const QList<QPair<QString, bool (frmMain::*)()>> handlers = {
        {QStringLiteral("mnuAboutThis"), &frmMain::_mnuAboutThis_Action},
        {QStringLiteral("mnuChangeLanguages"), &frmMain::_mnuChangeLanguages_Action},
        {QStringLiteral("mnuViewHelp"), &frmMain::_mnuViewHelp_Action},
        {QStringLiteral("mnuAddWebsite"), &frmMain::_mnuAddWebsite_Action},
        {QStringLiteral("mnuBack"), &frmMain::_mnuBack_Action},
        {QStringLiteral("mnuEditSites"), &frmMain::_mnuEditSites_Action},
        {QStringLiteral("mnuForward"), &frmMain::_mnuForward_Action},
        {QStringLiteral("mnuHome"), &frmMain::_mnuHome_Action},
        {QStringLiteral("mnuKidMode"), &frmMain::_mnuKidMode_Action},
        {QStringLiteral("mnuSettings"), &frmMain::_mnuSettings_Action},
    };
    for (const auto &[name, handler] : handlers) {
        if (QAction *item = menuItem(name))
            connect(item, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    }

    // Quit closes the main window, which ends the program.
    if (QAction *quit = menuItem(QStringLiteral("FileQuit")))
        connect(quit, &QAction::triggered, this, &QWidget::close);

    // The Edit menu acts on the control that has the keyboard focus.
    QList<QAction *> editItems;
    for (const QString &name : {QStringLiteral("EditUndo"), QStringLiteral("EditCut"), QStringLiteral("EditCopy"),
                                QStringLiteral("EditPaste"), QStringLiteral("EditClear"), QStringLiteral("EditSelectAll")}) {
        if (QAction *item = menuItem(name)) {
            connect(item, &QAction::triggered, this, [this, name] { editCommand(name); });
            editItems << item;
        }
    }
    // The other menu keys work wherever the focus is in the window.
    new MenuKeys(this, m_menuBar, editItems);

    // The File menu is hidden on this platform; its commands keep their
    // shortcuts through the window itself.
    for (const QString &name : {QStringLiteral("mnuAddWebsite"), QStringLiteral("mnuEditSites"),
                                QStringLiteral("mnuSettings"), QStringLiteral("FileQuit")}) {
        if (QAction *item = menuItem(name))
            addAction(item);
    }
}

QAction *frmMain::menuItem(const QString &name) const
{
    return m_menuBar ? m_menuBar->item(name) : nullptr;
}

void frmMain::editCommand(const QString &name)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == m_htmlViewer1 || m_htmlViewer1->isAncestorOf(focus))) {
        if (name == QLatin1String("EditUndo"))
            m_htmlViewer1->editUndo();
        else if (name == QLatin1String("EditCut"))
            m_htmlViewer1->editCut();
        else if (name == QLatin1String("EditCopy"))
            m_htmlViewer1->editCopy();
        else if (name == QLatin1String("EditPaste"))
            m_htmlViewer1->editPaste();
        else if (name == QLatin1String("EditClear"))
            m_htmlViewer1->editClear();
        else if (name == QLatin1String("EditSelectAll"))
            m_htmlViewer1->editSelectAll();
        return;
    }
    if (auto *field = qobject_cast<QLineEdit *>(focus)) {
        if (name == QLatin1String("EditUndo"))
            field->undo();
        else if (name == QLatin1String("EditCut"))
            field->cut();
        else if (name == QLatin1String("EditCopy"))
            field->copy();
        else if (name == QLatin1String("EditPaste"))
            field->paste();
        else if (name == QLatin1String("EditClear"))
            field->del();
        else if (name == QLatin1String("EditSelectAll"))
            field->selectAll();
    }
}

// ---- Control events ------------------------------------------------------------

void frmMain::timBanner_Action()
{
    modMainForm::handleTimBanner();
}

bool frmMain::imgBanner_MouseDown(int, int)
{
    modMainForm::handleBannerMousedown();
    return false;
}

void frmMain::cmdGo_Action()
{
    modPebblenook::LoadPage(m_txtURL->text(), *m_htmlViewer1);
}

bool frmMain::HTMLViewer1_CancelLoad(const QString &url, modPebblenook::NavigationOrigin origin)
{
    // A page to judge: as kid mode takes it, a web page only.
    if (!modPebblenook::isWebPageToJudge(url, origin))
        return false;
    const bool isMainFrame = origin == modPebblenook::NavigationOrigin::MainFrame;
    if (modPebblenook::isURLAdServer(url))
        return true;
    // Judged as the child's windows judge it: a generated page still loading
    // (here or in a child's window) lends its pass to no verdict.
    const bool accepted = modPebblenook::isAcceptedWithoutPass(url);
    if (isMainFrame) {
        m_verdictPage = url;
        m_verdictFrame.clear();
        showVerdict(verdictText(url, false, accepted));
    } else if (!accepted) {
        // An accepted frame leaves the verdict on its page (or on a refused frame) as it is.
        m_verdictFrame = url;
        showVerdict(verdictText(url, true, false));
    }
    return false;
}

QString frmMain::verdictText(const QString &url, bool isFrame, bool accepted)
{
    const QString what = isFrame ? QStringLiteral(" frame: ") : QStringLiteral(" URL: ");
    if (accepted)
        return modLanguages::getCaption(QStringLiteral("MSG_ACCEPTED")) + what + url;
    return modLanguages::getCaption(QStringLiteral("MSG_REJECTED")) + what + url + QStringLiteral(" - Reason: ")
        + modPebblenook::sCancelReason;
}

void frmMain::showVerdict(const QString &text)
{
    m_txtStatus->setText(text);
    m_verdictShown = text;
}

void frmMain::workOutVerdictAgain()
{
    // Only a verdict still on show: a hovered link's address stays as it is.
    if (m_verdictShown.isEmpty() || m_txtStatus->text() != m_verdictShown)
        return;
    if (!m_verdictFrame.isEmpty()) {
        if (!modPebblenook::isAcceptedWithoutPass(m_verdictFrame)) {
            showVerdict(verdictText(m_verdictFrame, true, false));
            return;
        }
        // The frame would be accepted now, which adds nothing: its page's verdict shows.
        m_verdictFrame.clear();
    }
    if (m_verdictPage.isEmpty()) {
        showVerdict(QString());
        return;
    }
    showVerdict(verdictText(m_verdictPage, false, modPebblenook::isAcceptedWithoutPass(m_verdictPage)));
}

void frmMain::followLanguage()
{
    // Before the Open event is over the home page has not titled the window yet.
    if (m_opened)
        setWindowTitle(modPebblenook::mainWindowTitle(shownUser()));
    workOutVerdictAgain();
}

void frmMain::HTMLViewer1_DocumentBegin(const QString &url)
{
    // The page before's title is no name for this one: until it names itself, it has none.
    modPebblenook::currPage = m_htmlViewer1->pageTitle();
    if (modPebblenook::isHomePageUrl(url)) {
        modPebblenook::currURL = QString(modPebblenook::kHomePageFile);
        m_txtURL->setText(QStringLiteral("http://www."));
        if (m_htmlViewer1->viewWidth() != m_htmlViewer1->widthAtLastLoad())
            m_resizeSettle->start(); // the window changed size while the page was on its way
        return;
    }
    if (modUsefulFunctions::isWebScheme(QUrl(url).scheme()) && !modPebblenook::isURLAdServer(url)) {
        m_txtURL->setText(url);
        modPebblenook::currURL = url;
        modPebblenook::webAddPage(url, m_htmlViewer1->beganFromHistory());
    }
}

void frmMain::HTMLViewer1_TitleChanged(const QString &title)
{
    modPebblenook::currPage = title;
}

void frmMain::HTMLViewer1_StatusChanged(const QString &text)
{
    m_txtStatus->setText(text);
}

HTMLViewer *frmMain::HTMLViewer1_NewWindow()
{
    if (modPebblenook::isWebsitePopupAllowed(modPebblenook::currURL)) {
        auto *popup = new frmNewBrowser();
        popup->show();
        return popup->HTMLViewer1();
    }
    modPebblenook::writeLog(modPebblenook::currURL, false, modPebblenook::sCancelReason, false, false);
    modPebblenook::RejectPage();
    return nullptr;
}

void frmMain::cmdSearch_Action()
{
    doSearch();
}

void frmMain::tbMain_Action(QAction *item)
{
    if (item)
        modMainForm::handleTbMainClickGlobal(item->objectName());
}

void frmMain::timKiosk_Action()
{
    m_timKiosk->stop();
    // The parent may have started kid mode already: the child then keeps it,
    // with their own list, history and exit password.
    if (modPebblenook::bKidsMode)
        return;
    // The kid mode of the user whose settings asked for it, whoever another
    // program has made current since.
    modPebblenook::FullscreenStart(m_runStartUser.isEmpty() ? shownUser() : m_runStartUser);
}

// ---- Window events -------------------------------------------------------------

void frmMain::Event_Open()
{
    setDefaultWebsites();
    modMainForm::handleFormOpen();
    maximise();
    // The first banner was placed while the window had its design size; the
    // window the parent sees has the size it opens at now.
    if (modBanner::hasBanner())
        modBanner::sizeBanner();
    startupStages::mark("main window build");
    modPebblenook::LoadPages();
    startupStages::mark("site list and thumbnails");
    static bool adServersLoaded = false;
    if (!adServersLoaded) {
        adServersLoaded = true;
        modPebblenook::loadAdServers();
    }
    startupStages::mark("advertising list");
    modPebblenook::MakeHomePage(*m_htmlViewer1);
    m_opened = true;
    startupStages::mark("home page build");
    m_runStartUser = shownUser();
    if (settings::flag(settings::Key::chkRunStart, m_runStartUser)) {
        m_timKiosk->setSingleShot(true);
        m_timKiosk->start();
    }
    m_kidModeAtStartDecided = true;
}

void frmMain::maximise()
{
    m_openingMaximised = true;
    // The window opens at the size it is about to take, so that what is laid
    // out for that size (the home page) is laid out once; a window manager
    // that maximises it may still take its frame off.
    if (QScreen *screen = this->screen(); screen && !isVisible()) {
        create();
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        setGeometry(screen->availableGeometry().marginsRemoved(frame));
    }
    showMaximized();
    // A window manager may drop the state the window was mapped with (openbox
    // does); it is asked once more while the window opens (changeEvent).
    QTimer::singleShot(2000, this, [this] { m_openingMaximised = false; });
    // Without a window manager nobody carries the request out: the window then
    // takes the screen's working area itself. A window with a frame has a
    // window manager, whose work this must not undo.
    QTimer::singleShot(200, this, [this] {
        QScreen *screen = this->screen();
        if (!screen || !isMaximized() || frameGeometry() != geometry())
            return;
        const QRect area = screen->availableGeometry();
        if (geometry().width() >= area.width() && geometry().height() >= area.height())
            return;
        setGeometry(area);
    });
}

void frmMain::Event_Close()
{
    modProgramSpecific::eventFormUnload();
}

void frmMain::Event_Resized()
{
    // Whether the home page shows is asked once the size has settled: a
    // window that opens is resized while its home page is still on its way.
    m_resizeSettle->start();
}

void frmMain::rebuildHomePageForSize()
{
    // A hidden window's page waits until the window shows again.
    if (!isVisible())
        return;
    const bool forced = std::exchange(m_rebuildHomePage, false);
    if (!modPebblenook::currURL.contains(modPebblenook::kHomePageFile, Qt::CaseInsensitive))
        return;
    // The page already fits when it was built for this width.
    if (!forced && m_htmlViewer1->viewWidth() == m_htmlViewer1->widthAtLastLoad())
        return;
    modPebblenook::MakeHomePage(*m_htmlViewer1);
}

void frmMain::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // Kid mode hides the window while its view loads the home page. What the
    // view loads meanwhile is laid out for no window the parent sees, and the
    // kid-mode window writes the home page file anew for its own view while this
    // one may still be reading it. A page that had finished loading before the
    // window hid, and nothing loaded since, is still the window's own: hidden
    // for a moment (the translator's file opens every window), the window comes
    // back with it as it was.
    if (event->spontaneous())
        return;
    m_hiddenAway = true;
    if (m_htmlViewer1->page()->isLoading())
        m_rebuildHomePage = true;
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Shown again: the home page is built for the window as it shows, once its
    // size has settled.
    if (event->spontaneous())
        return;
    m_hiddenAway = false;
    if (m_rebuildHomePage)
        m_resizeSettle->start();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Back in the main window after another program chose another user: the
    // list, the filter and the title become that user's. The page the parent
    // is reading stays, with whatever was typed into it; only a home page on
    // show is built again, with the new user's sites.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !modPebblenook::bKidsMode
        && modPebblenook::followCurrentUser()) {
        showUser(settings::currentUser());
        if (modPebblenook::currURL.contains(modPebblenook::kHomePageFile, Qt::CaseInsensitive))
            modPebblenook::MakeHomePage(*m_htmlViewer1);
    }
    // Only the desktop's change counts, not one the program asked for.
    if (event->type() != QEvent::WindowStateChange || !event->spontaneous() || !m_openingMaximised || !isVisible())
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    // The window manager dropped the opening's maximise as it mapped the
    // window: asked again now that the window is on the screen, it holds.
    m_openingMaximised = false;
    QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
}

void frmMain::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Event_Close();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Event_Resized();
}

// ---- Menu handlers ---------------------------------------------------------------

bool frmMain::_mnuAboutThis_Action()
{
    modMainForm::handleMenuGlobal(QStringLiteral("mnuAboutThis"));
    return true;
}

bool frmMain::_mnuChangeLanguages_Action()
{
    modMainForm::handleMenuGlobal(QStringLiteral("mnuChangeLanguages"));
    return true;
}

bool frmMain::_mnuViewHelp_Action()
{
    modMainForm::handleMenuGlobal(QStringLiteral("mnuViewHelp"));
    return true;
}

bool frmMain::_mnuAddWebsite_Action()
{
    AddWebsiteClick();
    return true;
}

bool frmMain::_mnuBack_Action()
{
    modPebblenook::webBack(*m_htmlViewer1);
    return true;
}

bool frmMain::_mnuEditSites_Action()
{
    Sites();
    return true;
}

bool frmMain::_mnuForward_Action()
{
    modPebblenook::webForward(*m_htmlViewer1);
    return true;
}

bool frmMain::_mnuHome_Action()
{
    modPebblenook::webHome(*m_htmlViewer1);
    return true;
}

bool frmMain::_mnuKidMode_Action()
{
    enterKidMode();
    return true;
}

bool frmMain::_mnuSettings_Action()
{
    Settings();
    return true;
}

// ---- Methods -------------------------------------------------------------------

void frmMain::initListColumns()
{
    // The main window has no list whose columns a translation would change.
}

bool frmMain::AddWebsite(const QString &name, const QString &url, const QString &picturePath, bool allowPageChange,
                         bool allowPreDirs, bool allowSubDirs, bool allowSubDomains, bool allowParallel,
                         bool allowPopups)
{
    return addWebsiteFor(shownUser(), name, url, picturePath, allowPageChange, allowPreDirs, allowSubDirs,
                         allowSubDomains, allowParallel, allowPopups);
}

bool frmMain::addWebsiteFor(const QString &user, const QString &name, const QString &url, const QString &picturePath,
                            bool allowPageChange, bool allowPreDirs, bool allowSubDirs, bool allowSubDomains,
                            bool allowParallel, bool allowPopups)
{
    if (user.isEmpty() || !modPebblenook::isStorableSiteText(name) || !modPebblenook::isStorableSiteText(url)
        || !modPebblenook::isStorableSiteText(picturePath))
        return false;
    const modPebblenook::SiteListRecord record = modPebblenook::siteFromAddWebsiteArguments(
        name, url, picturePath, allowPageChange, allowPreDirs, allowSubDirs, allowSubDomains, allowParallel,
        allowPopups);
    // The list read, the list written and the editor told are the one user's.
    if (!modPebblenook::appendToStoredSiteList(user, record))
        return false;
    // An open site list editor would otherwise write its older rows back over it.
    if (frmSites *editor = frmSites::existing())
        editor->siteAdded(user, record);
    return true;
}

void frmMain::AddWebsiteClick()
{
    if (!parentWindows::mayOpen())
        return;
    frmAdd *dialog = frmAdd::instance();
    dialog->addsTo(shownUser());
    windowPlacement::showInFront(dialog);
    dialog->updateForm();
}

void frmMain::AddPage()
{
    if (!parentWindows::mayOpen())
        return;
    frmAdd *dialog = frmAdd::instance();
    dialog->addsTo(shownUser());
    windowPlacement::showInFront(dialog);
}

void frmMain::Settings()
{
    if (!parentWindows::mayOpen())
        return;
    frmSettings *window = frmSettings::instance();
    windowPlacement::showInFront(window);
}

void frmMain::KillFrmAdd()
{
    if (frmAdd *dialog = frmAdd::existing())
        dialog->close();
}

void frmMain::Sites()
{
    if (!parentWindows::mayOpen())
        return;
    // An editor already open keeps the user it names.
    const bool opening = !frmSites::existing();
    frmSites *window = frmSites::instance();
    if (opening)
        window->showListOf(shownUser());
    windowPlacement::showInFront(window);
}

QString frmMain::shownUser() const
{
    return m_user.isEmpty() ? settings::currentUser() : m_user;
}

void frmMain::showUser(const QString &user)
{
    m_user = user;
    setWindowTitle(modPebblenook::mainWindowTitle(user));
}

void frmMain::enterKidMode()
{
    modPebblenook::FullscreenStart(shownUser());
}

void frmMain::doSearch()
{
    modPebblenook::LoadPage(searchAddress(m_txtSearch->text()), *m_htmlViewer1);
}

QString frmMain::searchAddress(const QString &words)
{
    QString prefix = settings::text(settings::Key::txtSearch);
    if (prefix.isEmpty())
        prefix = modDefaults::strDefaultSearch; // an empty stored address still searches
    return prefix + QString::fromLatin1(QUrl::toPercentEncoding(words));
}
