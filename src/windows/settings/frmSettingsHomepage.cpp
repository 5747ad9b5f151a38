// The settings window's User Homepage tab: the background of the shown
// user's home page, its text colour and the sizes of text and thumbnails.

#include "windows/settings/frmSettings.h"

#include "core/BundlePictures.h"
#include "core/BundleTexts.h"
#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/PageStyle.h"
#include "filter/modPebblenook.h"
#include "windows/UpDownArrows.h"
#include "windows/settings/BackgroundFile.h"
#include "windows/settings/SettingsCanvas.h"
#include "windows/settings/frmSettingsShared.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace settingsWindow;
using settings::Key;

void frmSettings::buildHomepageTab(QWidget *homepage, QPoint origin)
{
    const auto place = designPlacement(origin);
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
}

void frmSettings::wireHomepageTab()
{
    connect(m_chkStretch, &QCheckBox::toggled, this, &frmSettings::chkStretch_Action);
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
    connect(m_txtTextSize, &QLineEdit::textChanged, this, &frmSettings::txtTextSize_TextChange);
    connect(m_txtThumbSize, &QLineEdit::textChanged, this, &frmSettings::txtThumbSize_TextChange);
    connect(m_timTxtTextSize, &QTimer::timeout, this, &frmSettings::timTxtTextSize_Action);
    connect(m_timTxtThumbSize, &QTimer::timeout, this, &frmSettings::timTxtThumbSize_Action);
    connect(m_upDownArrows1, &UpDownArrows::up, this, &frmSettings::UpDownArrows1_Up);
    connect(m_upDownArrows1, &UpDownArrows::down, this, &frmSettings::UpDownArrows1_Down);
    connect(m_upDownArrows3, &UpDownArrows::up, this, &frmSettings::UpDownArrows3_Up);
    connect(m_upDownArrows3, &UpDownArrows::down, this, &frmSettings::UpDownArrows3_Down);
    connect(m_cmdTextColor, &QPushButton::clicked, this, &frmSettings::cmdTextColor_Action);
    connect(m_cmdColor, &QPushButton::clicked, this, &frmSettings::cmdColor_Action);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmSettings::cmdBrowse_Action);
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

void frmSettings::storeSize(const QLineEdit *field, settings::Key key)
{
    if (!isNumeric(field->text()))
        return;
    shown().save(key, field->text());
    if (!bLoadingSettings)
        rebuildHomePage();
}

void frmSettings::updateTxtFontSize()
{
    storeSize(m_txtTextSize, Key::txtTextSize);
}

void frmSettings::updateTxtThumbSize()
{
    storeSize(m_txtThumbSize, Key::txtThumbSize);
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
        modPebblenook::cColor =
            index == 0 ? modPebblenook::randomColor() : storedColour(shown(), Key::r, Key::g, Key::b);
        m_rectangle1->setFillColor(modPebblenook::cColor);
        m_cmdColor->setEnabled(index == 1);
        m_cmdBrowse->setEnabled(false);
        m_canvas1->hide();
        m_rectangle1->show();
        break;
    case 2: {
        const QString file = modUsefulFunctions::programFile(shown().text(Key::bkgImageName));
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            modPebblenook::makeDefaultPicture(file, 0, file, m_shownUser);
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
        loadBKG(shown().number(Key::preSetBKG));
        m_canvas1->show();
        m_rectangle1->hide();
        break;
    default:
        return;
    }
    if (!bLoadingSettings) {
        shown().saveNumber(Key::bgtype, index);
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
    // The number stored and the picture written are the shown user's.
    const settings::UserSettings user = shown();
    m_rbBackground[3]->setChecked(true); // runs the type handler when the type changes
    if (!user.saveNumber(Key::preSetBKG, index))
        return;
    loadBKG(index);
    const QString file = modUsefulFunctions::programFile(user.user() + QStringLiteral("background.jpg"));
    if (file.isEmpty())
        return;
    modPebblenook::makeDefaultPicture(file, index + 1, QString(), user.user());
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
        const QString copy = settingsBackground::copyChosenPicture(chosen, m_shownUser);
        if (!copy.isEmpty()) {
            modPebblenook::makeDefaultPicture(copy, 0, copy, m_shownUser);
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
    storeColour(shown(), *chosen, Key::r, Key::g, Key::b);
    rebuildHomePage();
}

void frmSettings::cmdTextColor_Action()
{
    const QColor start = storedColour(shown(), Key::r2, Key::g2, Key::b2);
    const std::optional<QColor> chosen = seams::services().chooseColor(start, QStringLiteral("Select a Color"));
    if (!chosen || !chosen->isValid())
        return;
    m_rectangle2->setFillColor(*chosen);
    storeColour(shown(), *chosen, Key::r2, Key::g2, Key::b2);
    if (!bLoadingSettings)
        rebuildHomePage();
}

void frmSettings::chkStretch_Action()
{
    if (bLoadingSettings)
        return;
    shown().saveFlag(Key::chkStretch, m_chkStretch->isChecked());
    rebuildHomePage();
}
