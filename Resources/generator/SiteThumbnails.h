#pragma once
// The built-in site thumbnails: a bright card per site with a simple picture of
// what the site is about and its name in large letters (no site's own artwork).

#include <QImage>
#include <QList>
#include <QString>

struct SiteThumbnail {
    QString fileName; // bundle data file, e.g. "THMCrayola.dat"
    QImage picture;
};

QList<SiteThumbnail> siteThumbnails();
