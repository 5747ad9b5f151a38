#pragma once
// A web view for pages the program wrote into a local file from fetched or
// downloaded text (the connection test, the help). Such text is not trusted:
// scripts do not run, the page may read no other local file, and the view
// stays on the page it was given (in-page anchors still work); a link to a
// web address opens in the desktop's browser instead.

#include <QWebEngineView>

class LocalPageView : public QWebEngineView {
    Q_OBJECT
public:
    explicit LocalPageView(QWidget *parent = nullptr);

    // Shows the local file at path.
    void showFile(const QString &path);
    // Writes the page into the file at path and shows the file. When the file
    // cannot be written (a full disk, a read-only folder) the parent is told
    // and the page shows from its text all the same, never the page shown
    // before; false then.
    bool showPage(const QString &path, const QString &html);
    // Shows no page: the view is empty.
    void showNothing();

private:
    void showText(const QString &html);
};
