#include "windows/settings/frmSettings.h"

#include "core/BundlePictures.h"
#include "core/BundleTexts.h"
#include "core/ExitPassword.h"
#include "core/UserNames.h"
#include "core/modDefaults.h"
#include "core/modGlobals.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/BrowserWindows.h"
#include "filter/PageStyle.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/UpDownArrows.h"
#include "windows/settings/BackgroundFile.h"
#include "windows/settings/SettingsCanvas.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

using modPrefsStore::getPrefsData;
using modPrefsStore::savePrefsData;
using modUserNames::currentUser;

QString caption(const char *key)
{
    return modLanguages::getCaption(QString::fromLatin1(key));
}

// A setting of the current user: the user's name and the setting name run together.
QString userKey(const char *name)
{
    return currentUser() + QString::fromLatin1(name);
}

QString userSetting(const char *name, const QString &defaultValue)
{
    return getPrefsData(userKey(name), defaultValue);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

int component(const QString &text)
{
    return qBound(0, modUsefulFunctions::cInt(text), 255);
}

QColor storedColour(const char *r, const char *g, const char *b, const char *dr, const char *dg, const char *db)
{
    return QColor(component(userSetting(r, QString::fromLatin1(dr))),
                  component(userSetting(g, QString::fromLatin1(dg))),
                  component(userSetting(b, QString::fromLatin1(db))));
}

void storeColour(const QColor &colour, const char *r, const char *g, const char *b)
{
    savePrefsData(userKey(r), QString::number(colour.red()));
    savePrefsData(userKey(g), QString::number(colour.green()));
    savePrefsData(userKey(b), QString::number(colour.blue()));
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QLabel *label(const QString &text, QWidget *parent, bool rightAligned = false)
{
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return result;
}

} // namespace

frmSettings::frmSettings()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(612, 370);
    buildControls();
    wireHandlers();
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
    const QPoint page(20 + 1, 18 + m_tabPanel1->tabBar()->sizeHint().height() + 1);
    const auto place = [&page](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(left - page.x(), top - page.y(), width, height);
    };

    m_chkSound2 = new QCheckBox(QStringLiteral("Play homepage sounds"), this);
    m_chkSound2->setGeometry(1032, 35, 354, 20);
    m_chkSound2->hide();
    m_timTxtTextSize = new QTimer(this);
    m_timTxtTextSize->setInterval(100);
    m_timTxtThumbSize = new QTimer(this);
    m_timTxtThumbSize->setInterval(100);

    // Users
    m_label2 = label(QStringLiteral("Different users can keep different sites and settings."), users);
    m_label2->setWordWrap(true);
    place(m_label2, 37, 56, 514, 18);
    m_staticText1 = label(QStringLiteral("Users:"), users, true);
    place(m_staticText1, 37, 86, 144, 20);
    m_cmbUser = new QComboBox(users);
    m_cmbUser->setEditable(true);
    m_cmbUser->setInsertPolicy(QComboBox::NoInsert);
    place(m_cmbUser, 193, 85, 196, 20);
    m_cmdOK1 = new QPushButton(QStringLiteral("Delete"), users);
    place(m_cmdOK1, 401, 86, 168, 22);
    m_staticText3 = label(QStringLiteral("New User:"), users, true);
    place(m_staticText3, 37, 120, 144, 20);
    m_txtAddUser = new QLineEdit(users);
    place(m_txtAddUser, 193, 117, 196, 22);
    m_cmdOK = new QPushButton(QStringLiteral("Add"), users);
    place(m_cmdOK, 401, 118, 168, 22);

    // Preferences
    m_txtPassword1 = new QLineEdit(preferences);
    m_txtPassword1->setEchoMode(QLineEdit::Password);
    place(m_txtPassword1, 193, 54, 196, 22);
    m_lblPass1 = label(QStringLiteral("Password:"), preferences, true);
    place(m_lblPass1, 35, 58, 146, 20);
    m_lblPass2 = label(QStringLiteral("Confirm Password:"), preferences, true);
    place(m_lblPass2, 35, 88, 146, 20);
    m_txtPassword = new QLineEdit(preferences);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    place(m_txtPassword, 193, 86, 196, 22);
    m_imgPass = new PictureCanvas(preferences);
    place(m_imgPass, 401, 86, 21, 22);
    m_label1 = label(QStringLiteral("Search Engine:"), preferences, true);
    place(m_label1, 35, 119, 146, 20);
    m_txtSearch = new QLineEdit(preferences);
    place(m_txtSearch, 193, 118, 387, 22);
    m_chkSound = new QCheckBox(QStringLiteral("Beep when a URL is blocked"), preferences);
    place(m_chkSound, 35, 152, 354, 20);
    m_chkLogGood = new QCheckBox(QStringLiteral("Log Allowed URLs"), preferences);
    place(m_chkLogGood, 35, 178, 348, 20);
    m_chkLogBad = new QCheckBox(QStringLiteral("Log Blocked URLs"), preferences);
    place(m_chkLogBad, 35, 203, 354, 20);
    m_cmdViewLog = new QPushButton(QStringLiteral("View Log"), preferences);
    place(m_cmdViewLog, 35, 235, 146, 22);
    m_cmdDeleteLog = new QPushButton(QStringLiteral("Clear Log"), preferences);
    place(m_cmdDeleteLog, 35, 269, 146, 22);

    // User Homepage
    auto *types = new QButtonGroup(this);
    const auto typeButton = [&](int index, const QString &text, int left, int top) {
        auto *button = new QRadioButton(text, homepage);
        place(button, left, top, 171, 20);
        types->addButton(button, index);
        m_rbBackground.insert(index, button);
    };
    m_lblColor = label(QStringLiteral("Background types:"), homepage);
    place(m_lblColor, 35, 65, 171, 20);
    typeButton(3, QStringLiteral("Preset background"), 218, 65);
    m_rectangle1 = new FilledRectangle(homepage);
    place(m_rectangle1, 35, 97, 171, 144);
    m_canvas1 = new PictureCanvas(homepage);
    place(m_canvas1, 27, 83, 171, 143);
    m_canvas1->hide();
    const int lefts[2][6] = {{219, 279, 339, 401, 463, 523}, {218, 279, 339, 401, 463, 523}};
    for (int k = 0; k < 12; ++k) {
        auto *thumbnail = new PictureCanvas(homepage);
        place(thumbnail, lefts[k / 6][k % 6], k < 6 ? 97 : 139, 50, 30);
        thumbnail->setCursor(Qt::PointingHandCursor);
        m_imgBkg.insert(k, thumbnail);
    }
    typeButton(0, QStringLiteral("Random Color"), 218, 183);
    m_rbBackground[0]->setChecked(true);
    typeButton(1, QStringLiteral("Choose a color"), 218, 215);
    m_cmdColor = new QPushButton(QStringLiteral("Select"), homepage);
    place(m_cmdColor, 401, 213, 168, 22);
    m_cmdColor->setEnabled(false);
    m_chkStretch = new QCheckBox(QStringLiteral("Stretch to fit"), homepage);
    place(m_chkStretch, 35, 247, 168, 20);
    typeButton(2, QStringLiteral("Choose an image"), 218, 247);
    m_cmdBrowse = new QPushButton(QStringLiteral("Browse"), homepage);
    place(m_cmdBrowse, 401, 246, 168, 22);
    m_cmdBrowse->setEnabled(false);
    m_lblTextSize = label(QStringLiteral("Text Size:"), homepage);
    place(m_lblTextSize, 35, 285, 168, 20);
    m_lblTextColor = label(QStringLiteral("Text Color:"), homepage);
    place(m_lblTextColor, 219, 285, 168, 20);
    m_lblThumbSize = label(QStringLiteral("Thumbnail Size:"), homepage);
    place(m_lblThumbSize, 401, 285, 168, 20);
    m_txtTextSize = new QLineEdit(homepage);
    place(m_txtTextSize, 35, 309, 154, 22);
    m_upDownArrows3 = new UpDownArrows(homepage);
    place(m_upDownArrows3, 192, 308, 13, 23);
    m_rectangle2 = new FilledRectangle(homepage);
    place(m_rectangle2, 218, 309, 20, 20);
    m_cmdTextColor = new QPushButton(QStringLiteral("Select"), homepage);
    place(m_cmdTextColor, 250, 308, 136, 22);
    m_txtThumbSize = new QLineEdit(homepage);
    place(m_txtThumbSize, 398, 309, 134, 22);
    m_upDownArrows1 = new UpDownArrows(homepage);
    place(m_upDownArrows1, 534, 308, 13, 23);
    m_lblPX = label(QStringLiteral("px"), homepage);
    place(m_lblPX, 548, 308, 21, 20);

    // User Security
    m_chkTimeout = new QCheckBox(QStringLiteral("Session limit:"), security);
    place(m_chkTimeout, 35, 65, 182, 20);
    m_txtTimeout = new QLineEdit(security);
    place(m_txtTimeout, 241, 66, 153, 22);
    m_upDownArrows2 = new UpDownArrows(security);
    place(m_upDownArrows2, 397, 65, 13, 23);
    m_lblMinutes = label(QStringLiteral("minutes"), security);
    place(m_lblMinutes, 424, 67, 168, 20);
    m_chkRunStart = new QCheckBox(QStringLiteral("Start in Kid Mode"), security);
    place(m_chkRunStart, 35, 97, 542, 20);
    m_chkKiosk = new QCheckBox(QStringLiteral("Run as a Kiosk application in Kid Mode (restricts OS access)"), security);
    place(m_chkKiosk, 35, 128, 542, 20);
    m_chkPassword = new QCheckBox(QStringLiteral("Require password to exit Kid Mode"), security);
    place(m_chkPassword, 35, 158, 375, 20);

    // Design order, for the window translator.
    registerControl(QStringLiteral("TabPanel1"), m_tabPanel1);
    registerControl(QStringLiteral("chkSound2"), m_chkSound2);
    registerControl(QStringLiteral("Label2"), m_label2);
    registerControl(QStringLiteral("StaticText1"), m_staticText1);
    registerControl(QStringLiteral("cmbUser"), m_cmbUser);
    registerControl(QStringLiteral("cmdOK1"), m_cmdOK1);
    registerControl(QStringLiteral("StaticText3"), m_staticText3);
    registerControl(QStringLiteral("txtAddUser"), m_txtAddUser);
    registerControl(QStringLiteral("cmdOK"), m_cmdOK);
    registerControl(QStringLiteral("txtPassword1"), m_txtPassword1);
    registerControl(QStringLiteral("lblPass1"), m_lblPass1);
    registerControl(QStringLiteral("lblPass2"), m_lblPass2);
    registerControl(QStringLiteral("txtPassword"), m_txtPassword);
    registerControl(QStringLiteral("imgPass"), m_imgPass);
    registerControl(QStringLiteral("Label1"), m_label1);
    registerControl(QStringLiteral("txtSearch"), m_txtSearch);
    registerControl(QStringLiteral("chkSound"), m_chkSound);
    registerControl(QStringLiteral("chkLogGood"), m_chkLogGood);
    registerControl(QStringLiteral("chkLogBad"), m_chkLogBad);
    registerControl(QStringLiteral("cmdViewLog"), m_cmdViewLog);
    registerControl(QStringLiteral("cmdDeleteLog"), m_cmdDeleteLog);
    registerControl(QStringLiteral("lblColor"), m_lblColor);
    registerControl(QStringLiteral("rbBackground"), m_rbBackground[3], 3);
    registerControl(QStringLiteral("Canvas1"), m_canvas1);
    registerControl(QStringLiteral("Rectangle1"), m_rectangle1);
    for (int k = 0; k < 12; ++k)
        registerControl(QStringLiteral("imgBkg"), m_imgBkg[k], k);
    registerControl(QStringLiteral("rbBackground"), m_rbBackground[0], 0);
    registerControl(QStringLiteral("rbBackground"), m_rbBackground[1], 1);
    registerControl(QStringLiteral("cmdColor"), m_cmdColor);
    registerControl(QStringLiteral("chkStretch"), m_chkStretch);
    registerControl(QStringLiteral("rbBackground"), m_rbBackground[2], 2);
    registerControl(QStringLiteral("cmdBrowse"), m_cmdBrowse);
    registerControl(QStringLiteral("lblTextSize"), m_lblTextSize);
    registerControl(QStringLiteral("lblTextColor"), m_lblTextColor);
    registerControl(QStringLiteral("lblThumbSize"), m_lblThumbSize);
    registerControl(QStringLiteral("txtTextSize"), m_txtTextSize);
    registerControl(QStringLiteral("UpDownArrows3"), m_upDownArrows3);
    registerControl(QStringLiteral("Rectangle2"), m_rectangle2);
    registerControl(QStringLiteral("cmdTextColor"), m_cmdTextColor);
    registerControl(QStringLiteral("txtThumbSize"), m_txtThumbSize);
    registerControl(QStringLiteral("UpDownArrows1"), m_upDownArrows1);
    registerControl(QStringLiteral("lblPX"), m_lblPX);
    registerControl(QStringLiteral("chkTimeout"), m_chkTimeout);
    registerControl(QStringLiteral("txtTimeout"), m_txtTimeout);
    registerControl(QStringLiteral("UpDownArrows2"), m_upDownArrows2);
    registerControl(QStringLiteral("lblMinutes"), m_lblMinutes);
    registerControl(QStringLiteral("chkRunStart"), m_chkRunStart);
    registerControl(QStringLiteral("chkKiosk"), m_chkKiosk);
    registerControl(QStringLiteral("chkPassword"), m_chkPassword);
}

