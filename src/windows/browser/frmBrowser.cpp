#include "windows/browser/frmBrowser.h"

#include "core/BundlePictures.h"
#include "core/ExitPassword.h"
#include "core/HeldMessages.h"
#include "core/modGlobals.h"
#include "core/modLivery.h"
#include "core/Settings.h"
#include "core/seams.h"
#include "core/modUsefulFunctions.h"
#include "filter/KidMode.h"
#include "filter/KidNavigation.h"
#include "filter/PageStyle.h"
#include "filter/TimeoutPage.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/LockedEdges.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/KidModeKeys.h"
#include "windows/browser/Toolbar2.h"
#include "windows/browser/frmMain.h"
#include "windows/browser/frmNewBrowser.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <utility>
#include <QWebEnginePage>

#include "windows/browser/BrowserProfile.h"

using namespace modPebblenook;

namespace {

constexpr QSize kPassSize{319, 123};
constexpr int kButtonTop = 10;
constexpr QSize kButtonSize{91, 41};

void statusLine(const QString &text)
{
    writeLog(text, true, QString(), false, true);
}

} // namespace

frmBrowser::frmBrowser()
{
    m_keys = new KidModeKeys(this);
    Layout();
    CreateControls();
}

frmBrowser::~frmBrowser()
{
    // From here on this is no longer the kid-mode window. Its pop-ups and its
    // view go first, while the window is whole: their handlers and signals lead
    // into it.
    leaveImplicitInstance();
    qDeleteAll(findChildren<frmNewBrowser *>(Qt::FindDirectChildrenOnly));
    delete std::exchange(m_htmlViewer1, nullptr);
}

// ---- Construction ----------------------------------------------------------

