#pragma once
// The splash window: the program's picture for three seconds at every
// ordinary start, then it hides itself for good and shows the main window.
// Nothing in it answers the user; it cannot be closed.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

class frmSplash : public QWidget, public ImplicitWindow<frmSplash>, public TranslatableForm {
    Q_OBJECT
public:
    frmSplash();

    static constexpr int kSplashMilliseconds = 3000;
    // A test that starts the program again and again may ask for a shorter
    // splash: PEBBLENOOK_SPLASH_MS in the environment, milliseconds below the
    // three seconds (a longer or unreadable one is ignored).
    static int splashMilliseconds();

    QLabel *imgSplash() const { return m_imgSplash; }
    QTimer *timSplash() const { return m_timSplash; }

    void timSplash_Action();
    void Event_Open();

    // Shows the main window at the hand-over (the main window's library sets it).
    static std::function<void()> &mainWindowOpener();

    // True once the splash has handed over to the main window.
    bool handedOver() const { return m_handedOver; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_imgSplash;
    QTimer *m_timSplash;
    int iTimSplash = 0;
    bool m_handedOver = false;
};
