#pragma once
// Where the bundle's pictures, texts and data files live.

#include <QString>
#include <functional>

// The folder "Resources" in the parent of the folder that holds the running
// executable (build/Resources for a build tree). Empty when there is no such folder.
QString bundleResourcesFolder();

// How a bundle file finds its folder; tests hand in a fixture folder.
using BundleFolderFinder = std::function<QString()>;
