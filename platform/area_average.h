#pragma once
// Stretching by area average: every source pixel that falls into a
// destination pixel counts, in proportion to the overlap. Exact integer
// arithmetic, so the same picture gives the same bytes on every machine.

#include <cstdint>
#include <vector>

#include "platform/colour.h"
#include "platform/picture/picture.h"

namespace morvane {

// Composites `picture`, stretched to dstWidth x dstHeight, over `under`
// (dstWidth * dstHeight colour values, rows top-down) and returns the
// result: each channel is (sum w*a*c + (W*255 - sum w*a) * under) / (W*255),
// rounded to nearest, where w is the overlap weight, a the alpha and W the
// total weight of the destination pixel.
std::vector<Colour> stretchOver(const Picture& picture, int dstWidth, int dstHeight,
                                const std::vector<Colour>& under);

}  // namespace morvane
