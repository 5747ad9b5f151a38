#pragma once
// The page thumbnail grabber: loads the address handed over in
// modGlobals::screenURL into its own web view, counts down in its title while
// the page loads, and on its button takes the view's visible area (less a
// 20-pixel margin on the right and at the bottom), scaled to fit 200 by 200,
// as the new site's thumbnail. The picture is handed over through
// modGlobals::screenshot and modGlobals::screenCompleted and announced with
// pictureDelivered; then the grabber closes itself. A language chosen while it
// is open changes its texts at once.
//
// Its view has no handlers of the program's own: pages load in it without the
// web filter, the advertising-server rule and the log.

#include "windows/translation/FormControls.h"
#include "windows/ImplicitWindow.h"

#include <QImage>
#include <QWidget>

class HTMLViewer;
class LockedEdges;
class QPushButton;
class QTimer;

class frmScreenshot : public QWidget, public ImplicitWindow<frmScreenshot>, public TranslatableForm {
    Q_OBJECT
public:
    frmScreenshot();

    static constexpr QSize kDesignSize{600, 639};

    static constexpr int kCountdown = 5;
    int iTim = kCountdown; // the countdown shown in the title
    QImage mpRet;   // kept for the window's design; nothing uses it

    // ---- Controls ----
    HTMLViewer *HTMLViewer1() const { return m_htmlViewer1; }
    QTimer *Timer1() const { return m_timer1; }
    QTimer *Timer2() const { return m_timer2; }
    QPushButton *cmdScreenshot() const { return m_cmdScreenshot; }

    // ---- Control events ----
    void Timer1_Action();
    void Timer2_Action();
    void cmdScreenshot_Action();

    // ---- Window events ----
    void Event_Open();

    // ---- Methods ----
    // The view's area less 20 pixels on the right and at the bottom, scaled
    // to the given box with its proportions kept.
    QImage GetWebsitePicture(HTMLViewer *view, int width, int height) const;
    // One step of the countdown.
    void doTimer2();
    // Hands the picture over and closes the grabber.
    void pictureComplete(const QImage &picture);
    // Starts the countdown and loads modGlobals::screenURL.
    void Init();

signals:
    // The thumbnail was handed over (modGlobals::screenshot holds it; it may
    // be a null picture when the view showed nothing).
    void pictureDelivered(const QImage &picture);

private:
    void Layout();
    void CreateControls();
    // The title during the countdown, at that many seconds.
    static QString countdownTitle(int seconds);

    LockedEdges *m_locks = nullptr;
    HTMLViewer *m_htmlViewer1 = nullptr;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    QPushButton *m_cmdScreenshot = nullptr;
    bool m_capturing = false;
};
