#pragma once
// Colours are 32-bit values red + green*256 + blue*65536 (red in the low
// byte), as the handlers compute them. 0xFF000000 marks a control's default
// colour and draws as the button face of the platform our icons are for, so
// no icon ever depends on the desktop theme.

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

}  // namespace morvane