void frmBrowser::Layout()
{
    setWindowTitle(QStringLiteral("Browser"));
    // No close box, no resizing, no minimising: the window is left only by
    // leaving kid mode.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QToolButton *frmBrowser::pictureButton(const QString &name, const QImage &icon, int left)
{
    auto *button = new QToolButton(m_content);
    button->setObjectName(name);
    if (!icon.isNull())
        button->setIcon(QIcon(QPixmap::fromImage(icon)));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setVisible(false);
    m_locks->add(button, QRect(QPoint(left, kButtonTop), kButtonSize), LockedEdges::Left | LockedEdges::Top);
    registerControl(name, button, 0, ControlKind::PictureButton);
    return button;
}

void frmBrowser::CreateControls()
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ContentArea"));
    m_content->resize(kDesignSize);
    setCentralWidget(m_content);
    m_locks = new LockedEdges(m_content, kDesignSize);
    using E = LockedEdges;

    // 1. The web view.
    m_htmlViewer1 = new HTMLViewer(m_content);
    m_htmlViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    m_htmlViewer1->lockDown();
    m_locks->add(m_htmlViewer1, QRect(0, 0, 600, 108), E::All);
    registerControl(QStringLiteral("HTMLViewer1"), m_htmlViewer1);
    connect(m_htmlViewer1, &HTMLViewer::TitleChanged, this, &frmBrowser::HTMLViewer1_TitleChanged);
    m_htmlViewer1->setCancelLoadHandler(
        [this](const QString &url, NavigationOrigin origin) { return HTMLViewer1_CancelLoad(url, origin); });
    m_htmlViewer1->setNewWindowHandler([this] { return HTMLViewer1_NewWindow(); });
    connect(m_htmlViewer1, &HTMLViewer::DocumentBegin, this, &frmBrowser::HTMLViewer1_DocumentBegin);
    connect(m_htmlViewer1, &HTMLViewer::StatusChanged, this, &frmBrowser::HTMLViewer1_StatusChanged);
    connect(m_htmlViewer1, &HTMLViewer::DocumentComplete, this, &frmBrowser::HTMLViewer1_DocumentComplete);
    connect(m_htmlViewer1, &HTMLViewer::LoadEnded, this, &frmBrowser::HTMLViewer1_LoadEnded);

    // Nothing a page of the child's windows offers is saved to the disk.
    QWebEngineProfile *profile = browserProfile::profile();
    connect(profile, &QWebEngineProfile::downloadRequested, this, [](QWebEngineDownloadRequest *download) {
        download->cancel();
    });

    // 2, 3. The timers run from the moment the window is built.
    m_timTimeout = new QTimer(this);
    m_timTimeout->setObjectName(QStringLiteral("timTimeout"));
    m_timTimeout->setInterval(1000);
    connect(m_timTimeout, &QTimer::timeout, this, &frmBrowser::timTimeout_Action);
    m_timTimeout->start();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(250);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &frmBrowser::Timer1_Action);
    m_timer1->start();

    m_homePageSettle = new QTimer(this);
    m_homePageSettle->setObjectName(QStringLiteral("homePageSettle"));
    m_homePageSettle->setSingleShot(true);
    m_homePageSettle->setInterval(250);
    connect(m_homePageSettle, &QTimer::timeout, this, &frmBrowser::rebuildHomePageForSize);

    m_timeoutCheck = new QTimer(this);
    m_timeoutCheck->setObjectName(QStringLiteral("timeoutCheck"));
    m_timeoutCheck->setInterval(1000);
    connect(m_timeoutCheck, &QTimer::timeout, this, &frmBrowser::checkTimeoutPage);

    // 4. The toolbar, along the window's top.
    m_toolbar21 = new Toolbar2(this);
    addToolBar(Qt::TopToolBarArea, m_toolbar21);
    registerControl(QStringLiteral("Toolbar21"), m_toolbar21);
    connect(m_toolbar21, &Toolbar2::Action, this, &frmBrowser::Toolbar21_Action);

    // 5-8. The picture buttons, in one row above the web view.
    m_cmdBack = pictureButton(QStringLiteral("cmdBack"), Arrow_10(), 20);
    connect(m_cmdBack, &QToolButton::clicked, this, &frmBrowser::cmdBack_Action);
    m_cmdForward = pictureButton(QStringLiteral("cmdForward"), Arrow_8(), 123);
    connect(m_cmdForward, &QToolButton::clicked, this, &frmBrowser::cmdForward_Action);
    m_cmdHome = pictureButton(QStringLiteral("cmdHome"), House(), 226);
    connect(m_cmdHome, &QToolButton::clicked, this, &frmBrowser::cmdHome_Action);
    m_cmdExit = pictureButton(QStringLiteral("cmdExit"), Delete_3(), 329);
    connect(m_cmdExit, &QToolButton::clicked, this, &frmBrowser::cmdExit_Action);

    // 9. The status line along the bottom edge.
    m_txtStatus = new QLabel(m_content);
    m_txtStatus->setObjectName(QStringLiteral("txtStatus"));
    m_txtStatus->setTextFormat(Qt::PlainText);
    m_txtStatus->setAutoFillBackground(true);
    m_locks->add(m_txtStatus, QRect(0, 110, 600, 18), E::Left | E::Right | E::Bottom);
    registerControl(QStringLiteral("txtStatus"), m_txtStatus);

    // 10-14. The password panel: a white box with a black line, hidden.
    m_rPass = new QFrame(m_content);
    m_rPass->setObjectName(QStringLiteral("rPass"));
    m_rPass->setFrameShape(QFrame::Box);
    m_rPass->setLineWidth(1);
    m_rPass->setAutoFillBackground(true);
    QPalette white = m_rPass->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_rPass->setPalette(white);
    m_rPass->setVisible(false);
    m_locks->add(m_rPass, QRect(QPoint(268, 522), kPassSize), E::Left | E::Top);
    registerControl(QStringLiteral("rPass"), m_rPass);

    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_rPass);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(223, 82, 80, 22);
    m_cmdCancel->setAutoDefault(false);
    registerControl(QStringLiteral("cmdCancel"), m_cmdCancel);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmBrowser::cmdCancel_Action);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), m_rPass);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(131, 82, 80, 22);
    m_cmdOK->setDefault(true);
    registerControl(QStringLiteral("cmdOK"), m_cmdOK);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmBrowser::cmdOK_Action);

    m_txtPass = new QLineEdit(m_rPass);
    m_txtPass->setObjectName(QStringLiteral("txtPass"));
    m_txtPass->setGeometry(13, 48, 290, 22);
    m_txtPass->setEchoMode(QLineEdit::Password);
    m_txtPass->setContextMenuPolicy(Qt::NoContextMenu);
    registerControl(QStringLiteral("txtPass"), m_txtPass);
    // Return is the only key acted on; the field never consumes a key.
    connect(m_txtPass, &QLineEdit::returnPressed, this, [this] { txtPass_KeyDown(QStringLiteral("\r")); });

    m_staticText1 = new QLabel(QStringLiteral("Please enter your password to continue:"), m_rPass);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setTextFormat(Qt::PlainText);
    m_staticText1->setGeometry(14, 15, 289, 20);
    registerControl(QStringLiteral("StaticText1"), m_staticText1);

    // While kid mode is on the window stays full screen: a desktop that took
    // it out (or never applied it, when the window was locked to the screen
    // while it was still being mapped) is asked again, a limited number of
    // times in a row, so that a desktop refusing it for good is not pestered.
    m_fullScreenAgain = new QTimer(this);
    m_fullScreenAgain->setSingleShot(true);
    m_fullScreenAgain->setInterval(100);
    connect(m_fullScreenAgain, &QTimer::timeout, this, [this] {
        if (!bKidsMode || m_closed || !isVisible() || isFullScreen())
            return;
        if (++m_fullScreenTries > 20)
            return;
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        showFullScreen();
        m_fullScreenAgain->start();
    });

    setTabOrder(m_txtPass, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);

    // The window's design size: the content area below the toolbar.
    ensurePolished();
    resize(kDesignSize.width(), kDesignSize.height() + m_toolbar21->sizeHint().height());
    setMinimumSize(size());
}

