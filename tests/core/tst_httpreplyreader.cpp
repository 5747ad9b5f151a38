// Reading an HTTP reply from the bytes of its connection: where it ends, and
// that a connection ending sooner leaves no reply.

#include "core/HttpReplyReader.h"

#include <QTest>

using httpExchange::ReplyReader;

class TestHttpReplyReader : public QObject {
    Q_OBJECT

private slots:
    void framing_data();
    void framing();
    void limit_data();
    void limit();
    void headers();
};

void TestHttpReplyReader::framing_data()
{
    QTest::addColumn<QByteArray>("wire"); // what the connection brought
    QTest::addColumn<bool>("closed");     // and then the connection ended
    QTest::addColumn<bool>("whole");      // the reply is over and whole
    QTest::addColumn<QByteArray>("body"); // its body, when whole
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // Sizes are hex: 5 covers "Hello" and 7 covers ", world", so the body is 12 bytes. The second
    // size line carries ";note=x", which must be skipped when reading the size.
    const QByteArray chunks = "5\r\nHello\r\n7;note=x\r\n, world\r\n";

    QTest::newRow("length, whole") << ok + "Content-Length: 5\r\n\r\nHello" << false << true << QByteArray("Hello");
    QTest::newRow("length, whole, then closed")
        << ok + "Content-Length: 5\r\n\r\nHello" << true << true << QByteArray("Hello");
    // Only the announced 2 bytes form the body ("He"). The 3 bytes after them do not spoil the
    // reply.
    QTest::newRow("length, bytes beyond it ignored")
        << ok + "Content-Length: 2\r\n\r\nHello" << false << true << QByteArray("He");
    QTest::newRow("length, closed early") << ok + "Content-Length: 5000\r\n\r\nHello" << true << false << QByteArray();
    QTest::newRow("length, closed after the headers") << ok + "Content-Length: 5\r\n\r\n"
                                                      << true << false << QByteArray();
    QTest::newRow("length zero") << ok + "Content-Length: 0\r\n\r\n" << false << true << QByteArray();
    // A length that is not a number leaves the reply unfinished even once the time runs out.
    QTest::newRow("length not a number") << ok + "Content-Length: five\r\n\r\nHello" << false << false << QByteArray();
    QTest::newRow("chunked, whole") << chunked + chunks + "0\r\n\r\n" << false << true << QByteArray("Hello, world");
    QTest::newRow("chunked, with a trailer") << chunked + chunks + "0\r\nX-Sum: 1\r\n\r\n"
                                             << false << true << QByteArray("Hello, world");
    // With both headers present, the chunks frame the body and the length of 3 is ignored, giving
    // the full 12-byte "Hello, world".
    QTest::newRow("chunked wins over a length")
        << ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n"
        << false << true << QByteArray("Hello, world");
    QTest::newRow("chunked, last chunk missing") << chunked + chunks << true << false << QByteArray();
    QTest::newRow("chunked, last chunk without its empty line") << chunked + chunks + "0\r\n"
                                                                << true << false << QByteArray();
    QTest::newRow("chunked, closed inside a chunk") << chunked + "5\r\nHel" << true << false << QByteArray();
    QTest::newRow("chunked, bad size") << chunked + "zz\r\nHello\r\n0\r\n\r\n" << false << false << QByteArray();
    // A chunk holding 5 bytes where its size says 2 fails the reply. It is not cut down to "He".
    QTest::newRow("chunked, data longer than its size") << chunked + "2\r\nHello\r\n0\r\n\r\n"
                                                        << false << false << QByteArray();
    QTest::newRow("no length, ended by the close") << ok + "\r\nHello" << true << true << QByteArray("Hello");
    QTest::newRow("no length, still open") << ok + "\r\nHello" << false << false << QByteArray();
    // A 204 reply is done with no length and no close, because it carries no body.
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << true << QByteArray();
    // The 100 reply before the final one is skipped, so status and body come from the 200 that
    // follows.
    QTest::newRow("interim answer first")
        << "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nHi" << false << true << QByteArray("Hi");
    // Line ends of a bare LF are accepted. The CRLFs after the 2-byte body lie beyond the length
    // and are ignored.
    QTest::newRow("bare line ends") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nHi\r\n\r\n") << false << true
                                    << QByteArray("Hi");
    QTest::newRow("closed inside the headers") << ok + "Content-Le" << true << false << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << false << QByteArray();
}

