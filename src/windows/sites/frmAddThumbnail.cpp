// The add-website dialog's thumbnail sources: a capture of the page in the
// grabber, a picture file, a download; and the preview.

#include "windows/browser/ParentWindows.h"
#include "windows/sites/frmAdd.h"

#include "core/HttpFetch.h"
#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/modLanguages.h"
#include "windows/WindowPlacement.h"
#include "windows/sites/frmScreenshot.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

using modLanguages::getCaption;

void frmAdd::rbIcon_Action(int index)
{
    disableAll();
    pThumb = QImage();
    switch (index) {
    case 0:
        m_cmdScreenshot->setEnabled(true);
        break;
    case 1:
        m_cmdBrowse->setEnabled(true);
        break;
    case 2:
        m_cmdDownload->setEnabled(true);
        m_txtImgURL->setEnabled(true);
        break;
    default:
        break;
    }
    updatePreviewThumb();
}

void frmAdd::cmdScreenshot_Action()
{
    if (!parentWindows::mayOpen())
        return;
    // One capture at a time: while the grabber is counting, a second press
    // only brings it to the front.
    if (frmScreenshot *pending = m_grabber.data()) {
        pending->raise();
        pending->activateWindow();
        return;
    }
    modGlobals::screenURL = m_txtURL->text();
    modGlobals::screenCompleted = false;
    frmScreenshot *grabber = frmScreenshot::instance();
    m_grabber = grabber;
    // The wait ends when the grabber delivers, or when it goes without
    // delivering (closed by the parent): the thumbnail then stays as it was.
    m_deliveredConnection = connect(grabber, &frmScreenshot::pictureDelivered, this, [this] {
        endCaptureWait();
        pThumb = modGlobals::screenshot;
        updatePreviewThumb();
        if (frmScreenshot *open = frmScreenshot::existing())
            open->close();
    });
    m_grabberGoneConnection = connect(grabber, &QObject::destroyed, this, [this] { endCaptureWait(); });
    windowPlacement::showInFront(grabber);
    grabber->Init();
}

void frmAdd::endCaptureWait()
{
    disconnect(m_deliveredConnection);
    disconnect(m_grabberGoneConnection);
    m_grabber.clear();
}

void frmAdd::cmdBrowse_Action()
{
    seams::FileChoice choice;
    choice.prompt = getCaption(QStringLiteral("MSG_SELECT")) + u' ' + getCaption(QStringLiteral("MSG_IMAGE")) + u':';
    choice.actionButton = getCaption(QStringLiteral("MSG_OPEN")) + u' ' + getCaption(QStringLiteral("MSG_IMAGE"));
    choice.cancelButton = getCaption(QStringLiteral("MSG_CANCEL"));
    choice.title = choice.actionButton;
    choice.initialFolder = modGlobals::lastFolder;
    const QString path = seams::services().chooseFile(choice);
    if (path.isEmpty())
        return;
    modGlobals::lastFolder = QFileInfo(path).absolutePath();
    pThumb = QImage(path);
    updatePreviewThumb();
}

void frmAdd::cmdDownload_Action()
{
    // The dialog may be closed, and so deleted, while the fetch waits for its answer.
    const QPointer<frmAdd> self(this);
    const QImage picture = modUsefulFunctions::getPictureSource(m_txtImgURL->text(), {}, 0, 5);
    if (!self)
        return;
    pThumb = picture;
    updatePreviewThumb();
}

void frmAdd::updatePreviewThumb()
{
    if (pThumb.isNull()) {
        m_canvas1->clear();
        return;
    }
    const int width = m_canvas1->width();
    const int height = m_canvas1->height();
    m_canvas1->setPixmap(
        QPixmap::fromImage(modUsefulFunctions::resizeImage(pThumb, width, height, true, width, height)));
}
