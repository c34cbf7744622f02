#pragma once
// Between the Qt-free drawing model and Qt's images.

#include <QImage>

#include "platform/picture/picture.h"
#include "platform/surface.h"

namespace morvane {

// The surface's pixels as an RGB32 image (a copy).
QImage toImage(const Surface& surface);
// A decoded picture as an ARGB32 image (a copy).
QImage toImage(const Picture& picture);

}  // namespace morvane
