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

// The most banners a list keeps; later ones are passed over.
constexpr int kMaxBanners = 1000;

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

// `banners`: how many banners the list holds (at most kMaxBanners); a count
// never makes the list longer than that.
void readSetting(const Pair &pair, qsizetype banners)
{
    if (!pair.value)
        return; // a key without a value changes nothing
    const QString key = modUsefulFunctions::lcase(pair.key.trimmed());
    const QString &value = *pair.value;
    if (key == QLatin1String("shuffle")) {
        bannerShuffle = isTrue(value);
    } else if (key == QLatin1String("rotate")) {
        bannerRotate = isTrue(value);
    } else if (key == QLatin1String("rotateseconds")) {
        bannerRotateSeconds = modUsefulFunctions::cInt(value);
    } else if (key == QLatin1String("count")) {
        bannerArray.resize(qBound(0, modUsefulFunctions::cInt(value), int(banners)));
    }
}

void readBannerField(clsBanner &banner, const Pair &pair)
{
    if (!pair.value)
        return;
    const QString key = modUsefulFunctions::lcase(pair.key);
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

// A record that makes a banner: one after the settings, with pairs.
bool isBannerRecord(const QStringList &records, qsizetype position)
{
    return position > 0 && records.at(position).contains(QLatin1Char(','));
}

// Whether the records read as a banner list: a banner among them names its
// picture. An error page that happens to hold "|" and "," names none.
bool namesAPicture(const QStringList &records)
{
    for (qsizetype position = 1; position < records.size(); ++position) {
        if (!isBannerRecord(records, position))
            continue;
        for (const QString &pair : records.at(position).split(QLatin1Char(','))) {
            const Pair read = splitPair(pair);
            if (read.value && !read.value->isEmpty() && read.key.compare(QLatin1String("imageurl"), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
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
    const QStringList records = text.split(QLatin1Char('|'));
    if (records.size() < 2 || !namesAPicture(records)) {
        if (records.size() >= 2)
            qWarning("The banner list is not in the banner list's format; no banner is shown.");
        modLivery::lvBanner = false;
    } else {
        qsizetype banners = 0;
        for (qsizetype position = 1; position < records.size() && banners < kMaxBanners; ++position)
            banners += isBannerRecord(records, position) ? 1 : 0;
        for (int position = 0; position < records.size() && bannerIndex < kMaxBanners; ++position) {
            const QString &record = records.at(position);
            if (!record.contains(QLatin1Char(',')))
                continue;
            const QStringList pairs = record.split(QLatin1Char(','));
            if (position == 0) {
                for (const QString &pair : pairs)
                    readSetting(splitPair(pair), banners);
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
