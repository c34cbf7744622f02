#pragma once
// The layout of the icon files we write, and the three blank files they
// are copied from. No header, size, offset or count is computed at run
// time: every icon is a fresh copy of a blank file with its colour (and,
// in the editor, mask) bytes replaced at the positions below, as
// icon_file.h builds it. Positions are 1-based, as the byte-array
// operations take them.

#include "core/bytes.h"

namespace morvane::icon {

// Where each blank file lies in iconTemplates.
inline constexpr int blankIcon16Length = 894;
inline constexpr int blankIcon32Position = 895;
inline constexpr int blankIcon32Length = 3262;
inline constexpr int blankIconBothLength = 4150;
inline constexpr int iconTemplatesLength = blankIcon16Length + blankIcon32Length + blankIconBothLength;

// Colour blocks (pixel blocks): 24-bit rows, bottom row first, blue-green-red.
inline constexpr int bytesPerPixel = 3;
inline constexpr int rowBytes16 = 48;
inline constexpr int rowBytes32 = 96;
inline constexpr int pixelBlock16Length = 768;
inline constexpr int pixelBlock32Length = 3072;
inline constexpr int singleColourPosition = 63;  // in blankIcon16 and blankIcon32
inline constexpr int bothColour16Position = 79;
inline constexpr int bothColour32Position = 951;

// Mask blocks: 1 bit per pixel, rows bottom-up, 4 bytes a row.
inline constexpr int maskRowBytes = 4;
inline constexpr int mask16Position = 831;   // in blankIcon16
inline constexpr int mask32Position = 3135;  // in blankIcon32

// Image blocks (header, colours, mask): the end of a single-image file,
// and their places in blankIconBoth.
inline constexpr int imageBlock16Length = 872;
inline constexpr int imageBlock32Length = 3240;
inline constexpr int bothImage16Position = 39;
inline constexpr int bothImage32Position = 911;

// The three blank files one after another: 8,306 bytes.
const Bytes& iconTemplates();

// Fresh copies, owned by the caller.
Bytes blankIcon16();
Bytes blankIcon32();
Bytes blankIconBoth();

}  // namespace morvane::icon
