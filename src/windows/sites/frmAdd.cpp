/*
 * Builds and runs the add-website dialog. The constructor places every control at fixed design
 * coordinates and wires its signals. Event_Open translates the captions and refills the fields
 * from the main window's current page through updateForm. The radio group decides which thumbnail
 * source is enabled. OK needs a thumbnail and two non-empty, storable texts, then writes the
 * thumbnail with saveThumbnail and asks the main window to add the site. Only when that succeeds
 * are the pages reloaded, the home page rebuilt and KillFrmAdd called.
 */
#include "windows/sites/frmAdd.h"

#include "core/HttpFetch.h"
#include "core/modGlobals.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/translation/LanguageFollow.h"
#include "windows/translation/WindowTranslation.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/frmMain.h"
#include "windows/sites/SiteTextValidator.h"
#include "windows/sites/frmScreenshot.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>

using modLanguages::getCaption;

frmAdd::frmAdd()
{
    Layout();
    CreateControls();
    // A language chosen while it is open: its captions follow, what it holds stays.
    languageFollow::follow(this, QStringLiteral("FRMADD"));
}

frmAdd::~frmAdd()
{
    // The grabber works for this dialog only: it goes with it.
    if (frmScreenshot *grabber = m_grabber.data()) {
        // The wait is ended before closing, so neither the delivery nor the destroyed connection
        // can call back into this dialog while it is being destroyed.
        endCaptureWait();
        grabber->close();
    }
}

