#include "filter/FrameNavigation.h"

#include <algorithm>

namespace modPebblenook {

bool isJudgedLikeAPage(NavigationOrigin origin)
{
    return origin != NavigationOrigin::PageOpening;
}

void FrameNavigationRule::childInput(qint64 nowMs)
{
    m_input = nowMs;
}

void FrameNavigationRule::pageCommitted(qint64 nowMs, const QString &url)
{
    m_openedAt = nowMs;
    m_page = url;
    m_input.reset();
    m_lastFrame = NavigationOrigin::PageOpening;
}

void FrameNavigationRule::loadEnded(const QString &url)
{
    if (url == m_page)
        m_openedAt.reset();
}

void FrameNavigationRule::reset()
{
    *this = FrameNavigationRule();
}

bool FrameNavigationRule::isOpening(qint64 nowMs) const
{
    return m_openedAt && nowMs - *m_openedAt < kOpeningMs;
}

NavigationOrigin FrameNavigationRule::subFrameNavigation(qint64 nowMs, bool isRedirect)
{
    NavigationOrigin origin = NavigationOrigin::PageOpening;
    if (m_input && nowMs - *m_input <= kChildInputMs)
        origin = NavigationOrigin::ChildInput;
    else if (!isOpening(nowMs))
        origin = NavigationOrigin::PageOpened;
    if (isRedirect)
        origin = std::max(origin, m_lastFrame);
    m_lastFrame = origin;
    return origin;
}

void FrameNavigationRule::subFrameCancelled()
{
    m_lastFrame = NavigationOrigin::PageOpening;
}

} // namespace modPebblenook
