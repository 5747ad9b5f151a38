/*
 * Keeps one process-wide Services set, built from window-free defaults on the first call to
 * services(). Callers change its members in place, and resetToDefaults replaces the whole set;
 * beside it sits an unattended flag.
 */
#include "core/seams.h"

#include <QDesktopServices>
#include <QNetworkInformation>
#include <cstdio>

namespace seams {

namespace {

// Only setUnattended sets it, and nothing here clears it, not even resetToDefaults.
bool nobodyThere = false;

Services defaults()
{
    Services s;
    s.messageBox = &messageToStandardError;
    s.askOkCancel = [](const QString &) { return false; };
    s.beep = [] {};
    s.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    s.now = [] { return QDateTime::currentDateTime(); };
    s.isConnected = [] {
        // The default backend is loaded only while no instance exists, so later calls reuse the
        // same one.
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadDefaultBackend();
        auto *info = QNetworkInformation::instance();
        // Without a backend we cannot tell: assume a connection, fetches fail by themselves.
        return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
    };
    s.chooseFile = [](const FileChoice &) { return QString(); };
    s.chooseColor = [](const QColor &, const QString &) { return std::optional<QColor>(); };
    return s;
}

} // namespace

Services &services()
{
    // Built on the first call; replaced members stay until resetToDefaults assigns a fresh set.
    static Services current = defaults();
    return current;
}

void resetToDefaults()
{
    services() = defaults();
}

void setUnattended()
{
    nobodyThere = true;
}

bool unattended()
{
    return nobodyThere;
}

void messageToStandardError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace seams
