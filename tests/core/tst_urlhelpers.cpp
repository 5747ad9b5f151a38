// The URL helpers split URLs by plain text rules that the web filter compares exactly,
// so every case here pins the whole tuple of results for one URL.

#include "core/modUsefulFunctions.h"

#include <QTest>

using namespace modUsefulFunctions;

// Table tests in which each row pins every text a URL helper returns for one URL, so a change in
// the split shows up at once.
class TestUrlHelpers : public QObject
{
    Q_OBJECT

private slots:
    void pieces_data();
    void pieces();
    void domain_data();
    void domain();
    void webScheme_data();
    void webScheme();
};

void TestUrlHelpers::pieces_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("subDomain");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("extension");

    // Row names double as test tags, and every literal is read as UTF-8 into a QString column.
    auto row = [](const char *name, const char *url, const char *base, const char *domain, const char *sub,
                  const char *dir, const char *file, const char *ext) {
        QTest::newRow(name) << QString::fromUtf8(url) << QString::fromUtf8(base) << QString::fromUtf8(domain)
                            << QString::fromUtf8(sub) << QString::fromUtf8(dir) << QString::fromUtf8(file)
                            << QString::fromUtf8(ext);
    };

    // url, base, domain, sub-domain, directory, file, extension
    row("page", "http://www.site.example/games/index.html", "http://www.site.example", "site.example", "www",
        "/games/index.html", "/games/index.html", "html");
    // Only the first label is dropped from four labels, so "a.b.site.example" gives domain
    // "b.site.example" and sub-domain "a".
    row("four labels", "http://a.b.site.example/", "http://a.b.site.example", "b.site.example", "a", "/", "/",
        "directory");
    // With two labels the sub-domain falls back to "www", and with no dot in the path the
    // extension runs from the host's last dot, giving "example/x".
    row("two labels", "https://site.example/x", "https://site.example", "site.example", "www", "/x", "/x",
        "example/x");
    // A one-label host is its own domain and its own sub-domain.
    row("one label", "http://localhost/a/", "http://localhost", "localhost", "localhost", "/a/", "/a/",
        "directory");
    row("trailing folder", "http://www.site.example/games/", "http://www.site.example", "site.example", "www",
        "/games/", "/games/", "directory");
    // The extension follows the last dot even when that dot sits in a folder name, so "/a.b/c"
    // gives "b/c".
    row("dot before last folder", "http://www.site.example/a.b/c", "http://www.site.example", "site.example",
        "www", "/a.b/c", "/a.b/c", "b/c");

    row("no scheme", "www.site.example/games", "www.site.example", "site.example", "www", "/games", "/games",
        "example/games");
    // A bare host gives directory "/" but an empty file, so the two can differ.
    row("no scheme, host only", "site.example", "site.example", "site.example", "www", "/", "", "example");
    // With no host, base, domain and sub-domain are all empty, and the extension stops at "?",
    // giving "/watch".
    row("path only", "/watch?v=abc", "", "", "", "/watch?v=abc", "/watch?v=abc", "/watch");
    // about:blank has no "//", so base, domain, sub-domain and extension all return the whole
    // text.
    row("about:blank", "about:blank", "about:blank", "about:blank", "about:blank", "/", "", "about:blank");
    row("empty", "", "", "", "", "/", "", "");

    // With the scheme and nothing after it, the host is empty, yet the extension still reports
    // "directory".
    row("scheme only", "http://", "http://", "", "", "/", "", "directory");
    // An empty host gives an empty domain, and the extension falls back to the whole URL.
    row("empty host", "http:///path/x", "http://", "", "", "/path/x", "/path/x", "http:///path/x");

    // The port stays attached to base and domain but not to the sub-domain.
    row("port", "http://www.site.example:8080/a/b.php?x=1", "http://www.site.example:8080", "site.example:8080",
        "www", "/a/b.php?x=1", "/a/b.php?x=1", "php");
    row("port on one label", "http://localhost:8080/", "http://localhost:8080", "localhost:8080",
        "localhost:8080", "/", "/", "directory");

    // With three labels, the user info travels with the first label into the sub-domain.
    row("user info, three labels", "http://user:pw@www.site.example/", "http://user:pw@www.site.example",
        "site.example", "user:pw@www", "/", "/", "directory");
    // With two labels, the user info stays inside the domain, and the sub-domain falls back to
    // "www".
    row("user info, two labels", "http://user@site.example/x.htm", "http://user@site.example",
        "user@site.example", "www", "/x.htm", "/x.htm", "htm");

    // A host ends at the first "/", "?" or "#".
    row("query without path", "http://site.example?q=1", "http://site.example", "site.example", "www", "/", "",
        "example");
    // With no path, a dot inside the query still drives the extension, so "q=a.b" gives "b".
    row("query with a dot, no path", "http://www.site.example?q=a.b", "http://www.site.example", "site.example",
        "www", "/", "", "b");
    row("fragment without path", "http://www.site.example#top", "http://www.site.example", "site.example", "www",
        "/", "", "example");
    row("second scheme in a query after the host", "http://www.site.example?u=http://other.example/x",
        "http://www.site.example", "site.example", "www", "?u=http://other.example/x",
        "?u=http://other.example/x", "example/x");

    // An IPv4 host is split like any dotted name here, so its sub-domain is "192".
    row("ip address", "http://192.168.1.10/index.htm", "http://192.168.1.10", "192.168.1.10", "192", "/index.htm",
        "/index.htm", "htm");

    // Only the extension is lower-cased ("html"), while the other pieces keep the letter case they
    // were given.
    row("upper case", "HTTP://WWW.Site.EXAMPLE/Games/Index.HTML", "HTTP://WWW.Site.EXAMPLE", "Site.EXAMPLE",
        "WWW", "/Games/Index.HTML", "/Games/Index.HTML", "html");
    row("upper case folder", "HTTP://Site.Example/Folder/", "HTTP://Site.Example", "Site.Example", "www",
        "/Folder/", "/Folder/", "directory");

    row("query cut", "https://www.site.example/watch?v=abc&list=x", "https://www.site.example", "site.example",
        "www", "/watch?v=abc&list=x", "/watch?v=abc&list=x", "example/watch");
    // "#" is cut before the query looks for "?", so the ".PHP" before "#" gives the lower-cased
    // "php".
    row("cut order ? then # then &", "http://s.example/p.PHP#frag?x", "http://s.example", "s.example", "www",
        "/p.PHP#frag?x", "/p.PHP#frag?x", "php");
    // An "&" also ends the file part for the extension, even when no "?" comes before it.
    row("ampersand cut", "http://s.example/p.asp&x=1", "http://s.example", "s.example", "www", "/p.asp&x=1",
        "/p.asp&x=1", "asp");

    // No caller passes a URL that begins with "://"; it must still give texts, not fail.
    row("empty scheme", "://abc.example", "abc.example", "abc.example", "www", "ple", "", "example");
    // Here the directory is empty while the file is "x.a", the reverse of the row above.
    row("empty scheme, dotted tail", "://abc.ex.a", "abc.ex.a", "ex.a", "abc", "", "x.a", "a");
}

