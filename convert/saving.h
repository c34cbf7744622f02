#pragma once
// "保存图标": writes the built icon to a file the user names, then makes the
// main window ready for the next picture.

namespace morvane {

struct MainWindowContext;

// 保存 clicked.
void saveClicked(MainWindowContext& window);

}  // namespace morvane
