#pragma once
// The two ways out of the editor by its buttons: 确定 puts the working
// icons into the icon to be saved and the main window's previews, 取消
// gives them up after asking. (Esc and the close box give them up at once.)

namespace morvane {

class EditorWindow;

void okClicked(EditorWindow& editor);
void cancelClicked(EditorWindow& editor);

}  // namespace morvane
