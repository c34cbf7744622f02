#pragma once
// Colour values at the Qt boundary. Going to Qt they are the colours as
// painted: the default marker becomes the button face.

#include <QColor>
#include <QRgb>

#include "core/colour.h"

namespace morvane {

inline QColor toQColor(Colour c) {
  const Colour shown = resolveColour(c);
  return QColor(redOf(shown), greenOf(shown), blueOf(shown));
}

// Qt's opaque 0xAARRGGBB, as RGB32 images hold their pixels.
inline QRgb toQRgb(Colour c) { return opaqueArgb(resolveColour(c)); }

// A colour Qt gives back; its alpha is dropped.
inline Colour fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

}  // namespace morvane
