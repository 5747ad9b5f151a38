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
