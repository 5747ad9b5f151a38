// The advertising list's index against a plain set of its lower-case names,
// over long lists loaded in pieces and changed in place.

#include "filter/AdServerIndex.h"
#include "filter/modPebblenook.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using namespace modPebblenook;

namespace {

QString randomName(QRandomGenerator &rng)
{
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.éÉßİ";
    const int length = 1 + int(rng.bounded(24));
    QString name;
    for (int i = 0; i < length; ++i)
        name += QChar(letters[rng.bounded(int(std::size(letters)) - 1)]);
    return name;
}

} // namespace

class TestAdServerIndex : public QObject {
    Q_OBJECT

private slots:
    // The reader against the plain reading of a hosts file: lines cut at "\n",
    // a comment from "#", words between blanks, a first word that is an
    // address left out.
    void readsAsLinesOfWords()
    {
        QRandomGenerator rng(99);
        const QStringList addresses{"127.0.0.1", "0.0.0.0", "::1", "fe80::1%lo0"};
        // Addresses end with a blank here, so that they never run into a name.
        const QStringList pieces{"127.0.0.1 ", "0.0.0.0 ", "::1 ", "fe80::1%lo0 ", "ads.example", "Tracker.Example",
                                 "x", "a#b", "#", "# note", " ", "  ", "\t", "\r", "\v", "\f", "\n", "\r\n",
                                 "\n", "é.example"};
        for (int round = 0; round < 2000; ++round) {
            QString text;
            const int count = int(rng.bounded(40));
            for (int i = 0; i < count; ++i)
                text += pieces.at(rng.bounded(int(pieces.size())));
            QStringList expected;
            for (QString line : text.split(u'\n')) {
                line = line.section(u'#', 0, 0);
                line.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\v', u' ').replace(u'\f', u' ');
                QStringList words = line.split(u' ', Qt::SkipEmptyParts);
                if (!words.isEmpty() && addresses.contains(words.first()))
                    words.removeFirst();
                expected += words;
            }
            if (adServerNames(text) != expected)
                QFAIL(qPrintable(QString("text [%1]: [%2] instead of [%3]").arg(text.toHtmlEscaped().replace("\n","\\n").replace("\r","\\r"), adServerNames(text).join(','), expected.join(','))));
        }
    }

    // Names of every length up to a few dozen characters, with a capital, a
    // character beyond ASCII, a control character or a neighbour of the capitals
    // at each place, each ended by another kind of stop: read whole, and found
    // by their lower-case form.
    void oddCharacterAtEveryPlace()
    {
        const QList<QChar> odd{u'A',         u'Z',        u'@',        u'[',        QChar(0xe9),
                               QChar(0x130), QChar(0x01), QChar(0x08), QChar(0x0e), QChar(0x1f)};
        const QStringList stops{" ", "\t", "\n", "\r\n", "#x\n", "\v", "\f", " # y\r\n"};
        QString text;
        QStringList expected;
        for (int length = 1; length <= 40; ++length) {
            for (int place = 0; place < length; ++place) {
                for (const QChar c : odd) {
                    QString name(length, u'a');
                    name[place] = c;
                    text += QStringLiteral("0.0.0.0 ") + name + stops.at(expected.size() % stops.size());
                    if (!text.endsWith(u'\n'))
                        text += u'\n';
                    expected << name;
                }
            }
        }
        QCOMPARE(adServerNames(text), expected);
        aAdServers.clear();
        appendAdServers(text);
        for (const QString &name : std::as_const(expected)) {
            if (!isAdServerDomain(name.toLower()))
                QFAIL(qPrintable(QStringLiteral("not found: ") + name.toLower()));
        }
        QVERIFY(!isAdServerDomain(QStringLiteral("aaaa.example")));
        aAdServers.clear();
    }

    void answersAsASetOfLowerCaseNames()
    {
        QRandomGenerator rng(4711);
        aAdServers.clear();
        QStringList probes;
        for (int piece = 0; piece < 6; ++piece) {
            QString text;
            for (int line = 0; line < 20000; ++line) {
                const QString name = randomName(rng);
                text += (line % 2 ? QStringLiteral("0.0.0.0 ") : QString()) + name + QStringLiteral("\r\n");
                if (line % 7 == 0)
                    probes << name << name.toUpper() << name.toLower();
            }
            appendAdServers(text);
            if (piece == 3) // a change made to the list itself
                aAdServers.removeFirst();
        }
        for (int i = 0; i < 50000; ++i)
            probes << randomName(rng);

        QSet<QString> reference;
        for (const QString &entry : std::as_const(aAdServers))
            reference.insert(entry.toLower());
        qsizetype found = 0;
        for (const QString &probe : std::as_const(probes)) {
            const QString domain = probe.toLower();
            QCOMPARE(isAdServerDomain(domain), reference.contains(domain));
            found += reference.contains(domain);
        }
        QVERIFY(found > probes.size() / 4);
    }
};

QTEST_GUILESS_MAIN(TestAdServerIndex)
#include "tst_adserverindex.moc"
