#include "core/HeldMessages.h"

#include "core/seams.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>

namespace seams {

HeldMessages::HeldMessages() : m_shown(services().messageBox)
{
    services().messageBox = [this](const QString &text) { m_held << text; };
}

HeldMessages::~HeldMessages()
{
    services().messageBox = m_shown;
    for (const QString &text : std::as_const(m_held)) {
        if (m_shown)
            m_shown(text);
    }
}

QStringList HeldMessages::take()
{
    return std::exchange(m_held, {});
}

void showMessagesLater(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [texts] {
        for (const QString &text : texts)
            services().messageBox(text);
    });
}

} // namespace seams
