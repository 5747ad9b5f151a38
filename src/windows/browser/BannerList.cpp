#include "windows/browser/modBanner.h"

#include "core/HttpFetch.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"

#include <QRandomGenerator>
#include <algorithm>
#include <optional>

namespace modBanner {

QList<std::shared_ptr<clsBanner>> bannerArray;
qint32 bannerIndex = 0;
bool bannerShuffle = false;
bool bannerRotate = false;
qint32 bannerRotateSeconds = 0;
qint32 iTimBanner = 0;
qint32 iOrigTop = 0;
qint32 iOrigLeft = 0;

namespace {

struct Pair {
    QString key;
    std::optional<QString> value; // none when the pair holds no "="
};

Pair splitPair(const QString &pair)
{
    const QStringList pieces = pair.split(QLatin1Char('='));
    if (pieces.size() < 2)
        return {pieces.value(0), std::nullopt};
    return {pieces.at(0), pieces.at(1)};
}

bool isTrue(const QString &value)
{
    return value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

void readSetting(const Pair &pair)
{
    if (!pair.value)
        return; // a key without a value changes nothing
    const QString key = pair.key.trimmed().toLower();
    const QString &value = *pair.value;
    if (key == QLatin1String("shuffle")) {
        bannerShuffle = isTrue(value);
    } else if (key == QLatin1String("rotate")) {
        bannerRotate = isTrue(value);
    } else if (key == QLatin1String("rotateseconds")) {
        bannerRotateSeconds = modUsefulFunctions::cInt(value);
    } else if (key == QLatin1String("count")) {
        bannerArray.resize(qMax(0, modUsefulFunctions::cInt(value)));
    }
}

void readBannerField(clsBanner &banner, const Pair &pair)
{
    if (!pair.value)
        return;
    const QString key = pair.key.toLower();
    const QString &value = *pair.value;
    if (key == QLatin1String("imageurl"))
        banner.ImageURL = value;
    else if (key == QLatin1String("linkurl"))
        banner.LinkURL = value;
    else if (key == QLatin1String("height"))
        banner.Height = modUsefulFunctions::cInt(value);
    else if (key == QLatin1String("width"))
        banner.Width = modUsefulFunctions::cInt(value);
    else if (key == QLatin1String("valign"))
        banner.vAlign = value;
    else if (key == QLatin1String("halign"))
        banner.hAlign = value;
}

} // namespace

bool parseBannerList(QString text)
{
    bannerArray.clear();
    bannerIndex = 0;
    bannerShuffle = false;
    bannerRotate = false;
    bannerRotateSeconds = 0;

    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    if (!text.contains(QLatin1Char('|'))) {
        modLivery::lvBanner = false;
    } else {
        const QStringList records = text.split(QLatin1Char('|'));
        for (int position = 0; position < records.size(); ++position) {
            const QString &record = records.at(position);
            if (!record.contains(QLatin1Char(',')))
                continue;
            const QStringList pairs = record.split(QLatin1Char(','));
            if (position == 0) {
                for (const QString &pair : pairs)
                    readSetting(splitPair(pair));
                continue;
            }
            auto banner = std::make_shared<clsBanner>();
            for (const QString &pair : pairs)
                readBannerField(*banner, splitPair(pair));
            if (bannerIndex >= bannerArray.size())
                bannerArray.resize(bannerIndex + 1);
            bannerArray[bannerIndex] = banner;
            ++bannerIndex;
        }
    }
    if (bannerShuffle)
        std::shuffle(bannerArray.begin(), bannerArray.end(), *QRandomGenerator::global());
    return modLivery::lvBanner;
}

bool getBannerData()
{
    if (modLivery::lvBannerURL.isEmpty())
        return false;
    return parseBannerList(modUsefulFunctions::getURLSource(modLivery::lvBannerURL, {}, 0, 30,
                                                            modUsefulFunctions::kListFetchLimit));
}

} // namespace modBanner
