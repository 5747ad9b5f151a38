// The program's windows and the shipped language files agree: every text a
// window lists has a key in the English files, every key of a window in the
// files names a text the window shows, and each shipped language reaches every
// one of those texts.

#include "core/BundleTexts.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/WebEngineTestMain.h"
#include "windows/settings/frmPass.h"
#include "windows/info/frmAbout.h"
#include "windows/info/frmHelp.h"
#include "windows/info/frmLangs.h"
#include "windows/settings/frmProxy.h"
#include "windows/startup/frmAgreement.h"
#include "windows/browser/frmMain.h"
#include "windows/info/frmSplash.h"
#include "windows/translation/FormControls.h"
#include "windows/settings/frmSettings.h"
#include "windows/sites/frmAdd.h"
#include "windows/sites/frmScreenshot.h"
#include "windows/sites/frmSites.h"

#include <QtTest>
#include <QtWidgets>
#include <functional>

using namespace modLanguages;

namespace {

struct WindowCase {
    QString prefix;
    std::function<QWidget *()> open;
    // Keys the files leave out on purpose: the window fills these texts itself.
    QStringList filledByTheWindow;
};

// Add each window here as it is built.
const QList<WindowCase> &windowCases()
{
    static const QList<WindowCase> cases = {
        {"FRMPROXY", [] { return static_cast<QWidget *>(frmProxy::instance()); }, {}},
        // The settings window's title names the current user.
        {"FRMSETTINGS", [] { return static_cast<QWidget *>(frmSettings::instance()); }, {"FRMSETTINGS_CAPTION"}},
        {"FRMPASS", [] { return static_cast<QWidget *>(frmPass::instance()); }, {}},
        // The agreement's title is the program's name.
        {"FRMAGREEMENT", [] { return static_cast<QWidget *>(frmAgreement::instance()); }, {"FRMAGREEMENT_CAPTION"}},
        // The chooser names the program and composes its source line.
        {"FRMLANGS", [] { return static_cast<QWidget *>(frmLangs::instance()); },
         {"FRMLANGS_TXTPROGRAMNAME", "FRMLANGS_LBLSOURCE"}},
        {"FRMHELP", [] { return static_cast<QWidget *>(frmHelp::instance()); }, {}},
        // The about box fills in the name, version, owner and website itself.
        {"FRMABOUT", [] { return static_cast<QWidget *>(frmAbout::instance()); },
         {"FRMABOUT_TXTPROGRAMNAME", "FRMABOUT_TXTVERSION", "FRMABOUT_TXTOWNER", "FRMABOUT_TXTWEBSITE"}},
        // The site list editor's title names the current user.
        {"FRMSITES", [] { return static_cast<QWidget *>(frmSites::instance()); }, {"FRMSITES_CAPTION"}},
        {"FRMADD", [] { return static_cast<QWidget *>(frmAdd::instance()); }, {}},
        {"FRMSCREENSHOT", [] { return static_cast<QWidget *>(frmScreenshot::instance()); }, {}},
    };
    return cases;
}

// key -> text of "<KEY>text</KEY>" lines.
QMap<QString, QString> entries(const QString &lines)
{
    QMap<QString, QString> all;
    static const QRegularExpression entry(QStringLiteral("^\\s*<([A-Za-z0-9_]{3,})>(.*)</\\1>$"));
    for (const QString &line : langFile::splitLines(lines)) {
        const auto match = entry.match(line);
        if (match.hasMatch() && !all.contains(match.captured(1).toUpper()))
            all.insert(match.captured(1).toUpper(), match.captured(2));
    }
    return all;
}

QMap<QString, QString> shipped(const QString &language)
{
    QMap<QString, QString> all;
    for (const QByteArray &file : {Localization(), LocalizationGlobal()}) {
        const auto group = langFile::findGroup(QString::fromUtf8(file), language);
        if (group)
            all.insert(entries(group->items()));
    }
    return all;
}

void closeAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class WindowTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        pnTest::prepareProgram();
        const QString folder = modUsefulFunctions::getProgramFolder();
        QVERIFY(langFile::writeFile(folder + "/Localization.xml", Localization()));
        QVERIFY(langFile::writeFile(folder + "/LocalizationGlobal.xml", LocalizationGlobal()));
        aLangList = ListLangs();
        QVERIFY(aLangList.size() >= 2);
    }

    void cleanup() { closeAll(); }

    void keysAgree_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < windowCases().size(); ++i)
            QTest::newRow(qPrintable(windowCases().at(i).prefix)) << i;
    }

    void keysAgree()
    {
        QFETCH(int, row);
        const WindowCase &c = windowCases().at(row);
        pnTest::SeamRecorder seams;
        QWidget *window = c.open();
        const QMap<QString, QString> listed = entries(getLangXML(window, c.prefix));
        QVERIFY(!listed.isEmpty());

        const QMap<QString, QString> english = shipped("English - English");
        for (const QString &key : listed.keys()) {
            if (!c.filledByTheWindow.contains(key))
                QVERIFY2(english.contains(key), qPrintable("no text in the files for " + key));
        }
        for (const QString &key : english.keys()) {
            if (key.startsWith(c.prefix + u'_'))
                QVERIFY2(listed.contains(key), qPrintable("the window shows no text under " + key));
        }
    }

    // Each language, loaded and put into a freshly opened window, shows its own
    // text for every key of the window.
    void everyLanguageReachesTheWindow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("language");
        for (int i = 0; i < windowCases().size(); ++i)
            for (const QString &language : ListLangs())
                QTest::newRow(qPrintable(windowCases().at(i).prefix + " " + language)) << i << language;
    }

    void everyLanguageReachesTheWindow()
    {
        QFETCH(int, row);
        QFETCH(QString, language);
        const WindowCase &c = windowCases().at(row);
        pnTest::SeamRecorder seams;
        LoadLang(language);
        QWidget *window = c.open();
        translateForm(window, c.prefix);
        const QMap<QString, QString> listed = entries(getLangXML(window, c.prefix));
        const QMap<QString, QString> texts = shipped(language);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (!it.key().startsWith(c.prefix + u'_') || c.filledByTheWindow.contains(it.key()))
                continue;
            QCOMPARE(listed.value(it.key()), getCaption(it.key()).remove(u'&'));
        }
        LoadLang("English - English");
    }

    // A language key under a picture's name leaves the picture as it is: no
    // text takes its place, in any window that holds picture wells or canvases.
    void picturesStayPictures_data()
    {
        QTest::addColumn<QString>("prefix");
        for (const char *prefix : {"FRMAGREEMENT", "FRMABOUT", "FRMLANGS", "FRMSETTINGS", "FRMADD", "FRMSPLASH",
                                   "FRMMAIN"})
            QTest::newRow(prefix) << QString(prefix);
    }

    void picturesStayPictures()
    {
        QFETCH(QString, prefix);
        pnTest::SeamRecorder seams;
        QWidget *window = nullptr;
        for (const WindowCase &c : windowCases())
            if (c.prefix == prefix)
                window = c.open();
        if (prefix == "FRMSPLASH")
            window = frmSplash::instance();
        if (prefix == "FRMMAIN")
            window = frmMain::instance();
        auto *form = dynamic_cast<TranslatableForm *>(window);
        QVERIFY(form);

        struct Shown { QLabel *label; QString key; QString text; qint64 picture; };
        QList<Shown> pictures;
        aLangData.clear();
        for (const FormControl &control : form->formControls()) {
            auto *label = qobject_cast<QLabel *>(control.control.data());
            if (!label || !(control.name.startsWith("img", Qt::CaseInsensitive)
                            || control.name.startsWith("Canvas", Qt::CaseInsensitive)))
                continue;
            const QString key = prefix + u'_' + control.name + (control.index ? QString::number(control.index) : "");
            pictures << Shown{label, key, label->text(), label->pixmap().cacheKey()};
            aLangData << "<" + key + ">words in place of a picture</" + key + ">";
        }
        QVERIFY(!pictures.isEmpty());
        translateForm(window, prefix);
        for (const Shown &shown : pictures) {
            QVERIFY2(shown.label->text() == shown.text, qPrintable(shown.key));
            QCOMPARE(shown.label->pixmap().cacheKey(), shown.picture);
        }
        LoadLang("English - English");
        if (prefix == "FRMMAIN")
            delete window;
    }
};

PN_WEBENGINE_TEST_MAIN(WindowTextsTest)
#include "tst_windowtexts.moc"
