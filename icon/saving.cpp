#include "icon/saving.h"

#include "app/main_window.h"
#include "platform/files.h"

namespace morvane {
namespace {

void warn(UserDialogs& dialogs, const QString& text) {
  dialogs.messageBox(text, MessageFlags::iconExclamation, QStringLiteral("警告"));
}

// After a written file: no picture, no second picture, blank previews
// (visibility kept), hidden size labels and nothing built.
void resetForNextPicture(MainWindow& window) {
  auto& ui = window.ui;
  ui.图片框1->setPicture(Bytes{});
  ui.位图画板2->setBackgroundPicture(Bytes{});
  ui.图标画板1->clear();
  ui.图标画板2->clear();
  window.state.icon16 = Bytes{};
  window.state.icon32 = Bytes{};
  ui.标签1->hide();
  ui.标签2->hide();
  window.state.outputIcon = Bytes{};
}

}  // namespace

void saveClicked(MainWindow& window) {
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
