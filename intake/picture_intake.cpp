#include "intake/picture_intake.h"

#include "context/main_window_context.h"
#include "core/picture_file.h"

namespace morvane {
namespace {

const QString pictureFilter =
    QStringLiteral("图像文件|*.bmp;*.jpg;*.gif;*.tif;*.pcx;*.ico;*.cur;*.png|所有文件(*.*)|*.*");

// What the window keeps of a picture file: nothing when it cannot be read.
Bytes readPicture(const QString& name) { return readPictureFile(name.toStdString()).valueOr({}); }

Bytes readChosenFile(const FileDialog& dialog) { return readPicture(dialog.fileName); }

}  // namespace

void filesDropped(MainWindowContext& window, const QString& text) {
  // Several files dropped together come as one text; the first one is meant.
  const QString name = text.section(QStringLiteral("\r\n"), 0, 0);
  window.图片框1.setPicture(readPicture(name));
}

void selectPictureClicked(MainWindowContext& window) {
  FileDialog& dialog = window.通用对话框1;
  UserDialogs& dialogs = window.dialogs;

  // Set on every press: saving leaves its own settings in the shared dialog.
  // The file name is left as it is, so the dialog opens where it last was.
  dialog.filter = pictureFilter;
  dialog.kind = FileDialogKind::Open;
  dialog.defaultExtension = QString();

  const IconFormat format = window.selectedFormat();
  if (format == IconFormat::None) {
    dialogs.messageBox(QStringLiteral("请先设置图标格式!"), MessageFlags::iconExclamation,
                       QStringLiteral("警告"));
    return;
  }

  if (format == IconFormat::Both) {
    dialogs.messageBox(QStringLiteral("即将打开欲转换为16x16格式的图像文件。"),
                       MessageFlags::iconInformation, QStringLiteral("打开文件"));
    if (dialogs.showFileDialog(dialog)) window.图片框1.setPicture(readChosenFile(dialog));
    dialogs.messageBox(QStringLiteral("即将打开欲转换为32x32格式的图像文件。"),
                       MessageFlags::iconInformation, QStringLiteral("打开文件"));
    if (dialogs.showFileDialog(dialog)) window.setSecondPicture(readChosenFile(dialog));
    return;
  }

  if (dialogs.showFileDialog(dialog)) window.图片框1.setPicture(readChosenFile(dialog));
}

}  // namespace morvane
