// The window as a whole: its tab panel, opening, filling and closing. Each
// tab's controls and handlers live in a file of their own (frmSettingsUsers,
// frmSettingsPreferences, frmSettingsHomepage, frmSettingsSecurity).

#include "windows/settings/frmSettings.h"

#include "core/BundleTexts.h"
#include "core/EndKeeping.h"
#include "core/ExitPassword.h"
#include "core/modUsefulFunctions.h"
#include "filter/BrowserWindows.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/translation/LanguageFollow.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/settings/SettingsCanvas.h"
#include "windows/settings/frmSettingsShared.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace settingsWindow;
using settings::Key;

frmSettings::frmSettings()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(612, 370);
    buildControls();
    wireHandlers();
    languageFollow::follow(this, [this] { followLanguage(); });
}

void frmSettings::buildControls()
{
    m_tabPanel1 = new QTabWidget(this);
    m_tabPanel1->setGeometry(20, 18, 573, 332);
    QWidget *users = new QWidget;
    QWidget *preferences = new QWidget;
    QWidget *homepage = new QWidget;
    QWidget *security = new QWidget;
    m_tabPanel1->addTab(users, QStringLiteral("Users"));
    m_tabPanel1->addTab(preferences, QStringLiteral("Preferences"));
    m_tabPanel1->addTab(homepage, QStringLiteral("User Homepage"));
    m_tabPanel1->addTab(security, QStringLiteral("User Security"));
    m_tabPanel1->setCurrentIndex(0);

    // Window coordinates of the design, turned into those of a tab's page.
    const QPoint origin(20 + 1, 18 + m_tabPanel1->tabBar()->sizeHint().height() + 1);

    m_chkSound2 = new QCheckBox(QStringLiteral("Play homepage sounds"), this);
    m_chkSound2->setGeometry(1032, 35, 354, 20);
    m_chkSound2->hide();
    m_timTxtTextSize = new QTimer(this);
    m_timTxtTextSize->setInterval(100);
    m_timTxtThumbSize = new QTimer(this);
    m_timTxtThumbSize->setInterval(100);
    // A program that ends with the window open (Ctrl+Q, a logout's signal, a
    // display gone) keeps what leaving the window would keep.
    endKeeping::add(this, [this] { keepAtEnd(); });

    // Design order, for the window translator.
    registerControl(QStringLiteral("TabPanel1"), m_tabPanel1);
    registerControl(QStringLiteral("chkSound2"), m_chkSound2);
    buildUsersTab(users, origin);
    buildPreferencesTab(preferences, origin);
    buildHomepageTab(homepage, origin);
    buildSecurityTab(security, origin);
}

void frmSettings::wireHandlers()
{
    // Check boxes and radio buttons act on every change of value, also one
    // made by the window itself while it loads; the handlers that must not
    // store while loading look at bLoadingSettings.
    connect(m_chkSound2, &QCheckBox::toggled, this, &frmSettings::chkSound2_Action);
    wireUsersTab();
    wirePreferencesTab();
    wireHomepageTab();
    wireSecurityTab();
}

// A size edited less than 1.5 s before the window closes is stored as it
// closes, rather than lost with the window's timers; so is a password typed
// but not yet committed.
void frmSettings::closeEvent(QCloseEvent *event)
{
    commitPassword(true);
    storePendingSizes();
    QWidget::closeEvent(event);
}

// The program's end with the window open keeps what leaving its fields keeps:
// the exit password the two fields agree on (the parent who quits has left
// the field), and a size still waiting for its pause.
void frmSettings::keepAtEnd()
{
    commitPassword();
    storePendingSizes();
}

void frmSettings::storePendingSizes()
{
    if (m_timTxtTextSize->isActive()) {
        m_timTxtTextSize->stop();
        iTimTxtTextSize = 0;
        updateTxtFontSize();
    }
    if (m_timTxtThumbSize->isActive()) {
        m_timTxtThumbSize->stop();
        iTimTxtThumbSize = 0;
        updateTxtThumbSize();
    }
}

void frmSettings::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && bLoadedSettings && !bLoadingSettings
        && m_shownUser.compare(settings::currentUser(), Qt::CaseInsensitive) != 0) {
        refreshUsers();
        refreshSettings();
    }
    QWidget::changeEvent(event);
}

