#pragma once
// The allowed sites of the current child user (modPebblenook::aClsWebsites):
// shared website records in list order; a slot may be empty.
//
// The list counts its changes. Every change moves it to a new generation, a
// number never used before: assigning, clearing, appending, and every hand-out
// of a record (at, [], first, last, iteration, the QList view), because the
// record may be written through it. The filter's compiled index is built for
// one generation and knows a changed list by its generation alone. A record
// pointer kept and written through after a later judgement is not seen until
// the list changes again: change records through the list.

#include "filter/clsWebsite.h"

#include <QList>
#include <initializer_list>

class SiteList {
public:
    using const_iterator = QList<WebsitePtr>::const_iterator;

    SiteList() = default;
    SiteList(const SiteList &) = delete;
    SiteList &operator=(const SiteList &) = delete;

    SiteList &operator=(const QList<WebsitePtr> &sites);
    SiteList &operator=(QList<WebsitePtr> &&sites);
    SiteList &operator=(std::initializer_list<WebsitePtr> sites);

    qsizetype size() const { return m_sites.size(); }
    bool isEmpty() const { return m_sites.isEmpty(); }
    void clear();
    void append(const WebsitePtr &site);

    // Hand-outs of records.
    const WebsitePtr &at(qsizetype slot) const { touch(); return m_sites.at(slot); }
    WebsitePtr &operator[](qsizetype slot) { touch(); return m_sites[slot]; }
    const WebsitePtr &first() const { touch(); return m_sites.first(); }
    const WebsitePtr &last() const { touch(); return m_sites.last(); }
    const_iterator begin() const { touch(); return m_sites.cbegin(); }
    const_iterator end() const { return m_sites.cend(); }
    operator const QList<WebsitePtr> &() const { touch(); return m_sites; }

    // The filter's own reads: they write only what the filter itself tracks.
    const QList<WebsitePtr> &peek() const { return m_sites; }
    quint64 generation() const { return m_generation; }

private:
    void touch() const;

    QList<WebsitePtr> m_sites;
    mutable quint64 m_generation = 0;
};
