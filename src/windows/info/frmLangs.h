#pragma once
// The language chooser. Picking a name from its list loads that language and
// its help at once and translates the chooser and the window that opened it
// (none during the first start). OK makes the choice the program's language
// and, during the first start, lets the start-up go on. Four further buttons
// (update check and translator tools) are never shown.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

class frmLangs : public QWidget, public ImplicitWindow<frmLangs>, public TranslatableForm {
    Q_OBJECT
public:
    frmLangs();

    QLabel *lblLanguage() const { return m_lblLanguage; }
    QComboBox *cmbLang() const { return m_cmbLang; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdUpdates() const { return m_cmdUpdates; }
    QPushButton *cmdTrans() const { return m_cmdTrans; }
    QLabel *imgBanner() const { return m_imgBanner; }
    QLabel *txtProgramName() const { return m_txtProgramName; }
    QPushButton *PushButton1() const { return m_pushButton1; }
    QPushButton *PushButton2() const { return m_pushButton2; }
    QLabel *lblSource() const { return m_lblSource; }

    void cmbLang_Change();
    void cmdOK_Action();
    void cmdUpdates_Action();
    void cmdTrans_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();
    void Event_Close();
    bool getLanguageFiles();
    bool newLangVersion();

    // The source line: "Translation Source: " and who translated the loaded language.
    static QString sourceText();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_lblLanguage;
    QComboBox *m_cmbLang;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdUpdates;
    QPushButton *m_cmdTrans;
    QLabel *m_imgBanner;
    QLabel *m_txtProgramName;
    QPushButton *m_pushButton1;
    QPushButton *m_pushButton2;
    QLabel *m_lblSource;
};
