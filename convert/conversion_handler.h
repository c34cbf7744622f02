#pragma once
// "转　　换": the previewed picture becomes the icon of the chosen format,
// and the canvases it was drawn on become the previews.

namespace morvane {

struct MainWindowContext;

// 转换 clicked.
void convertClicked(MainWindowContext& window);

}  // namespace morvane
