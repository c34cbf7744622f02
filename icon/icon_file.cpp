#include "icon/icon_file.h"

#include "icon/icon_layout.h"

namespace morvane::icon {
namespace {

// Where pixel (col, row) of a one-image file of side n lies: its colour
// bytes, and the mask byte that holds its bit. Both blocks are stored
// bottom row first.
long long colourPosition(int n, int col, int row) {
  const int rowBytes = n == 16 ? rowBytes16 : rowBytes32;
  return static_cast<long long>(n - row) * rowBytes + singleColourPosition + bytesPerPixel * (col - 1);
}

long long maskBytePosition(int n, int col, int row) {
  const int maskPosition = n == 16 ? mask16Position : mask32Position;
  return static_cast<long long>(n - row) * maskRowBytes + maskPosition + (col - 1) / 8;
}

// A pixel of the image, in a file long enough to hold it.
bool holds(const Bytes& iconFile, int n, int col, int row) {
  const auto length = static_cast<std::size_t>(n == 16 ? blankIcon16Length : blankIcon32Length);
  return (n == 16 || n == 32) && col >= 1 && col <= n && row >= 1 && row <= n &&
         iconFile.size() >= length;
}

void setPixel(Bytes& iconFile, int n, int col, int row, const BgrBytes& colour, bool transparent) {
  if (!holds(iconFile, n, col, row)) return;
  iconFile = replaceBytes(iconFile, colourPosition(n, col, row), bytesPerPixel,
                          Bytes(colour.begin(), colour.end()));
  // A mask row holds a bit a pixel, the leftmost pixel of each byte in its
  // top bit; a set bit is transparent.
  std::uint8_t& bits = iconFile[static_cast<std::size_t>(maskBytePosition(n, col, row) - 1)];
  const auto bit = static_cast<std::uint8_t>(0x80u >> ((col - 1) % 8));
  bits = static_cast<std::uint8_t>(transparent ? bits | bit : bits & ~bit);
}

}  // namespace

Bytes iconFile16(const Bytes& pixelBlock16) {
  return replaceBytes(blankIcon16(), singleColourPosition, pixelBlock16Length, pixelBlock16);
}

Bytes iconFile32(const Bytes& pixelBlock32) {
  return replaceBytes(blankIcon32(), singleColourPosition, pixelBlock32Length, pixelBlock32);
}

Bytes twoImageFile(const Bytes& iconFile16, const Bytes& iconFile32) {
  Bytes file = replaceBytes(blankIconBoth(), bothImage16Position, imageBlock16Length,
                            lastBytes(iconFile16, imageBlock16Length));
  return replaceBytes(file, bothImage32Position, imageBlock32Length,
                      lastBytes(iconFile32, imageBlock32Length));
}

void setOpaquePixel(Bytes& iconFile, int n, int col, int row, Colour colour) {
  setPixel(iconFile, n, col, row, bgrBytes(colour), false);
}

void setTransparentPixel(Bytes& iconFile, int n, int col, int row) {
  setPixel(iconFile, n, col, row, {0, 0, 0}, true);
}

}  // namespace morvane::icon
