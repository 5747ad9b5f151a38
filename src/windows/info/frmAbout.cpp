#include "windows/info/frmAbout.h"

#include "core/BundlePictures.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/LanguageDownload.h"
#include "localization/modLanguages.h"
#include "windows/translation/LanguageFollow.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/WindowPlacement.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

namespace {

QLabel *label(const QString &name, const QString &text, QWidget *parent, const QRect &place)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setGeometry(place);
    return l;
}

} // namespace

frmAbout::frmAbout()
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About"));
    setMinimumSize(501, 232);
    resize(501, 232);

    m_imgBanner = new QLabel(this);
    m_imgBanner->setObjectName(QStringLiteral("imgBanner"));
    m_imgBanner->setGeometry(0, 0, 501, 73);
    m_imgBanner->setAlignment(Qt::AlignCenter);
    m_imgBanner->setPixmap(QPixmap::fromImage(programbanner()));

    m_txtProgramName = label(QStringLiteral("txtProgramName"), QStringLiteral("Untitled"), m_imgBanner,
                             QRect(20, 0, 461, 73));
    QFont headline = m_txtProgramName->font();
    headline.setPixelSize(20);
    m_txtProgramName->setFont(headline);
    m_txtProgramName->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    m_lblVersion = label(QStringLiteral("lblVersion"), QStringLiteral("Version:"), this, QRect(38, 79, 58, 18));
    m_lblWebsite = label(QStringLiteral("lblWebsite"), QStringLiteral("Website:"), this, QRect(38, 138, 86, 18));
    m_lblOwner = label(QStringLiteral("lblOwner"), QStringLiteral("Owner:"), this, QRect(38, 109, 86, 18));
    m_txtVersion = label(QStringLiteral("txtVersion"), QStringLiteral("Untitled"), this, QRect(136, 80, 345, 16));
    m_txtOwner = label(QStringLiteral("txtOwner"), QStringLiteral("Untitled"), this, QRect(136, 110, 345, 16));
    m_txtWebsite = label(QStringLiteral("txtWebsite"), QStringLiteral("Untitled"), this, QRect(136, 139, 345, 16));
    QFont link = m_txtWebsite->font();
    link.setUnderline(true);
    m_txtWebsite->setFont(link);
    m_txtWebsite->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    m_txtWebsite->setCursor(Qt::PointingHandCursor);
    m_txtWebsite->installEventFilter(this);

    const QPixmap information = QPixmap::fromImage(SymbolInformation());
    const int tops[3] = {79, 108, 138};
    for (int i = 0; i < 3; ++i) {
        m_canvas[i] = new QLabel(this);
        m_canvas[i]->setObjectName(QStringLiteral("Canvas") + QString::number(i + 1));
        m_canvas[i]->setGeometry(10, tops[i], 16, 16);
        m_canvas[i]->setPixmap(information.isNull()
                                   ? information
                                   : information.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    registerControl(QStringLiteral("imgBanner"), m_imgBanner, 0, ControlKind::Picture);
    registerControl(QStringLiteral("txtProgramName"), m_txtProgramName);
    registerControl(QStringLiteral("lblVersion"), m_lblVersion);
    registerControl(QStringLiteral("lblWebsite"), m_lblWebsite);
    registerControl(QStringLiteral("lblOwner"), m_lblOwner);
    registerControl(QStringLiteral("txtVersion"), m_txtVersion);
    registerControl(QStringLiteral("txtOwner"), m_txtOwner);
    registerControl(QStringLiteral("txtWebsite"), m_txtWebsite);
    registerControl(QStringLiteral("Canvas1"), m_canvas[0], 0, ControlKind::Picture);
    languageFollow::follow(this, QStringLiteral("FRMABOUT"));
    registerControl(QStringLiteral("Canvas2"), m_canvas[1], 0, ControlKind::Picture);
    registerControl(QStringLiteral("Canvas3"), m_canvas[2], 0, ControlKind::Picture);

    windowPlacement::centreOnMainScreen(this);
}

QString frmAbout::versionText()
{
    return QString::number(PEBBLENOOK_VERSION_MAJOR) + QLatin1Char('.') + QString::number(PEBBLENOOK_VERSION_MINOR);
}

void frmAbout::Event_Open()
{
    setWindowTitle(modLivery::lvProgName);
    m_txtVersion->setText(versionText());
    m_txtOwner->setText(modLivery::lvCompany);
    m_txtWebsite->setText(modLivery::lvWebsiteCaption);
    m_txtProgramName->setText(modLivery::lvProgName);
    modUsefulFunctions::AdjustButtons(this);
    modLanguages::translateForm(this, QStringLiteral("FRMABOUT"));
}

bool frmAbout::txtWebsite_MouseDown(int, int)
{
    seams::services().openUrl(QUrl(modLivery::lvWebsiteURL + modLanguages::googleLangString()));
    return false;
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtWebsite && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        return txtWebsite_MouseDown(at.x(), at.y());
    }
    return QWidget::eventFilter(watched, event);
}
