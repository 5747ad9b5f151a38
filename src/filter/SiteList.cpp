/*
 * Each change or hand-out stamps the list with a fresh number from one file-wide counter, so no
 * two stamps are ever equal.
 */
#include "filter/SiteList.h"

namespace {
quint64 lastGeneration = 0; // user-interface thread only
}

void SiteList::touch() const
{
    // Pre-incrementing means every touched list gets at least 1, never the 0 of an untouched one.
    m_generation = ++lastGeneration;
}

SiteList &SiteList::operator=(const QList<WebsitePtr> &sites)
{
    m_sites = sites;
    touch();
    return *this;
}

SiteList &SiteList::operator=(QList<WebsitePtr> &&sites)
{
    m_sites = std::move(sites);
    touch();
    return *this;
}

SiteList &SiteList::operator=(std::initializer_list<WebsitePtr> sites)
{
    m_sites = QList<WebsitePtr>(sites);
    touch();
    return *this;
}

void SiteList::clear()
{
    m_sites.clear();
    touch();
}

void SiteList::append(const WebsitePtr &site)
{
    m_sites.append(site);
    touch();
}
