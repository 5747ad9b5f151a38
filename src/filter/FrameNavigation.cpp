#include "filter/FrameNavigation.h"

#include <QUrl>
#include <algorithm>

namespace modPebblenook {

bool isJudgedLikeAPage(NavigationOrigin origin)
{
    return origin != NavigationOrigin::PageOpening;
}

QString documentAddress(const QString &url)
{
    QUrl address(url);
    if (!address.isValid())
        return url;
    address.setFragment(QString());
    address = address.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    const QString scheme = address.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (web) {
        if (address.path().isEmpty())
            address.setPath(QStringLiteral("/"));
        if (address.port() == (scheme == QLatin1String("http") ? 80 : 443))
            address.setPort(-1);
    }
    return address.toString(QUrl::FullyEncoded);
}

FrameNavigationRule::FrameNavigationRule() : m_input(std::make_shared<ChildInputMark>())
{
}

void FrameNavigationRule::shareChildInput(std::shared_ptr<ChildInputMark> mark)
{
    if (!mark)
        return;
    m_input = std::move(mark);
    m_inputsAtDocument = m_input->count();
}

void FrameNavigationRule::newDocument(qint64 nowMs, const QString &url)
{
    m_openedAt = nowMs;
    m_page = documentAddress(url);
    m_inputsAtDocument = m_input->count();
    m_letThrough.fill(0);
    m_lastAsked.reset();
}

void FrameNavigationRule::loadEnded(const QString &url)
{
    if (m_openedAt && documentAddress(url) == m_page)
        m_openedAt.reset();
}

void FrameNavigationRule::reset()
{
    m_openedAt.reset();
    m_page.clear();
    m_inputsAtDocument = m_input->count();
    m_letThrough.fill(0);
    m_lastAsked.reset();
}

bool FrameNavigationRule::isOpening(qint64 nowMs) const
{
    return m_openedAt && nowMs - *m_openedAt < kOpeningMs;
}

bool FrameNavigationRule::childJustActed(qint64 nowMs) const
{
    return m_input->count() > m_inputsAtDocument && nowMs - m_input->lastAt() <= kChildInputMs;
}

NavigationOrigin FrameNavigationRule::subFrameNavigation(qint64 nowMs, bool isRedirect)
{
    NavigationOrigin origin = NavigationOrigin::PageOpening;
    if (childJustActed(nowMs))
        origin = NavigationOrigin::ChildInput;
    else if (!isOpening(nowMs))
        origin = NavigationOrigin::PageOpened;
    if (isRedirect) {
        for (std::size_t i = m_letThrough.size(); i-- > 0;) {
            if (m_letThrough[i] > 0) {
                origin = std::max(origin, NavigationOrigin(i));
                break;
            }
        }
    }
    ++m_letThrough[std::size_t(origin)];
    m_lastAsked = origin;
    return origin;
}

void FrameNavigationRule::subFrameCancelled()
{
    if (!m_lastAsked)
        return;
    --m_letThrough[std::size_t(*m_lastAsked)];
    m_lastAsked.reset();
}

} // namespace modPebblenook
