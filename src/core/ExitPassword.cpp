#include "core/ExitPassword.h"

#include "core/Settings.h"
#include "core/seams.h"
#include "localization/ProgramMessages.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace modExitPassword {

namespace {

const QString kTag = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 100000;
// Limit for a stored verifier's count, near the one we write: beyond it the
// value is damaged (a huge count would freeze the program at every check).
constexpr int kMaxIterations = 2 * kIterations;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              password.toCaseFolded().toUtf8(), salt,
                                              iterations, kKeyBytes);
}

QString makeVerifier(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = deriveKey(password, salt, kIterations);
    return QStringList{kTag, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

// Compares two byte strings in a time that depends on their lengths only.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

bool isVerifier(const QString &stored)
{
    return stored.startsWith(kTag + QLatin1Char('$'));
}

bool matchesVerifier(const QString &stored, const QString &entry)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4)
        return false;
    bool numeric = false;
    const int iterations = parts.at(1).toInt(&numeric);
    if (!numeric || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto decode = [](const QString &text) {
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts.at(2));
    const auto key = decode(parts.at(3));
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return false;
    return sameBytes(deriveKey(entry, salt.decoded, iterations), key.decoded);
}

// Wrong tries in a row, and the moment before which no try is checked.
int wrongTries = 0;
QDateTime nextTry;
constexpr qint64 kLongestWaitSeconds = 30;

// The wait after the given number of wrong tries in a row.
qint64 waitAfter(int tries)
{
    if (tries < 2)
        return 0;
    return tries - 2 >= 5 ? kLongestWaitSeconds : std::min<qint64>(qint64(1) << (tries - 2), kLongestWaitSeconds);
}

bool mustWait(const QDateTime &now)
{
    if (!nextTry.isValid())
        return false;
    // A clock set back never makes the wait longer than its longest.
    if (now.secsTo(nextTry) > kLongestWaitSeconds)
        nextTry = now.addSecs(kLongestWaitSeconds);
    return now < nextTry;
}

void forgetWrongTries()
{
    wrongTries = 0;
    nextTry = QDateTime();
}

} // namespace

void setExitPassword(const QString &password)
{
    forgetWrongTries();
    settings::save(settings::Key::txtPassword, password.isEmpty() ? QString() : makeVerifier(password));
}

ExitTry tryExitPassword(const QString &entry)
{
    const QDateTime now = seams::services().now();
    if (mustWait(now))
        return ExitTry::Wait;
    const QString stored = settings::text(settings::Key::txtPassword);
    bool matches = false;
    if (stored.isEmpty()) {
        matches = entry.isEmpty();
    } else if (isVerifier(stored)) {
        matches = matchesVerifier(stored, entry);
    } else {
        // A plain value from an older version: compared as before, then replaced.
        matches = sameBytes(stored.toCaseFolded().toUtf8(), entry.toCaseFolded().toUtf8());
        if (matches)
            setExitPassword(stored);
    }
    if (matches) {
        forgetWrongTries();
        return ExitTry::Accepted;
    }
    ++wrongTries;
    const qint64 wait = waitAfter(wrongTries);
    nextTry = wait > 0 ? now.addSecs(wait) : QDateTime();
    return ExitTry::Refused;
}

QString exitTryMessage(ExitTry result)
{
    switch (result) {
    case ExitTry::Accepted:
        return QString();
    case ExitTry::Refused:
        return modLanguages::getCaption(QStringLiteral("MSG_PASSERROR"));
    case ExitTry::Wait:
        return modLanguages::getCaption(QStringLiteral("MSG_PASSWAIT"));
    }
    return QString();
}

bool checkExitPassword(const QString &entry)
{
    return tryExitPassword(entry) == ExitTry::Accepted;
}

bool isExitPasswordSet()
{
    return !settings::text(settings::Key::txtPassword).isEmpty();
}

} // namespace modExitPassword
