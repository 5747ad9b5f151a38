// The settings window's User Security tab: the session limit, starting in
// kid mode, the kiosk and the exit password's requirement.

#include "windows/settings/frmSettings.h"

#include "windows/UpDownArrows.h"
#include "windows/settings/frmSettingsShared.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace settingsWindow;
using settings::Key;

// Builds the page like the other tabs: controls placed from design coordinates relative to origin,
// then registered by name. m_upDownArrows2 sits beside m_txtTimeout to step it.
void frmSettings::buildSecurityTab(QWidget *security, QPoint origin)
{
    const auto place = designPlacement(origin);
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

    registerControl(QStringLiteral("chkTimeout"), m_chkTimeout);
    registerControl(QStringLiteral("txtTimeout"), m_txtTimeout);
    registerControl(QStringLiteral("UpDownArrows2"), m_upDownArrows2);
    registerControl(QStringLiteral("lblMinutes"), m_lblMinutes);
    registerControl(QStringLiteral("chkRunStart"), m_chkRunStart);
    registerControl(QStringLiteral("chkKiosk"), m_chkKiosk);
    registerControl(QStringLiteral("chkPassword"), m_chkPassword);
}

void frmSettings::wireSecurityTab()
{
    connect(m_chkPassword, &QCheckBox::toggled, this, &frmSettings::chkPassword_Action);
    connect(m_chkTimeout, &QCheckBox::toggled, this, &frmSettings::chkTimeout_Action);
    connect(m_chkKiosk, &QCheckBox::toggled, this, &frmSettings::chkKiosk_Action);
    connect(m_chkRunStart, &QCheckBox::toggled, this, &frmSettings::chkRunStart_Action);
    // textChanged, unlike textEdited, also fires when the window fills the field or stepField
    // changes it, so txtTimeout_TextChange skips saving while bLoadingSettings is set.
    connect(m_txtTimeout, &QLineEdit::textChanged, this, &frmSettings::txtTimeout_TextChange);
    connect(m_upDownArrows2, &UpDownArrows::up, this, &frmSettings::UpDownArrows2_Up);
    connect(m_upDownArrows2, &UpDownArrows::down, this, &frmSettings::UpDownArrows2_Down);
}

void frmSettings::chkPassword_Action()
{
    storeFlag(Key::chkPassword, m_chkPassword->isChecked());
}

void frmSettings::chkTimeout_Action()
{
    // Checks loading itself and saves through shown().saveFlag, so nothing is written while the
    // window loads settings.
    if (!bLoadingSettings)
        shown().saveFlag(Key::chkTimeout, m_chkTimeout->isChecked());
}

void frmSettings::chkKiosk_Action()
{
    storeFlag(Key::chkKiosk, m_chkKiosk->isChecked());
}

void frmSettings::chkRunStart_Action()
{
    storeFlag(Key::chkRunStart, m_chkRunStart->isChecked());
}

void frmSettings::txtTimeout_TextChange()
{
    // Text that isNumeric rejects, such as a half-typed value, is not saved, and the stored limit
    // stays as it was.
    if (!bLoadingSettings && isNumeric(m_txtTimeout->text()))
        shown().save(Key::txtTimeout, m_txtTimeout->text());
}

void frmSettings::UpDownArrows2_Up()
{
    // Steps the field up by one; any new text reaches the store through textChanged and
    // txtTimeout_TextChange.
    stepField(m_txtTimeout, false, +1);
}

void frmSettings::UpDownArrows2_Down()
{
    // The same as UpDownArrows2_Up, one step down.
    stepField(m_txtTimeout, false, -1);
}
