#include "editor/commit.h"

#include "context/main_window_context.h"
#include "editor/editor_window.h"
#include "icon/icon_layout.h"
#include "toolkit/user_dialogs.h"

namespace morvane {

void okClicked(EditorWindow& editor) {
  using namespace icon;
  ProgramState& state = editor.state;
  MainWindowContext& main = editor.mainWindow;
  switch (main.selectedFormat()) {
  case IconFormat::Size16:
    main.图片框1.setPicture(state.editIcon16);
    state.outputIcon = state.editIcon16;
    break;
  case IconFormat::Size32:
    main.图标画板2.setBackgroundPicture(state.editIcon32);
    state.outputIcon = state.editIcon32;
    break;
  case IconFormat::Both:
    main.图片框1.setPicture(state.editIcon16);
    main.图标画板2.setBackgroundPicture(state.editIcon32);
    // The format may have changed since the last conversion; the two image
    // blocks only fit a two-image file.
    if (state.outputIcon.size() != std::size_t{blankIconBothLength}) state.outputIcon = blankIconBoth();
    state.outputIcon = replaceBytes(state.outputIcon, bothImage16Position, imageBlock16Length,
                                    lastBytes(state.editIcon16, imageBlock16Length));
    state.outputIcon = replaceBytes(state.outputIcon, bothImage32Position, imageBlock32Length,
                                    lastBytes(state.editIcon32, imageBlock32Length));
    break;
  case IconFormat::None:
    break;
  }
  editor.accept();
}

void cancelClicked(EditorWindow& editor) {
  const int answer = editor.dialogs.messageBox(
      QStringLiteral("真的放弃编辑成果？"),
      MessageFlags::yesNo | MessageFlags::iconInformation, QStringLiteral("信息"));
  if (answer == resultYes) editor.reject();
}

}  // namespace morvane
