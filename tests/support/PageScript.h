#pragma once
// Asking a web page for something and waiting for the answer. The engine calls a
// pending callback later, when the page has answered or is deleted, which may be
// long after the wait gave up: the answer is kept in a place the callback owns,
// never in a local of the caller. Link the test with the web engine.

#include "EventLoopWait.h"

#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>
#include <optional>

namespace pnTest {

// The value of script in page, or nothing when it did not answer in time.
inline std::optional<QVariant> runScript(QWebEnginePage *page, const QString &script, int timeoutMs = 5000,
                                         quint32 worldId = QWebEngineScript::MainWorld)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, worldId, [answer](const QVariant &value) { *answer = value; });
    waitUntil([&answer] { return answer->has_value(); }, timeoutMs);
    return *answer;
}

// The page as HTML, or nothing when it did not answer in time.
inline std::optional<QString> pageHtml(QWebEnginePage *page, int timeoutMs = 5000)
{
    auto answer = std::make_shared<std::optional<QString>>();
    page->toHtml([answer](const QString &html) { *answer = html; });
    waitUntil([&answer] { return answer->has_value(); }, timeoutMs);
    return *answer;
}

// The page's text, or nothing when it did not answer in time.
inline std::optional<QString> pageText(QWebEnginePage *page, int timeoutMs = 5000)
{
    auto answer = std::make_shared<std::optional<QString>>();
    page->toPlainText([answer](const QString &text) { *answer = text; });
    waitUntil([&answer] { return answer->has_value(); }, timeoutMs);
    return *answer;
}

} // namespace pnTest
