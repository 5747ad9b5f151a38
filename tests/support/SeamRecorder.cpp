#include "SeamRecorder.h"

#include <QDesktopServices>

namespace pnTest {

namespace {
const char *const desktopSchemes[] = {"http", "https", "file", "mailto"};
}

SeamRecorder::SeamRecorder()
    : m_previous(seams::services())
{
    seams::Services &s = seams::services();
    s.messageBox = [this](const QString &text) {
        messages.append(text);
        if (m_messageHandler)
            m_messageHandler(text);
    };
    s.askOkCancel = [this](const QString &text) {
        questions.append(text);
        if (m_questionHandler)
            return m_questionHandler(text);
        return m_answers.isEmpty() ? m_defaultAnswer : m_answers.dequeue();
    };
    s.beep = [this] { ++beeps; };
    s.openUrl = [this](const QUrl &url) {
        openedUrls.append(url);
        return m_openUrlResult;
    };
    s.now = [this] { return now(); };
    s.isConnected = [this] { return m_connected; };
    s.chooseFile = [this](const seams::FileChoice &choice) {
        fileChoices.append(choice);
        return m_files.isEmpty() ? QString() : m_files.dequeue();
    };
    s.chooseColor = [this](const QColor &initial, const QString &title) {
        colourRequests.append({initial, title});
        return m_colours.isEmpty() ? std::optional<QColor>() : m_colours.dequeue();
    };
    for (const char *scheme : desktopSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "recordDesktopUrl");
}

SeamRecorder::~SeamRecorder()
{
    for (const char *scheme : desktopSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    seams::services() = m_previous;
}

void SeamRecorder::advance(qint64 seconds)
{
    m_now = now().addSecs(seconds);
}

QDateTime SeamRecorder::now() const
{
    return m_now ? *m_now : QDateTime::currentDateTime();
}

void SeamRecorder::clearRecords()
{
    messages.clear();
    questions.clear();
    beeps = 0;
    openedUrls.clear();
    fileChoices.clear();
    colourRequests.clear();
}

void SeamRecorder::recordDesktopUrl(const QUrl &url)
{
    openedUrls.append(url);
}

} // namespace pnTest
