#include "windows/browser/ParentWindows.h"
#include "windows/info/frmLangs.h"

#include "core/BundlePictures.h"
#include "core/modLivery.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"
#include "localization/HelpPage.h"
#include "localization/LanguageDownload.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/WindowPlacement.h"
#include "windows/info/LanguageUpdate.h"
#include "windows/translation/TranslatorWindows.h"
#include "windows/startup/frmStartup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

QPushButton *button(const QString &name, const QString &caption, QWidget *parent, const QRect &place)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setGeometry(place);
    return b;
}

} // namespace

frmLangs::frmLangs()
{
    setObjectName(QStringLiteral("frmLangs"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Languages"));
    setMinimumSize(64, 64);
    resize(501, 150);

    m_lblLanguage = new QLabel(QStringLiteral("Language:"), this);
    m_lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    m_lblLanguage->setTextFormat(Qt::PlainText);
    m_lblLanguage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblLanguage->setGeometry(20, 85, 81, 20);

    m_cmbLang = new QComboBox(this);
    m_cmbLang->setObjectName(QStringLiteral("cmbLang"));
    m_cmbLang->setEditable(true);
    m_cmbLang->setCompleter(nullptr);
    m_cmbLang->setInsertPolicy(QComboBox::NoInsert);
    m_cmbLang->setGeometry(113, 85, 195, 22);

    m_cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), this, QRect(320, 83, 161, 24));
    m_cmdUpdates = button(QStringLiteral("cmdUpdates"), QStringLiteral("Check for updates"), this,
                          QRect(334, 229, 161, 22));
    m_cmdUpdates->setVisible(false);
    m_cmdTrans = button(QStringLiteral("cmdTrans"), QStringLiteral("Add a translation"), this,
                        QRect(334, 184, 161, 22));
    m_cmdTrans->setVisible(false);

    m_imgBanner = new QLabel(this);
    m_imgBanner->setObjectName(QStringLiteral("imgBanner"));
    m_imgBanner->setGeometry(0, 0, 501, 73);
    m_imgBanner->setAlignment(Qt::AlignCenter);
    m_imgBanner->setPixmap(QPixmap::fromImage(programbanner()));

    m_txtProgramName = new QLabel(QStringLiteral("Untitled"), m_imgBanner);
    m_txtProgramName->setObjectName(QStringLiteral("txtProgramName"));
    m_txtProgramName->setTextFormat(Qt::PlainText);
    m_txtProgramName->setGeometry(20, 0, 461, 73);
    m_txtProgramName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont headline = m_txtProgramName->font();
    headline.setPixelSize(20);
    m_txtProgramName->setFont(headline);
    m_txtProgramName->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    m_pushButton1 = button(QStringLiteral("PushButton1"), QStringLiteral("Make File"), this, QRect(0, 128, 89, 22));
    m_pushButton1->setVisible(false);
    m_pushButton2 = button(QStringLiteral("PushButton2"), QStringLiteral("List Langs"), this, QRect(20, 173, 141, 22));
    m_pushButton2->setVisible(false);

    m_lblSource = new QLabel(QStringLiteral("Translation Source: Human"), this);
    m_lblSource->setObjectName(QStringLiteral("lblSource"));
    m_lblSource->setTextFormat(Qt::PlainText);
    m_lblSource->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lblSource->setGeometry(113, 110, 195, 20);

    setTabOrder(m_cmbLang, m_cmdOK);

    connect(m_cmbLang, &QComboBox::activated, this, [this] { cmbLang_Change(); });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmLangs::cmdOK_Action);
    connect(m_cmdUpdates, &QPushButton::clicked, this, &frmLangs::cmdUpdates_Action);
    connect(m_cmdTrans, &QPushButton::clicked, this, &frmLangs::cmdTrans_Action);
    connect(m_pushButton1, &QPushButton::clicked, this, &frmLangs::PushButton1_Action);
    connect(m_pushButton2, &QPushButton::clicked, this, &frmLangs::PushButton2_Action);

    registerControl(QStringLiteral("lblLanguage"), m_lblLanguage);
    registerControl(QStringLiteral("cmbLang"), m_cmbLang);
    registerControl(QStringLiteral("cmdOK"), m_cmdOK);
    registerControl(QStringLiteral("cmdUpdates"), m_cmdUpdates);
    registerControl(QStringLiteral("cmdTrans"), m_cmdTrans);
    registerControl(QStringLiteral("imgBanner"), m_imgBanner, 0, ControlKind::Picture);
    registerControl(QStringLiteral("txtProgramName"), m_txtProgramName);
    registerControl(QStringLiteral("PushButton1"), m_pushButton1);
    registerControl(QStringLiteral("PushButton2"), m_pushButton2);
    registerControl(QStringLiteral("lblSource"), m_lblSource);

    windowPlacement::centreOnMainScreen(this);
}

