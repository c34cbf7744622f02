#pragma once
// The conversion core, shared by the main window and morvane-convert: the
// picture is drawn, stretched, onto a surface of exactly icon size, read
// back as a 24-bit bitmap, and its rows patched into a fresh blank file.

#include "icon/program_state.h"
#include "core/area_average.h"
#include "core/bytes.h"
#include "core/surface.h"

namespace morvane::icon {

// Draws the picture, already decoded at n x n (decodeStretched), at the
// canvas's top-left without clearing it first (null, a picture that did not
// decode, draws nothing), reads the canvas back and returns its pixel rows
// (the last n*n*3 bytes).
Bytes renderPixelBlock(Surface& canvas, const AreaReducer* picture, int n);

// Each picture is decoded once, straight to its icon size; in the two-size
// format the same bytes twice are decoded together for both sizes (a JPEG
// once for each scale they want: each size is what its own format gives).
void convert16(ProgramState& state, const Bytes& picture, Surface& canvas16);
void convert32(ProgramState& state, const Bytes& picture, Surface& canvas32);
void convertBoth(ProgramState& state, const Bytes& firstPicture, const Bytes& secondPicture,
                 Surface& canvas16, Surface& canvas32);
// The same with the pictures already decoded at 16 x 16 and 32 x 32; null
// draws nothing.
void convert16(ProgramState& state, const AreaReducer* picture16, Surface& canvas16);
void convert32(ProgramState& state, const AreaReducer* picture32, Surface& canvas32);
void convertBoth(ProgramState& state, const AreaReducer* picture16, const AreaReducer* picture32,
                 Surface& canvas16, Surface& canvas32);
// The first picture already decoded at 16 x 16, the second decoded here.
void convertBoth(ProgramState& state, const AreaReducer* picture16, const Bytes& secondPicture,
                 Surface& canvas16, Surface& canvas32);

// A surface as a freshly started main window's icon canvas is.
Surface freshIconCanvas(int n);

}  // namespace morvane::icon
