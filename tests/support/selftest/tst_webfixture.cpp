// A real web view reaches the loopback fixture for any host name.

#include "support/WebEngineTestMain.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

using pnTest::HttpReply;

class TestWebFixture : public QObject
{
    Q_OBJECT

private slots:
    void chromiumFlagsKeepTheEnvironment_data();
    void chromiumFlagsKeepTheEnvironment();
    void webViewLoadsThroughTheFixture();
};

void TestWebFixture::chromiumFlagsKeepTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray proxy = "--proxy-server=http://127.0.0.1:4321 --proxy-bypass-list=<-loopback>";
    QTest::newRow("empty") << QByteArray() << "--disable-gpu " + proxy;
    QTest::newRow("gpu already off") << QByteArray("--disable-gpu") << "--disable-gpu " + proxy;
    QTest::newRow("others kept") << QByteArray("--enable-logging  --v=1") << "--enable-logging --v=1 --disable-gpu " + proxy;
    QTest::newRow("old proxy dropped") << QByteArray("--proxy-server=http://10.0.0.1:3128 --disable-gpu --no-proxy-server")
                                       << "--disable-gpu " + proxy;
}

void TestWebFixture::chromiumFlagsKeepTheEnvironment()
{
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, expected);
    QCOMPARE(pnTest::chromiumFlagsWithProxy(existing, 4321), expected);
}

void TestWebFixture::webViewLoadsThroughTheFixture()
{
    auto *fixture = pnTest::webFixture();
    QVERIFY(fixture && fixture->isListening());
    QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains(
        "--proxy-server=http://127.0.0.1:" + QByteArray::number(fixture->port())));
    fixture->setRoute("kids.example", "/", HttpReply::page("Pebble Kids", "<a href=\"/next\">next</a>"));
    fixture->setRoute("127.0.0.1", "/", HttpReply::page("Loopback Too"));

    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);

    view.load(QUrl("http://kids.example/"));
    QVERIFY(loaded.wait(30000));
    QVERIFY(loaded.takeFirst().first().toBool());
    QTRY_COMPARE(view.title(), QString("Pebble Kids"));
    const auto first = fixture->requestsTo("kids.example", "/");
    QVERIFY(!first.isEmpty());
    QVERIFY(first.first().proxyForm);
    QCOMPARE(first.first().requestLine, QByteArray("GET http://kids.example/ HTTP/1.1"));

    // Even a loopback address goes through the fixture, not straight to a port.
    view.load(QUrl("http://127.0.0.1/"));
    QVERIFY(loaded.wait(10000));
    QTRY_COMPARE(view.title(), QString("Loopback Too"));
    QVERIFY(!fixture->requestsTo("127.0.0.1", "/").isEmpty());
}

PN_WEBENGINE_TEST_MAIN(TestWebFixture)
#include "tst_webfixture.moc"
