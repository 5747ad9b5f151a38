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

// The web engine puts a variable of its own into the environment as it starts
// (for the system's OpenGL drivers), on the user-interface thread, once the
// first window with a web view opens: by then pictures are scaled on the
// thread pool and fetches run on libcurl's threads, and the libraries they
// call read the environment. The C library's environment is not safe to grow
// while another thread reads it, so the variable is there before any of that
// work starts, and the engine's setting only replaces its value.
void prepareEnvironmentForTheEngine()
{
    static const char engineVariable[] = "force_s3tc_enable";
    if (!qEnvironmentVariableIsSet(engineVariable))
        qputenv(engineVariable, QByteArrayLiteral("true"));
}

} // namespace

void start()
{
    static bool started = false;
    if (started || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    started = true;
    prepareEnvironmentForTheEngine();
    work() = QtConcurrent::run(warmUp);
}

void finish()
{
    work().waitForFinished();
}

} // namespace startupWarmUp
