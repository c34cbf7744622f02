#pragma once
// "转　　换": the previewed picture becomes the icon of the chosen format,
// and the canvases it was drawn on become the previews.

namespace morvane {

class MainWindow;

// 转换 clicked.
void convertClicked(MainWindow& window);

}  // namespace morvane
