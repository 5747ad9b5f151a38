// Addresses as the user types or pastes them, turned into the URL that is
// asked for: blanks at either end go, each character is encoded once.

#include "core/TypedAddress.h"

#include <QTest>

using namespace modUsefulFunctions;

// Each data row feeds one typed string to three functions and pins the text each one must return.
class TestTypedAddress : public QObject {
    Q_OBJECT

private slots:
    void typedAddresses_data();
    void typedAddresses();
};

void TestTypedAddress::typedAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("encoded");  // encodeTypedAddress
    QTest::addColumn<QString>("pageUrl");  // typedPageUrl, fully encoded
    // An empty value here turns off the typedAddressUrl check for that row, since the slot
    // compares it only when it is non-empty.
    QTest::addColumn<QString>("fetchUrl"); // typedAddressUrl, fully encoded; "" for an address without scheme

    const QString trail = QStringLiteral("http://www.kidsgames.example/trail.html");
    QTest::newRow("as typed") << trail << trail << trail << trail;
    QTest::newRow("a blank after") << trail + " " << trail << trail << trail;
    QTest::newRow("a blank before") << " " + trail << trail << trail << trail;
    QTest::newRow("pasted with tabs and a line end") << "\t" + trail + "\t\r\n" << trail << trail << trail;
    // QChar(0xA0) is the no-break space, and the rows expect it trimmed at the ends just like
    // ASCII blanks, tabs and line ends.
    QTest::newRow("no-break spaces from a web page") << QChar(0xA0) + trail + QChar(0xA0) << trail << trail << trail;
    QTest::newRow("without scheme, blanks around") << "  www.kidsgames.example/trail.html\n"
                                                   << "www.kidsgames.example/trail.html" << trail << "";
    QTest::newRow("a space inside stays, the ends go") << " http://www.kidsgames.example/a b.html "
                                                       << "http://www.kidsgames.example/a%20b.html"
                                                       << "http://www.kidsgames.example/a%20b.html"
                                                       << "http://www.kidsgames.example/a%20b.html";
    // A "%" that is not followed by two hex digits is encoded to %25, and the inner space to %20,
    // so "a% b" gives "a%25%20b".
    QTest::newRow("stray percent beside a space") << "http://www.kidsgames.example/a% b "
                                                  << "http://www.kidsgames.example/a%25%20b"
                                                  << "http://www.kidsgames.example/a%25%20b"
                                                  << "http://www.kidsgames.example/a%25%20b";
    // The valid escape %2F is kept as it is rather than encoded again to %252F, and only the lone
    // trailing "%" becomes %25.
    QTest::newRow("escapes kept, percent at the end") << "\nhttp://www.kidsgames.example/c%2Fd?q=50%"
                                                      << "http://www.kidsgames.example/c%2Fd?q=50%25"
                                                      << "http://www.kidsgames.example/c%2Fd?q=50%25"
                                                      << "http://www.kidsgames.example/c%2Fd?q=50%25";
    QTest::newRow("a local file, blanks around") << " /tmp/my page.html\t"
                                                 << "/tmp/my%20page.html"
                                                 << "file:///tmp/my%20page.html"
                                                 << "";
    // Input made only of blanks trims to nothing, so every column is empty.
    QTest::newRow("only blanks") << " \t\n"
                                 << ""
                                 << ""
                                 << "";
}

void TestTypedAddress::typedAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QString, encoded);
    QFETCH(QString, pageUrl);
    QFETCH(QString, fetchUrl);
    QCOMPARE(encodeTypedAddress(typed), encoded);
    // FullyEncoded is used so that the %20 and %25 escapes show up in the compared text instead of
    // being decoded.
    QCOMPARE(typedPageUrl(typed).toString(QUrl::FullyEncoded), pageUrl);
    if (!fetchUrl.isEmpty())
        QCOMPARE(typedAddressUrl(typed).toString(QUrl::FullyEncoded), fetchUrl);
}

// QTEST_APPLESS_MAIN builds main with no application object, because these helpers need no event
// loop.
QTEST_APPLESS_MAIN(TestTypedAddress)
#include "tst_typedaddress.moc"
