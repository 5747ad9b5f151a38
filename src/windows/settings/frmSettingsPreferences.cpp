// The settings window's Preferences tab: the exit password, the search
// address, the beep and the browsing log.

#include "windows/settings/frmSettings.h"

#include "core/BundlePictures.h"
#include "core/ExitPassword.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "windows/settings/SettingsCanvas.h"
#include "windows/settings/frmSettingsShared.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

using namespace settingsWindow;
using settings::Key;

// Each control is set by its window coordinates from the design, which designPlacement shifts by
// origin onto the page, and is then registered under a name string.
void frmSettings::buildPreferencesTab(QWidget *preferences, QPoint origin)
{
    const auto place = designPlacement(origin);
    // m_txtPassword1 holds the password and m_txtPassword, the row below, its confirmation;
    // valPass and commitPassword read them in those roles.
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
    // The mark beside the confirmation, which showPasswordMark sets to one of two pictures.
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
}

void frmSettings::wirePreferencesTab()
{
    connect(m_chkSound, &QCheckBox::toggled, this, &frmSettings::chkSound_Action);
    connect(m_chkLogBad, &QCheckBox::toggled, this, &frmSettings::chkLogBad_Action);
    connect(m_chkLogGood, &QCheckBox::toggled, this, &frmSettings::chkLogGood_Action);
    // The password and search fields store what the user types (or pastes);
    // text the window sets itself stores nothing.
    connect(m_txtPassword1, &QLineEdit::textEdited, this, &frmSettings::txtPassword1_KeyUp);
    connect(m_txtPassword, &QLineEdit::textEdited, this, &frmSettings::txtPassword_KeyUp);
    // Keystrokes only mark and check the fields. The password is stored when either field finishes
    // editing, on Return or loss of focus, with closing at its default.
    connect(m_txtPassword1, &QLineEdit::editingFinished, this, [this] { commitPassword(); });
    connect(m_txtPassword, &QLineEdit::editingFinished, this, [this] { commitPassword(); });
    connect(m_txtSearch, &QLineEdit::textEdited, this, &frmSettings::txtSearch_KeyUp);
    connect(m_cmdViewLog, &QPushButton::clicked, this, &frmSettings::cmdViewLog_Action);
    connect(m_cmdDeleteLog, &QPushButton::clicked, this, &frmSettings::cmdDeleteLog_Action);
}

// ---- Exit password -----------------------------------------------------------

void frmSettings::showPasswordMark(bool confirmed)
{
    // The picture follows confirmed, and the same flag is kept as the widget's dynamic property
    // "confirmed".
    m_imgPass->setBackdrop(confirmed ? v_1_0906() : v_1_0907());
    m_imgPass->setProperty("confirmed", confirmed);
}

// Checks without storing. An empty confirmation leaves the mark as it was; otherwise the
// comparison ignores case, so "Cat" and "cAT" confirm each other.
void frmSettings::valPass()
{
    const QString confirmation = m_txtPassword->text();
    if (confirmation.isEmpty())
        return;
    showPasswordMark(confirmation.compare(m_txtPassword1->text(), Qt::CaseInsensitive) == 0);
}

// Acts at most once per pair of field texts. Both fields empty removes the password, an
// unconfirmed password waits unless closing, and otherwise the two must match, ignoring case, to
// be stored.
void frmSettings::commitPassword(bool closing)
{
    const QString confirmation = m_txtPassword->text();
    const QString password = m_txtPassword1->text();
    const std::pair<QString, QString> pair{confirmation, password};
    // Both fields fire editingFinished, so leaving one and then the other arrives here twice with
    // the same pair; the second call does nothing.
    if (m_committedPassword == pair)
        return;
    if (confirmation.isEmpty() && password.isEmpty()) {
        // Fields that start empty say nothing: only a parent who empties both removes the password.
        if (!m_confirmationEdited || !m_passwordEdited)
            return;
        m_committedPassword = pair;
        // Read before the removal, so the message appears only when a password existed and is
        // really gone.
        const bool wasSet = modExitPassword::isExitPasswordSet();
        modExitPassword::setExitPassword(QString());
        showPasswordMark(false);
        // Kid mode can now be left by anyone: the parent hears of it.
        if (wasSet && !modExitPassword::isExitPasswordSet())
            seams::services().messageBox(caption("MSG_PASSREMOVED"));
        return;
    }
    // When closing, an unconfirmed password goes on to the comparison. The password cannot be
    // empty here, so it fails against the empty confirmation and MSG_PASSDIFFER is shown.
    if (confirmation.isEmpty() && !closing)
        return; // not confirmed yet
    // Recorded even for a mismatch, so the same wrong pair warns only once; changing either field
    // warns again.
    m_committedPassword = pair;
    if (confirmation.compare(password, Qt::CaseInsensitive) == 0) {
        // The confirmation's spelling is stored: "Cat" confirmed as "cAT" stores "cAT".
        modExitPassword::setExitPassword(confirmation);
        showPasswordMark(true);
        return;
    }
    // A typing mistake never removes the password that protects kid mode.
    showPasswordMark(false);
    seams::services().messageBox(caption("MSG_PASSDIFFER"));
}

void frmSettings::txtPassword_KeyUp()
{
    // The edited flags are set only from textEdited, so only typing in both fields can arm the
    // removal in commitPassword.
    m_confirmationEdited = true;
    valPass();
}

void frmSettings::txtPassword1_KeyUp()
{
    m_passwordEdited = true;
    valPass();
}

// ---- Log, sound and search ---------------------------------------------------

void frmSettings::chkSound_Action()
{
    storeFlag(Key::chkSound, m_chkSound->isChecked());
}

void frmSettings::chkLogGood_Action()
{
    storeFlag(Key::chkLogGood, m_chkLogGood->isChecked());
}

void frmSettings::chkLogBad_Action()
{
    storeFlag(Key::chkLogBad, m_chkLogBad->isChecked());
}

// Writes chkSound from m_chkSound alongside chkSound2, so both keys are written whenever this box
// toggles.
void frmSettings::chkSound2_Action()
{
    storeFlag(Key::chkSound, m_chkSound->isChecked());
    storeFlag(Key::chkSound2, m_chkSound2->isChecked());
}

void frmSettings::txtSearch_KeyUp()
{
    // Saves on every edit, an empty field included, into the settings of shown(); text the window
    // sets itself does not arrive here.
    shown().save(Key::txtSearch, m_txtSearch->text());
}

// Opens log.txt in the program folder; an empty or non-directory folder is ignored without a
// message.
void frmSettings::cmdViewLog_Action()
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString path = QDir(folder).filePath(QStringLiteral("log.txt"));
    const QFileInfo log(path);
    if (log.exists()) {
        // An existing path that is not a regular file, or that the platform fails to open, gets
        // MSG_LOGERROR.
        if (!log.isFile() || !seams::services().openUrl(QUrl::fromLocalFile(log.absoluteFilePath())))
            seams::services().messageBox(caption("MSG_LOGERROR"));
        return;
    }
    // A missing log is created empty rather than shown, so the next click finds it; the QFile
    // destructor closes it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        seams::services().messageBox(caption("MSG_LOGERROR"));
}

// A missing folder or log is not reported. Success needs remove to succeed and the file to be gone
// afterwards, and both messages end with the log's absolute path.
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