QString frmLangs::sourceText()
{
    using modLanguages::getCaption;
    const QString &source = modLanguages::langTransSource;
    QString key = QStringLiteral("MSG_UNKNOWN");
    if (source.compare(QStringLiteral("Computer"), CI) == 0)
        key = QStringLiteral("MSG_COMPUTER");
    else if (source.compare(QStringLiteral("Human"), CI) == 0)
        key = QStringLiteral("MSG_HUMAN");
    return getCaption(QStringLiteral("MSG_TRANSSOURCE")) + QStringLiteral(": ") + getCaption(key);
}

void frmLangs::Event_Open()
{
    modUsefulFunctions::AdjustButtons(this);
    m_cmbLang->clear();
    m_cmbLang->addItems(modLanguages::aLangList);
    m_cmbLang->setEditText(modLanguages::strLang);
    m_lblSource->setText(sourceText());
    modLanguages::translateForm(this, QStringLiteral("FRMLANGS"));
    m_txtProgramName->setText(modLivery::lvProgName);
}

void frmLangs::cmbLang_Change()
{
    const QString chosen = m_cmbLang->currentText();
    if (chosen.isEmpty())
        return;
    if (chosen.compare(QStringLiteral("English - English"), CI) != 0)
        modLanguages::createLanguageFiles();
    modLanguages::LoadLang(chosen);
    modLanguages::LoadHelp(chosen);
    // The chooser and its caller as opened anew in this language: what it
    // does not translate as before their first translation.
    modLanguages::retranslateForm(this, QStringLiteral("FRMLANGS"));
    m_lblSource->setText(sourceText());
    const QString &caller = modLanguages::frmCallingName;
    if (!caller.isEmpty() && caller.compare(QStringLiteral("Startup"), CI) != 0 && modLanguages::frmCalling)
        modLanguages::retranslateForm(modLanguages::frmCalling, caller);
    // Every other open window hears of the new language in Qt's own way, and
    // the parent's windows follow it (languageFollow, the site list editor).
    // A window may ask the parent something as it follows (the help window
    // opening anew may offer a download), and another may close meanwhile.
    QEvent changed(QEvent::LanguageChange);
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget> &window : windows) {
        if (window && window != this && window != modLanguages::frmCalling)
            QCoreApplication::sendEvent(window, &changed);
    }
}

void frmLangs::cmdOK_Action()
{
    const QString chosen = m_cmbLang->currentText();
    settings::save(settings::Key::language, chosen);
    modLanguages::strLang = chosen;
    settings::saveFlag(settings::Key::choseLang, true);
    if (modLanguages::frmCallingName.compare(QStringLiteral("Startup"), CI) == 0) {
        modLanguages::frmCallingName.clear();
        frmStartup::instance()->doOpen();
    }
    modLanguages::frmCallingName.clear();
    close();
}

void frmLangs::cmdUpdates_Action()
{
    languageUpdate::cmdUpdates_Action(modLanguages::LoadHelp);
}

void frmLangs::cmdTrans_Action()
{
    languageUpdate::cmdTrans_Action();
}

void frmLangs::PushButton1_Action()
{
    // The translation file is made from every window, opened for it.
    if (!parentWindows::mayOpen())
        return;
    languageUpdate::PushButton1_Action(translatorWindows());
}

void frmLangs::PushButton2_Action()
{
    languageUpdate::PushButton2_Action();
}

bool frmLangs::getLanguageFiles()
{
    return false;
}

bool frmLangs::newLangVersion()
{
    return languageUpdate::newLangVersion();
}

void frmLangs::Event_Close()
{
    modLanguages::frmCallingName.clear();
}

void frmLangs::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    Event_Close();
    // Closed during the first start, the chooser may be the last window there is.
    windowPlacement::quitWhenLastFirstRunWindow(this);
}