void frmSettings::wireHandlers()
{
    // Check boxes and radio buttons act on every change of value, also one
    // made by the window itself while it loads; the handlers that must not
    // store while loading look at bLoadingSettings.
    connect(m_chkStretch, &QCheckBox::toggled, this, &frmSettings::chkStretch_Action);
    connect(m_chkPassword, &QCheckBox::toggled, this, &frmSettings::chkPassword_Action);
    connect(m_chkTimeout, &QCheckBox::toggled, this, &frmSettings::chkTimeout_Action);
    connect(m_chkSound, &QCheckBox::toggled, this, &frmSettings::chkSound_Action);
    connect(m_chkLogBad, &QCheckBox::toggled, this, &frmSettings::chkLogBad_Action);
    connect(m_chkLogGood, &QCheckBox::toggled, this, &frmSettings::chkLogGood_Action);
    connect(m_chkKiosk, &QCheckBox::toggled, this, &frmSettings::chkKiosk_Action);
    connect(m_chkRunStart, &QCheckBox::toggled, this, &frmSettings::chkRunStart_Action);
    connect(m_chkSound2, &QCheckBox::toggled, this, &frmSettings::chkSound2_Action);
    for (auto it = m_rbBackground.cbegin(); it != m_rbBackground.cend(); ++it) {
        const int index = it.key();
        connect(it.value(), &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                rbBackground_Action(index);
        });
    }
    for (auto it = m_imgBkg.cbegin(); it != m_imgBkg.cend(); ++it) {
        const int index = it.key();
        connect(it.value(), &PictureCanvas::mouseDown, this, [this, index] { imgBkg_MouseDown(index); });
    }

    // Size and minute fields react to every change of their text.
    connect(m_txtTextSize, &QLineEdit::textChanged, this, &frmSettings::txtTextSize_TextChange);
    connect(m_txtThumbSize, &QLineEdit::textChanged, this, &frmSettings::txtThumbSize_TextChange);
    connect(m_txtTimeout, &QLineEdit::textChanged, this, &frmSettings::txtTimeout_TextChange);
    connect(m_timTxtTextSize, &QTimer::timeout, this, &frmSettings::timTxtTextSize_Action);
    connect(m_timTxtThumbSize, &QTimer::timeout, this, &frmSettings::timTxtThumbSize_Action);

    // The password and search fields store what the user types (or pastes);
    // text the window sets itself stores nothing.
    connect(m_txtPassword1, &QLineEdit::textEdited, this, &frmSettings::txtPassword1_KeyUp);
    connect(m_txtPassword, &QLineEdit::textEdited, this, &frmSettings::txtPassword_KeyUp);
    connect(m_txtPassword1, &QLineEdit::editingFinished, this, &frmSettings::commitPassword);
    connect(m_txtPassword, &QLineEdit::editingFinished, this, &frmSettings::commitPassword);
    connect(m_txtSearch, &QLineEdit::textEdited, this, &frmSettings::txtSearch_KeyUp);
    m_txtAddUser->installEventFilter(this);

    connect(m_upDownArrows1, &UpDownArrows::up, this, &frmSettings::UpDownArrows1_Up);
    connect(m_upDownArrows1, &UpDownArrows::down, this, &frmSettings::UpDownArrows1_Down);
    connect(m_upDownArrows2, &UpDownArrows::up, this, &frmSettings::UpDownArrows2_Up);
    connect(m_upDownArrows2, &UpDownArrows::down, this, &frmSettings::UpDownArrows2_Down);
    connect(m_upDownArrows3, &UpDownArrows::up, this, &frmSettings::UpDownArrows3_Up);
    connect(m_upDownArrows3, &UpDownArrows::down, this, &frmSettings::UpDownArrows3_Down);

    connect(m_cmdTextColor, &QPushButton::clicked, this, &frmSettings::cmdTextColor_Action);
    connect(m_cmdColor, &QPushButton::clicked, this, &frmSettings::cmdColor_Action);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmSettings::cmdBrowse_Action);
    connect(m_cmdViewLog, &QPushButton::clicked, this, &frmSettings::cmdViewLog_Action);
    connect(m_cmdDeleteLog, &QPushButton::clicked, this, &frmSettings::cmdDeleteLog_Action);
    connect(m_cmdOK1, &QPushButton::clicked, this, &frmSettings::cmdOK1_Action);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSettings::cmdOK_Action);
    // The user's choice of a row only: filling the list chooses nothing.
    connect(m_cmbUser, &QComboBox::activated, this, &frmSettings::cmbUser_Change);
}

