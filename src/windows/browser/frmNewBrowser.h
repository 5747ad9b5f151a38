#pragma once
// The pop-up window: one new window for every allowed new-window request, of
// the kid-mode window or of the main window. It filters its own loads like the
// kid-mode window, closes when the very first page it was to show is refused,
// shows only the time-out page once time is up and then closes at its next
// timer tick. It never opens further windows.

#include "filter/FrameNavigation.h"

#include <QWidget>

class HTMLViewer;
class LockedEdges;
class QLabel;
class QTimer;

class frmNewBrowser : public QWidget {
    Q_OBJECT
public:
    // A pop-up of the kid-mode window gets it as opener: it then stays above it.
    explicit frmNewBrowser(QWidget *opener = nullptr);
    ~frmNewBrowser() override;

    // ---- Controls ----
    HTMLViewer *HTMLViewer1() const { return m_htmlViewer1; }
    QTimer *Timer1() const { return m_timer1; }
    QLabel *txtStatus() const { return m_txtStatus; }

    // No page of this window has been accepted yet.
    bool bFirstPage = true;

    // ---- Control events ----
    HTMLViewer *HTMLViewer1_NewWindow();
    void HTMLViewer1_StatusChanged(const QString &text);
    void HTMLViewer1_TitleChanged(const QString &title);
    bool HTMLViewer1_CancelLoad(const QString &url, modPebblenook::NavigationOrigin origin);
    void Timer1_Action();

    // ---- Window events ----
    void Event_Open() {}

private:
    void Layout(QWidget *opener);
    void CreateControls();
    void closeSoon();
    void HTMLViewer1_LoadEnded(const QString &url);

    LockedEdges *m_locks = nullptr;
    HTMLViewer *m_htmlViewer1 = nullptr;
    QTimer *m_timer1 = nullptr;
    QLabel *m_txtStatus = nullptr;
    bool m_closing = false;
};
