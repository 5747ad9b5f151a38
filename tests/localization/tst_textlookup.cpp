// Text lookup by key: language lines, built-in defaults, placeholders, tidying.

#include "core/modLivery.h"
#include "core/seams.h"
#include "localization/ProgramMessages.h"
#include "localization/modLanguages.h"

#include <QtTest>

using namespace modLanguages;

class TextLookupTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        seams::resetToDefaults();
        setMessages();
        aLangData.clear();
        modLivery::lvProgName = QStringLiteral("Pebblenook");
        modLivery::lvCompany = QStringLiteral("Larkhaw Technologies");
        modLivery::lvWebsiteCaption = QStringLiteral("Visit Larkhaw Online");
        modLivery::lvWebsiteURL = QStringLiteral("https://larkhaw.example/");
    }

    void getCaption_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("small-letter key finds capital tag")
            << QStringList{"<MSG_GREETING>Hello there</MSG_GREETING>"} << "msg_greeting" << "Hello there";
        QTest::newRow("indented line is found")
            << QStringList{" \t <MSG_GREETING>hello</MSG_GREETING>"} << "MSG_GREETING" << "Hello";
        QTest::newRow("first line decides even when empty: default")
            << QStringList{"<MSG_USER></MSG_USER>", "<MSG_USER>Benutzer</MSG_USER>"} << "MSG_USER" << "User";
        QTest::newRow("earlier line wins")
            << QStringList{"<MSG_USER>Benutzer</MSG_USER>", "<MSG_USER>Usuario</MSG_USER>"} << "MSG_USER"
            << "Benutzer";
        QTest::newRow("tag with an attribute does not match")
            << QStringList{"<MSG_USER lang=\"de\">Benutzer</MSG_USER>"} << "MSG_USER" << "User";
        QTest::newRow("one-letter key without indentation is passed over")
            << QStringList{"<A>alpha</A>"} << "A" << "";
        QTest::newRow("one-letter key indented is found")
            << QStringList{"  <A>alpha</A>"} << "A" << "Alpha";
        QTest::newRow("markup survives")
            << QStringList{"<MSG_GREETING><b>bold</b> text</MSG_GREETING>"} << "MSG_GREETING"
            << "<b>bold</b> text";
        QTest::newRow("text holding > runs to its own closing tag")
            << QStringList{"<MSG_GREETING>a > b </x></MSG_GREETING> tail"} << "MSG_GREETING" << "A > b </x>";
        QTest::newRow("trimmed, first letter in capitals")
            << QStringList{"<MSG_GREETING>  two words \t</MSG_GREETING>"} << "MSG_GREETING" << "Two words";
        QTest::newRow("blanks only give the empty text, not the default")
            << QStringList{"<MSG_USER>   </MSG_USER>"} << "MSG_USER" << "";
        QTest::newRow("second entry on a line is never found")
            << QStringList{"<MSG_ONE>one</MSG_ONE><MSG_TWO>two</MSG_TWO>"} << "MSG_TWO" << "";
        QTest::newRow("line without closing tag falls back to the default")
            << QStringList{"<MSG_USER>Benutzer"} << "MSG_USER" << "User";
        QTest::newRow("empty and unrelated lines are skipped")
            << QStringList{"", "just text", "<>", "<MSG_USER>Benutzer</MSG_USER>"} << "MSG_USER" << "Benutzer";
        QTest::newRow("unknown key")
            << QStringList{"<MSG_USER>Benutzer</MSG_USER>"} << "MSG_NOSUCHKEY" << "";
        QTest::newRow("only the first placeholder of a kind is replaced")
            << QStringList{"<MSG_GREETING>[ProgramName] and [ProgramName]</MSG_GREETING>"} << "MSG_GREETING"
            << "Pebblenook and [ProgramName]";
        QTest::newRow("placeholder in small letters")
            << QStringList{"<MSG_GREETING>welcome to [programname]</MSG_GREETING>"} << "MSG_GREETING"
            << "Welcome to Pebblenook";
        QTest::newRow("all four placeholders")
            << QStringList{"<MSG_GREETING>[CompanyName]: [Website] [WebsiteURL] [ProgramName]</MSG_GREETING>"}
            << "MSG_GREETING" << "Larkhaw Technologies: Visit Larkhaw Online https://larkhaw.example/ Pebblenook";
        QTest::newRow("non-ASCII first letter")
            << QStringList{"<MSG_GREETING>übung</MSG_GREETING>"} << "MSG_GREETING" << "Übung";
        QTest::newRow("default of the program list")
            << QStringList{} << "msg_rule05" << "Not in Allowed List";
    }

    void getCaption()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        aLangData = lines;
        QCOMPARE(modLanguages::getCaption(key), expected);
    }

    void emptyBrandingValueRemovesItsPlaceholder()
    {
        modLivery::lvWebsiteCaption.clear();
        aLangData = {"<MSG_GREETING>[Website] now</MSG_GREETING>"};
        QCOMPARE(modLanguages::getCaption("MSG_GREETING"), QString("Now"));
    }

    void builtInDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rule 5") << "MSG_RULE05" << "Not in Allowed List";
        QTest::newRow("first of two MSG_OPEN") << "msg_open" << "Open";
        QTest::newRow("general list wins duplicates") << "MSG_DEFAULTUSER" << "Default";
        QTest::newRow("cancel") << "MSG_CANCEL" << "Cancel";
        QTest::newRow("minutes") << "MSG_MINUTES" << "Minutes";
        QTest::newRow("typo kept") << "MSG_CLOSED" << "Kide Mode window closed";
        QTest::newRow("two blanks kept")
            << "MSG_TOLLGATE04" << "Unable to create a preferences database.  Your preferences will not be saved.";
        QTest::newRow("apostrophe") << "MSG_TIMEUP" << "Time's Up!";
        QTest::newRow("window key") << "FRMSCREENSHOT_CAPTION" << "Please wait while the page loads";
        QTest::newRow("unknown") << "MSG_NOSUCHKEY" << "";
    }

    void builtInDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        aLangData = {"<MSG_RULE05>Nicht erlaubt</MSG_RULE05>"};
        QCOMPARE(getMessage(key), expected); // the loaded language is never consulted
    }

    void messageTableShape()
    {
        QCOMPARE(aMessages.size(), 102);
        QVERIFY(aMessages.last().isEmpty());
        QCOMPARE(aMessages.first(), QString("MSG_TOLLGATE04|Unable to create a preferences database.  "
                                            "Your preferences will not be saved."));
        QVERIFY(modProgramSpecific::setMessagesLocal().endsWith(u'\n'));
        QCOMPARE(modProgramSpecific::setMessagesLocal().count(u'\n'), 52);

        aMessages.clear();
        QCOMPARE(getMessage("MSG_RULE05"), QString());
        QCOMPARE(modLanguages::getCaption("MSG_RULE05"), QString());
    }

    // The program list holds its original records first, in their order;
    // every key the program added later comes after the last of them.
    void programListKeepsItsOriginalRecordsFirst()
    {
        const QStringList original = {
            "FRMSCREENSHOT_CAPTION", "MSG_SCREENNOW", "MSG_TRUE", "MSG_FALSE", "MSG_TIMEUP",
            "MSG_RULE01", "MSG_RULE02", "MSG_RULE03", "MSG_RULE04", "MSG_RULE05", "MSG_RULE06",
            "MSG_SETTINGS01", "MSG_SETTINGS02", "MSG_SETTINGS03", "MSG_SETTINGS04", "MSG_SETTINGS05",
            "MSG_SETTINGS06", "MSG_SETTINGS07", "MSG_SETTINGS08",
            "MSG_ACCEPTED", "MSG_REJECTED", "MSG_REASON", "MSG_SELECT", "MSG_IMAGE", "MSG_FILES", "MSG_OPEN",
            "MSG_CANCEL",
            "MSG_PICERROR", "MSG_LOGERROR", "MSG_URLERROR", "MSG_PASSERROR", "MSG_DELETEDLOG", "MSG_DEFAULTUSER",
            "MSG_DEFAULTUSER2", "MSG_DEFAULTUSER3", "MSG_USER", "MSG_PREFS", "MSG_SITES",
            "MSG_TIMEOUT", "MSG_TOTAL", "MSG_MINUTES", "MSG_CLOSED", "MSG_OPEN", "MSG_STARTED", "MSG_DELETEALL"};
        QStringList keys;
        for (const QString &line : modProgramSpecific::setMessagesLocal().split(u'\n', Qt::SkipEmptyParts))
            keys << line.mid(1, line.indexOf(u'>') - 1);
        QCOMPARE(keys.mid(0, original.size()), original);
        for (const QString &added : keys.mid(original.size()))
            QVERIFY2(!original.contains(added), qPrintable(added));
        QVERIFY(keys.indexOf(QStringLiteral("MSG_PASSDIFFER")) >= original.size());
    }

    void messageBox_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << QStringList{} << "TOLLGATE04"
                                 << "Unable to create a preferences database.  Your preferences will not be saved.";
        QTest::newRow("translated") << QStringList{"<MSG_PASSERROR>falsches passwort</MSG_PASSERROR>"}
                                    << "PASSERROR" << "Falsches passwort";
        QTest::newRow("unknown") << QStringList{} << "NOSUCHMESSAGE" << "Message not found";
    }

    void messageBox()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        aLangData = lines;
        QStringList boxes;
        seams::services().messageBox = [&](const QString &text) { boxes << text; };
        myMsgBox(name);
        QCOMPARE(boxes, QStringList{shown});
    }

    void messageBoxShowsStoredDefaultWhenLookupEndsEmpty()
    {
        aMessages.prepend(QStringLiteral("MSG_BRANDONLY|[Website]"));
        modLivery::lvWebsiteCaption.clear();
        QStringList boxes;
        seams::services().messageBox = [&](const QString &text) { boxes << text; };
        myMsgBox("BRANDONLY");
        QCOMPARE(boxes, QStringList{"[Website]"});
    }
};

QTEST_GUILESS_MAIN(TextLookupTest)
#include "tst_textlookup.moc"
