/*
 * Turns a picture's size and one image size into the rectangle to decode and its offset, in
 * whole-number arithmetic.
 */
#include "icon/icon_fit.h"

#include <algorithm>
#include <cstdint>

namespace morvane::icon {

Placement placeIn(PictureSize full, int n, Fit fit) {
  const std::int64_t w = std::max(full.width, 1), h = std::max(full.height, 1);
  switch (fit) {
    case Fit::stretch: break;
    case Fit::pad: {
      // The shorter side n * short / long, rounded to nearest.
      const auto shorter = [n](std::int64_t s, std::int64_t l) {
        // At n = 32 a 100x30 picture gives (1920 + 100) / 200 = 10 rows, from 9.6.
        return static_cast<int>(std::max<std::int64_t>(1, (2 * n * s + l) / (2 * l)));
      };
      const int width = w >= h ? n : shorter(w, h);
      const int height = w >= h ? shorter(h, w) : n;
      // An odd leftover pixel goes to the right or bottom margin.
      return {StretchTarget::whole(width, height), (n - width) / 2, (n - height) / 2};
    }
    case Fit::crop: {
      const int side = static_cast<int>(std::min(w, h));
      StretchTarget target = StretchTarget::whole(n, n);
      // A 100x60 picture keeps its middle 60x60, from column 20.
      target.crop = {static_cast<int>((w - side) / 2), static_cast<int>((h - side) / 2), side, side};
      return {target, 0, 0};
    }
  }
  return {StretchTarget::whole(n, n), 0, 0};
}

}  // namespace morvane::icon
