#pragma once
// The twelve preset backgrounds of the home page: light, calm patterns over which
// the site pictures and their names stay easy to read.

#include <QImage>

constexpr int BackgroundCount = 12;

// Background `number` (1 to 12), full size.
QImage backgroundPicture(int number);
// Its small preview for the settings window's chooser, 50 by 30.
QImage backgroundPreview(const QImage &background);
