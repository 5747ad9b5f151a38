// MakeHomePage for 13 and for 100 sites whose pictures are already prepared
// at the thumbnail size (as the site list loader leaves them).

#include "bench.h"

#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

namespace {

class QuietView : public BrowserView {
public:
    void loadURL(const QString &) override {}
    void loadFile(const QString &) override {}
    void refresh() override {}
    int viewWidth() const override { return 1280; }
    QString pageTitle() const override { return QString(); }
};

void measure(int sites)
{
    modDoLivery::doLivery();
    modPrefsStore::setDBPaths();
    modPrefsStore::createDatabase();
    modLanguages::setMessages();
    const QString folder = modUsefulFunctions::getProgramFolder();

    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QList<WebsitePtr> saved = modPebblenook::aClsWebsites;
    modPebblenook::aClsWebsites.clear();
    for (int i = 0; i < sites; ++i) {
        auto record = std::make_shared<clsWebsite>();
        record->Name = QStringLiteral("Site number %1").arg(i);
        record->URL = QStringLiteral("http://www.site%1.example/games/").arg(i);
        record->ScreenshotLocalFileName = QStringLiteral("%1.jpg").arg(i);
        picture.save(folder + QLatin1Char('/') + record->ScreenshotLocalFileName, "JPG");
        modPebblenook::aClsWebsites.append(record);
    }

    QuietView view;
    modPebblenook::MakeHomePage(view); // the first build writes the background picture
    std::vector<double> samples;
    for (int run = 0; run < 30; ++run) {
        QElapsedTimer timer;
        timer.start();
        modPebblenook::MakeHomePage(view);
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    bench::report(QStringLiteral("MakeHomePage %1 sites (median)").arg(sites), bench::median(samples),
                  QStringLiteral("ms"));
    modPebblenook::aClsWebsites = saved;
}

} // namespace

PN_BENCH("MakeHomePage 13 sites")
{
    measure(13);
}

PN_BENCH("MakeHomePage 100 sites")
{
    measure(100);
}
