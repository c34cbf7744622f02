#pragma once
// The magnified grid on 画板1: one square cell per icon pixel, drawn from
// the colour table of the size being edited.

#include "icon/program_state.h"

namespace morvane {

class Canvas;

// The side of 画板1's drawing surface; the grid lines at 256 fall outside.
inline constexpr int gridSide = 256;

// editSize 1 is the 16x16 image, anything else the 32x32 one.
constexpr int imageSide(int size) { return size == 1 ? 16 : 32; }
constexpr int cellPitch(int size) { return gridSide / imageSide(size); }

// Size 1 draws the 16x16 grid from cells16, size 2 the 32x32 grid from
// cells32, any other size nothing. Each cell is a rectangle one pixel
// larger than the pitch, so neighbours share their dotted outline; the
// brush is left at the last cell's colour.
void drawGrid(Canvas& grid, const ProgramState& state, int size);

}  // namespace morvane
