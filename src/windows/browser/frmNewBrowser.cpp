#include "windows/browser/frmNewBrowser.h"

#include "core/HeldMessages.h"
#include "core/modGlobals.h"
#include "filter/KidNavigation.h"
#include "filter/TimeoutPage.h"
#include "filter/modPebblenook.h"
#include "windows/LockedEdges.h"
#include "windows/WindowPlacement.h"
#include "windows/browser/HTMLViewer.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <utility>

using namespace modPebblenook;

namespace {
constexpr QSize kDesignSize{600, 400};
}

frmNewBrowser::frmNewBrowser(QWidget *opener) : QWidget(opener, Qt::Window)
{
    Layout(opener);
    CreateControls();
    Event_Open();
}

void frmNewBrowser::Layout(QWidget *opener)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    resize(kDesignSize);
    setMinimumSize(kDesignSize);
    setMaximumSize(32000, 32000);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    // The kid-mode window stays above every other window: its pop-ups must too.
    if (opener)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    windowPlacement::centreOnMainScreen(this);
}

void frmNewBrowser::CreateControls()
{
    m_locks = new LockedEdges(this, kDesignSize);

    m_htmlViewer1 = new HTMLViewer(this);
    m_htmlViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    m_htmlViewer1->lockDown();
    m_locks->add(m_htmlViewer1, QRect(0, 0, 600, 380), LockedEdges::All);
    m_htmlViewer1->setCancelLoadHandler(
        [this](const QString &url, NavigationOrigin origin) { return HTMLViewer1_CancelLoad(url, origin); });
    m_htmlViewer1->setNewWindowHandler([this] { return HTMLViewer1_NewWindow(); });
    connect(m_htmlViewer1, &HTMLViewer::StatusChanged, this, &frmNewBrowser::HTMLViewer1_StatusChanged);
    connect(m_htmlViewer1, &HTMLViewer::TitleChanged, this, &frmNewBrowser::HTMLViewer1_TitleChanged);
    connect(m_htmlViewer1, &HTMLViewer::LoadEnded, this, &frmNewBrowser::HTMLViewer1_LoadEnded);
    // A page may close the window it was opened in, as in any browser.
    connect(m_htmlViewer1->page(), &QWebEnginePage::windowCloseRequested, this, &frmNewBrowser::closeSoon);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &frmNewBrowser::Timer1_Action);
    m_timer1->start();

    m_txtStatus = new QLabel(this);
    m_txtStatus->setObjectName(QStringLiteral("txtStatus"));
    m_txtStatus->setTextFormat(Qt::PlainText);
    m_txtStatus->setAutoFillBackground(true);
    m_locks->add(m_txtStatus, QRect(0, 382, 594, 18), LockedEdges::Left | LockedEdges::Right | LockedEdges::Bottom);
}

frmNewBrowser::~frmNewBrowser()
{
    // The view goes while the window is whole: its handlers and signals lead into it.
    delete std::exchange(m_htmlViewer1, nullptr);
}

HTMLViewer *frmNewBrowser::HTMLViewer1_NewWindow()
{
    return nullptr;
}

void frmNewBrowser::HTMLViewer1_StatusChanged(const QString &text)
{
    m_txtStatus->setText(text);
}

void frmNewBrowser::HTMLViewer1_TitleChanged(const QString &title)
{
    setWindowTitle(title);
}

bool frmNewBrowser::HTMLViewer1_CancelLoad(const QString &url, NavigationOrigin origin)
{
    const KidVerdict verdict = judgeKidNavigation(url, origin);
    reportKidVerdict(url, verdict);
    switch (verdict) {
    case KidVerdict::TimedOut:
        // The engine is inside its navigation check: the time-out page follows
        // once it has returned.
        QTimer::singleShot(0, this, [this] {
            if (m_closing)
                return;
            // No message box holds the time-out page up; the parent is told after.
            seams::HeldMessages held;
            MakeTimeoutPage(*m_htmlViewer1);
            seams::showMessagesLater(held.take());
        });
        break;
    case KidVerdict::Accepted:
        bFirstPage = false;
        break;
    case KidVerdict::Refused:
    case KidVerdict::RefusedQuietly:
        if (bFirstPage)
            closeSoon();
        break;
    case KidVerdict::TimeoutPage:
    case KidVerdict::Unjudged:
    case KidVerdict::AdServer:
        break;
    }
    return !kidVerdictLoads(verdict);
}

void frmNewBrowser::Timer1_Action()
{
    if (bTimeout)
        closeSoon();
}

void frmNewBrowser::HTMLViewer1_LoadEnded(const QString &url)
{
    // The generated page's pass ends with its load, whatever the result.
    if (isHomePageUrl(url) || isTimeoutPageUrl(url))
        modGlobals::bLoadingHomePage = false;
}

void frmNewBrowser::closeSoon()
{
    if (m_closing)
        return;
    m_closing = true;
    m_timer1->stop();
    // Closed once the web view's event that asked for it has returned.
    QTimer::singleShot(0, this, &QWidget::close);
}