void TestHttpReplyReader::framing()
{
    QFETCH(QByteArray, wire);
    QFETCH(bool, closed);
    QFETCH(bool, whole);
    QFETCH(QByteArray, body);
    // All at once, and one byte at a time: the result is the same.
    for (const bool byByte : {false, true}) {
        // The limit of 1 << 20 (1,048,576 bytes) is far above any body in these rows, so no row is
        // cut short by the size check that limit() covers.
        ReplyReader reader(1 << 20);
        // Feeding one byte per call means the reader must keep a half-read status line, header or
        // chunk size between feed() calls. Splitting the same bytes differently must never change
        // the outcome.
        if (byByte) {
            for (const char c : wire)
                reader.feed(QByteArray(1, c));
        } else {
            reader.feed(wire);
        }
        // Both calls end the reader, so isOver() holds either way. Only a close can finish a reply
        // that has neither a length nor chunks; abandon() leaves such a reply unfinished.
        if (closed)
            reader.endOfStream();
        else
            reader.abandon(); // the time is up
        QCOMPARE(reader.state() == ReplyReader::State::done, whole);
        QVERIFY(reader.isOver());
        if (whole)
            QCOMPARE(reader.reply().body, body);
    }
}

void TestHttpReplyReader::limit_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("tooLarge");
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // A body of exactly 10 bytes against a limit of 10 passes, so the limit is inclusive.
    QTest::newRow("announced at the limit") << ok + "Content-Length: 10\r\n\r\n0123456789" << false;
    // An announced 11 exceeds 10, so the reply is too large from its header alone, before any body
    // byte arrives.
    QTest::newRow("announced past the limit") << ok + "Content-Length: 11\r\n\r\n" << true;
    // Chunks 6 + 5 = 11 bytes: the limit is crossed only by the second chunk, so the count runs
    // across chunks.
    QTest::newRow("chunks past the limit") << ok + "Transfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n5\r\n6789a\r\n"
                                           << true;
    // With no length, the 11 bytes read until the close are counted against the limit as they
    // come.
    QTest::newRow("unannounced past the limit") << ok + "\r\n0123456789a" << true;
}

void TestHttpReplyReader::limit()
{
    QFETCH(QByteArray, wire);
    QFETCH(bool, tooLarge);
    ReplyReader reader(10);
    reader.feed(wire);
    reader.endOfStream();
    QCOMPARE(reader.reply().tooLarge, tooLarge);
    // A reply over the limit is never done, and it keeps no body.
    QCOMPARE(reader.state() == ReplyReader::State::done, !tooLarge);
    if (tooLarge)
        QVERIFY(reader.reply().body.isEmpty());
}

void TestHttpReplyReader::headers()
{
    ReplyReader reader(1000);
    // The header names match in any letter case. The value of location loses the spaces around it,
    // while the content-type keeps its parameters whole.
    reader.feed("HTTP/1.1 302 Found\r\nlocation:  /next?a=1 \r\nCONTENT-TYPE: text/html; charset=iso-8859-1\r\n"
                "Content-Length: 4\r\n\r\nGone");
    QCOMPARE(reader.state(), ReplyReader::State::done);
    QCOMPARE(reader.reply().status, 302);
    QCOMPARE(reader.reply().location, QByteArray("/next?a=1"));
    QCOMPARE(reader.reply().contentType, QByteArray("text/html; charset=iso-8859-1"));
    QCOMPARE(reader.reply().body, QByteArray("Gone"));
}

QTEST_GUILESS_MAIN(TestHttpReplyReader)
#include "tst_httpreplyreader.moc"