void TestUrlHelpers::pieces()
{
    QFETCH(QString, url);
    QFETCH(QString, base);
    QFETCH(QString, domain);
    QFETCH(QString, subDomain);
    QFETCH(QString, directory);
    QFETCH(QString, file);
    QFETCH(QString, extension);
    // Each getter receives the same raw URL, and none of them depends on another's result.
    QCOMPARE(getURLBase(url), base);
    QCOMPARE(getURLDomain(url), domain);
    QCOMPARE(getURLSubDomain(url), subDomain);
    QCOMPARE(getURLDirectory(url), directory);
    QCOMPARE(getURLFile(url), file);
    QCOMPARE(getURLExtension(url), extension);
}

// The domain groups the hosts of one owner: the host less its first label, unless
// that would lump strangers together (a public suffix, an address).
void TestUrlHelpers::domain_data()
{
    // Rows are tagged by their own URL, so a failure names the input directly.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("domain");
    auto row = [](const char *url, const char *domain) {
        QTest::newRow(url) << QString::fromUtf8(url) << QString::fromUtf8(domain);
    };

    // Plain hosts keep the usual rule.
    row("http://localhost/", "localhost");
    row("http://site.example/", "site.example");
    row("http://www.site.example/games/", "site.example");
    row("http://a.b.site.example/", "b.site.example");
    row("HTTP://WWW.Site.EXAMPLE/", "Site.EXAMPLE");
    row("http://www.site.example:8080/", "site.example:8080");
    // Dropping "www" leaves "bbc.co.uk", which is not a public suffix, so the usual rule applies.
    row("http://www.bbc.co.uk/", "bbc.co.uk");
    row("http://news.abc.com.au/", "abc.com.au");
    row("https://docs.kids.github.io/", "kids.github.io");

    // The rest is a public suffix: the whole host.
    row("http://bbc.co.uk/", "bbc.co.uk");
    row("http://anything.co.uk/x.html", "anything.co.uk");
    row("http://bbc.co.uk:8080/", "bbc.co.uk:8080");
    row("HTTP://BBC.CO.UK/", "BBC.CO.UK");
    row("https://abc.com.au/", "abc.com.au");
    row("https://kids.github.io/", "kids.github.io");
    row("https://stranger.github.io/page.html", "stranger.github.io");
    // A trailing dot on the host is kept, and the host is still treated as sitting under a public
    // suffix.
    row("https://kids.github.io./", "kids.github.io.");
    // The user info stays in the returned domain, as with two-label hosts.
    row("http://user@kids.github.io/", "user@kids.github.io");

    // An address: the whole host.
    row("http://192.168.1.10/", "192.168.1.10");
    row("http://10.168.1.10/index.htm", "10.168.1.10");
    row("http://192.168.1.10:8080/", "192.168.1.10:8080");
    // IPv6 hosts keep their brackets, and the ":" inside them is not taken as a port separator.
    row("http://[2001:db8::1]/", "[2001:db8::1]");
    row("http://[::ffff:192.168.1.10]/", "[::ffff:192.168.1.10]");
    row("http://[::ffff:192.168.1.10]:81/", "[::ffff:192.168.1.10]:81");

    // A host ends at the first "/", "?" or "#".
    row("http://a0?www.allowed.com", "a0");
    row("http://a0#www.allowed.com", "a0");
    row("http://a0?x/www.allowed.com/", "a0");
}

