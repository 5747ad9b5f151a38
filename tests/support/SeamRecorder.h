#pragma once
// A recording test double for every desktop service in core/seams.h.

#include "core/seams.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace pnTest {

// While it lives, seams::services() answers from this object: message boxes,
// questions, beeps and opened addresses are recorded; questions, file and colour
// choices come from scripted answers; the clock and the connected flag are
// settable. It also catches QDesktopServices::openUrl for http, https, file and
// mailto, so nothing reaches a real desktop program. The destructor puts back the
// services that were in force before.
class SeamRecorder : public QObject
{
    Q_OBJECT
public:
    struct ColourRequest {
        QColor initial;
        QString title;
    };

    SeamRecorder();
    ~SeamRecorder() override;

    // --- Records, oldest first.
    QStringList messages;                 // texts of message boxes
    QStringList questions;                // texts of OK/Cancel questions
    int beeps = 0;
    QList<QUrl> openedUrls;               // seams openUrl and QDesktopServices::openUrl
    QList<seams::FileChoice> fileChoices; // every file chooser shown
    QList<ColourRequest> colourRequests;  // every colour picker shown

    // --- Scripted answers.
    // Questions take the queued answers in order, then the default answer
    // (false: Cancel), unless a handler is set, which then decides every one.
    void answerNext(bool ok) { m_answers.enqueue(ok); }
    void setDefaultAnswer(bool ok) { m_defaultAnswer = ok; }
    void setQuestionHandler(std::function<bool(const QString &)> handler) { m_questionHandler = std::move(handler); }
    // Called after a message box is recorded (e.g. to act as the user would).
    void setMessageHandler(std::function<void(const QString &)> handler) { m_messageHandler = std::move(handler); }
    // File choices: queued paths in order, then "" (cancelled).
    void chooseFileNext(const QString &path) { m_files.enqueue(path); }
    // Colour choices: queued colours in order (nullopt: cancelled), then cancelled.
    void chooseColorNext(std::optional<QColor> colour) { m_colours.enqueue(colour); }
    // What openUrl reports (true by default).
    void setOpenUrlResult(bool ok) { m_openUrlResult = ok; }

    // --- Clock: real time until setNow; then frozen at that time, moved by advance.
    void setNow(const QDateTime &now) { m_now = now; }
    void advance(qint64 seconds);
    QDateTime now() const;

    // --- Connected flag (true by default).
    void setConnected(bool connected) { m_connected = connected; }

    // Forgets every record (scripted answers stay).
    void clearRecords();

public slots:
    // Target of the QDesktopServices URL handlers.
    void recordDesktopUrl(const QUrl &url);

private:
    seams::Services m_previous;
    QQueue<bool> m_answers;
    bool m_defaultAnswer = false;
    std::function<bool(const QString &)> m_questionHandler;
    std::function<void(const QString &)> m_messageHandler;
    QQueue<QString> m_files;
    QQueue<std::optional<QColor>> m_colours;
    bool m_openUrlResult = true;
    std::optional<QDateTime> m_now;
    bool m_connected = true;
};

} // namespace pnTest