void frmAdd::Layout()
{
    setWindowTitle(QStringLiteral("Add a website"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kDesignSize);
    // The free area's centre minus the window's own centre gives the top-left corner. For example,
    // on a 1920 by 1040 area at the origin, (959, 519) minus (299, 278) moves the 600 by 558
    // dialog to (660, 241).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAdd::CreateControls()
{
    // The helpers share one pattern: parented to the dialog, placed at fixed coordinates, given an
    // object name and registered under it. Buttons also drop auto-default and default, so none of
    // them is pressed by Enter.
    auto label = [this](const QString &name, const QString &text, const QRect &rect, Qt::Alignment align) {
        auto *control = new QLabel(text, this);
        control->setObjectName(name);
        control->setGeometry(rect);
        control->setAlignment(align | Qt::AlignVCenter);
        control->setTextInteractionFlags(Qt::NoTextInteraction);
        registerControl(name, control);
        return control;
    };
    auto field = [this](const QString &name, const QString &text, const QRect &rect, bool enabled) {
        auto *control = new QLineEdit(text, this);
        control->setObjectName(name);
        control->setGeometry(rect);
        control->setEnabled(enabled);
        registerControl(name, control);
        return control;
    };
    auto button = [this](const QString &name, const QString &text, const QRect &rect, bool enabled) {
        auto *control = new QPushButton(text, this);
        control->setObjectName(name);
        control->setGeometry(rect);
        control->setEnabled(enabled);
        control->setAutoDefault(false);
        control->setDefault(false);
        registerControl(name, control);
        return control;
    };
    m_rbIconGroup = new QButtonGroup(this);
    // All three radio buttons carry the object name rbIcon and are told apart by index. The index
    // doubles as the group id, so idToggled hands rbIcon_Action the same number.
    auto radio = [this](int index, const QString &text, const QRect &rect) {
        auto *control = new QRadioButton(text, this);
        control->setObjectName(QStringLiteral("rbIcon"));
        control->setGeometry(rect);
        m_rbIcon.insert(index, control);
        m_rbIconGroup->addButton(control, index);
        registerControl(QStringLiteral("rbIcon"), control, index);
        return control;
    };

    m_lblName = label(QStringLiteral("lblName"), QStringLiteral("Name:"), QRect(20, 14, 100, 20), Qt::AlignRight);
    m_txtName = field(QStringLiteral("txtName"), QString(), QRect(132, 14, 448, 22), true);
    // The typed name is capped at 50 characters; the prefilled name from updateForm is kept far
    // shorter.
    m_txtName->setMaxLength(kNameLimit);
    m_txtName->setValidator(new SiteTextValidator(m_txtName));
    m_lblURL = label(QStringLiteral("lblURL"), QStringLiteral("URL:"), QRect(20, 48, 100, 20), Qt::AlignRight);
    m_txtURL = field(QStringLiteral("txtURL"), QString(), QRect(132, 48, 448, 22), true);
    m_txtURL->setValidator(new SiteTextValidator(m_txtURL));
    m_lblIcon = label(QStringLiteral("lblIcon"), QStringLiteral("Icon:"), QRect(20, 80, 100, 20), Qt::AlignRight);
    // The radio is checked before the group's signal is connected, so rbIcon_Action does not run
    // here. The enabled states given below (only Capture on) must match source 0 by hand.
    radio(0, QStringLiteral("Take a screenshot"), QRect(132, 80, 168, 20))->setChecked(true);
    m_cmdScreenshot = button(QStringLiteral("cmdScreenshot"), QStringLiteral("Capture"), QRect(312, 79, 106, 22), true);
    m_lblFiltering1 = label(QStringLiteral("lblFiltering1"), QStringLiteral("Preview:"), QRect(432, 80, 146, 20),
                            Qt::AlignLeft);

    m_canvas1 = new QLabel(this);
    m_canvas1->setObjectName(QStringLiteral("Canvas1"));
    m_canvas1->setGeometry(430, 105, kPreviewSize, kPreviewSize);
    m_canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    registerControl(QStringLiteral("Canvas1"), m_canvas1, 0, ControlKind::Picture);

    radio(1, QStringLiteral("Browse for an image"), QRect(132, 112, 168, 20));
    m_cmdBrowse = button(QStringLiteral("cmdBrowse"), QStringLiteral("Browse"), QRect(312, 110, 106, 22), false);
    radio(2, QStringLiteral("Download an image:"), QRect(132, 144, 175, 20));
    m_txtImgURL = field(QStringLiteral("txtImgURL"), QStringLiteral("http://"), QRect(132, 177, 168, 22), false);
    m_cmdDownload = button(QStringLiteral("cmdDownload"), QStringLiteral("Download"), QRect(312, 176, 106, 22), false);

    m_canvasBlank = new QWidget(this);
    m_canvasBlank->setObjectName(QStringLiteral("CanvasBlank"));
    m_canvasBlank->setGeometry(395, 235, 23, 20);
    m_canvasBlank->setVisible(false);
    registerControl(QStringLiteral("CanvasBlank"), m_canvasBlank);

    m_txtBrowse = field(QStringLiteral("txtBrowse"), QString(), QRect(432, 267, 148, 22), false);
    m_txtBrowse->setVisible(false);
    m_lblFiltering = label(QStringLiteral("lblFiltering"), QStringLiteral("Filtering:"), QRect(20, 271, 100, 20),
                           Qt::AlignRight);

    m_chkAllow = new QCheckBox(QStringLiteral("Allow any page on this domain"), this);
    m_chkAllow->setObjectName(QStringLiteral("chkAllow"));
    m_chkAllow->setGeometry(132, 271, 448, 20);
    // Allow starts ticked with the group disabled, which is the state chkAllow_Action's ticked
    // branch would give. Its signal is connected later, so that state is set here directly.
    m_chkAllow->setChecked(true);
    registerControl(QStringLiteral("chkAllow"), m_chkAllow);

    m_grpFilters = new QGroupBox(QStringLiteral("Advanced Filtering"), this);
    m_grpFilters->setObjectName(QStringLiteral("grpFilters"));
    m_grpFilters->setGeometry(132, 296, 446, 208);
    m_grpFilters->setEnabled(false);
    registerControl(QStringLiteral("grpFilters"), m_grpFilters);
    const QPoint groupOrigin = m_grpFilters->pos();
    auto flagBox = [this, groupOrigin](const QString &name, const QString &text, int top, bool ticked) {
        auto *control = new QCheckBox(text, m_grpFilters);
        control->setObjectName(name);
        // Children of the group box use coordinates relative to it, so the box origin (132, 296)
        // is subtracted from the design position. For example, chkDir at (145, 319) lands at (13,
        // 23) inside the box.
        control->setGeometry(QRect(QPoint(145, top) - groupOrigin, QSize(418, 20)));
        control->setChecked(ticked);
        registerControl(name, control);
        return control;
    };
    m_chkDir = flagBox(QStringLiteral("chkDir"), QStringLiteral("Allow pages in the same directory"), 319, true);
    m_chkParallel = flagBox(QStringLiteral("chkParallel"), QStringLiteral("Allow pages in parallel directories"), 351,
                            true);
    m_chkSubDir = flagBox(QStringLiteral("chkSubDir"), QStringLiteral("Allow pages in sub directories"), 383, true);
    m_chkParentDir = flagBox(QStringLiteral("chkParentDir"), QStringLiteral("Allow pages in parent directories"), 415,
                             true);
    m_chkSubDomain = flagBox(QStringLiteral("chkSubDomain"), QStringLiteral("Allow pages on subdomains"), 447, true);
    m_chkPopups = flagBox(QStringLiteral("chkPopups"),
                          QStringLiteral("Allow popup windows for pages that match the above rules"), 478, false);

    m_cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("Ok"), QRect(408, 516, 80, 22), true);
    m_cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QRect(500, 516, 80, 22), true);

    // Events. Check boxes and radio buttons act on every change of their
    // state, made by a click or by code.
    connect(m_chkAllow, &QCheckBox::toggled, this, [this] { chkAllow_Action(); });
    // idToggled fires for the button losing its check as well as the one gaining it. Only the
    // gaining one runs rbIcon_Action, so each change of source resets it once.
    connect(m_rbIconGroup, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            rbIcon_Action(index);
    });
    connect(m_cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Action(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Action(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(); });
    connect(m_cmdScreenshot, &QPushButton::clicked, this, [this] { cmdScreenshot_Action(); });
    connect(m_cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Action(); });
}

