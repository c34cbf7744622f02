#pragma once
// The non-drawn file dialog component: its properties, as the handlers set
// and read them. Showing it goes through UserDialogs.

#include <QString>
#include <QStringList>

namespace morvane {

enum class FileDialogKind { Open = 0, Save = 1 };

struct FileDialog {
  FileDialogKind kind = FileDialogKind::Open;
  QString fileName;
  // Pairs of a description and its patterns, all joined by '|':
  // "图像文件|*.bmp;*.jpg|所有文件(*.*)|*.*".
  QString filter;
  // Appended to a typed name that has no extension ("" for none).
  QString defaultExtension;
  // Fixed options from the template: the file must exist (open), its
  // folder must exist, replacing asks first (save), no read-only box.
  bool fileMustExist = true;
  bool confirmReplace = true;
};

// The filter in Qt's form: "图像文件 (*.bmp *.jpg);;所有文件(*.*) (*)".
QStringList qtNameFilters(const QString& barFilter);
// The chosen name with the default extension added when it has none.
QString withDefaultExtension(const QString& name, const QString& defaultExtension);

}  // namespace morvane