// ---- Control events ----------------------------------------------------------

void frmBrowser::HTMLViewer1_TitleChanged(const QString &title)
{
    currPage = title;
}

bool frmBrowser::HTMLViewer1_CancelLoad(const QString &url, NavigationOrigin origin)
{
    const KidVerdict verdict = judgeKidNavigation(url, origin);
    reportKidVerdict(url, verdict);
    const bool loads = kidVerdictLoads(verdict);
    // The last main-frame navigation let through says where the view is going.
    if (loads && origin == NavigationOrigin::MainFrame)
        m_leavingHome = !isHomePageUrl(url);
    return !loads;
}

HTMLViewer *frmBrowser::HTMLViewer1_NewWindow()
{
    if (isWebsitePopupAllowed(currURL)) {
        auto *popup = new frmNewBrowser(this);
        popup->show();
        return popup->HTMLViewer1();
    }
    writeLog(currURL, false, sCancelReason, false, false);
    RejectPage();
    return nullptr;
}

void frmBrowser::HTMLViewer1_DocumentBegin(const QString &url)
{
    // The page before's title is no name for this one: until it names itself, it has none.
    currPage = m_htmlViewer1->pageTitle();
    m_leavingHome = false;
    m_childsPage = !isHomePageUrl(url);
    if (isHomePageUrl(url)) {
        bOnHomepage = true;
        return;
    }
    bOnHomepage = false;
    if (isRecordedKidPage(url)) {
        currURL = url;
        webAddPage(url, m_htmlViewer1->beganFromHistory());
    }
}

void frmBrowser::HTMLViewer1_StatusChanged(const QString &text)
{
    if (!modGlobals::bLoadingHomePage && !text.trimmed().isEmpty()
        && settings::flag(settings::Key::chkSound2)
        && bOnHomepage) {
        if (text.compare(lastStatusURL, Qt::CaseInsensitive) != 0)
            PlayRandomNote();
        lastStatusURL = text;
    }
    m_txtStatus->setText(text);
}

void frmBrowser::HTMLViewer1_DocumentComplete(const QString &url)
{
    if (isHomePageUrl(url))
        modGlobals::bLoadingHomePage = false;
}

void frmBrowser::HTMLViewer1_LoadEnded(const QString &url, bool succeeded)
{
    // A generated page's pass ends with its load, whatever the result, so it
    // can never let a later page through unjudged.
    if (isHomePageUrl(url) || isTimeoutPageUrl(url))
        modGlobals::bLoadingHomePage = false;
    // A navigation away that ended without a page of its own (no content, a
    // download) leaves the view where it was.
    else
        m_leavingHome = false;
    if (bTimeout && isTimeoutPageUrl(url)) {
        m_timeoutPageOnItsWay = false;
        m_timeoutPageShown = succeeded && m_timeoutPageWritten;
        if (m_timeoutPageShown || !m_timeoutPageWritten)
            tellParent();
    }
}

void frmBrowser::showTimeoutPage()
{
    // The child's page goes at once, without being asked: no "leave this
    // page?" question and no unload handler can keep it on screen.
    m_timeoutPageShown = false;
    m_timeoutPageWaits = 0;
    m_htmlViewer1->dropPage();
    // A page whose renderer died shows nothing any more.
    connect(m_htmlViewer1->page(), &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_timeoutPageShown = false;
        m_timeoutPageOnItsWay = false;
    });
    // No message box may hold the time-out page up (nor keep the dropped page
    // alive while it waits for its OK): the parent is told afterwards.
    seams::HeldMessages held;
    m_timeoutPageWritten = MakeTimeoutPage(*m_htmlViewer1);
    m_timeoutPageOnItsWay = m_timeoutPageWritten;
    m_parentMessages += held.take();
}

