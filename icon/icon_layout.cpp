#include "icon/icon_layout.h"

#include <array>
#include <cstdint>
#include <span>

namespace morvane::icon {
namespace {

// The header and directory bytes of the blank files, as stored: every
// other byte of the three files is 0 (black colours, an all-opaque mask).
// Planes and bits per pixel stay 0 in the directory entries: the bit depth
// is told by the image header alone.

constexpr std::uint8_t directory16[] = {
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00,              // reserved, icon, one image
    0x10, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 16x16, no palette, planes 0, bits 0
    0x68, 0x03, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00,  // 872 bytes at offset 22
};

constexpr std::uint8_t directory32[] = {
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00,              // reserved, icon, one image
    0x20, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 32x32, no palette, planes 0, bits 0
    0xA8, 0x0C, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00,  // 3,240 bytes at offset 22
};

constexpr std::uint8_t directoryBoth[] = {
    0x00, 0x00, 0x01, 0x00, 0x02, 0x00,              // reserved, icon, two images
    0x10, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 16x16 first
    0x68, 0x03, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00,  // 872 bytes at offset 38
    0x20, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // then 32x32
    0xA8, 0x0C, 0x00, 0x00, 0x8E, 0x03, 0x00, 0x00,  // 3,240 bytes at offset 910
};

constexpr std::uint8_t imageHeader16[] = {
    0x28, 0x00, 0x00, 0x00,  // header size 40
    0x10, 0x00, 0x00, 0x00,  // width 16
    0x20, 0x00, 0x00, 0x00,  // height 32: colour rows plus mask rows
    0x01, 0x00, 0x18, 0x00,  // one plane, 24 bits per pixel
    0x00, 0x00, 0x00, 0x00,  // no compression
    0x40, 0x03, 0x00, 0x00,  // 832 bytes: colours and mask
    // resolutions, colours used and important colours: 0
};

constexpr std::uint8_t imageHeader32[] = {
    0x28, 0x00, 0x00, 0x00,  // header size 40
    0x20, 0x00, 0x00, 0x00,  // width 32
    0x40, 0x00, 0x00, 0x00,  // height 64: colour rows plus mask rows
    0x01, 0x00, 0x18, 0x00,  // one plane, 24 bits per pixel
    0x00, 0x00, 0x00, 0x00,  // no compression
    0x80, 0x0C, 0x00, 0x00,  // 3,200 bytes: colours and mask
};

// blankIconBoth is the last of the three.
constexpr int blankIconBothPosition = blankIcon32Position + blankIcon32Length;
static_assert(blankIconBothPosition + blankIconBothLength - 1 == iconTemplatesLength);

// The three files one after another, put together by the compiler.
constexpr auto templateBytes = [] {
  std::array<std::uint8_t, iconTemplatesLength> bytes{};
  const auto place = [&bytes](int position, std::span<const std::uint8_t> piece) {
    for (std::size_t i = 0; i < piece.size(); ++i)
      bytes[static_cast<std::size_t>(position - 1) + i] = piece[i];
  };
  place(1, directory16);
  place(23, imageHeader16);
  place(blankIcon32Position, directory32);
  place(blankIcon32Position + 22, imageHeader32);
  place(blankIconBothPosition, directoryBoth);
  place(blankIconBothPosition + bothImage16Position - 1, imageHeader16);
  place(blankIconBothPosition + bothImage32Position - 1, imageHeader32);
  return bytes;
}();

}  // namespace

const Bytes& iconTemplates() {
  static const Bytes templates(templateBytes.begin(), templateBytes.end());
  return templates;
}

Bytes blankIcon16() { return firstBytes(iconTemplates(), blankIcon16Length); }
Bytes blankIcon32() { return bytesAt(iconTemplates(), blankIcon32Position, blankIcon32Length); }
Bytes blankIconBoth() { return lastBytes(iconTemplates(), blankIconBothLength); }

}  // namespace morvane::icon
