#include "windows/settings/frmPass.h"

#include "core/ExitPassword.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/KidMode.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/translation/LanguageFollow.h"
#include "windows/translation/WindowTranslation.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

frmPass::frmPass()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Password Required"));
    setFixedSize(329, 123);

    m_staticText1 = new QLabel(QStringLiteral("Please enter your password to continue:"), this);
    m_staticText1->setTextFormat(Qt::PlainText);
    m_staticText1->setGeometry(20, 14, 289, 20);
    m_txtPass = new QLineEdit(this);
    m_txtPass->setEchoMode(QLineEdit::Password);
    m_txtPass->setGeometry(19, 47, 290, 22);
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setGeometry(137, 81, 80, 22);
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setGeometry(229, 81, 80, 22);

    registerControl(QStringLiteral("StaticText1"), m_staticText1);
    registerControl(QStringLiteral("txtPass"), m_txtPass);
    registerControl(QStringLiteral("cmdOK"), m_cmdOK);
    registerControl(QStringLiteral("cmdCancel"), m_cmdCancel);

    // Return in the field is the same check as the OK button.
    connect(m_txtPass, &QLineEdit::returnPressed, this, &frmPass::txtPass_KeyDown);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmPass::cmdOK_Action);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmPass::cmdCancel_Action);
    languageFollow::follow(this, QStringLiteral("FRMPASS"));
}

void frmPass::Event_Open()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    modUsefulFunctions::AdjustButtons(this);
    modLanguages::translateForm(this, QStringLiteral("FRMPASS"));
}

void frmPass::txtPass_KeyDown()
{
    checkPass();
}

void frmPass::cmdOK_Action()
{
    checkPass();
}

void frmPass::cmdCancel_Action()
{
    close();
}

void frmPass::checkPass()
{
    const modExitPassword::ExitTry result = modExitPassword::tryExitPassword(m_txtPass->text());
    if (result != modExitPassword::ExitTry::Accepted) {
        seams::services().messageBox(modExitPassword::exitTryMessage(result));
        return;
    }
    // Leaving kid mode needs kid mode to have begun in this run.
    if (modPebblenook::bKidsMode)
        modPebblenook::FullscreenEnd();
}
