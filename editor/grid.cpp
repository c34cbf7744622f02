/*
 * Paints every cell of the editor's grid from a colour table.
 */
#include "editor/grid.h"

#include "toolkit/canvas.h"

namespace morvane {

void drawGrid(Canvas& grid, const ProgramState& state, int size) {
  if (size != 1 && size != 2) return;
  const ColourTable& cells = size == 1 ? state.cells16 : state.cells32;
  const int n = imageSide(size);
  const int pitch = cellPitch(size);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // The table is bottom-up, the screen top-down.
      grid.setBrushColour(cells[n - 1 - i][j]);
      // At size 2 the pitch is 8: cell j = 1 covers x 8 to 16, and its neighbour starts at 16.
      grid.rectangle(pitch * j, pitch * i, pitch * j + pitch + 1, pitch * i + pitch + 1);
    }
  }
}

}  // namespace morvane
