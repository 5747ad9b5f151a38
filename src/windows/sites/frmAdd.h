#pragma once
// The add-website dialog: a name and address prefilled from the main window's
// last page, a thumbnail (captured from the page in the grabber, chosen from a
// picture file or downloaded; previewed at 150 by 150), the filter flags of
// the new site, and "Ok", which saves the thumbnail as a PNG file in the
// program data folder, appends the site to the current user's list through the
// main window, reloads the list, rebuilds the home page and closes the dialog.
// Modeless; one at a time.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmScreenshot;

class frmAdd : public QWidget, public ImplicitWindow<frmAdd>, public TranslatableForm {
    Q_OBJECT
public:
    frmAdd();
    ~frmAdd() override;

    static constexpr QSize kDesignSize{600, 558};
    static constexpr int kPreviewSize = 150;
    static constexpr int kThumbnailSize = 200;
    static constexpr int kNameLimit = 50;

    QImage pThumb; // the thumbnail picked for the new site; null when none

    // ---- Controls ----
    QLabel *lblName() const { return m_lblName; }
    QLineEdit *txtName() const { return m_txtName; }
    QLineEdit *txtURL() const { return m_txtURL; }
    QLabel *lblURL() const { return m_lblURL; }
    QCheckBox *chkAllow() const { return m_chkAllow; }
    QLabel *lblIcon() const { return m_lblIcon; }
    QRadioButton *rbIcon(int index) const { return m_rbIcon.value(index); }
    QLabel *lblFiltering() const { return m_lblFiltering; }
    QGroupBox *grpFilters() const { return m_grpFilters; }
    QCheckBox *chkSubDir() const { return m_chkSubDir; }
    QCheckBox *chkParentDir() const { return m_chkParentDir; }
    QCheckBox *chkSubDomain() const { return m_chkSubDomain; }
    QCheckBox *chkDir() const { return m_chkDir; }
    QCheckBox *chkParallel() const { return m_chkParallel; }
    QCheckBox *chkPopups() const { return m_chkPopups; }
    QLineEdit *txtBrowse() const { return m_txtBrowse; }
    QPushButton *cmdBrowse() const { return m_cmdBrowse; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QPushButton *cmdScreenshot() const { return m_cmdScreenshot; }
    QLabel *Canvas1() const { return m_canvas1; }
    QLabel *lblFiltering1() const { return m_lblFiltering1; }
    QPushButton *cmdDownload() const { return m_cmdDownload; }
    QLineEdit *txtImgURL() const { return m_txtImgURL; }
    QWidget *CanvasBlank() const { return m_canvasBlank; }

    // ---- Control events ----
    void chkAllow_Action();
    void rbIcon_Action(int index);
    void cmdBrowse_Action();
    void cmdOK_Action();
    void cmdCancel_Action();
    void cmdScreenshot_Action();
    void cmdDownload_Action();

    // ---- Window events ----
    void Event_Open();

    // ---- Methods ----
    void disableAll();
    void updatePreviewThumb();
    // A short site name made of a page title: the generated home page's title
    // gives "", separators go, words are taken while they fit maxLength.
    static QString ShortenText(const QString &text, int maxLength);
    // Resets the dialog and prefills it from the main window's last page.
    void updateForm();
    // The user whose list OK adds the site to: the one the window that opened
    // the dialog names (the main window's, or the site list editor's). Before
    // any, the user the main window shows.
    void addsTo(const QString &user) { m_user = user; }

    // The thumbnail file's name for an address at a moment: the address's
    // ASCII letters and digits (at most kUrlNameLimit of them), the fourteen
    // digits of the date and time, then ".png". The cap keeps the name within
    // what a file system takes; the date digits keep it apart from others.
    static constexpr int kUrlNameLimit = 100;
    static QString thumbnailFileName(const QString &url, const QDateTime &moment);
    // True while a capture in the grabber is awaited.
    bool isWaitingForCapture() const { return !m_grabber.isNull(); }

private:
    void Layout();
    void CreateControls();
    void endCaptureWait();
    // Writes pThumb as a PNG file into the program data folder; its absolute
    // path, or "" when the file could not be written, with what failed in error.
    QString saveThumbnail(QString &error) const;

    QString m_user; // whose list the site goes into ("" until a window names one)
    QLabel *m_lblName;
    QLineEdit *m_txtName;
    QLabel *m_lblURL;
    QLineEdit *m_txtURL;
    QLabel *m_lblIcon;
    QMap<int, QRadioButton *> m_rbIcon;
    QButtonGroup *m_rbIconGroup;
    QPushButton *m_cmdScreenshot;
    QLabel *m_lblFiltering1;
    QLabel *m_canvas1;
    QPushButton *m_cmdBrowse;
    QLineEdit *m_txtImgURL;
    QPushButton *m_cmdDownload;
    QWidget *m_canvasBlank;
    QLineEdit *m_txtBrowse;
    QLabel *m_lblFiltering;
    QCheckBox *m_chkAllow;
    QGroupBox *m_grpFilters;
    QCheckBox *m_chkDir;
    QCheckBox *m_chkParallel;
    QCheckBox *m_chkSubDir;
    QCheckBox *m_chkParentDir;
    QCheckBox *m_chkSubDomain;
    QCheckBox *m_chkPopups;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;

    QPointer<frmScreenshot> m_grabber; // the grabber whose picture is awaited
    QMetaObject::Connection m_deliveredConnection;
    QMetaObject::Connection m_grabberGoneConnection;
};
