#pragma once
// Between the Qt-free drawing model and Qt's images.

#include <QImage>
#include <QRect>

#include "core/picture/picture.h"
#include "core/surface.h"

namespace morvane {

// One area of the surface (clipped to it) as an RGB32 image, for repainting
// only what changed.
QImage toImage(const Surface& surface, const QRect& area);
// A decoded picture as an ARGB32 image (a copy).
QImage toImage(const Picture& picture);
// Colour values (red in the low byte, rows top-down) as an RGB32 image.
QImage toImage(const std::vector<Colour>& pixels, int width, int height);

}  // namespace morvane
