// Conversions, folders and the clock and network flags of modUsefulFunctions.
// The URL helpers are in UrlHelpers.cpp, the picture helpers in PictureHelpers.cpp.

#include "core/modUsefulFunctions.h"

#include "core/modLivery.h"
#include "core/seams.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <charconv>
#include <cmath>
#include <limits>

namespace modUsefulFunctions {

QDateTime Now()
{
    // A clock left empty by whoever replaced the services reads the system's.
    const auto &clock = seams::services().now;
    return clock ? clock() : QDateTime::currentDateTime();
}

int cInt(const QString &text)
{
    // The number the text begins with: blanks, a sign, digits, a fraction and an exponent;
    // whatever follows is ignored. The fraction is dropped; beyond 32 bits it saturates.
    const QString s = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digitsFrom = [&](qsizetype at) {
        qsizetype j = at;
        while (j < n && s.at(j).isDigit() && s.at(j).unicode() < 128)
            ++j;
        return j;
    };
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype intEnd = digitsFrom(i);
    qsizetype end = intEnd;
    bool any = intEnd > i;
    if (end < n && s.at(end) == QLatin1Char('.')) {
        const qsizetype fracEnd = digitsFrom(end + 1);
        if (fracEnd > end + 1 || any) {
            any = any || fracEnd > end + 1;
            end = fracEnd;
        }
    }
    if (!any)
        return 0;
    if (end < n && (s.at(end) == QLatin1Char('e') || s.at(end) == QLatin1Char('E'))) {
        qsizetype e = end + 1;
        if (e < n && (s.at(e) == QLatin1Char('+') || s.at(e) == QLatin1Char('-')))
            ++e;
        const qsizetype expEnd = digitsFrom(e);
        if (expEnd > e)
            end = expEnd;
    }
    // The text up to end is plain ASCII by now; read it without the locale's decimal mark.
    QByteArray number = s.left(end).toLatin1();
    if (number.startsWith('+'))
        number.remove(0, 1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    Q_UNUSED(ptr);
    if (ec == std::errc::result_out_of_range) {
        // Too small a magnitude reads as 0, too large as the largest number of its sign.
        if (number.contains("e-") || number.contains("E-"))
            return 0;
        return number.startsWith('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    value = std::trunc(value);
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

bool cBool(const QString &text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text == QLatin1String("1") || text == QLatin1String("-1");
}

QString lcase(const QString &text)
{
    // One letter grows when lower-cased: capital I with a dot (U+0130) becomes
    // "i" and a combining dot. QString::toLower makes room for each one by
    // moving the rest of the text, which takes quadratic time on long runs of
    // it, so the text is lowered piece by piece around that letter.
    constexpr QChar dottedCapitalI(0x130);
    qsizetype at = text.indexOf(dottedCapitalI);
    if (at < 0)
        return text.toLower();
    QString lower;
    lower.reserve(text.size() + text.count(dottedCapitalI));
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(dottedCapitalI, from)) {
        if (at > from)
            lower += text.mid(from, at - from).toLower();
        lower += u'i';
        lower += QChar(0x307);
        from = at + 1;
    }
    lower += text.mid(from).toLower();
    return lower;
}

void AdjustButtons(QWidget *)
{
    // A hook every window calls as it opens; this program adjusts nothing.
}

QString getApplicationData()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString getPreferences()
{
    return getApplicationData();
}

QString getProgramFolder()
{
    const QString base = getApplicationData();
    if (base.isEmpty() || modLivery::lvProgName.isEmpty())
        return QString();
    const QString folder = base + QLatin1Char('/') + modLivery::lvProgName;
    if (!QFileInfo::exists(folder)) {
        // The folder holds the settings (and possibly a proxy password): owner only.
        QDir().mkpath(base);
        QDir(base).mkdir(modLivery::lvProgName, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner);
    }
    return folder;
}

QString programFile(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    const QString folder = getProgramFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

bool isConnected()
{
    return seams::services().isConnected();
}

} // namespace modUsefulFunctions
