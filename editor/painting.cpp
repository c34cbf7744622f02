#include "editor/painting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/editor_window.h"
#include "editor/grid.h"
#include "icon/icon_file.h"

namespace morvane {
namespace {

// Integer division rounding down, so that positions left of or above the
// surface fall in no cell of it.
int cellOf(int position, int pitch) {
  return position >= 0 ? position / pitch : -((-position + pitch - 1) / pitch);
}

// Moves come as far apart as the pointer went between two events: every cell
// on the straight way from `from` (whose cell is painted already) to `to` is
// painted, so a quick stroke leaves no gaps; `to`'s cell always, as a move
// to it paints it.
void paintWay(EditorWindow& editor, QPoint from, QPoint to) {
  const int pitch = cellPitch(editor.state.editSize == 1 ? 1 : 2);
  const int dx = to.x() - from.x();
  const int dy = to.y() - from.y();
  const int steps = std::max(std::abs(dx), std::abs(dy));
  int cellX = cellOf(from.x(), pitch);
  int cellY = cellOf(from.y(), pitch);
  for (int i = 1; i < steps; ++i) {
    const int x = from.x() + static_cast<int>(std::lround(static_cast<double>(dx) * i / steps));
    const int y = from.y() + static_cast<int>(std::lround(static_cast<double>(dy) * i / steps));
    if (cellOf(x, pitch) == cellX && cellOf(y, pitch) == cellY) continue;
    cellX = cellOf(x, pitch);
    cellY = cellOf(y, pitch);
    paintCell(editor, x, y);
  }
  paintCell(editor, to.x(), to.y());
}

}  // namespace

void gridPressed(EditorWindow& editor, int x, int y) {
  ProgramState& state = editor.state;
  Canvas& grid = *editor.ui.画板1;
  state.penDown = 1;
  if (editor.ui.单选框1->isChecked()) {
    grid.setBrushColour(state.gridBackColour);
    state.penColour = ~state.labelBackColour;
  } else {
    grid.setBrushColour(editor.ui.颜色选择器1->colour());
    state.penColour = editor.ui.颜色选择器1->colour();
  }
  paintCell(editor, x, y);
  editor.strokeAt = {x, y};
}

void gridMoved(EditorWindow& editor, int x, int y) {
  if (editor.state.penDown == 0) return;
  paintWay(editor, editor.strokeAt, {x, y});
  editor.strokeAt = {x, y};
}

void gridReleased(EditorWindow& editor) { editor.state.penDown = 0; }

void paintCell(EditorWindow& editor, int x, int y) {
  // Qt keeps sending a held stroke's moves to the grid wherever the pointer
  // goes; only positions on the surface name a cell.
  if (x < 0 || y < 0 || x >= gridSide || y >= gridSide) return;
  ProgramState& state = editor.state;
  Canvas& grid = *editor.ui.画板1;
  const int size = state.editSize == 1 ? 1 : 2;
  const int n = imageSide(size);
  const int pitch = cellPitch(size);
  const int cx = x / pitch;
  const int cy = y / pitch;
  grid.rectangle(pitch * cx, pitch * cy, pitch * cx + pitch + 1, pitch * cy + pitch + 1);
  ColourTable& cells = size == 1 ? state.cells16 : state.cells32;
  cells[n - 1 - cy][cx] = grid.brushColour();
  Canvas& preview = size == 1 ? *editor.ui.画板2 : *editor.ui.画板3;
  preview.setPixel(cx, cy, state.penColour);
  writeIconPixel(editor, size, cx + 1, cy + 1);
}

void writeIconPixel(EditorWindow& editor, int size, int col, int row) {
  ProgramState& state = editor.state;
  const int n = imageSide(size);
  Bytes& editIcon = n == 16 ? state.editIcon16 : state.editIcon32;
  // A pixel made transparent earlier must show its new colour when saved.
  if (editor.ui.单选框1->isChecked()) icon::setTransparentPixel(editIcon, n, col, row);
  else icon::setOpaquePixel(editIcon, n, col, row, state.penColour);
}

}  // namespace morvane
