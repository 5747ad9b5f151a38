#include "windows/info/frmHelp.h"

#include "core/BundleTexts.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/HelpFallback.h"
#include "localization/HelpPage.h"
#include "localization/LanguageDownload.h"
#include "localization/modLanguages.h"
#include "windows/translation/LanguageFollow.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/LocalPageView.h"
#include "windows/MenuBarEmpty.h"
#include "windows/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString kDesignedTitle = QStringLiteral("Help");

} // namespace

frmHelp::frmHelp()
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(kDesignedTitle);
    setMinimumSize(600, 400);
    setMaximumSize(32000, 32000);
    resize(600, 400);

    m_menuBar = new MenuBarEmpty(this);
    m_htmlViewer1 = new LocalPageView(this);
    m_htmlViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_htmlViewer1);
    registerControl(QStringLiteral("HTMLViewer1"), m_htmlViewer1);

    windowPlacement::centreOnMainScreen(this);
    // The program's quit closes no window: the page file goes all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &frmHelp::Event_Close);
    // A language picked while it is open: the window shows what it shows
    // when opened anew in that language.
    languageFollow::follow(this, [this] { followLanguage(); });
}

frmHelp::~frmHelp()
{
    Event_Close();
}

QString frmHelp::helpPagePath()
{
    return modUsefulFunctions::programFile(QStringLiteral("temphelp.html"));
}

void frmHelp::translateAndShow()
{
    modLanguages::translateForm(this, QStringLiteral("FRMHELP"));
    openHelpFile();
}

void frmHelp::Event_Open()
{
    using namespace modLanguages;
    // The help of the language the texts are in: one picked in the chooser and
    // not yet made the chosen one by its OK, and English while the texts are
    // the built-in English ones (a chosen language no language file knows).
    const QString language = languageShown();
    // Built anew at each opening: no page of an earlier language stands in
    // for one that cannot be built.
    strHelpFile.clear();
    if (!Localization().isEmpty()) {
        LoadHelpLocalNew(language);
    } else if (const QString folder = modUsefulFunctions::getProgramFolder();
               !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Help.xml")))) {
        LoadHelp(language);
    } else if (language.compare(QStringLiteral("English - English"), Qt::CaseInsensitive) != 0) {
        if (!seams::services().askOkCancel(getCaption(QStringLiteral("MSG_HELPDL"))))
            return;
        if (!DownloadLanguageHelp()) {
            seams::services().messageBox(takeDownloadFailures());
            return;
        }
        LoadHelp(language);
    } else {
        // English with neither source: the program's own English help, or the
        // page that says no help was found.
        LoadEnglishHelpInstead();
        openHelpFile();
        return;
    }
    // A language without help of its own: the English help, under the
    // window's title in the language of its texts.
    if (strHelpFile.isEmpty())
        LoadEnglishHelpInstead();
    translateAndShow();
}

void frmHelp::followLanguage()
{
    // Back to the window as designed (its title, no page, no page file), then
    // opened again: the help source is chosen anew for the language now
    // loaded, its page built, the window translated.
    Event_Close();
    setWindowTitle(kDesignedTitle);
    m_pageShown = false;
    Event_Open();
    if (!m_pageShown)
        m_htmlViewer1->showNothing();
}

void frmHelp::openHelpFile()
{
    // A page file that cannot be written is reported and the page shows from
    // its text; only a file this window wrote is removed later.
    const QString path = helpPagePath();
    if (m_htmlViewer1->showPage(path, modLanguages::strHelpFile))
        m_fTempHelp = path;
    m_pageShown = true;
}

void frmHelp::Event_Close()
{
    // Done with once: a later help window's page of the same name is its own.
    const QString page = std::exchange(m_fTempHelp, QString());
    if (!page.isEmpty() && QFileInfo(page).isFile())
        QFile::remove(page);
}

void frmHelp::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Event_Close();
}