bool frmSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtAddUser && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            txtAddUser_KeyDown();
    }
    return QWidget::eventFilter(watched, event); // the field still gets the key
}

// A size edited less than 1.5 s before the window closes is stored as it
// closes, rather than lost with the window's timers; so is a password typed
// but not yet committed.
void frmSettings::closeEvent(QCloseEvent *event)
{
    commitPassword();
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
    QWidget::closeEvent(event);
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

void frmSettings::refreshSettings()
{
    bLoadingSettings = true;
    setWindowTitle(caption("MSG_PREFS") + QStringLiteral(" | ") + caption("MSG_USER") + QStringLiteral(": ")
                   + currentUser());

    if (!bLoadedSettings) {
        for (int n = 1; n <= 12; ++n) {
            const QImage thumbnail = modUsefulFunctions::StringToPicture(
                presetPreviewBytes(n), QStringLiteral("thbkgPic") + twoDigits(n) + QStringLiteral(".jpg"));
            m_imgBkg[n - 1]->setBackdrop(thumbnail);
        }
    }

    const auto tick = [](QCheckBox *box, const QString &value) { box->setChecked(modUsefulFunctions::cBool(value)); };
    tick(m_chkPassword, userSetting("chkPassword", QStringLiteral("False")));
    tick(m_chkKiosk, userSetting("chkKiosk", QStringLiteral("True")));
    tick(m_chkTimeout, userSetting("chkTimeout", QStringLiteral("False")));
    tick(m_chkLogGood, getPrefsData(QStringLiteral("chkLogGood"), QStringLiteral("False")));
    tick(m_chkLogBad, getPrefsData(QStringLiteral("chkLogBad"), QStringLiteral("False")));
    // The password is never shown: both fields start empty and the mark says
    // whether one is set.
    m_txtPassword->clear();
    m_txtPassword1->clear();
    m_committedPassword.reset();
    tick(m_chkStretch, userSetting("chkStretch", QStringLiteral("True")));
    tick(m_chkRunStart, userSetting("chkRunStart", QStringLiteral("False")));
    m_rectangle1->setFillColor(storedColour("r", "g", "b", "0", "255", "0"));
    m_rectangle2->setFillColor(storedColour("r2", "g2", "b2", "0", "0", "0"));
    m_txtThumbSize->setText(userSetting("txtThumbSize", QStringLiteral("200")));
    m_txtTextSize->setText(userSetting("txtTextSize", QStringLiteral("14")));
    m_txtTimeout->setText(userSetting("txtTimeout", QStringLiteral("30")));
    m_txtSearch->setText(getPrefsData(QStringLiteral("txtSearch"), modDefaults::strDefaultSearch));
    showPasswordMark(modExitPassword::isExitPasswordSet());
    tick(m_chkSound, getPrefsData(QStringLiteral("chkSound"), QStringLiteral("True")));
    tick(m_chkSound2, getPrefsData(QStringLiteral("chkSound2"), QStringLiteral("False")));

    // A type outside the four shows as the default one, the preset picture.
    int type = modUsefulFunctions::cInt(userSetting("bgtype", QStringLiteral("3")));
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

void frmSettings::rebuildHomePage()
{
    if (modPebblenook::BrowserWindows *windows = modPebblenook::browserWindows()) {
        if (BrowserView *view = windows->mainView())
            modPebblenook::MakeHomePage(*view);
    }
}

// ---- Users -------------------------------------------------------------------

void frmSettings::refreshUsers()
{
    bLoadingSettings = true;
    const QString stored = getPrefsData(QStringLiteral("Users"), QString());
    // The first row is the default user under its caption; a child may carry
    // the same name, so the default user is known by its place, never by its text.
    QString defaultCaption = caption("MSG_DEFAULTUSER");
    if (defaultCaption.trimmed().isEmpty())
        defaultCaption = modUserNames::DefaultUser;
    {
        const QSignalBlocker blocker(m_cmbUser);
        m_cmbUser->clear();
        m_cmbUser->addItem(defaultCaption);
        if (stored.contains(QLatin1Char('|'))) {
            for (const QString &row : stored.split(QLatin1Char('|'))) {
                if (!row.trimmed().isEmpty())
                    m_cmbUser->addItem(row);
            }
        }
        const QString user = currentUser();
        if (user.compare(modUserNames::DefaultUser, Qt::CaseInsensitive) == 0) {
            m_cmbUser->setCurrentIndex(0);
        } else {
            // A current user without a row is shown by its name alone.
            m_cmbUser->setCurrentIndex(childRow(user));
            m_cmbUser->setEditText(user);
        }
    }
    bLoadingSettings = false;
}

int frmSettings::childRow(const QString &name) const
{
    for (int row = 1; row < m_cmbUser->count(); ++row) {
        if (m_cmbUser->itemText(row).compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int frmSettings::shownUserRow() const
{
    const QString shown = m_cmbUser->currentText();
    const int selected = m_cmbUser->currentIndex();
    if (selected >= 0 && m_cmbUser->itemText(selected).compare(shown, Qt::CaseInsensitive) == 0)
        return selected;
    const int row = childRow(shown);
    if (row > 0)
        return row;
    // The current child's name, which no row holds once it has been deleted,
    // is no name of the default user whatever the language calls it.
    const QString user = currentUser();
    if (user.compare(modUserNames::DefaultUser, Qt::CaseInsensitive) != 0
        && shown.compare(user, Qt::CaseInsensitive) == 0)
        return -1;
    return shown.compare(m_cmbUser->itemText(0), Qt::CaseInsensitive) == 0 ? 0 : -1;
}

void frmSettings::saveUsers()
{
    QString text;
    for (int row = 1; row < m_cmbUser->count(); ++row)
        text += m_cmbUser->itemText(row) + QLatin1Char('|');
    savePrefsData(QStringLiteral("Users"), text);
}

void frmSettings::addUser(const QString &typed)
{
    const QString name = modUserNames::cleanUserName(typed);
    bool known = name.isEmpty();
    for (int row = 0; !known && row < m_cmbUser->count(); ++row)
        known = m_cmbUser->itemText(row).compare(name, Qt::CaseInsensitive) == 0;
    if (!known) {
        bLoadingSettings = true;
        const QString shown = m_cmbUser->currentText();
        {
            const QSignalBlocker blocker(m_cmbUser);
            m_cmbUser->addItem(name);
            m_cmbUser->setEditText(shown);
        }
        m_txtAddUser->clear();
        bLoadingSettings = false;
    }
    saveUsers();
}

void frmSettings::cmdOK_Action()
{
    addUser(m_txtAddUser->text());
}

void frmSettings::txtAddUser_KeyDown()
{
    addUser(m_txtAddUser->text());
}

void frmSettings::cmdOK1_Action()
{
    const QString shown = m_cmbUser->currentText();
    const int row = shownUserRow();
    if (row == 0) {
        seams::services().messageBox(caption("MSG_DEFAULTUSER2"));
        return;
    }
    if (!seams::services().askOkCancel(caption("MSG_DEFAULTUSER3") + QLatin1Char(' ') + shown + QLatin1Char('?')))
        return;
    // A name no row holds removes nothing.
    if (row > 0) {
        const QSignalBlocker blocker(m_cmbUser);
        m_cmbUser->removeItem(row);
        // The current user stays current, so the list keeps showing it.
        const QString user = currentUser();
        if (user.compare(modUserNames::DefaultUser, Qt::CaseInsensitive) == 0) {
            m_cmbUser->setCurrentIndex(0);
        } else {
            m_cmbUser->setCurrentIndex(childRow(user));
            m_cmbUser->setEditText(user);
        }
    }
    saveUsers();
}

void frmSettings::cmbUser_Change(int row)
{
    if (row < 0 || row >= m_cmbUser->count())
        return;
    const QString name = row == 0 ? modUserNames::DefaultUser : m_cmbUser->itemText(row);
    savePrefsData(QStringLiteral("currUser"), name);
    modPebblenook::LoadPages();
    refreshSettings();
}

// ---- Exit password and kid-mode options -------------------------------------

void frmSettings::showPasswordMark(bool confirmed)
{
    m_imgPass->setBackdrop(confirmed ? v_1_0906() : v_1_0907());
    m_imgPass->setProperty("confirmed", confirmed);
}

void frmSettings::valPass()
{
    const QString confirmation = m_txtPassword->text();
    if (confirmation.isEmpty())
        return;
    showPasswordMark(confirmation.compare(m_txtPassword1->text(), Qt::CaseInsensitive) == 0);
}

void frmSettings::commitPassword()
{
    const QString confirmation = m_txtPassword->text();
    if (confirmation.isEmpty())
        return;
    const std::pair<QString, QString> pair{confirmation, m_txtPassword1->text()};
    if (m_committedPassword == pair)
        return;
    m_committedPassword = pair;
    const bool match = confirmation.compare(pair.second, Qt::CaseInsensitive) == 0;
    modExitPassword::setExitPassword(match ? confirmation : QString());
    showPasswordMark(match);
}

void frmSettings::txtPassword_KeyUp()
{
    valPass();
}

void frmSettings::txtPassword1_KeyUp()
{
    valPass();
}

void frmSettings::storeUserFlag(const QString &name, bool value)
{
    savePrefsData(currentUser() + name, boolText(value));
}

void frmSettings::chkPassword_Action()
{
    storeUserFlag(QStringLiteral("chkPassword"), m_chkPassword->isChecked());
}

void frmSettings::chkTimeout_Action()
{
    if (!bLoadingSettings)
        storeUserFlag(QStringLiteral("chkTimeout"), m_chkTimeout->isChecked());
}

void frmSettings::chkKiosk_Action()
{
    storeUserFlag(QStringLiteral("chkKiosk"), m_chkKiosk->isChecked());
}

void frmSettings::chkRunStart_Action()
{
    storeUserFlag(QStringLiteral("chkRunStart"), m_chkRunStart->isChecked());
}

void frmSettings::txtTimeout_TextChange()
{
    if (!bLoadingSettings && isNumeric(m_txtTimeout->text()))
        savePrefsData(userKey("txtTimeout"), m_txtTimeout->text());
}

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

void frmSettings::UpDownArrows2_Up()
{
    stepField(m_txtTimeout, false, +1);
}

void frmSettings::UpDownArrows2_Down()
{
    stepField(m_txtTimeout, false, -1);
}

// ---- Log, sound and search ---------------------------------------------------

void frmSettings::chkSound_Action()
{
    savePrefsData(QStringLiteral("chkSound"), boolText(m_chkSound->isChecked()));
}

void frmSettings::chkLogGood_Action()
{
    savePrefsData(QStringLiteral("chkLogGood"), boolText(m_chkLogGood->isChecked()));
}

void frmSettings::chkLogBad_Action()
{
    savePrefsData(QStringLiteral("chkLogBad"), boolText(m_chkLogBad->isChecked()));
}

void frmSettings::chkSound2_Action()
{
    savePrefsData(QStringLiteral("chkSound"), boolText(m_chkSound->isChecked()));
    savePrefsData(QStringLiteral("chkSound2"), boolText(m_chkSound2->isChecked()));
}

void frmSettings::txtSearch_KeyUp()
{
    savePrefsData(QStringLiteral("txtSearch"), m_txtSearch->text());
}

void frmSettings::cmdViewLog_Action()
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString path = QDir(folder).filePath(QStringLiteral("log.txt"));
    const QFileInfo log(path);
    if (log.exists()) {
        if (!log.isFile() || !seams::services().openUrl(QUrl::fromLocalFile(log.absoluteFilePath())))
            seams::services().messageBox(caption("MSG_LOGERROR"));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        seams::services().messageBox(caption("MSG_LOGERROR"));
}

void frmSettings::cmdDeleteLog_Action()
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty())
        return;
    const QFileInfo log(QDir(folder).filePath(QStringLiteral("log.txt")));
    if (!log.exists())
        return;
    const QString path = log.absoluteFilePath();
    if (log.isFile() && QFile::remove(path) && !QFileInfo::exists(path))
        seams::services().messageBox(caption("MSG_DELETEDLOG") + QLatin1Char(' ') + path);
    else
        seams::services().messageBox(caption("MSG_LOGERROR") + QLatin1Char(' ') + path);
}

// ---- Home-page sizes -----------------------------------------------------------

void frmSettings::startDelay(QTimer *timer, int &ticks)
{
    if (bLoadingSettings)
        return;
    timer->start();
    ticks = 0;
}

void frmSettings::txtTextSize_TextChange()
{
    startDelay(m_timTxtTextSize, iTimTxtTextSize);
}

void frmSettings::txtThumbSize_TextChange()
{
    startDelay(m_timTxtThumbSize, iTimTxtThumbSize);
}

void frmSettings::timTxtTextSize_Action()
{
    if (++iTimTxtTextSize >= 15) {
        m_timTxtTextSize->stop();
        iTimTxtTextSize = 0;
        updateTxtFontSize();
    }
}

void frmSettings::timTxtThumbSize_Action()
{
    if (++iTimTxtThumbSize >= 15) {
        m_timTxtThumbSize->stop();
        iTimTxtThumbSize = 0;
        updateTxtThumbSize();
    }
}

void frmSettings::updateTxtFontSize()
{
    if (!isNumeric(m_txtTextSize->text()))
        return;
    savePrefsData(userKey("txtTextSize"), m_txtTextSize->text());
    if (!bLoadingSettings)
        rebuildHomePage();
}

void frmSettings::updateTxtThumbSize()
{
    if (!isNumeric(m_txtThumbSize->text()))
        return;
    savePrefsData(userKey("txtThumbSize"), m_txtThumbSize->text());
    if (!bLoadingSettings)
        rebuildHomePage();
}

void frmSettings::UpDownArrows3_Up()
{
    stepField(m_txtTextSize, true, +1);
}

void frmSettings::UpDownArrows3_Down()
{
    stepField(m_txtTextSize, true, -1);
}

void frmSettings::UpDownArrows1_Up()
{
    stepField(m_txtThumbSize, false, +1);
}

void frmSettings::UpDownArrows1_Down()
{
    stepField(m_txtThumbSize, false, -1);
}

// ---- Home-page background and colours -----------------------------------------

void frmSettings::fitIntoPreview(const QImage &picture)
{
    const int w = m_canvas1->width();
    const int h = m_canvas1->height();
    m_canvas1->setBackdrop(modUsefulFunctions::resizeImage(picture, w, h, true, w, h));
}

void frmSettings::rbBackground_Action(int index)
{
    switch (index) {
    case 0:
    case 1:
        modPebblenook::cColor = index == 0 ? modPebblenook::randomColor() : storedColour("r", "g", "b", "0", "255", "0");
        m_rectangle1->setFillColor(modPebblenook::cColor);
        m_cmdColor->setEnabled(index == 1);
        m_cmdBrowse->setEnabled(false);
        m_canvas1->hide();
        m_rectangle1->show();
        break;
    case 2: {
        const QString file = modPebblenook::pages::programFile(userSetting("bkgImageName", QString()));
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            modPebblenook::makeDefaultPicture(file, 0, file);
            const QImage picture(file);
            if (!picture.isNull())
                fitIntoPreview(picture);
        }
        m_rectangle1->setFillColor(Qt::black);
        m_cmdColor->setEnabled(false);
        m_cmdBrowse->setEnabled(true);
        m_canvas1->show();
        m_rectangle1->hide();
        break;
    }
    case 3:
        loadBKG(modUsefulFunctions::cInt(userSetting("preSetBKG", QStringLiteral("0"))));
        m_canvas1->show();
        m_rectangle1->hide();
        break;
    default:
        return;
    }
    if (!bLoadingSettings) {
        savePrefsData(userKey("bgtype"), QString::number(index));
        rebuildHomePage();
    }
}

void frmSettings::loadBKG(int index)
{
    if (index < 0 || index > 11)
        return;
    const QImage picture = modUsefulFunctions::StringToPicture(presetBackgroundBytes(index + 1),
                                                               QStringLiteral("bkgPic") + twoDigits(index + 1));
    if (!picture.isNull())
        fitIntoPreview(picture);
}

void frmSettings::imgBkg_MouseDown(int index)
{
    m_rbBackground[3]->setChecked(true); // runs the type handler when the type changes
    savePrefsData(userKey("preSetBKG"), QString::number(index));
    loadBKG(index);
    const QString file = modPebblenook::pages::programFile(currentUser() + QStringLiteral("background.jpg"));
    if (file.isEmpty())
        return;
    modPebblenook::makeDefaultPicture(file, index + 1, QString());
    rebuildHomePage();
}

void frmSettings::cmdBrowse_Action()
{
    seams::FileChoice choice;
    choice.prompt = caption("MSG_SELECT") + QLatin1Char(' ') + caption("MSG_IMAGE") + QLatin1Char(':');
    choice.actionButton = caption("MSG_OPEN") + QLatin1Char(' ') + caption("MSG_IMAGE");
    choice.cancelButton = caption("MSG_CANCEL");
    choice.title = choice.actionButton;
    if (!modGlobals::lastFolder.isEmpty() && QFileInfo(modGlobals::lastFolder).isDir())
        choice.initialFolder = modGlobals::lastFolder;
    const QString chosen = seams::services().chooseFile(choice);
    if (!chosen.isEmpty()) {
        modGlobals::lastFolder = QFileInfo(chosen).absolutePath();
        const QString copy = settingsBackground::copyChosenPicture(chosen);
        if (!copy.isEmpty()) {
            modPebblenook::makeDefaultPicture(copy, 0, copy);
            const QImage picture(copy);
            if (!picture.isNull())
                fitIntoPreview(picture);
        }
    }
    rebuildHomePage();
}

void frmSettings::cmdColor_Action()
{
    QColor start;
    start.setCmykF(0.35f, 0.9f, 0.6f, 0.0f);
    start = start.toRgb();
    const std::optional<QColor> chosen = seams::services().chooseColor(start, QStringLiteral("Select a Color"));
    // Cancelling keeps the colour shown and stores nothing.
    if (!chosen || !chosen->isValid())
        return;
    m_rectangle1->setFillColor(*chosen);
    storeColour(*chosen, "r", "g", "b");
    rebuildHomePage();
}

void frmSettings::cmdTextColor_Action()
{
    const QColor start = storedColour("r2", "g2", "b2", "0", "0", "0");
    const std::optional<QColor> chosen = seams::services().chooseColor(start, QStringLiteral("Select a Color"));
    if (!chosen || !chosen->isValid())
        return;
    m_rectangle2->setFillColor(*chosen);
    storeColour(*chosen, "r2", "g2", "b2");
    if (!bLoadingSettings)
        rebuildHomePage();
}

void frmSettings::chkStretch_Action()
{
    if (bLoadingSettings)
        return;
    storeUserFlag(QStringLiteral("chkStretch"), m_chkStretch->isChecked());
    rebuildHomePage();
}
