#pragma once
// URL helpers and general utilities. The HTTP fetch helpers live in HttpFetch.h.

#include <QDateTime>
#include <QImage>
#include <QByteArray>
#include <QString>

class QWidget;

namespace modUsefulFunctions {

// URL helpers
QString getURLBase(const QString &url);
QString getURLDomain(const QString &url);
QString getURLSubDomain(const QString &url);
QString getURLDirectory(const QString &url);
QString getURLFile(const QString &url);
QString getURLExtension(const QString &url);

// General utilities
QDateTime Now();
int cInt(const QString &text);
bool cBool(const QString &text);
QString lcase(const QString &text);
void AdjustButtons(QWidget *window);
QString getApplicationData();  // per-user application data folder
QString getPreferences();      // the same folder
QString getProgramFolder();    // program data folder, created when missing
bool isConnected();
QImage resizeImage(const QImage &picture, int width, int height, bool keepRatio, int maxWidth, int maxHeight);
QImage StringToPicture(const QByteArray &data, const QString &fileName);

} // namespace modUsefulFunctions