// ---- Control events ----

void frmAdd::chkAllow_Action()
{
    // Ticking Allow forces the five page-scope flags on and locks the group; the popup flag keeps
    // its tick either way. Unticking only unlocks the group and enables the five boxes, leaving
    // their ticks as they were.
    if (m_chkAllow->isChecked()) {
        for (QCheckBox *box : {m_chkDir, m_chkSubDir, m_chkSubDomain, m_chkParentDir, m_chkParallel})
            box->setChecked(true);
        m_grpFilters->setEnabled(false);
    } else {
        m_grpFilters->setEnabled(true);
        for (QCheckBox *box : {m_chkDir, m_chkSubDir, m_chkSubDomain, m_chkParentDir, m_chkParallel})
            box->setEnabled(true);
    }
}

void frmAdd::cmdOK_Action()
{
    bool valid = true;
    // pThumb is null until a source has produced a picture, and again after each change of source.
    if (pThumb.isNull()) {
        valid = false;
        seams::services().messageBox(getCaption(QStringLiteral("MSG_PICERROR")));
    } else {
        // The picture is resized to the 200 by 200 thumbnail size before the text checks. A press
        // refused below therefore still leaves pThumb resized.
        pThumb = modUsefulFunctions::resizeImage(pThumb, kThumbnailSize, kThumbnailSize, true, kThumbnailSize,
                                                 kThumbnailSize);
    }

    const QString name = m_txtName->text();
    const QString url = m_txtURL->text();
    // The stored list cannot carry "|" or "*^*"; the fields refuse them as
    // they are typed, so only an unusable text can end here.
    if (name.isEmpty() || url.isEmpty() || !modPebblenook::isStorableSiteText(name)
        || !modPebblenook::isStorableSiteText(url)) {
        // Both checks run before returning, so a missing picture and a bad text each show their
        // own message on one press.
        valid = false;
        seams::services().messageBox(getCaption(QStringLiteral("MSG_URLERROR")));
    }
    if (!valid)
        return;

    // The thumbnail is written only for a site that is going to be added, and
    // the site is added only once its thumbnail is really on disk.
    QString error;
    const QString picturePath = saveThumbnail(error);
    if (picturePath.isEmpty()) {
        seams::services().messageBox(error);
        return;
    }
    frmMain *main = frmMain::instance();
    // A user named through addsTo wins; while none has been named, the user the main window shows
    // receives the site.
    const QString user = m_user.isEmpty() ? main->shownUser() : m_user;
    if (!main->addWebsiteFor(user, name, url, picturePath, m_chkDir->isChecked(), m_chkParentDir->isChecked(),
                             m_chkSubDir->isChecked(), m_chkSubDomain->isChecked(), m_chkParallel->isChecked(),
                             m_chkPopups->isChecked())) {
        // The thumbnail written just before is removed, so a refused site leaves no file of its
        // own in the program folder.
        QFile::remove(picturePath);
        // A site the store refused (a text it cannot keep) has been reported by
        // the store; the dialog stays open with what was typed.
        if (!modPebblenook::isStorableSiteText(picturePath)) {
            // The two marks of the stored list are arguments: message texts hold no "|".
            seams::services().messageBox(modLanguages::getCaption(QStringLiteral("MSG_ADDERROR01"))
                                             .arg(picturePath, QStringLiteral("|"), QStringLiteral("*^*")));
        }
        // The extra message appears only when the thumbnail path itself holds a bar or the mark.
        // Either way the dialog stays open.
        return;
    }
    // Reached only after the store accepted the site. KillFrmAdd comes last, and nothing in this
    // method touches the dialog after it.
    modPebblenook::LoadPages();
    modPebblenook::MakeHomePage(*main->HTMLViewer1());
    main->KillFrmAdd();
}

void frmAdd::cmdCancel_Action()
{
    close();
}

// ---- Window events ----

