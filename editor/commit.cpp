/*
 * Carries out the editor's two buttons. Confirming copies the working icons of the format selected
 * at that moment to the main window, then accepts; cancelling rejects the dialog after a yes.
 */
#include "editor/commit.h"

#include "context/main_window_context.h"
#include "editor/editor_window.h"
#include "icon/icon_file.h"
#include "toolkit/user_dialogs.h"

namespace morvane {

void okClicked(EditorWindow& editor) {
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
    // A two-image file whatever the last conversion built: the format may
    // have changed since.
    state.outputIcon = icon::twoImageFile(state.editIcon16, state.editIcon32);
    break;
  // With no format selected nothing is copied, yet the editor still closes as accepted.
  case IconFormat::None:
    break;
  }
  editor.accept();
}

void cancelClicked(EditorWindow& editor) {
  const int answer = editor.dialogs.messageBox(
      QStringLiteral("真的放弃编辑成果？"),
      MessageFlags::yesNo | MessageFlags::iconInformation, QStringLiteral("信息"));
  // Any other answer leaves the editor open with the working icons as they were.
  if (answer == resultYes) editor.reject();
}

}  // namespace morvane
