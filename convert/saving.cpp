#include "convert/saving.h"

#include "context/main_window_context.h"
#include "core/files.h"

namespace morvane {
namespace {

void warn(UserDialogs& dialogs, const QString& text) {
  dialogs.messageBox(text, MessageFlags::iconExclamation, QStringLiteral("警告"));
}

// After a written file: no picture, no second picture, blank previews
// (visibility kept), hidden size labels and nothing built.
void resetForNextPicture(MainWindowContext& window) {
  window.图片框1.setPicture(Bytes{});
  window.setSecondPicture(Bytes{});
  window.图标画板1.clear();
  window.图标画板2.clear();
  window.state.icon16 = Bytes{};
  window.state.icon32 = Bytes{};
  window.标签1.hide();
  window.标签2.hide();
  window.state.outputIcon = Bytes{};
}

}  // namespace

void saveClicked(MainWindowContext& window) {
  ProgramState& state = window.state;
  FileDialog& dialog = window.通用对话框1;

  if (state.outputIcon.empty()) {
    warn(window.dialogs, QStringLiteral("输出图标为空，不能被保存！"));
    return;
  }

  dialog.kind = FileDialogKind::Save;
  dialog.filter = QStringLiteral("图标文件|*.ico");
  dialog.fileName = QString();
  dialog.defaultExtension = QStringLiteral("ico");

  // Cancelling, an empty name and a failed write all keep the window and the
  // built icon (edits confirmed in the editor included) as they were, so the
  // user can save again at once, elsewhere if need be.
  if (!window.dialogs.showFileDialog(dialog)) return;
  const QString fileName = dialog.fileName;
  if (fileName.isEmpty()) {
    warn(window.dialogs, QStringLiteral("文件名称不能为空！"));
    return;
  }
  if (!writeFile(fileName.toStdString(), state.outputIcon)) {
    warn(window.dialogs, QStringLiteral("图标文件保存失败！"));
    return;
  }
  resetForNextPicture(window);
}

}  // namespace morvane
