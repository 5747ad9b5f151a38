#include "windows/info/frmHelp.h"

#include "core/BundleTexts.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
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

frmHelp::frmHelp()
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Help"));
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
    // A language chosen while it is open: the chooser has built the help of
    // that language, which the window shows with its captions.
    languageFollow::follow(this, [this] { translateAndShow(); });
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
    if (!Localization().isEmpty()) {
        LoadHelpLocalNew(strLang);
        translateAndShow();
        return;
    }
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Help.xml")))) {
        LoadHelp(strLang);
        translateAndShow();
        return;
    }
    if (strLang.compare(QStringLiteral("English - English"), Qt::CaseInsensitive) != 0) {
        if (!seams::services().askOkCancel(getCaption(QStringLiteral("MSG_HELPDL"))))
            return;
        if (DownloadLanguageHelp()) {
            LoadHelp(strLang);
            translateAndShow();
        } else {
            seams::services().messageBox(takeDownloadFailures());
        }
        return;
    }
    LoadHelpLocal();
    openHelpFile();
}

void frmHelp::openHelpFile()
{
    // A page file that cannot be written is reported and the page shows from
    // its text; only a file this window wrote is removed later.
    const QString path = helpPagePath();
    if (m_htmlViewer1->showPage(path, modLanguages::strHelpFile))
        m_fTempHelp = path;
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
