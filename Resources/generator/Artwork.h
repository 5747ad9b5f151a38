#pragma once
// The splash picture and the banner strip of the small windows.

#include <QImage>

// 480 by 320: the program's name over a sunny landscape of pebbles and balloons.
QImage splashPicture();
// 501 by 73: a calm sky strip, light on the left where the windows lay their
// heading or the program's name over it, with pebbles and a balloon on the right.
QImage bannerPicture();
