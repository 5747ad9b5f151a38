#include "platform/WebViewRendering.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>

namespace webViewRendering {

namespace {

// The name of the display's OpenGL renderer, "" when there is no OpenGL. The
// web engine has Qt make an OpenGL context as the application starts, to share
// with its views: asking it costs no new context.
QString openGLRenderer()
{
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    QOpenGLContext own;
    if (!context || !context->isValid()) {
        if (!own.create())
            return QString();
        context = &own;
    }
    QOpenGLContext *before = QOpenGLContext::currentContext();
    QSurface *beforeSurface = before ? before->surface() : nullptr;
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return QString();
    const auto *name = context->functions()->glGetString(GL_RENDERER);
    const QString renderer = name ? QString::fromLatin1(reinterpret_cast<const char *>(name)) : QString();
    context->doneCurrent();
    if (before && beforeSurface)
        before->makeCurrent(beforeSurface);
    return renderer;
}

// Whether an OpenGL renderer, by the name it gives, draws with the processor:
// Mesa's software rasterizers and Google's.
bool drawsWithTheProcessor(const QString &renderer)
{
    static const QStringList software = {QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
                                         QStringLiteral("swrast"), QStringLiteral("Software Rasterizer"),
                                         QStringLiteral("SwiftShader")};
    for (const QString &name : software) {
        if (renderer.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

void chooseForTheDisplay()
{
    static bool chosen = false;
    if (chosen || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    chosen = true;
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return;
    if (drawsWithTheProcessor(openGLRenderer()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace webViewRendering