void frmBrowser::tellParent()
{
    seams::showMessagesLater(std::exchange(m_parentMessages, {}));
}

void frmBrowser::checkTimeoutPage()
{
    if (!bTimeout || m_closed) {
        tellParent();
        m_timeoutCheck->stop();
        return;
    }
    const bool onPage = isTimeoutPageUrl(HTMLViewer::urlText(m_htmlViewer1->url()));
    // The parent hears what happened once the time-out page shows, however
    // long it takes to load; a page that could not be written never shows, and
    // then the child's page has gone all the same.
    if ((onPage && m_timeoutPageShown) || !m_timeoutPageWritten)
        tellParent();
    if (onPage && m_timeoutPageShown)
        return;
    // A page that is still on its way gets a few seconds, and twice as long
    // each time it was made again while still loading: on a busy machine a
    // slow page is only late, it is never dropped again and again. It is on
    // its way from the moment it is sent for, also before its load has begun
    // to show it: until then the new page shows no address at all.
    const bool loading = m_timeoutPageWritten
        && (m_timeoutPageOnItsWay || (onPage && m_htmlViewer1->page()->isLoading()));
    if (loading && ++m_timeoutPageWaits < m_timeoutPagePatience)
        return;
    if (loading)
        m_timeoutPagePatience = qMin(m_timeoutPagePatience * 2, 600);
    showTimeoutPage();
}

void frmBrowser::timTimeout_Action()
{
    if (!settings::flagTrueOnly(settings::Key::chkTimeout)) {
        m_timTimeout->stop();
        return;
    }
    dStoppedBrowsing = modUsefulFunctions::Now();
    const qint64 minutes = kidModeMinutes(dStartedBrowsing, dStoppedBrowsing);
    const int limit = settings::number(settings::Key::txtTimeout);
    if (limit > minutes)
        return;
    showTimeoutPage();
    bTimeout = true;
    m_timeoutCheck->start();
    statusLine(modLanguages::getCaption(QStringLiteral("MSG_TIMEOUT")));
    statusLine(modLanguages::getCaption(QStringLiteral("MSG_TOTAL")) + QStringLiteral(": ") + QString::number(minutes)
               + QLatin1Char(' ') + modLanguages::getCaption(QStringLiteral("MSG_MINUTES")));
    m_timTimeout->stop();
}

void frmBrowser::Timer1_Action()
{
    if (homePageShown())
        MakeHomePage(*m_htmlViewer1);
}

bool frmBrowser::homePageShown() const
{
    return bKidsMode && !bTimeout && !m_closed && !m_childsPage && !m_leavingHome;
}

bool frmBrowser::homePageWaitsForSize() const
{
    return m_homePageSettle->isActive();
}

void frmBrowser::rebuildHomePageForSize()
{
    // Built again only while the child is on it, and only when it was built
    // for another width: the child's place and history stay as they are.
    if (!homePageShown() || m_htmlViewer1->viewWidth() == m_htmlViewer1->widthAtLastLoad())
        return;
    MakeHomePage(*m_htmlViewer1);
}

void frmBrowser::Toolbar21_Action(QAction *item)
{
    if (item)
        handleClick(item->objectName());
}

void frmBrowser::cmdBack_Action() { handleClick(QStringLiteral("tiBack")); }
void frmBrowser::cmdForward_Action() { handleClick(QStringLiteral("tiForward")); }
void frmBrowser::cmdHome_Action() { handleClick(QStringLiteral("tiHome")); }
void frmBrowser::cmdExit_Action() { handleClick(QStringLiteral("tiExit")); }
void frmBrowser::cmdCancel_Action() { HidePass(); }
void frmBrowser::cmdOK_Action() { CheckPass(); }

bool frmBrowser::txtPass_KeyDown(const QString &key)
{
    if (!key.isEmpty() && key.at(0).unicode() == 13)
        CheckPass();
    return false;
}

// ---- Window events -----------------------------------------------------------

