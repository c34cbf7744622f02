#pragma once
// Opening the editor from the main window's 编辑.

namespace morvane {

struct MainWindowContext;

// Fills the colour tables of the sizes the selected format has from the
// last conversion's pixel blocks and opens the editor, fully modal; returns
// once it is closed. Without a complete block for every such size (nothing
// converted, or the format changed since) it warns and opens nothing.
void editClicked(MainWindowContext& mainWindow);

}  // namespace morvane
