#include "editor/painting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/editor_window.h"
#include "editor/grid.h"
#include "icon/icon_layout.h"

namespace morvane {
namespace {

// The mask bit of column col (from 1) when a mask row is read as one
// little-endian number: the leftmost pixel of each byte is its top bit.
int maskBit(int col) { return 8 * ((col - 1) / 8) + 7 - (col - 1) % 8; }

// Sets or clears one bit of the 2- or 4-byte little-endian mask value at
// maskPos, writing the patched copy back.
void writeMaskBit(Bytes& icon, long long maskPos, int byteCount, int bit, bool set) {
  if (byteCount == 2) {
    auto w = static_cast<std::uint16_t>(readInt16(icon, maskPos));
    const auto b = static_cast<std::uint16_t>(1u << bit);
    w = static_cast<std::uint16_t>(set ? (w | b) : (w & ~b));
    icon = replaceBytes(icon, maskPos, 2, toBytes2(static_cast<std::int16_t>(w)));
  } else {
    auto v = static_cast<std::uint32_t>(readInt32(icon, maskPos));
    const std::uint32_t b = 1u << bit;
    v = set ? (v | b) : (v & ~b);
    icon = replaceBytes(icon, maskPos, 4, toBytes4(static_cast<std::int32_t>(v)));
  }
}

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
  using namespace icon;
  ProgramState& state = editor.state;
  const bool small = size == 1;
  Bytes& editIcon = small ? state.editIcon16 : state.editIcon32;
  const int n = small ? 16 : 32;
  const int rowBytes = small ? rowBytes16 : rowBytes32;
  const long long pos = (n - row) * rowBytes + singleColourPosition + (bytesPerPixel * col - bytesPerPixel);
  const long long maskPos = (n - row) * maskRowBytes + (small ? mask16Position : mask32Position);
  const int maskValueBytes = n / 8;  // 2 bytes of bits at 16 pixels, 4 at 32
  if (editor.ui.单选框1->isChecked()) {
    // Transparent: colour 0 under a set mask bit.
    editIcon = replaceBytes(editIcon, pos, 3, Bytes{0, 0, 0});
    writeMaskBit(editIcon, maskPos, maskValueBytes, maskBit(col), true);
  } else {
    const Bytes colour = toBytes4(static_cast<std::int32_t>(state.penColour));
    editIcon = replaceBytes(editIcon, pos, 3, Bytes{colour[2], colour[1], colour[0]});
    // A pixel made transparent earlier must show its new colour when saved.
    writeMaskBit(editIcon, maskPos, maskValueBytes, maskBit(col), false);
  }
}

}  // namespace morvane
