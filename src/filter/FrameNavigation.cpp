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
    m_inputsAtNavigation = m_input->count();
}

void FrameNavigationRule::mainFrameLetThrough(qint64 nowMs, const QString &url, bool isRedirect)
{
    const QString address = documentAddress(url);
    // The engine also reports a reload as a redirect to the same address: a
    // navigation of its own.
    if (isRedirect && !m_awaited.isEmpty() && m_awaited.last().address != address) {
        m_awaited.last().address = address;
        return;
    }
    m_awaited.append({address, nowMs, m_input->count()});
    while (m_awaited.size() > kAwaitedMax)
        m_awaited.removeFirst();
}

void FrameNavigationRule::newDocument(qint64 nowMs, const QString &url, bool fromResponse, qint64 createdMs)
{
    if (!fromResponse)
        return; // the page made it itself
    const QString address = documentAddress(url);
    // Of the navigations to its address let through before it was created,
    // the latest made it: the engine gives up an earlier one for a later one
    // to the same page (a double click), and the click that started the later
    // one was given on the page left. One let through after the creation
    // makes a document of its own (the second click came on this page, or
    // the page loads itself again).
    qsizetype made = -1;
    qsizetype first = -1;
    int candidates = 0;
    for (qsizetype i = 0; i < m_awaited.size(); ++i) {
        const AwaitedDocument &awaited = m_awaited.at(i);
        if (awaited.address != address)
            continue;
        if (first < 0)
            first = i;
        if (awaited.letThroughAt <= createdMs + kClockSlackMs) {
            made = i;
            ++candidates;
        }
    }
    if (first < 0)
        return; // no navigation the program let through made it
    if (made < 0)
        made = first; // told as created before all of them: the system clock was changed meanwhile
    const AwaitedDocument navigation = m_awaited.at(made);
    // Documents come in the order their navigations were let through; the
    // ones let through before this one will make none. When several asked for
    // this page before it was made, the engine may yet make the latest's
    // page after an earlier one's (it had gone too far to be given up): that
    // one is taken for the latest's too, once.
    m_awaited.remove(0, candidates > 1 ? made : made + 1);
    // Created after its navigation was let through, and known of now at the latest.
    const qint64 created = std::clamp(createdMs, std::min(navigation.letThroughAt, nowMs), nowMs);
    m_inputsAtNavigation = navigation.inputs;
    m_page = address;
    m_learnedAt = nowMs;
    m_documentReceived = false;
    m_documentInputAt.reset();
    m_keyReceived = 0;
    m_openedAt = created;
    // Its load may have ended before the program learned of it: then it has opened.
    if (m_lastLoadEnd && m_lastLoadEnd->at >= created && m_lastLoadEnd->address == address)
        m_openedAt.reset();
    m_letThrough.fill(0);
    m_lastAsked.reset();
}

void FrameNavigationRule::loadEnded(qint64 nowMs, const QString &url, const QString &shownUrl)
{
    const QString address = documentAddress(url);
    m_lastLoadEnd = LoadEnd{nowMs, address};
    if (!m_openedAt)
        return;
    // An earlier document's load that ends late is at its own address, which
    // the page no longer shows.
    if (address == m_page || (!shownUrl.isEmpty() && address == documentAddress(shownUrl)))
        m_openedAt.reset();
}

void FrameNavigationRule::documentInput(qint64 nowMs, ReceivedInput kind)
{
    if (m_page.isEmpty())
        return; // no document the program let through is shown
    if (kind == ReceivedInput::Pointer) {
        // The second click of a double click begun on the page left came
        // here (the page came between the clicks): it is the page left's.
        const quint64 doubleClickOf = m_input->lastPointerDoubleClickOf();
        if (doubleClickOf != 0 && doubleClickOf <= m_inputsAtNavigation)
            return;
    }
    if (kind != ReceivedInput::Key) {
        m_documentReceived = true;
        m_documentInputAt = nowMs;
        return;
    }
    // A key's press counts once, when the document first tells of it: a held
    // key's repeats never stretch it.
    const quint64 pressed = m_input->lastKeyNumber();
    if (pressed > m_inputsAtNavigation && pressed != m_keyReceived) {
        m_keyReceived = pressed;
        m_documentInputAt = nowMs;
    }
}

void FrameNavigationRule::reset()
{
    m_learnedAt = 0;
    m_documentReceived = false;
    m_documentInputAt.reset();
    m_keyReceived = 0;
    m_awaited.clear();
    m_lastLoadEnd.reset();
    m_openedAt.reset();
    m_page.clear();
    m_inputsAtNavigation = m_input->count();
    m_letThrough.fill(0);
    m_lastAsked.reset();
}

bool FrameNavigationRule::isOpening(qint64 nowMs) const
{
    return m_openedAt && nowMs - *m_openedAt < kOpeningMs;
}

bool FrameNavigationRule::inputEndedOpening() const
{
    return m_documentReceived || m_input->beganSince(m_inputsAtNavigation);
}

bool FrameNavigationRule::childJustActed(qint64 nowMs) const
{
    if (m_documentInputAt && nowMs - *m_documentInputAt <= kChildInputMs)
        return true;
    // Input the program heard of before it learned of the document counts from then.
    return m_input->beganSince(m_inputsAtNavigation)
        && nowMs - std::max(m_input->lastAt(), m_learnedAt) <= kChildInputMs;
}

NavigationOrigin FrameNavigationRule::subFrameNavigation(qint64 nowMs, bool isRedirect)
{
    NavigationOrigin origin = NavigationOrigin::PageOpening;
    if (childJustActed(nowMs))
        origin = NavigationOrigin::ChildInput;
    else if (!isOpening(nowMs) || inputEndedOpening())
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