void frmBrowser::Event_Open()
{
    modUsefulFunctions::AdjustButtons(this);
    modLanguages::translateForm(this, QStringLiteral("FRMBROWSER"));
    setWindowTitle(modLivery::lvProgName);
    if (frmMain *main = frmMain::existing())
        main->setVisible(false);
    for (QToolButton *button : {m_cmdBack, m_cmdForward, m_cmdHome, m_cmdExit}) {
        // The picture sits in the middle unless a translation gave a caption.
        button->setToolButtonStyle(button->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        button->setVisible(true);
    }
    // The web view starts 5 pixels under the picture buttons and ends above the
    // status line.
    const QRect home = m_locks->bounds(m_cmdHome);
    const QRect status = m_locks->bounds(m_txtStatus);
    const int top = home.top() + home.height() + 5;
    m_locks->place(m_htmlViewer1, QRect(0, top, status.width(), status.top() - 2 - top));
    setWindowState(windowState() | Qt::WindowMaximized);
    showFullScreen();
    LoadPages();
    MakeHomePage(*m_htmlViewer1);
    dStartedBrowsing = modUsefulFunctions::Now();
}

void frmBrowser::Event_Close()
{
    m_timTimeout->stop();
    m_timer1->stop();
    m_homePageSettle->stop();
    m_timeoutCheck->stop();
    tellParent();
    // The home page that leaving kid mode sends this view to never finishes
    // loading here: its pass must not outlive the window.
    modGlobals::bLoadingHomePage = false;
    if (frmMain *main = frmMain::existing())
        main->setVisible(true);
}

void frmBrowser::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isFullScreen())
        m_fullScreenTries = 0;
    else if (bKidsMode && !m_closed && !m_fullScreenAgain->isActive())
        m_fullScreenAgain->start();
}

void frmBrowser::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The window manager may make the window full screen long after it was
    // asked to (on a busy machine, after the home page was built): the page
    // follows once the size has settled. The view's own width decides: a
    // resize the toolkit held back while the window manager was busy can
    // arrive with the sizes it had when it was held, after the window and
    // its view already took the new ones.
    if (m_htmlViewer1->viewWidth() != m_htmlViewer1->widthAtLastLoad())
        m_homePageSettle->start();
}

void frmBrowser::closeEvent(QCloseEvent *event)
{
    // Only leaving kid mode closes the window; a close asked for by the desktop
    // (the window manager, a key) while kid mode is on is refused.
    if (bKidsMode || m_closed) {
        event->ignore();
        return;
    }
    m_closed = true;
    event->accept();
    Event_Close();
}

// ---- Methods -----------------------------------------------------------------

void frmBrowser::handleClick(const QString &name)
{
    const auto is = [&name](const char *command) { return name.compare(QLatin1String(command), Qt::CaseInsensitive) == 0; };
    if (is("tiBack"))
        webBack(*m_htmlViewer1);
    else if (is("tiForward"))
        webForward(*m_htmlViewer1);
    else if (is("tiHome"))
        webHome(*m_htmlViewer1);
    else if (is("tiExit"))
        QueryFullscreenEnd();
    else if (is("tiTimeout"))
        TimeoutNow();
}

bool frmBrowser::isOnDomain(const QString &url, const QString &domain) const
{
    if (domain.isEmpty())
        return false;
    return modUsefulFunctions::getURLDomain(url).compare(domain, Qt::CaseInsensitive) == 0;
}

void frmBrowser::PlayRandomNote()
{
    // The home page's notes are silent: one of seven is drawn, and none sounds.
    QRandomGenerator::global()->bounded(7);
}

void frmBrowser::TimeoutNow()
{
    const int limit = settings::number(settings::Key::txtTimeout);
    if (dStartedBrowsing.isValid())
        dStartedBrowsing = dStartedBrowsing.addSecs(-qint64(limit) * 60);
}

void frmBrowser::MakeTopmost() {}

void frmBrowser::ShowPass()
{
    // The centre is half the area, its fraction dropped; an edge is the centre
    // less half the panel's size, its fraction dropped in turn (an area of 1440
    // by 900 places the 319 by 123 panel at 560, 388).
    const int centreX = m_content->width() / 2;
    const int centreY = m_content->height() / 2;
    const int left = static_cast<int>(centreX - kPassSize.width() / 2.0);
    const int top = static_cast<int>(centreY - kPassSize.height() / 2.0);
    m_locks->place(m_rPass, QRect(QPoint(left, top), kPassSize));
    m_rPass->raise();
    m_rPass->setVisible(true);
    m_txtPass->clear();
    m_txtPass->setFocus();
    m_htmlViewer1->setVisible(false);
    m_txtPass->setFocus();
}

void frmBrowser::CheckPass()
{
    const modExitPassword::ExitTry result = modExitPassword::tryExitPassword(m_txtPass->text());
    if (result == modExitPassword::ExitTry::Accepted) {
        FullscreenEnd();
        return;
    }
    // The answer is the kid-mode window's own, for whoever is at it.
    seams::showChildWindowMessage(modExitPassword::exitTryMessage(result));
}

void frmBrowser::HidePass()
{
    m_rPass->setVisible(false);
    m_htmlViewer1->setVisible(true);
}
