// Reading and writing the stored site list text.

#include "core/modDefaults.h"
#include "core/modPrefsStore.h"
#include "filter/SiteListText.h"

#include "support/ProgramData.h"
#include "support/TempDataHome.h"

#include <QtTest>
#include <optional>

using namespace modPebblenook;

namespace {

// name|url|flags as seven letters T/F for the five rule fields and pop-ups|picture
QString describe(const SiteListRecord &r)
{
    auto tf = [](bool b) { return b ? u'T' : u'F'; };
    return r.name + u'|' + r.url + u'|' + tf(r.allowPageChange) + tf(r.allowPreDirs) + tf(r.allowParallel)
        + tf(r.allowSubDirs) + tf(r.allowSubDomains) + u'|' + r.pictureRef + u'|' + tf(r.allowPopups);
}

} // namespace

class TestSiteListText : public QObject {
    Q_OBJECT

    std::optional<pnTest::TempDataHome> home;

private slots:
    void initTestCase()
    {
        home.emplace();
        pnTest::prepareProgram();
        // Gives the append test a built-in list to fall back on when the user has none stored.
        modDefaults::strDefaultWebsites = builtInSiteListText();
    }

    void readsRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");

        QTest::newRow("None") << "None" << QStringList{};
        QTest::newRow("none, any case") << "nOnE" << QStringList{};
        // A record counts only when its *^* terminator follows, so text without one yields no
        // records.
        QTest::newRow("no terminator") << "A|http://a.example/|True|True|True|True|True|Local,Disney|True"
                                       << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        // With the ninth field absent, pop-ups read as allowed.
        QTest::newRow("eight fields") << "A|http://a.example/|True|False|False|False|False|Local,Disney*^*"
                                      << QStringList{"A|http://a.example/|TFFFF|Local,Disney|T"};
        QTest::newRow("nine fields") << "A|http://a.example/|False|True|False|False|False|saved,/p/a.png|False*^*"
                                     << QStringList{"A|http://a.example/|FTFFF|saved,/p/a.png|F"};
        QTest::newRow("ten fields (editor)")
            << "A|http://a.example/|False|False|True|False|False|x|False|*^*"
            << QStringList{"A|http://a.example/|FFTFF|x|F"};
        // TRUE, tRuE, 1 and -1 read as true, while " True" with a leading blank and "yes" read as
        // false.
        QTest::newRow("flag texts") << "A|u|TRUE|1|-1| True|yes|p|tRuE*^*"
                                    << QStringList{"A|u|TTTFF|p|T"};
        QTest::newRow("second lacks its terminator")
            << "A|u|True|True|True|True|True|p|True*^*B|v|True|True|True|True|True|p|True"
            << QStringList{"A|u|TTTTT|p|T"};
        // Fields are split on every '|', so Jerry becomes the address and each later field shifts
        // one place: the picture reads True and pop-ups, read from Local,Disney, come out false.
        QTest::newRow("pipe inside a name")
            << "Tom|Jerry|http://t.example/|True|False|True|False|True|Local,Disney|True*^*"
            << QStringList{"Tom|Jerry|FTFTF|True|F"};
        // An empty piece between two terminators is skipped; missing fields give false flags, an
        // empty picture and allowed pop-ups.
        QTest::newRow("short and garbage records")
            << "A|u*^**^*garbage*^*B|v|True*^*"
            << QStringList{"A|u|FFFFF||T", "garbage||FFFFF||T", "B|v|TFFFF||T"};
    }

    void readsRecords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        QStringList got;
        for (const SiteListRecord &r : parseSiteList(text))
            got << describe(r);
        QCOMPARE(got, records);
    }

    void builtInList()
    {
        const QString text = builtInSiteListText();
        QVERIFY(text.endsWith(QStringLiteral("*^*")));
        const QList<SiteListRecord> sites = parseSiteList(text);
        QStringList names, pictures;
        for (const SiteListRecord &r : sites) {
            names << r.name;
            pictures << r.pictureRef;
            // Built-in records carry nine fields, allow every rule and allow no pop-ups.
            QCOMPARE(r.fieldCount, 9);
            QVERIFY(r.allowPageChange && r.allowPreDirs && r.allowParallel && r.allowSubDirs && r.allowSubDomains);
            QVERIFY(!r.allowPopups);
            QVERIFY(r.url.startsWith(QStringLiteral("http")));
        }
        QCOMPARE(names, (QStringList{"Cartoon Network", "Crayola", "Disney", "FunBrain", "KidMango", "Kidz Vidz",
                                     "Leading to Reading", "Nickelodeon", "PBSKids", "Poptropica", "SesameStreet",
                                     "Starfall", "ZuiTube"}));
        // Indexes 3, 6 and 11 are FunBrain, Leading to Reading and Starfall; each picture
        // reference is Local followed by the name without blanks.
        QCOMPARE(pictures.at(3), QStringLiteral("Local,FunBrain"));
        QCOMPARE(pictures.at(6), QStringLiteral("Local,LeadingtoReading"));
        QCOMPARE(pictures.at(11), QStringLiteral("Local,Starfall"));
        // Address shapes: host alone, host and "/", a page four segments deep.
        QCOMPARE(sites.at(0).url.count(u'/'), 2);
        QCOMPARE(sites.at(5).url.count(u'/'), 3);
        QVERIFY(sites.at(5).url.endsWith(u'/'));
        QCOMPARE(sites.at(6).url.count(u'/'), 6);
    }

    void writerAndReaderAgree()
    {
        QList<SiteListRecord> records = parseSiteList(builtInSiteListText());
        records[1].allowPopups = true;
        records[2].allowSubDomains = false;
        const QString text = siteListText(records);
        // The writer ends every record with an empty tenth field, the editor's form, and the
        // reader takes that form back unchanged.
        QVERIFY(text.endsWith(QStringLiteral("|*^*")));
        const QList<SiteListRecord> again = parseSiteList(text);
        QCOMPARE(again.size(), records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            QCOMPARE(describe(again.at(i)), describe(records.at(i)));
        // An empty list is written as None, which reads back as no records.
        QCOMPARE(siteListText({}), QStringLiteral("None"));
    }

    void appendsToTheStoredList()
    {
        modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Ann"));
        // No list stored: the built-in list and then the new record.
        const SiteListRecord added = siteFromAddWebsiteArguments(
            QStringLiteral("Zoo"), QStringLiteral("http://zoo.example/"), QStringLiteral("/data/Zoo.png"),
            true, false, true, false, true, false);
        // currUser is Ann, so the list is stored under AnnSiteList: the 13 built-in records plus
        // the new one.
        appendToStoredSiteList(added);
        QList<SiteListRecord> stored = parseSiteList(
            modPrefsStore::getPrefsData(QStringLiteral("AnnSiteList")));
        QCOMPARE(stored.size(), 14);
        // Add-website order (page change, pre dirs, sub dirs, sub domains, parallel, pop-ups)
        // lands in the list's field order.
        QCOMPARE(describe(stored.last()), QStringLiteral("Zoo|http://zoo.example/|TFTTF|saved,/data/Zoo.png|F"));

        // Any letter case of None counts as an empty stored list, so appending leaves just the new
        // record, written in nine fields with True/False words and the picture prefixed by
        // "saved,".
        storeSiteList(QStringLiteral("NONE"));
        appendToStoredSiteList(added);
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("AnnSiteList")),
                 QStringLiteral("Zoo|http://zoo.example/|True|False|True|True|False|saved,/data/Zoo.png|False*^*"));
        // readStoredSiteList returns the current user's stored text as it is.
        QCOMPARE(readStoredSiteList(),
                 modPrefsStore::getPrefsData(QStringLiteral("AnnSiteList")));
    }

    void refusesSeparatorsInTypedText()
    {
        // '|' separates fields and *^* ends records, so text holding either would split a record
        // when read back, as the pipe-inside-a-name row shows.
        QVERIFY(isStorableSiteText(QStringLiteral("Fun & Games")));
        QVERIFY(!isStorableSiteText(QStringLiteral("Tom|Jerry")));
        QVERIFY(!isStorableSiteText(QStringLiteral("http://x.example/*^*")));
    }
};

QTEST_GUILESS_MAIN(TestSiteListText)
#include "tst_sitelisttext.moc"
