#pragma once
// One picture file of the bundle with its cache: the loading routine behind every
// picture accessor of BundlePictures.h.

#include "core/BundleFolder.h"

#include <QImage>
#include <QString>

class BundlePicture
{
public:
    // `mask`, when given, is the bundle picture whose pixels govern this picture's
    // transparency; it keeps its own cache.
    explicit BundlePicture(QString fileName, BundlePicture *mask = nullptr,
                           BundleFolderFinder folder = bundleResourcesFolder);

    // The cached picture. While the cache is empty each call looks for the file
    // again; the first call that opens it fills the cache for the rest of the run
    // and, for a masked picture, applies its mask once. Null when nothing was found.
    QImage picture();

private:
    QString m_fileName;
    BundlePicture *m_mask;
    BundleFolderFinder m_folder;
    QImage m_picture;
};

// `picture` with `mask` drawn into its transparency: the mask is laid unscaled on
// the top-left corner; where it is white the picture becomes transparent, where it
// is black opaque, grey in between. Outside the mask, and where the mask itself is
// transparent, the picture keeps the transparency it had.
QImage applyPictureMask(const QImage &picture, const QImage &mask);
