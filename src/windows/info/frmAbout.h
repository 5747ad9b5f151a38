#pragma once
// The about box: the program's name on its banner, its version, its owner and
// a link to its website.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class QLabel;

class frmAbout : public QWidget, public ImplicitWindow<frmAbout>, public TranslatableForm {
    Q_OBJECT
public:
    frmAbout();

    QLabel *imgBanner() const { return m_imgBanner; }
    QLabel *txtProgramName() const { return m_txtProgramName; }
    QLabel *lblVersion() const { return m_lblVersion; }
    QLabel *lblWebsite() const { return m_lblWebsite; }
    QLabel *lblOwner() const { return m_lblOwner; }
    QLabel *txtVersion() const { return m_txtVersion; }
    QLabel *txtOwner() const { return m_txtOwner; }
    QLabel *txtWebsite() const { return m_txtWebsite; }
    QLabel *Canvas1() const { return m_canvas[0]; }
    QLabel *Canvas2() const { return m_canvas[1]; }
    QLabel *Canvas3() const { return m_canvas[2]; }

    bool txtWebsite_MouseDown(int x, int y);
    void Event_Open();

    // The version line: the build's major and minor numbers joined by ".".
    static QString versionText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_imgBanner;
    QLabel *m_txtProgramName;
    QLabel *m_lblVersion;
    QLabel *m_lblWebsite;
    QLabel *m_lblOwner;
    QLabel *m_txtVersion;
    QLabel *m_txtOwner;
    QLabel *m_txtWebsite;
    QLabel *m_canvas[3];
};
