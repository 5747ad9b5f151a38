#pragma once
// The pop-up window: one new window for every allowed new-window request.
//
// AWAITING ITS ISSUE: only the window with its web view exists yet, so that an
// allowed pop-up of the main window has a view to open in; it opens no further
// windows. Its own filtering, its time-out page and its close check come with
// the issue that builds the pop-up window.

#include <QWidget>

class HTMLViewer;

class frmNewBrowser : public QWidget {
    Q_OBJECT
public:
    frmNewBrowser();
    HTMLViewer *HTMLViewer1() const { return m_htmlViewer1; }

private:
    HTMLViewer *m_htmlViewer1;
};
