// The settings window's Users tab: the list of child users, adding and
// deleting one, and choosing the current user.

#include "windows/settings/frmSettings.h"

#include "core/UserNames.h"
#include "core/seams.h"
#include "filter/modPebblenook.h"
#include "windows/settings/frmSettingsShared.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace settingsWindow;
using settings::Key;

namespace {

// The default user's row in the users list: its caption in the language of the moment.
QString defaultUserCaption()
{
    const QString shown = caption("MSG_DEFAULTUSER");
    return shown.trimmed().isEmpty() ? modUserNames::DefaultUser : shown;
}

} // namespace

void frmSettings::buildUsersTab(QWidget *users, QPoint origin)
{
    const auto place = designPlacement(origin);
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

    registerControl(QStringLiteral("Label2"), m_label2);
    registerControl(QStringLiteral("StaticText1"), m_staticText1);
    registerControl(QStringLiteral("cmbUser"), m_cmbUser);
    registerControl(QStringLiteral("cmdOK1"), m_cmdOK1);
    registerControl(QStringLiteral("StaticText3"), m_staticText3);
    registerControl(QStringLiteral("txtAddUser"), m_txtAddUser);
    registerControl(QStringLiteral("cmdOK"), m_cmdOK);
}

void frmSettings::wireUsersTab()
{
    m_txtAddUser->installEventFilter(this);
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

void frmSettings::refreshUsers()
{
    bLoadingSettings = true;
    const QString stored = settings::text(Key::users);
    // The first row is the default user under its caption; a child may carry
    // the same name, so the default user is known by its place, never by its text.
    {
        const QSignalBlocker blocker(m_cmbUser);
        m_cmbUser->clear();
        m_cmbUser->addItem(defaultUserCaption());
        if (stored.contains(QLatin1Char('|'))) {
            for (const QString &row : stored.split(QLatin1Char('|'))) {
                if (!row.trimmed().isEmpty())
                    m_cmbUser->addItem(row);
            }
        }
        showCurrentUser();
    }
    bLoadingSettings = false;
}

void frmSettings::captionDefaultUser()
{
    const QSignalBlocker blocker(m_cmbUser);
    const bool showsIt = m_cmbUser->currentIndex() == 0
        && m_cmbUser->currentText().compare(m_cmbUser->itemText(0), Qt::CaseInsensitive) == 0;
    m_cmbUser->setItemText(0, defaultUserCaption());
    if (showsIt)
        m_cmbUser->setEditText(m_cmbUser->itemText(0));
}

void frmSettings::showCurrentUser()
{
    const QString user = settings::currentUser();
    if (user.compare(modUserNames::DefaultUser, Qt::CaseInsensitive) == 0) {
        m_cmbUser->setCurrentIndex(0);
    } else {
        // A current user without a row is shown by its name alone.
        m_cmbUser->setCurrentIndex(childRow(user));
        m_cmbUser->setEditText(user);
    }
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
    const QString user = settings::currentUser();
    if (user.compare(modUserNames::DefaultUser, Qt::CaseInsensitive) != 0
        && shown.compare(user, Qt::CaseInsensitive) == 0)
        return -1;
    return shown.compare(m_cmbUser->itemText(0), Qt::CaseInsensitive) == 0 ? 0 : -1;
}

bool frmSettings::saveUsers()
{
    QString text;
    for (int row = 1; row < m_cmbUser->count(); ++row)
        text += m_cmbUser->itemText(row) + QLatin1Char('|');
    return settings::save(Key::users, text);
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
        showCurrentUser(); // another user stays current, so the list keeps showing it
    }
    saveUsers();
    // The deleted user cannot stay current (kid mode would start as that
    // child): the default user takes its place, in the list, the title, the
    // store and the main window.
    if (shown.compare(settings::currentUser(), Qt::CaseInsensitive) == 0) {
        {
            const QSignalBlocker blocker(m_cmbUser);
            m_cmbUser->setCurrentIndex(0);
        }
        cmbUser_Change(0);
    }
}

void frmSettings::cmbUser_Change(int row)
{
    if (row < 0 || row >= m_cmbUser->count())
        return;
    const QString name = row == 0 ? modUserNames::DefaultUser : m_cmbUser->itemText(row);
    // A name the store refuses changes nothing: the filter, the list and the
    // settings shown stay the current user's.
    if (!settings::save(Key::currUser, name))
        return;
    modPebblenook::LoadPages();
    refreshSettings();
}
