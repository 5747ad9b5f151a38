// A first launch on a real X display, clicked through as a parent would: the
// agreement, the chooser, the splash, then the main window, whose close ends
// the program. Screenshots of the three first windows go to "screenshots" in
// the working folder and are checked to show their pictures and texts.

#include "StartupRoad.h"
#include "support/WebEngineTestMain.h"

#include "core/BundlePictures.h"
#include "platform/widgetSeams.h"
#include "windows/startup/App.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTimer>

using namespace pnTest;

namespace {

// The window as it is on screen, saved for a look by eye.
QImage shot(QWidget *window, const QString &name)
{
    QCoreApplication::processEvents();
    QScreen *screen = window->screen();
    const QImage image = screen->grabWindow(window->winId()).toImage();
    QDir().mkpath(QStringLiteral("screenshots"));
    image.save(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
    return image;
}

// How many distinct colours a picture holds (capped): a blank window has one or two.
int colours(const QImage &image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            seen.insert(image.pixel(x, y));
            if (seen.size() > 200)
                return int(seen.size());
        }
    return int(seen.size());
}

} // namespace

class TestFirstLaunch : public QObject {
    Q_OBJECT

private slots:
    void clickedThroughToTheMainWindow()
    {
        TempDataHome home;
        browserWindows::install();
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(App::Event_Open());

        QStringList steps;
        QImage agreementShot, chooserShot, splashShot;
        bool mainShown = false;
        auto later = [](int ms, std::function<void()> step) { QTimer::singleShot(ms, step); };

        later(800, [&] {
            frmAgreement *agreement = frmAgreement::existing();
            agreementShot = shot(agreement, QStringLiteral("agreement"));
            QTest::mouseClick(agreement->chkUser(), Qt::LeftButton, {}, QPoint(8, 10));
            QTest::mouseClick(agreement->cmdNext(), Qt::LeftButton);
            steps << QStringLiteral("agreed");
            later(800, [&] {
                frmLangs *chooser = frmLangs::existing();
                chooserShot = shot(chooser, QStringLiteral("chooser"));
                QTest::mouseClick(chooser->cmdOK(), Qt::LeftButton);
                steps << QStringLiteral("chose");
                later(800, [&] {
                    splashShot = shot(frmSplash::existing(), QStringLiteral("splash"));
                    steps << QStringLiteral("splash");
                    QTimer *poll = new QTimer(qApp);
                    QObject::connect(poll, &QTimer::timeout, [&, poll] {
                        frmMain *main = frmMain::existing();
                        if (!main || !main->isVisible())
                            return;
                        poll->deleteLater();
                        mainShown = !frmSplash::existing()->isVisible();
                        later(1500, [main] {
                            shot(main, QStringLiteral("main"));
                            main->close();
                        });
                    });
                    poll->start(50);
                });
            });
        });
        QTimer::singleShot(30000, [] { QCoreApplication::exit(99); });

        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(steps, (QStringList{"agreed", "chose", "splash"}));
        QVERIFY(mainShown);
        QCOMPARE(setting("UserAgreement2"), QStringLiteral("True"));
        QCOMPARE(setting("ChoseLang"), QStringLiteral("True"));

        // Each first window shows more than a blank face: banner or picture and texts.
        QCOMPARE(agreementShot.size(), QSize(541, 417));
        QCOMPARE(chooserShot.size(), QSize(501, 150));
        QCOMPARE(splashShot.size(), QSize(480, 320));
        QVERIFY(colours(agreementShot) > 50);
        QVERIFY(colours(chooserShot) > 50);
        QVERIFY(colours(splashShot) > 50);
        // The splash shows its picture over the whole window.
        const QImage picture = programsplash().convertToFormat(QImage::Format_RGB32);
        const QImage shown = splashShot.convertToFormat(QImage::Format_RGB32);
        int close = 0;
        for (int y = 10; y < 320; y += 40)
            for (int x = 10; x < 480; x += 40) {
                const QColor a(picture.pixel(x, y)), b(shown.pixel(x, y));
                close += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 30;
            }
        QVERIFY2(close > 80, qPrintable(QString::number(close)));
    }

    // A store holding random bytes, as the program meets it on a desktop: a real
    // message box says where the old file is kept, and once it is closed the
    // first run goes on in a program that keeps running.
    void damagedStoreToldInARealBox()
    {
        resetStartupRoad();
        TempDataHome home;
        QVERIFY(QDir().mkpath(home.programFolder()));
        QByteArray junk(4096, Qt::Uninitialized);
        for (char &c : junk)
            c = char(QRandomGenerator::global()->bounded(256));
        {
            QFile store(home.programFile(QStringLiteral("prefs.rsd")));
            QVERIFY(store.open(QIODevice::WriteOnly));
            store.write(junk);
        }
        seams::installWidgetSeams();
        QString told;
        QTimer *answer = new QTimer(qApp);
        QObject::connect(answer, &QTimer::timeout, [&told, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            told = box->text();
            shot(box, QStringLiteral("damaged-store"));
            answer->deleteLater();
            box->button(QMessageBox::Ok)->click();
        });
        answer->start(200);
        QVERIFY(App::Event_Open());
        seams::resetToDefaults();

        const QStringList kept = QDir(home.programFolder()).entryList({QStringLiteral("prefs.rsd.damaged-*")});
        QCOMPARE(kept.size(), 1);
        QVERIFY2(told.contains(QDir::toNativeSeparators(home.programFile(kept.first()))), qPrintable(told));
        QFile old(home.programFile(kept.first()));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), junk);

        frmAgreement *agreement = frmAgreement::existing();
        QVERIFY(agreement && agreement->isVisible());
        QTimer::singleShot(800, [agreement] {
            QTest::mouseClick(agreement->chkUser(), Qt::LeftButton, {}, QPoint(8, 10));
            QTest::mouseClick(agreement->cmdNext(), Qt::LeftButton);
        });
        QTimer::singleShot(2500, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 99); // still running
        QCOMPARE(setting("UserAgreement2"), QStringLiteral("True"));
        QVERIFY(frmLangs::existing() && frmLangs::existing()->isVisible());
        resetStartupRoad();
    }
};

PN_WEBENGINE_TEST_MAIN(TestFirstLaunch)
#include "tst_firstlaunch.moc"
