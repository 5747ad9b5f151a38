#pragma once
// The parent's settings window: child users, the exit password and kid-mode
// options, the browsing log, beep and search address, and the look of the
// current user's home page. Every control stores its own setting the moment it
// changes (the two sizes 1.5 s after the last edit); there is no OK, Apply or
// Cancel button, and closing stores nothing. A change that affects the home
// page rebuilds it in the main window's view. A language chosen while it is
// open changes its texts at once.

#include "core/Settings.h"
#include "core/UserSettings.h"
#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QMap>
#include <QPoint>
#include <QWidget>
#include <optional>
#include <utility>

class FilledRectangle;
class PictureCanvas;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class UpDownArrows;

class frmSettings : public QWidget, public ImplicitWindow<frmSettings>, public TranslatableForm {
    Q_OBJECT
public:
    frmSettings();

    // True while the window fills its controls from the settings store.
    bool bLoadingSettings = false;
    int iTimTxtThumbSize = 0;
    int iTimTxtTextSize = 0;
    // Set by the first refreshSettings; later ones rebuild the home page.
    bool bLoadedSettings = false;

    // Controls, by their design names (arrays by index).
    QTabWidget *TabPanel1() const { return m_tabPanel1; }
    QCheckBox *chkSound2() const { return m_chkSound2; }
    QTimer *timTxtTextSize() const { return m_timTxtTextSize; }
    QTimer *timTxtThumbSize() const { return m_timTxtThumbSize; }
    // Users
    QLabel *Label2() const { return m_label2; }
    QLabel *StaticText1() const { return m_staticText1; }
    QComboBox *cmbUser() const { return m_cmbUser; }
    QPushButton *cmdOK1() const { return m_cmdOK1; }
    QLabel *StaticText3() const { return m_staticText3; }
    QLineEdit *txtAddUser() const { return m_txtAddUser; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    // Preferences
    QLineEdit *txtPassword1() const { return m_txtPassword1; }
    QLabel *lblPass1() const { return m_lblPass1; }
    QLabel *lblPass2() const { return m_lblPass2; }
    QLineEdit *txtPassword() const { return m_txtPassword; }
    PictureCanvas *imgPass() const { return m_imgPass; }
    QLabel *Label1() const { return m_label1; }
    QLineEdit *txtSearch() const { return m_txtSearch; }
    QCheckBox *chkSound() const { return m_chkSound; }
    QCheckBox *chkLogGood() const { return m_chkLogGood; }
    QCheckBox *chkLogBad() const { return m_chkLogBad; }
    QPushButton *cmdViewLog() const { return m_cmdViewLog; }
    QPushButton *cmdDeleteLog() const { return m_cmdDeleteLog; }
    // User Homepage
    QLabel *lblColor() const { return m_lblColor; }
    QRadioButton *rbBackground(int index) const { return m_rbBackground.value(index); }
    PictureCanvas *Canvas1() const { return m_canvas1; }
    FilledRectangle *Rectangle1() const { return m_rectangle1; }
    PictureCanvas *imgBkg(int index) const { return m_imgBkg.value(index); }
    QPushButton *cmdColor() const { return m_cmdColor; }
    QCheckBox *chkStretch() const { return m_chkStretch; }
    QPushButton *cmdBrowse() const { return m_cmdBrowse; }
    QLabel *lblTextSize() const { return m_lblTextSize; }
    QLabel *lblTextColor() const { return m_lblTextColor; }
    QLabel *lblThumbSize() const { return m_lblThumbSize; }
    QLineEdit *txtTextSize() const { return m_txtTextSize; }
    UpDownArrows *UpDownArrows3() const { return m_upDownArrows3; }
    FilledRectangle *Rectangle2() const { return m_rectangle2; }
    QPushButton *cmdTextColor() const { return m_cmdTextColor; }
    QLineEdit *txtThumbSize() const { return m_txtThumbSize; }
    UpDownArrows *UpDownArrows1() const { return m_upDownArrows1; }
    QLabel *lblPX() const { return m_lblPX; }
    // User Security
    QCheckBox *chkTimeout() const { return m_chkTimeout; }
    QLineEdit *txtTimeout() const { return m_txtTimeout; }
    UpDownArrows *UpDownArrows2() const { return m_upDownArrows2; }
    QLabel *lblMinutes() const { return m_lblMinutes; }
    QCheckBox *chkRunStart() const { return m_chkRunStart; }
    QCheckBox *chkKiosk() const { return m_chkKiosk; }
    QCheckBox *chkPassword() const { return m_chkPassword; }

    // Handlers.
    void timTxtTextSize_Action();
    void chkStretch_Action();
    void imgBkg_MouseDown(int index);
    void rbBackground_Action(int index);
    void txtTextSize_TextChange();
    void timTxtThumbSize_Action();
    void cmdTextColor_Action();
    void UpDownArrows1_Up();
    void UpDownArrows1_Down();
    void txtThumbSize_TextChange();
    void cmdBrowse_Action();
    void cmdColor_Action();
    void chkPassword_Action();
    void chkTimeout_Action();
    void txtTimeout_TextChange();
    void UpDownArrows2_Up();
    void UpDownArrows2_Down();
    void chkSound_Action();
    void chkLogBad_Action();
    void cmdViewLog_Action();
    void cmdDeleteLog_Action();
    void chkLogGood_Action();
    void txtSearch_KeyUp();
    void chkKiosk_Action();
    void UpDownArrows3_Up();
    void UpDownArrows3_Down();
    void cmdOK1_Action();
    void cmdOK_Action();
    void txtAddUser_KeyDown();
    void cmbUser_Change(int row);
    void txtPassword_KeyUp();
    void txtPassword1_KeyUp();
    void chkRunStart_Action();
    void chkSound2_Action();
    void Event_Open();

    // Methods.
    // Shows whether the two password fields agree; run at every key, so it
    // stores nothing (the verifier takes a moment to make).
    void valPass();
    // Stores the password the two fields agree on. Fields that differ keep the
    // stored password and the parent is told; both fields emptied by the parent
    // remove it. Nothing happens while the confirmation field is still empty
    // (closing the window does not wait for it), nor for the pair committed
    // last. Run when the password is committed: Return or leaving either
    // field, the program's end, and when the window closes (closing).
    void commitPassword(bool closing = false);
    void loadBKG(int index);
    void updateTxtFontSize();
    void updateTxtThumbSize();
    // Stores the child users the list holds; false when the store refused them.
    bool saveUsers();
    void refreshSettings();
    // Fills the users list from the store.
    void refreshUsers();
    void addUser(const QString &name);

    // A whole number of decimal digits: what the size and minute fields store.
    static bool isNumeric(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Back in this window after another copy of the program chose another
    // user: the window shows that user's stored settings before the parent
    // changes any, so that no change lands under a user it was not made for.
    void changeEvent(QEvent *event) override;

private:
    QString m_shownUser; // the user whose settings the window shows
    // The settings the window reads and stores: the shown user's (global ones
    // the program's), also after another copy of the program has chosen
    // another current user while this window stays open.
    settings::UserSettings shown() const { return settings::UserSettings(m_shownUser); }
    // A check box's value stored for the shown user. While the window fills its
    // boxes, the value just shown is stored back only where the settings do not
    // hold that text already: showing a setting changes nothing, and leaves no
    // save waiting for a store another program holds.
    void storeFlag(settings::Key key, bool on) const;
    void buildControls();
    void wireHandlers();
    // Each tab's controls, built on its page (origin: the page's corner in the
    // window) and registered in design order; then their handlers.
    void buildUsersTab(QWidget *users, QPoint origin);
    void buildPreferencesTab(QWidget *preferences, QPoint origin);
    void buildHomepageTab(QWidget *homepage, QPoint origin);
    void buildSecurityTab(QWidget *security, QPoint origin);
    void wireUsersTab();
    void wirePreferencesTab();
    void wireHomepageTab();
    void wireSecurityTab();
    void fitIntoPreview(const QImage &picture);
    void showPasswordMark(bool confirmed);
    // The pair last committed by commitPassword (confirmation, first field).
    std::optional<std::pair<QString, QString>> m_committedPassword;
    // Whether the parent has typed in the confirmation and the first field
    // since the window was filled.
    bool m_confirmationEdited = false;
    bool m_passwordEdited = false;
    void startDelay(QTimer *timer, int &ticks);
    // Stores at once a size whose pause has not yet passed (under the shown user).
    void storePendingSizes();
    // The title: the window's name and the user whose settings it shows.
    void showTitle();
    // The default user's row under its caption in the language of the moment
    // (the list shows it so while it is chosen).
    void captionDefaultUser();
    // The window in a language chosen while it is open: its captions, title
    // and the default user's caption; what the parent has typed stays.
    void followLanguage();
    // What the program's end keeps while the window is open.
    void keepAtEnd();
    void stepField(QLineEdit *field, bool trim, int delta);
    // Stores a size field's digits under key and rebuilds the home page; other text stores nothing.
    void storeSize(const QLineEdit *field, settings::Key key);
    void rebuildHomePage();
    // Shows the current user in the users list (its signals blocked by the caller).
    void showCurrentUser();
    // The users list's row of a child user's name (from row 1 on), or -1.
    int childRow(const QString &name) const;
    // The row of the user the list shows: 0 for the default user, -1 when no row holds the shown text.
    int shownUserRow() const;

    QTabWidget *m_tabPanel1;
    QCheckBox *m_chkSound2;
    QTimer *m_timTxtTextSize;
    QTimer *m_timTxtThumbSize;
    QLabel *m_label2;
    QLabel *m_staticText1;
    QComboBox *m_cmbUser;
    QPushButton *m_cmdOK1;
    QLabel *m_staticText3;
    QLineEdit *m_txtAddUser;
    QPushButton *m_cmdOK;
    QLineEdit *m_txtPassword1;
    QLabel *m_lblPass1;
    QLabel *m_lblPass2;
    QLineEdit *m_txtPassword;
    PictureCanvas *m_imgPass;
    QLabel *m_label1;
    QLineEdit *m_txtSearch;
    QCheckBox *m_chkSound;
    QCheckBox *m_chkLogGood;
    QCheckBox *m_chkLogBad;
    QPushButton *m_cmdViewLog;
    QPushButton *m_cmdDeleteLog;
    QLabel *m_lblColor;
    QMap<int, QRadioButton *> m_rbBackground;
    PictureCanvas *m_canvas1;
    FilledRectangle *m_rectangle1;
    QMap<int, PictureCanvas *> m_imgBkg;
    QPushButton *m_cmdColor;
    QCheckBox *m_chkStretch;
    QPushButton *m_cmdBrowse;
    QLabel *m_lblTextSize;
    QLabel *m_lblTextColor;
    QLabel *m_lblThumbSize;
    QLineEdit *m_txtTextSize;
    UpDownArrows *m_upDownArrows3;
    FilledRectangle *m_rectangle2;
    QPushButton *m_cmdTextColor;
    QLineEdit *m_txtThumbSize;
    UpDownArrows *m_upDownArrows1;
    QLabel *m_lblPX;
    QCheckBox *m_chkTimeout;
    QLineEdit *m_txtTimeout;
    UpDownArrows *m_upDownArrows2;
    QLabel *m_lblMinutes;
    QCheckBox *m_chkRunStart;
    QCheckBox *m_chkKiosk;
    QCheckBox *m_chkPassword;
};
