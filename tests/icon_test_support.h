#pragma once
// Shared by the icon tests: the fixture pictures, the reference icons, and
// pixels read out of pixel blocks.

#include <string>

#include "core/bytes.h"
#include "core/colour.h"
#include "core/files.h"

namespace morvane::testing {

inline std::string picturePath(const std::string& name) {
  return std::string(MORVANE_TEST_DATA) + "/pictures/" + name;
}

inline Bytes pictureBytes(const std::string& name) {
  return readFile(picturePath(name)).valueOr({});
}

// Icons made from the fixture pictures once, before the code that makes
// them was last rearranged; morvane-convert must still write them.
inline std::string referencePath(const std::string& name) {
  return std::string(MORVANE_TEST_DATA) + "/reference/" + name;
}

// Pixel (x, y), 0-based from the top-left, of an n x n pixel block: rows
// bottom-up, blue-green-red.
inline Colour blockPixel(const Bytes& block, int n, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(n - 1 - y) * n + x) * 3;
  return rgb(block.at(at + 2), block.at(at + 1), block.at(at));
}

}  // namespace morvane::testing
