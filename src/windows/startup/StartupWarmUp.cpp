#include "windows/startup/StartupWarmUp.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFuture>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSqlDatabase>
#include <QtConcurrent/QtConcurrentRun>

namespace startupWarmUp {

namespace {

QFuture<void> &work()
{
    static QFuture<void> future;
    return future;
}

void warmUp()
{
    // The store opens first thing; its driver comes first.
    const QString connection = QStringLiteral("pebblenook-warm-up");
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    QSqlDatabase::removeDatabase(connection);

    // A picture read by format name: Qt asks every format plugin whether it
    // reads it, which loads them all.
    QByteArray png;
    QBuffer written(&png);
    written.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_ARGB32).save(&written, "PNG");
    QBuffer read(&png);
    read.open(QIODevice::ReadOnly);
    QImageReader(&read, "png").read();

    QFontDatabase::families();
    QFontMetrics(QGuiApplication::font()).height();
}

} // namespace

void start()
{
    static bool started = false;
    if (started || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    started = true;
    work() = QtConcurrent::run(warmUp);
}

void finish()
{
    work().waitForFinished();
}

} // namespace startupWarmUp
