#pragma once
// Recording doubles of the web views and the browser windows, writing into one
// shared list of events so that tests can check the order of what happened.

#include "filter/BrowserWindows.h"
#include "filter/HomePage.h"

#include <QFileInfo>
#include <QStringList>

namespace pageTest {

// A web view of a given width; a load is recorded as "<name> file <file name>"
// or "<name> url <address>", a page shown from its text as "<name> text", and
// the last loaded file and text are kept.
class RecordingView : public BrowserView {
public:
    RecordingView(QString name, QStringList *events, int width = 1000)
        : m_name(std::move(name)), m_events(events), m_width(width) {}

    QString lastFile; // absolute path of the last file loaded
    QString lastText; // the last page shown from its text, and its folder
    QString lastTextFile;

    void setWidth(int width) { m_width = width; }
    void loadURL(const QString &url) override { *m_events << m_name + QStringLiteral(" url ") + url; }
    void loadFile(const QString &path) override
    {
        lastFile = path;
        *m_events << m_name + QStringLiteral(" file ") + QFileInfo(path).fileName();
    }
    void showPageText(const QString &html, const QString &pageFile) override
    {
        lastText = html;
        lastTextFile = pageFile;
        *m_events << m_name + QStringLiteral(" text");
    }
    void refresh() override {}
    int viewWidth() const override { return m_width; }
    QString pageTitle() const override { return QString(); }

private:
    QString m_name;
    QStringList *m_events;
    int m_width;
};

// The main window and the kid-mode window: "title <text>", "hide main",
// "show kid", "password panel", "close kid". The kid-mode window's view exists
// only between "show kid" and "close kid".
class RecordingWindows : public modPebblenook::BrowserWindows {
public:
    explicit RecordingWindows(QStringList *events)
        : mainViewer(QStringLiteral("main"), events), kidViewer(QStringLiteral("kid"), events), m_events(events)
    {
        modPebblenook::setBrowserWindows(this);
    }
    ~RecordingWindows() override { modPebblenook::setBrowserWindows(nullptr); }

    RecordingView mainViewer;
    RecordingView kidViewer;
    bool kidOpen = false;
    QString mainTitle;

    BrowserView *mainView() override { return &mainViewer; }
    void showMainUser(const QString &user) override
    {
        mainTitle = modPebblenook::mainWindowTitle(user);
        *m_events << QStringLiteral("title ") + mainTitle;
    }
    void hideMainWindow() override { *m_events << QStringLiteral("hide main"); }
    void showKidWindow() override
    {
        kidOpen = true;
        *m_events << QStringLiteral("show kid");
    }
    BrowserView *kidView() override { return kidOpen ? &kidViewer : nullptr; }
    void showPasswordPanel() override { *m_events << QStringLiteral("password panel"); }
    void closeKidWindow() override
    {
        if (kidOpen)
            *m_events << QStringLiteral("close kid");
        kidOpen = false;
    }

private:
    QStringList *m_events;
};

} // namespace pageTest
