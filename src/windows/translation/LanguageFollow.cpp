#include "windows/translation/LanguageFollow.h"

#include "windows/translation/WindowTranslation.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <utility>

namespace languageFollow {

namespace {

// Watches its window (its parent) for the news of a language change.
class Follower : public QObject {
public:
    Follower(QWidget *window, std::function<void()> showTexts) : QObject(window), m_showTexts(std::move(showTexts))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::LanguageChange)
            m_showTexts();
        return false;
    }

private:
    std::function<void()> m_showTexts;
};

} // namespace

void follow(QWidget *window, std::function<void()> showTexts)
{
    new Follower(window, std::move(showTexts));
}

void follow(QWidget *window, const QString &prefix)
{
    follow(window, [window, prefix] { modLanguages::retranslateForm(window, prefix); });
}

} // namespace languageFollow
