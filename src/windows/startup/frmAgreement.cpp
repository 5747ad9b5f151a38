#include "windows/startup/frmAgreement.h"

#include "core/BundlePictures.h"
#include "core/BundleTexts.h"
#include "core/modLivery.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/LockedEdges.h"
#include "windows/WindowPlacement.h"
#include "windows/startup/frmStartup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr QSize kDesignSize{541, 417};

} // namespace

frmAgreement::frmAgreement()
{
    setObjectName(QStringLiteral("frmAgreement"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Untitled"));
    setMinimumSize(64, 64);
    resize(kDesignSize);

    m_imgBanner = new QLabel(this);
    m_imgBanner->setObjectName(QStringLiteral("imgBanner"));
    m_imgBanner->setGeometry(20, 14, 501, 73);
    m_imgBanner->setAlignment(Qt::AlignCenter);
    m_imgBanner->setPixmap(QPixmap::fromImage(programbanner()));

    m_txtAgree = new QLabel(QStringLiteral("User Agreement"), m_imgBanner);
    m_txtAgree->setObjectName(QStringLiteral("txtAgree"));
    m_txtAgree->setTextFormat(Qt::PlainText);
    m_txtAgree->setGeometry(31 - 20, 20 - 14, 461, 61);
    m_txtAgree->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_txtAgree->setAttribute(Qt::WA_TranslucentBackground);
    QFont headline = m_txtAgree->font();
    headline.setPointSize(20);
    m_txtAgree->setFont(headline);
    m_txtAgree->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    m_txtEULA = new QPlainTextEdit(this);
    m_txtEULA->setObjectName(QStringLiteral("txtEULA"));
    m_txtEULA->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtEULA->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_txtEULA->setTabChangesFocus(true);

    m_chkUser = new QCheckBox(QStringLiteral("I agree to the User Agreement"), this);
    m_chkUser->setObjectName(QStringLiteral("chkUser"));

    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);

    m_cmdNext = new QPushButton(QStringLiteral("Next"), this);
    m_cmdNext->setObjectName(QStringLiteral("cmdNext"));
    m_cmdNext->setAutoDefault(false);
    m_cmdNext->setEnabled(false);

    setTabOrder(m_txtEULA, m_chkUser);
    setTabOrder(m_chkUser, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cmdNext);

    connect(m_chkUser, &QCheckBox::toggled, this, &frmAgreement::chkUser_Action);
    connect(m_cmdNext, &QPushButton::clicked, this, &frmAgreement::cmdNext_Action);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmAgreement::cmdCancel_Action);

    registerControl(QStringLiteral("imgBanner"), m_imgBanner, 0, ControlKind::Picture);
    registerControl(QStringLiteral("txtAgree"), m_txtAgree);
    registerControl(QStringLiteral("txtEULA"), m_txtEULA);
    registerControl(QStringLiteral("chkUser"), m_chkUser);
    registerControl(QStringLiteral("cmdCancel"), m_cmdCancel);
    registerControl(QStringLiteral("cmdNext"), m_cmdNext);

    // The text area follows the window; the check box and the buttons keep their
    // distance to the bottom edge, so that a taller text area never covers them.
    // They keep the width a translation gave them (captionFit places them
    // through these locks).
    auto *locks = new LockedEdges(this, kDesignSize);
    using E = LockedEdges;
    locks->add(m_txtEULA, QRect(20, 99, 501, 225), E::All);
    locks->add(m_chkUser, QRect(20, 336, 501, 20), E::Left | E::Right | E::Bottom);
    locks->add(m_cmdCancel, QRect(20, 368, 101, 29), E::Left | E::Bottom);
    locks->add(m_cmdNext, QRect(420, 368, 101, 29), E::Right | E::Bottom);
    windowPlacement::centreOnMainScreen(this);
}

void frmAgreement::Event_Open()
{
    modUsefulFunctions::AdjustButtons(this);
    modLanguages::translateForm(this, QStringLiteral("FRMAGREEMENT"));
    m_txtEULA->setPlainText(QString::fromUtf8(installagreement()));
    setWindowTitle(modLivery::lvProgName);
}

void frmAgreement::chkUser_Action()
{
    m_cmdNext->setEnabled(m_chkUser->isChecked());
}

void frmAgreement::cmdNext_Action()
{
    settings::saveFlag(settings::Key::userAgreement2, true);
    frmStartup::instance()->doOpen();
    if (frmAgreement *window = frmAgreement::existing())
        window->close();
}

void frmAgreement::cmdCancel_Action()
{
    QCoreApplication::exit(0);
}

void frmAgreement::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        windowPlacement::quitWhenLastFirstRunWindow(this);
}
