#pragma once
// The grid's mouse pointer: the brush from the program's artwork, its hot
// spot at the top-left pixel (the brush tip).

#include <QCursor>

namespace morvane {

// The arrow when the artwork does not decode.
QCursor brushCursor();

}  // namespace morvane
