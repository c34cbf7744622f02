#pragma once
// Painting on the grid: a press starts a stroke, moves with the button held
// continue it, the release ends it. Every painted cell changes in four
// places at once: the grid, the colour table, the real-size preview and the
// pixel in the working icon file.

namespace morvane {

class EditorWindow;

// The handlers of 画板1's events, at drawing-surface positions. A move with
// the stroke under way paints every cell on the way from the last position.
void gridPressed(EditorWindow& editor, int x, int y);
void gridMoved(EditorWindow& editor, int x, int y);
// Also the window's own mouse-moved handler, and any move over the grid
// with no button held.
void gridReleased(EditorWindow& editor);

// Paints the cell under a grid position with the stroke's brush and pen
// colour; positions off the 256 x 256 surface paint nothing.
void paintCell(EditorWindow& editor, int x, int y);

// Writes one pixel into editIcon16 (size 1) or editIcon32 (any other
// size); col and row from 1, row counted from the top of the image.
void writeIconPixel(EditorWindow& editor, int size, int col, int row);

}  // namespace morvane
