#pragma once
// Small picture files written out field by field, for the tests that hand
// a picture to a surface or a control.

#include <cstdint>
#include <vector>

#include "core/bytes.h"
#include "core/colour.h"

namespace morvane::testing {

// Appends the low `size` bytes of value, little-endian.
inline void put(Bytes& b, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 24-bit bottom-up BMP file of the given pixels (rows top-down).
inline Bytes bmpFile(int width, int height, const std::vector<Colour>& colours) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  Bytes b{'B', 'M'};
  put(b, static_cast<std::uint32_t>(54 + rowBytes * height), 4);
  put(b, 0, 4);
  put(b, 54, 4);
  put(b, 40, 4);
  put(b, static_cast<std::uint32_t>(width), 4);
  put(b, static_cast<std::uint32_t>(height), 4);
  put(b, 1, 2);
  put(b, 24, 2);
  put(b, 0, 4);
  put(b, static_cast<std::uint32_t>(rowBytes * height), 4);
  b.resize(54);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Colour c = colours[static_cast<std::size_t>(y * width + x)];
      b.push_back(static_cast<std::uint8_t>(blueOf(c)));
      b.push_back(static_cast<std::uint8_t>(greenOf(c)));
      b.push_back(static_cast<std::uint8_t>(redOf(c)));
    }
    b.resize(b.size() + static_cast<std::size_t>(rowBytes - width * 3));
  }
  return b;
}

}  // namespace morvane::testing