void frmAdd::Event_Open()
{
    modUsefulFunctions::AdjustButtons(this);
    modLanguages::translateForm(this, QStringLiteral("FRMADD"));
    // Every opening resets the thumbnail, source and flags, and refills the texts from the main
    // window's current page.
    updateForm();
}

// ---- Methods ----

void frmAdd::disableAll()
{
    // Every source-specific control is turned off here; rbIcon_Action then enables only the chosen
    // source's controls. txtBrowse stays hidden whatever its state.
    m_cmdBrowse->setEnabled(false);
    m_cmdDownload->setEnabled(false);
    m_cmdScreenshot->setEnabled(false);
    m_txtBrowse->setEnabled(false);
    m_txtImgURL->setEnabled(false);
}

QString frmAdd::ShortenText(const QString &text, int maxLength)
{
    QString cleaned = text;
    if (cleaned.compare(modLivery::lvProgName + QStringLiteral(" Homepage"), Qt::CaseInsensitive) == 0)
        cleaned.clear();
    static const QString removed = QStringLiteral(",-_:|[]*/{}()");
    for (const QChar c : removed)
        cleaned.remove(c);
    // One pass, left to right: each pair of spaces becomes one.
    cleaned.replace(QStringLiteral("  "), QStringLiteral(" "));

    QString result;
    // Each word counts one space, the first included, and the loop stops at the first word that
    // would reach maxLength. For example, "Welcome to the Example Site" with 20 checks 8, 10 and
    // 14, then 22 for "Example", giving "Welcome to the".
    for (const QString &word : cleaned.split(u' ')) {
        if (result.size() + word.size() + 1 >= maxLength)
            break;
        result = result.isEmpty() ? word : result + u' ' + word;
    }
    // When even the first word does not fit, the result is empty and the whole cleaned text is
    // returned, which can be longer than maxLength.
    return result.isEmpty() ? cleaned : result;
}

void frmAdd::updateForm()
{
    const QString current = modPebblenook::currURL;
    if (current.contains(QStringLiteral("pnhomepage"), Qt::CaseInsensitive)) {
        m_txtURL->setText(QStringLiteral("http://"));
    } else {
        // An address may hold characters that the stored list cannot carry;
        // their percent-encoded forms name the same address.
        QString address = current;
        // For example, "a|b" becomes "a%7Cb" and "x*^*y" becomes "x*%5E*y".
        address.replace(u'|', QStringLiteral("%7C"));
        address.replace(QStringLiteral("*^*"), QStringLiteral("*%5E*"));
        m_txtURL->setText(address);
    }
    // The prefilled name gets 20 characters, well under the field's 50.
    m_txtName->setText(ShortenText(modPebblenook::currPage, 20));
    pThumb = QImage();
    m_canvas1->clear();
    // setChecked emits toggled only on a real change. When Allow was unticked, chkAllow_Action
    // runs and retickes the flags; when it was already ticked, the loop below does that work.
    m_chkAllow->setChecked(true);
    // This runs rbIcon_Action only when another source was checked; when source 0 is already
    // checked, nothing fires and the button states stay as they were.
    m_rbIcon.value(0)->setChecked(true);
    m_txtImgURL->setText(QStringLiteral("http://"));
    for (QCheckBox *box : {m_chkDir, m_chkParallel, m_chkParentDir, m_chkSubDir, m_chkSubDomain})
        box->setChecked(true);
}

QString frmAdd::thumbnailFileName(const QString &url, const QDateTime &moment)
{
    const auto lettersAndDigits = [](const QString &text) {
        QString kept;
        for (const QChar c : text) {
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                kept += c;
        }
        return kept;
    };
    return lettersAndDigits(url).left(kUrlNameLimit)
           + lettersAndDigits(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QStringLiteral(".png");
}

QString frmAdd::saveThumbnail(QString &error) const
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    // An empty program folder stops the save before any encoding happens.
    if (folder.isEmpty()) {
        error = modLanguages::getCaption(QStringLiteral("MSG_ADDERROR02"));
        return {};
    }
    const QString path =
        QDir(folder).absoluteFilePath(thumbnailFileName(m_txtURL->text(), modUsefulFunctions::Now()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The image is encoded into memory first, so a failed PNG encoding is reported before any file
    // is created.
    if (!buffer.open(QIODevice::WriteOnly) || !pThumb.save(&buffer, "PNG")) {
        error = modLanguages::getCaption(QStringLiteral("MSG_ADDERROR03"));
        return {};
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves no partial PNG at path.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        error = modLanguages::getCaption(QStringLiteral("MSG_ADDERROR04")).arg(path, file.errorString());
        return {};
    }
    return QFileInfo(path).absoluteFilePath();
}
