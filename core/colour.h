#pragma once
// Colours are 32-bit values red + green*256 + blue*65536 (red in the low
// byte), as the handlers compute them. 0xFF000000 marks a control's default
// colour and draws as the button face of the platform our icons are for, so
// no icon ever depends on the desktop theme.

#include <array>
#include <cstdint>

namespace morvane {

using Colour = std::uint32_t;

inline constexpr Colour defaultColour = 0xFF000000u;

constexpr Colour rgb(int red, int green, int blue) {
  return (static_cast<Colour>(red) & 0xFFu) | (static_cast<Colour>(green) & 0xFFu) << 8 |
         (static_cast<Colour>(blue) & 0xFFu) << 16;
}

inline constexpr Colour buttonFaceColour = rgb(240, 240, 240);

constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFFu); }
constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFFu); }
constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFFu); }

// The colour that is actually painted for a stored colour value: the default
// marker becomes the button face, and the high byte is dropped.
constexpr Colour resolveColour(Colour c) {
  return c == defaultColour ? buttonFaceColour : (c & 0x00FFFFFFu);
}

// A decoded picture's pixel (and Qt's): 0xAARRGGBB, from its channels,
// each 0 to 255.
constexpr std::uint32_t argbPixel(std::uint32_t alpha, std::uint32_t red, std::uint32_t green,
                                  std::uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

constexpr std::uint32_t opaquePixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return argbPixel(255, red, green, blue);
}

constexpr std::uint32_t alphaOf(std::uint32_t pixel) { return pixel >> 24; }

constexpr std::uint32_t withAlpha(std::uint32_t pixel, std::uint32_t alpha) {
  return (pixel & 0x00FFFFFFu) | alpha << 24;
}

// The same colour in the two other orders pixels are kept in. Opaque
// 0xAARRGGBB is a decoded picture's pixel (and Qt's); blue, green, red are
// the bytes of a 24-bit bitmap row and of an icon's pixel block. The high
// byte of the colour value is dropped.
constexpr std::uint32_t opaqueArgb(Colour c) {
  return opaquePixel(static_cast<std::uint32_t>(redOf(c)), static_cast<std::uint32_t>(greenOf(c)),
                     static_cast<std::uint32_t>(blueOf(c)));
}

using BgrBytes = std::array<std::uint8_t, 3>;

constexpr BgrBytes bgrBytes(Colour c) {
  return {static_cast<std::uint8_t>(blueOf(c)), static_cast<std::uint8_t>(greenOf(c)),
          static_cast<std::uint8_t>(redOf(c))};
}

// The colour of the three bytes at `bgr`: blue, green, red.
constexpr Colour fromBgr(const std::uint8_t* bgr) { return rgb(bgr[2], bgr[1], bgr[0]); }

}  // namespace morvane
