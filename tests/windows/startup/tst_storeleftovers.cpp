// What a crash while the settings file was being made again leaves beside it:
// the file being built under a temporary name, and SQLite's journal of it. With
// real processes of the program: the next start removes those, and nothing
// else; a leftover that holds a whole settings store, while no store stands at
// its name, becomes the store; and a copy that starts while another one runs
// (and may be making its file) removes nothing.

#include "core/PrefsFile.h"
#include "support/EventLoopWait.h"
#include "support/ProgramProcess.h"
#include "support/StoreFile.h"
#include "support/TempDataHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using pnTest::ProgramProcess;
using pnTest::TempDataHome;

namespace {

// A launch that hands over ends within a few seconds on an idle machine; this
// leaves room for a loaded one.
constexpr int kLaunchEnds = 30000;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Whether anything stands at the path, a dangling link too.
bool standsThere(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The beginning of a settings file whose making was cut short.
const QByteArray kHalfMade = QByteArray("SQLite format 3", 16) + QByteArray(900, '\x01');

// The store's name, and the names of what a cut-short making leaves beside it.
const QString kStore = QStringLiteral("prefs.rsd");
const QStringList kLeftovers = {
    QStringLiteral("prefs.rsd.new-AbCdEf"),
    QStringLiteral("prefs.rsd.new-AbCdEf-journal"),
    QStringLiteral("prefs.rsd.new-QwErTy"),
    QStringLiteral("prefs.rsd.new-HjKlMn-journal"),
};
// Files that only look like them, which are not the program's to remove.
const QStringList kLookAlikes = {
    QStringLiteral("prefs.rsd.damaged-20260101-120000"), // a damaged store kept aside
    QStringLiteral("prefs.rsd.new-AbCdE"),
    QStringLiteral("prefs.rsd.new-AbCdEfG"),
    QStringLiteral("prefs.rsd.new-AbCdEf.bak"),
    QStringLiteral("prefs.rsd.new-AbCdEf-wal"),
    QStringLiteral("prefs.rsd.new-Ab.dEf"),
    QStringLiteral("prefs.rsd.new-Zx9Cv8"), // the names made hold letters only
    QStringLiteral("prefs.rsd.new-AbCdEf-journal-old"),
    QStringLiteral("xprefs.rsd.new-AbCdEf"),
    QStringLiteral("Prefs.rsd.new-AbCdEf"),
    QStringLiteral("notes.txt"),
};

} // namespace

class TestStoreLeftovers : public QObject {
    Q_OBJECT

private slots:
    // A start with leftovers beside a missing store: once the store is made,
    // the leftovers are gone, and every other file, folder and link is as it was.
    void leftoversGoAtTheNextStart()
    {
        TempDataHome home;
        QVERIFY(QDir().mkpath(home.programFolder()));
        for (const QString &name : kLeftovers)
            QVERIFY(writeFile(home.programFile(name), kHalfMade));
        for (const QString &name : kLookAlikes)
            QVERIFY(writeFile(home.programFile(name), kHalfMade));
        // A folder and a link of the leftovers' form are no files the program made.
        QVERIFY(QDir().mkpath(home.programFile(QStringLiteral("prefs.rsd.new-FoLdEr"))));
        QVERIFY(writeFile(home.programFile(QStringLiteral("prefs.rsd.new-FoLdEr/inside")), "kept"));
        const QString target = home.path() + QStringLiteral("/target");
        QVERIFY(writeFile(target, "kept"));
        QVERIFY(QFile::link(target, home.programFile(QStringLiteral("prefs.rsd.new-LiNkAb"))));

        ProgramProcess program;
        QVERIFY2(pnTest::waitUntil([&] { return QFileInfo::exists(home.programFile(kStore)); }),
                 "the program did not make its store");

        for (const QString &name : kLeftovers)
            QVERIFY2(!standsThere(home.programFile(name)), qPrintable(name + QStringLiteral(" was left")));
        for (const QString &name : kLookAlikes)
            QVERIFY2(QFileInfo(home.programFile(name)).isFile(), qPrintable(name + QStringLiteral(" was removed")));
        QVERIFY(QFileInfo::exists(home.programFile(QStringLiteral("prefs.rsd.new-FoLdEr/inside"))));
        QVERIFY(QFileInfo(home.programFile(QStringLiteral("prefs.rsd.new-LiNkAb"))).isSymLink());
        QVERIFY(QFileInfo(target).isFile());
        QVERIFY(program.isRunning());
    }

    // The crash came after the new file was complete, before it took the
    // store's name: nothing stands at the store's name, and the complete file
    // holds every setting. It becomes the store, and a half-made one goes.
    void wholeLeftoverBecomesTheStore()
    {
        TempDataHome home;
        QVERIFY(QDir().mkpath(home.programFolder()));
        const QString siteList = QStringLiteral("Kids|http://kids.example/|True|True|False|True|True||False*^*");
        const QString building = home.programFile(QStringLiteral("building"));
        QVERIFY(prefsFile::create(building,
                                  {{QStringLiteral("DefaultSiteList"), siteList},
                                   {QStringLiteral("DefaultchkPassword"), QStringLiteral("True")}}));
        prefsFile::close();
        const QString whole = home.programFile(QStringLiteral("prefs.rsd.new-WhOlEs"));
        QVERIFY(QFile::rename(building, whole));
        const QString halfMade = home.programFile(QStringLiteral("prefs.rsd.new-HaLfMd"));
        QVERIFY(writeFile(halfMade, kHalfMade));

        ProgramProcess program;
        const QString store = home.programFile(kStore);
        QVERIFY2(pnTest::waitUntil([&] { return QFileInfo::exists(store); }), "the program did not make its store");
        QCOMPARE(pnTest::storedValue(store, QStringLiteral("DefaultSiteList")), std::optional<QString>(siteList));
        QCOMPARE(pnTest::storedValue(store, QStringLiteral("DefaultchkPassword")),
                 std::optional<QString>(QStringLiteral("True")));
        QVERIFY(!standsThere(whole));
        // (the whole one takes the store's name first; the others go right after)
        QVERIFY2(pnTest::waitUntil([&] { return !standsThere(halfMade); }), "the half-made leftover was left");
        QVERIFY(program.isRunning());
    }

    // While a copy runs, a file of its form may be one it is making right now:
    // a second launch on the same data folder hands over and leaves it alone.
    void aLaunchWhileACopyRunsRemovesNothing()
    {
        TempDataHome home;
        ProgramProcess first;
        QVERIFY2(pnTest::waitUntil([&] { return QFileInfo::exists(home.programFile(kStore)); }),
                 "the first copy did not start");
        const QString making = home.programFile(QStringLiteral("prefs.rsd.new-MaKiNg"));
        QVERIFY(writeFile(making, kHalfMade));
        QVERIFY(writeFile(making + QStringLiteral("-journal"), kHalfMade));

        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
        QVERIFY(QFileInfo(making).isFile());
        QVERIFY(QFileInfo(making + QStringLiteral("-journal")).isFile());
    }
};

QTEST_GUILESS_MAIN(TestStoreLeftovers)
#include "tst_storeleftovers.moc"
