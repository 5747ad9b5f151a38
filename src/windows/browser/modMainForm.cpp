#include "windows/browser/modMainForm.h"

#include "core/modDoLivery.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/LanguageDownload.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/translation/FormWalk.h"
#include "windows/ImageWell.h"
#include "windows/WindowPlacement.h"
#include "windows/browser/FormIcons.h"
#include "windows/browser/MenuBar1.h"
#include "windows/browser/ParentWindows.h"
#include "windows/browser/ProgramCommands.h"
#include "windows/browser/Toolbar1.h"
#include "windows/browser/frmMain.h"
#include "windows/browser/modBanner.h"
#include "windows/info/frmAbout.h"
#include "windows/info/frmHelp.h"
#include "windows/info/frmLangs.h"
#include "windows/settings/frmProxy.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace modMainForm {

namespace {

bool is(const QString &name, QLatin1StringView literal)
{
    return name.compare(literal, Qt::CaseInsensitive) == 0;
}

void openInBrowser(const QString &address)
{
    if (address.isEmpty())
        return;
    seams::services().openUrl(QUrl(address));
}

// "tbWebsite" takes the branding caption, or leaves the toolbar without one.
// Returns the icon the website buttons copy.
QIcon setUpWebsiteButton(frmMain *window)
{
    QIcon templateIcon;
    for (const FormControl &control : window->formControls()) {
        auto *toolbar = qobject_cast<QToolBar *>(control.control);
        if (!toolbar)
            continue;
        for (QAction *item : formWalk::toolItems(toolbar)) {
            if (item->isSeparator() || !is(item->objectName(), QLatin1StringView("tbWebsite")))
                continue;
            templateIcon = item->icon();
            if (!modLivery::lvWebsiteCaption.isEmpty())
                item->setText(modLivery::lvWebsiteCaption);
            else
                toolbar->removeAction(item);
        }
    }
    return templateIcon;
}

void addWebsiteButtons(frmMain *window, const QIcon &icon)
{
    using namespace modLivery;
    if (lvSecondaryWebsites.isEmpty() || lvSecondaryURLs.isEmpty())
        return;
    if (!lvSecondaryWebsites.endsWith(QLatin1Char(',')))
        lvSecondaryWebsites += QLatin1Char(',');
    if (!lvSecondaryURLs.endsWith(QLatin1Char(',')))
        lvSecondaryURLs += QLatin1Char(',');
    lvAWebCaptions = lvSecondaryWebsites.split(QLatin1Char(','));
    lvAWebUrls = lvSecondaryURLs.split(QLatin1Char(','));
    for (int i = 0; i < lvAWebCaptions.size() - 1; ++i) {
        auto *button = new QAction(icon, lvAWebCaptions.at(i).trimmed(), window->tbMain());
        button->setObjectName(QStringLiteral("tbWebsite") + QString::number(i));
        window->tbMain()->addAction(button);
    }
}

void startBanner(frmMain *window)
{
    if (!modLivery::lvBanner) {
        window->imgBanner()->setVisible(false);
        return;
    }
    if (!modBanner::getBannerData())
        return;
    modBanner::bannerIndex = 0;
    modBanner::iTimBanner = 0;
    modBanner::loadBanner();
    if (!modBanner::hasBanner())
        return;
    window->imgBanner()->setVisible(true);
    if (modBanner::bannerRotate)
        window->timBanner()->start();
}

} // namespace

void handleFormOpen()
{
    frmMain *window = frmMain::instance();
    modIcons::changeFormIcons(window, QStringLiteral("FRMMAIN"));
    modLanguages::translateForm(window, QStringLiteral("FRMMAIN"));
    QRect frame = window->windowLocks()->bounds(window->Frame1());
    frame.moveTop(0);
    window->windowLocks()->place(window->Frame1(), frame);
    modUsefulFunctions::AdjustButtons(window);
    initMainForm();
    modDoLivery::doCustomChanges();
    modIcons::changeFormIcons(window, QStringLiteral("FRMMAIN"));
}

void initMainForm()
{
    frmMain *window = frmMain::instance();
    const QRect frame = window->windowLocks()->bounds(window->Frame1());
    modBanner::iOrigTop = frame.top();
    modBanner::iOrigLeft = frame.left();

    window->setWindowTitle(modLivery::lvProgramTitle.isEmpty() ? modLivery::lvProgName : modLivery::lvProgramTitle);
    const QIcon websiteIcon = setUpWebsiteButton(window);
    addWebsiteButtons(window, websiteIcon);
    startBanner(window);
    hideFileMenu();
}

void hideFileMenu()
{
    frmMain *window = frmMain::instance();
    QMenuBar *bar = formWalk::menuBarOf(window);
    if (!bar)
        return;
    const QList<QAction *> menus = bar->actions();
    for (QAction *menu : menus) {
        if (is(formWalk::actionName(menu), QLatin1StringView("FileMenu"))) {
            menu->setVisible(false);
            return;
        }
    }
}

void handleTbMainClickGlobal(const QString &name)
{
    if (is(name, QLatin1StringView("tbWebsite"))) {
        if (!modLivery::lvWebsiteURL.isEmpty())
            openInBrowser(modLivery::lvWebsiteURL + modLanguages::googleLangString());
        return;
    }
    for (int i = 0; i <= 5; ++i) {
        if (name.compare(QStringLiteral("tbWebsite") + QString::number(i), Qt::CaseInsensitive) == 0) {
            // A button without an address at its place opens nothing.
            const QString address = modLivery::lvAWebUrls.value(i);
            if (!address.isEmpty())
                openInBrowser(address + modLanguages::googleLangString());
            return;
        }
    }
    modProgramSpecific::handleTbMainClick(name);
}

void handleMenuGlobal(const QString &name)
{
    // Each of these opens a window of the parent's.
    if (!parentWindows::mayOpen())
        return;
    if (is(name, QLatin1StringView("mnuAboutThis"))) {
        windowPlacement::showInFront(frmAbout::instance());
    } else if (is(name, QLatin1StringView("mnuChangeLanguages"))) {
        modLanguages::frmCalling = frmMain::instance();
        modLanguages::frmCallingName = QStringLiteral("FRMMAIN");
        windowPlacement::showInFront(frmLangs::instance());
    } else if (is(name, QLatin1StringView("mnuViewHelp"))) {
        windowPlacement::showInFront(frmHelp::instance());
    } else if (is(name, QLatin1StringView("mnuProxy"))) {
        windowPlacement::showInFront(frmProxy::instance());
    }
}

void handleTimBanner()
{
    // A tick counts only while the banner may turn: not while a picture is on
    // its way, a refusal's message is open, or kid mode hides the window.
    if (!modBanner::readyToTurn())
        return;
    modBanner::iTimBanner += 1;
    if (modBanner::iTimBanner >= modBanner::bannerRotateSeconds) {
        modBanner::iTimBanner = 0;
        modBanner::turnBanner();
    }
}

void handleBannerMousedown()
{
    const auto banner = modBanner::bannerArray.value(modBanner::bannerIndex);
    if (!banner)
        return;
    // Links from the downloaded list open only when they are web addresses.
    const QUrl link(banner->LinkURL);
    if (link.isValid() && modUsefulFunctions::isWebScheme(link.scheme()))
        seams::services().openUrl(link);
}

} // namespace modMainForm
