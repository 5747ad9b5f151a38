#pragma once
// The help window: the help page of the chosen language, built when the window
// opens, written to "temphelp.html" in the program data folder and shown with
// scripts and local-file access off (from its text, the parent told, when the
// file cannot be written). Closing the window, or the program's quit with the
// window open, removes the file. The help is that of the language the
// program's texts are in (modLanguages::languageShown); for a language that
// has no help of its own, the English help (HelpFallback.h), and where no help
// can be found at all, a page that says so. A language picked while the
// window is open makes it show what it shows when opened anew in that
// language: its help and title.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>

class LocalPageView;
class MenuBarEmpty;

class frmHelp : public QWidget, public ImplicitWindow<frmHelp>, public TranslatableForm {
    Q_OBJECT
public:
    frmHelp();
    ~frmHelp() override;

    LocalPageView *HTMLViewer1() const { return m_htmlViewer1; }

    void Event_Open();
    void Event_Close();
    void openHelpFile();

    // The page file this window wrote and has not removed yet; empty while
    // there is none (also when it could not be written).
    QString fTempHelp() const { return m_fTempHelp; }
    // Where the help page is written: "temphelp.html" in the program data folder.
    static QString helpPagePath();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void translateAndShow();
    void followLanguage();

    MenuBarEmpty *m_menuBar;
    LocalPageView *m_htmlViewer1;
    QString m_fTempHelp;
    bool m_pageShown = false; // the view shows a help page (from its file or its text)
};
