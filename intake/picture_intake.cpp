#include "intake/picture_intake.h"

#include <vector>

#include "context/main_window_context.h"
#include "core/picture_file.h"
#include "core/stretched_decode.h"

namespace morvane {
namespace {

const QString pictureFilter =
    QStringLiteral("图像文件|*.bmp;*.jpg;*.gif;*.tif;*.pcx;*.ico;*.cur;*.png|所有文件(*.*)|*.*");

// What the window keeps of a picture file: nothing when it cannot be read.
Bytes readPicture(const QString& name) { return readPictureFile(name.toStdString()).valueOr({}); }

// A file that is not a picture is refused as it comes in, with a word, and
// everything stays as it was.
void refuse(UserDialogs& dialogs) {
  dialogs.messageBox(QStringLiteral("无法识别的图像文件！"), MessageFlags::iconExclamation,
                     QStringLiteral("警告"));
}

// The preview box decodes the bytes to show them, and so tells whether
// they are a picture; the same decode reduces them to the icon sizes, which
// 转换 then draws without decoding again.
void takeFirstPicture(MainWindowContext& window, const QString& name) {
  if (!window.图片框1.setPictureIfItDecodes(readPicture(name), {{16, 16}, {32, 32}}))
    refuse(window.dialogs);
}

// The second picture is never shown: it is decoded here only to tell. One
// that reads as nothing is kept all the same, as ever: the 32x32 image then
// keeps what its canvas shows.
void takeSecondPicture(MainWindowContext& window, const QString& name) {
  const Bytes bytes = readPicture(name);
  if (!bytes.empty() && !decodeStretched(bytes, std::vector<PictureSize>{})) {
    refuse(window.dialogs);
    return;
  }
  window.setSecondPicture(bytes);
}

}  // namespace

void filesDropped(MainWindowContext& window, const QString& text) {
  // Several files dropped together come as one text; the first one is meant.
  takeFirstPicture(window, text.section(QStringLiteral("\r\n"), 0, 0));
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
    if (dialogs.showFileDialog(dialog)) takeFirstPicture(window, dialog.fileName);
    dialogs.messageBox(QStringLiteral("即将打开欲转换为32x32格式的图像文件。"),
                       MessageFlags::iconInformation, QStringLiteral("打开文件"));
    if (dialogs.showFileDialog(dialog)) takeSecondPicture(window, dialog.fileName);
    return;
  }

  if (dialogs.showFileDialog(dialog)) takeFirstPicture(window, dialog.fileName);
}

}  // namespace morvane
