#pragma once
// The file dialog's size, type and date columns in the program's locale.
// Qt writes sizes and dates in the system's locale, whatever the program
// sets, and takes the folder's type from a catalogue that its Chinese
// translation lacks; the files' types (MIME comments) follow the program's
// locale already.

#include <QIdentityProxyModel>

class QFileDialog;

namespace morvane {

class FileDialogColumns : public QIdentityProxyModel {
  Q_OBJECT

 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

// Puts the columns into Qt's own (non-native) file dialog and keeps the
// size, type and date columns wide enough for what they show.
void useLocaleColumns(QFileDialog& dialog);

// A file's size as the Chinese desktop writes it: "63 字节", "4.88 KB".
QString fileSizeText(qint64 bytes);

}  // namespace morvane
