#include "icon/icon_layout.h"

#include <cstdint>

namespace morvane::icon {
namespace {

// Little-endian pieces of a header, spelled out field by field.
void put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}
void putZeros(Bytes& out, std::size_t count) { out.insert(out.end(), count, 0); }

void putDirectoryHeader(Bytes& out, std::uint16_t imageCount) {
  put16(out, 0);  // reserved
  put16(out, 1);  // resource type: icon
  put16(out, imageCount);
}

// Planes and bits per pixel stay 0 in the directory: the bit depth is told
// by the image header alone.
void putDirectoryEntry(Bytes& out, std::uint8_t size, std::uint32_t blockLength,
                       std::uint32_t blockOffset) {
  out.push_back(size);  // width
  out.push_back(size);  // height
  out.push_back(0);     // colour count
  out.push_back(0);     // reserved
  put16(out, 0);        // colour planes
  put16(out, 0);        // bits per pixel
  put32(out, blockLength);
  put32(out, blockOffset);
}

// Bitmap header, all-black colours, all-opaque mask.
void putImageBlock(Bytes& out, std::uint32_t size) {
  const std::uint32_t colourBytes = size * size * bytesPerPixel;
  const std::uint32_t maskBytes = size * maskRowBytes;
  put32(out, 40);        // header size
  put32(out, size);      // width
  put32(out, size * 2);  // height: colour rows plus mask rows
  put16(out, 1);         // planes
  put16(out, 24);        // bits per pixel
  put32(out, 0);         // compression: none
  put32(out, colourBytes + maskBytes);
  put32(out, 0);  // horizontal resolution
  put32(out, 0);  // vertical resolution
  put32(out, 0);  // colours used
  put32(out, 0);  // important colours
  putZeros(out, colourBytes + maskBytes);
}

Bytes buildTemplates() {
  Bytes out;
  out.reserve(iconTemplatesLength);

  // blankIcon16
  putDirectoryHeader(out, 1);
  putDirectoryEntry(out, 16, imageBlock16Length, 22);
  putImageBlock(out, 16);

  // blankIcon32
  putDirectoryHeader(out, 1);
  putDirectoryEntry(out, 32, imageBlock32Length, 22);
  putImageBlock(out, 32);

  // blankIconBoth: the 16x16 image first
  putDirectoryHeader(out, 2);
  putDirectoryEntry(out, 16, imageBlock16Length, 38);
  putDirectoryEntry(out, 32, imageBlock32Length, 38 + imageBlock16Length);
  putImageBlock(out, 16);
  putImageBlock(out, 32);
  return out;
}

}  // namespace

const Bytes& iconTemplates() {
  static const Bytes templates = buildTemplates();
  return templates;
}

Bytes blankIcon16() { return firstBytes(iconTemplates(), blankIcon16Length); }
Bytes blankIcon32() { return bytesAt(iconTemplates(), blankIcon32Position, blankIcon32Length); }
Bytes blankIconBoth() { return lastBytes(iconTemplates(), blankIconBothLength); }

}  // namespace morvane::icon