void TestUrlHelpers::domain()
{
    QFETCH(QString, url);
    QFETCH(QString, domain);
    QCOMPARE(getURLDomain(url), domain);
}

// isWebScheme takes the bare scheme name, without slashes and without trimming.
void TestUrlHelpers::webScheme_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("web");
    QTest::newRow("http") << "http" << true;
    QTest::newRow("https") << "https" << true;
    QTest::newRow("any letter case") << "HttpS" << true;
    // U+017F (long s) case-folds to "s", so the scheme compares as "https".
    QTest::newRow("case-folded long s") << QStringLiteral("http\u017F") << true;
    QTest::newRow("with the slashes") << "http://" << false;
    QTest::newRow("longer") << "httpx" << false;
    QTest::newRow("shorter") << "htt" << false;
    QTest::newRow("other scheme") << "ftp" << false;
    // Surrounding blanks are not trimmed, so the comparison fails.
    QTest::newRow("blank around") << " http" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUrlHelpers::webScheme()
{
    QFETCH(QString, scheme);
    QFETCH(bool, web);
    QCOMPARE(isWebScheme(scheme), web);
}

// QTEST_GUILESS_MAIN builds main with a core application only, no widgets.
QTEST_GUILESS_MAIN(TestUrlHelpers)
#include "tst_urlhelpers.moc"
