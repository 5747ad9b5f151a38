// The web engine starts long after the program's own work on other threads has
// begun (pictures scaled on the thread pool, fetches on libcurl's threads), and
// that work reads the environment. The C library's environment is not safe to
// grow while another thread reads it: the start-up's warm-up prepares it so
// that the engine's start adds no variable to it.

#include "support/WebEngineTestMain.h"
#include "windows/browser/BrowserProfile.h"
#include "windows/startup/StartupWarmUp.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <unistd.h>

namespace {

int environmentSize()
{
    int size = 0;
    for (char **variable = environ; *variable; ++variable)
        ++size;
    return size;
}

} // namespace

class TestEngineStart : public QObject {
    Q_OBJECT

private slots:
    // The first thing this test program does with the engine: its start comes after the warm-up's.
    void engineStartAddsNoVariable()
    {
        startupWarmUp::start();
        const int before = environmentSize();
        {
            QWebEnginePage page(browserProfile::profile());
            QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
            page.setHtml(QStringLiteral("<p>started</p>"));
            QVERIFY(loaded.wait(60000));
        }
        QCOMPARE(environmentSize(), before);
        startupWarmUp::finish();
    }
};

PN_WEBENGINE_TEST_MAIN(TestEngineStart)
#include "tst_enginestart.moc"
