// What the main window and the kid-mode window record of the page they show,
// through the real engine: the shared history after a Back that never brings
// its page (it hangs, answers with no content, or starts a download), and the
// title that the add-website dialog proposes for a page without one.

#include "support/WebEngineTestMain.h"
#include "KidWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <optional>

Q_DECLARE_METATYPE(pnTest::HttpReply)

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

const QString kFirst = QStringLiteral("http://kids.example/games/first.html");
const QString kSecond = QStringLiteral("http://kids.example/games/second.html");
const QString kNext = QStringLiteral("http://kids.example/games/next.html");
const QString kTitled = QStringLiteral("http://kids.example/games/a.html");
const QString kUntitled = QStringLiteral("http://kids.example/games/b.html");

// A page that is fetched anew at every visit.
HttpReply freshPage(const QString &title)
{
    return HttpReply::page(title, QStringLiteral("<p>") + title + QStringLiteral("</p>"))
        .withHeader("Cache-Control", "no-store");
}

} // namespace

class TestPageRecord : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void backThatNeverArrivesLeavesRecordingOn_data();
    void backThatNeverArrivesLeavesRecordingOn();
    void pageWithoutTitleProposesNoOldTitle_data();
    void pageWithoutTitleProposesNoOldTitle();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    // The window a row is about ("main" or "kid"), opened on its home page.
    HTMLViewer *openWindow(const QString &window);
    // Opens an address as the parent or the child would, and waits until it has loaded.
    bool open(const QString &url);
    void back();
    void home();
    QString currentUrl() const;

    std::optional<KidWindowFixture> m_program;
    frmMain *m_main = nullptr;
    frmBrowser *m_kid = nullptr;
    HTMLViewer *m_view = nullptr;
};

void TestPageRecord::init()
{
    web()->clearRoutes();
    web()->clearRequests();
    web()->setRoute("kids.example", "/games/first.html", freshPage(QStringLiteral("First")));
    web()->setRoute("kids.example", "/games/second.html", freshPage(QStringLiteral("Second")));
    web()->setRoute("kids.example", "/games/next.html", freshPage(QStringLiteral("Next")));
    web()->setRoute("kids.example", "/games/a.html", freshPage(QStringLiteral("Alpha Games")));
    web()->setRoute("kids.example", "/games/b.html",
                    HttpReply::html("<html><body><p>no title here</p></body></html>")
                        .withHeader("Cache-Control", "no-store"));
    m_program.emplace();
}

void TestPageRecord::cleanup()
{
    m_program.reset();
    m_main = nullptr;
    m_kid = nullptr;
    m_view = nullptr;
}

HTMLViewer *TestPageRecord::openWindow(const QString &window)
{
    if (window == QLatin1String("kid")) {
        m_kid = m_program->startKidMode();
        m_view = m_kid ? m_kid->HTMLViewer1() : nullptr;
    } else {
        // A main window of its own for each row, on its home page (one left by an
        // earlier row would still show that row's last page).
        delete frmMain::existing();
        m_main = frmMain::instance();
        m_view = m_main->HTMLViewer1();
        if (!waitUntil([&] {
                return modPebblenook::currURL == QLatin1String("pnhomepage.html") && !m_view->page()->isLoading();
            }))
            return nullptr;
    }
    return m_view;
}

bool TestPageRecord::open(const QString &url)
{
    if (m_main) {
        m_main->txtURL()->setText(url);
        m_main->cmdGo()->click();
    } else {
        m_view->loadURL(url);
    }
    return waitUntil([&] { return currentUrl() == url && !m_view->page()->isLoading(); });
}

void TestPageRecord::back()
{
    if (m_main)
        m_main->menuItem(QStringLiteral("mnuBack"))->trigger();
    else
        m_kid->cmdBack()->click();
}

void TestPageRecord::home()
{
    if (m_main)
        m_main->menuItem(QStringLiteral("mnuHome"))->trigger();
    else
        m_kid->cmdHome()->click();
}