// ---- Opening and filling -------------------------------------------------------

void frmSettings::Event_Open()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_canvas1->setGeometry(m_rectangle1->geometry());
    modUsefulFunctions::AdjustButtons(this);
    modLanguages::translateForm(this, QStringLiteral("FRMSETTINGS"));
    refreshUsers();
    refreshSettings();
}

void frmSettings::showTitle()
{
    setWindowTitle(caption("MSG_PREFS") + QStringLiteral(" | ") + caption("MSG_USER") + QStringLiteral(": ")
                   + m_shownUser);
}

void frmSettings::followLanguage()
{
    modLanguages::retranslateForm(this, QStringLiteral("FRMSETTINGS"));
    showTitle();
    captionDefaultUser();
}

void frmSettings::refreshSettings()
{
    bLoadingSettings = true;
    // A size still waiting for its pause is stored for the user it was typed
    // for, before the window turns to the current user.
    storePendingSizes();
    m_shownUser = settings::currentUser();
    showTitle();

    if (!bLoadedSettings) {
        for (int n = 1; n <= 12; ++n) {
            const QImage thumbnail = modUsefulFunctions::StringToPicture(
                presetPreviewBytes(n), QStringLiteral("thbkgPic") + twoDigits(n) + QStringLiteral(".jpg"));
            m_imgBkg[n - 1]->setBackdrop(thumbnail);
        }
    }

    const settings::UserSettings user = shown();
    const auto tick = [&user](QCheckBox *box, Key key) { box->setChecked(user.flag(key)); };
    tick(m_chkPassword, Key::chkPassword);
    tick(m_chkKiosk, Key::chkKiosk);
    tick(m_chkTimeout, Key::chkTimeout);
    tick(m_chkLogGood, Key::chkLogGood);
    tick(m_chkLogBad, Key::chkLogBad);
    // The password is never shown: both fields start empty and the mark says
    // whether one is set.
    m_txtPassword->clear();
    m_txtPassword1->clear();
    m_committedPassword.reset();
    m_confirmationEdited = m_passwordEdited = false;
    tick(m_chkStretch, Key::chkStretch);
    tick(m_chkRunStart, Key::chkRunStart);
    m_rectangle1->setFillColor(storedColour(user, Key::r, Key::g, Key::b));
    m_rectangle2->setFillColor(storedColour(user, Key::r2, Key::g2, Key::b2));
    m_txtThumbSize->setText(user.text(Key::txtThumbSize));
    m_txtTextSize->setText(user.text(Key::txtTextSize));
    m_txtTimeout->setText(user.text(Key::txtTimeout));
    m_txtSearch->setText(user.text(Key::txtSearch));
    showPasswordMark(modExitPassword::isExitPasswordSet());
    tick(m_chkSound, Key::chkSound);
    tick(m_chkSound2, Key::chkSound2);

    // A type outside the four shows as the default one, the preset picture.
    int type = user.number(Key::bgtype);
    if (!m_rbBackground.contains(type))
        type = 3;
    if (m_rbBackground[type]->isChecked())
        rbBackground_Action(type); // the previews follow the user even when the type stays
    else
        m_rbBackground[type]->setChecked(true);

    if (bLoadedSettings)
        rebuildHomePage();
    else
        bLoadedSettings = true;
    bLoadingSettings = false;
}

void frmSettings::storeFlag(Key key, bool on) const
{
    if (bLoadingSettings)
        shown().storeBackFlag(key, on);
    else
        shown().saveFlag(key, on);
}

void frmSettings::rebuildHomePage()
{
    if (modPebblenook::BrowserWindows *windows = modPebblenook::browserWindows()) {
        if (BrowserView *view = windows->mainView())
            modPebblenook::MakeHomePage(*view);
    }
}

// ---- Number fields -------------------------------------------------------------

bool frmSettings::isNumeric(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

void frmSettings::stepField(QLineEdit *field, bool trim, int delta)
{
    const QString text = trim ? field->text().trimmed() : field->text();
    if (!isNumeric(text))
        return;
    const qint64 n = qint64(modUsefulFunctions::cInt(text)) + delta;
    field->setText(QString::number(qMax<qint64>(n, 1)));
}