QString TestPageRecord::currentUrl() const
{
    return m_main ? modPebblenook::currURL : m_kid->currURL;
}

void TestPageRecord::backThatNeverArrivesLeavesRecordingOn_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<HttpReply>("reply"); // what the page gone back to answers now
    const QList<QPair<const char *, HttpReply>> replies{
        {"hangs", HttpReply::silence()},
        {"answers 204", HttpReply::data(QByteArray(), "text/html", 204)},
        {"starts a download",
         HttpReply::data(QByteArray(2048, 'z'), "application/zip")
             .withHeader("Content-Disposition", "attachment; filename=game.zip")},
    };
    for (const char *window : {"main", "kid"})
        for (const auto &[name, reply] : replies)
            QTest::addRow("%s window, page %s", window, name) << QString::fromLatin1(window) << reply;
}

void TestPageRecord::backThatNeverArrivesLeavesRecordingOn()
{
    QFETCH(QString, window);
    QFETCH(HttpReply, reply);
    QVERIFY(openWindow(window));
    QVERIFY(open(kFirst));
    QVERIFY(open(kSecond));
    const QStringList history = modPebblenook::aURLS;
    const int position = modPebblenook::iCurrentPage;
    QCOMPARE(history.value(position), kSecond);
    QCOMPARE(history.value(position - 1), kFirst);

    // Back to a page that now never arrives.
    web()->setRoute("kids.example", "/games/first.html", reply);
    web()->clearRequests();
    back();
    QVERIFY(web()->waitForRequest("kids.example", "/games/first.html"));
    pnTest::settle(500);
    QCOMPARE(m_view->url(), QUrl(kSecond));
    QCOMPARE(modPebblenook::iCurrentPage, position - 1);

    // The next page opened is recorded after the entry Back went to.
    web()->setRoute("kids.example", "/games/first.html", freshPage(QStringLiteral("First")));
    QVERIFY(open(kNext));
    pnTest::settle(200);
    QCOMPARE(modPebblenook::aURLS, history.mid(0, position) + QStringList{kNext});
    QCOMPARE(modPebblenook::iCurrentPage, position);

    // Back and Forward then lead to the entries the history shows.
    back();
    QVERIFY(waitUntil([&] { return currentUrl() == kFirst && !m_view->page()->isLoading(); }));
    QCOMPARE(modPebblenook::iCurrentPage, position - 1);
    QCOMPARE(modPebblenook::aURLS, history.mid(0, position) + QStringList{kNext});
}

void TestPageRecord::pageWithoutTitleProposesNoOldTitle_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("fromHome"); // the page before is the home page, else a titled page
    for (const char *window : {"main", "kid"}) {
        QTest::addRow("%s window, after a titled page", window) << QString::fromLatin1(window) << false;
        QTest::addRow("%s window, after Home", window) << QString::fromLatin1(window) << true;
    }
}

void TestPageRecord::pageWithoutTitleProposesNoOldTitle()
{
    QFETCH(QString, window);
    QFETCH(bool, fromHome);
    QVERIFY(openWindow(window));
    QVERIFY(open(kTitled));
    QVERIFY(waitUntil([] { return modPebblenook::currPage == QLatin1String("Alpha Games"); }));
    if (fromHome) {
        home();
        QVERIFY(waitUntil([] { return modPebblenook::currPage == QLatin1String("Pebblenook Homepage"); }));
        QVERIFY(waitUntil([&] { return !m_view->page()->isLoading(); }));
    }

    QVERIFY(open(kUntitled));
    pnTest::settle(500); // whatever title the engine announces has come
    QCOMPARE(modPebblenook::currPage, QString());
    QCOMPARE(m_view->pageTitle(), QString());

    // A titled page after it is named as before.
    QVERIFY(open(kTitled));
    QVERIFY(waitUntil([] { return modPebblenook::currPage == QLatin1String("Alpha Games"); }));
}

PN_WEBENGINE_TEST_MAIN(TestPageRecord)
#include "tst_pagerecord.moc"
