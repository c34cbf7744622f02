#include "toolkit/file_dialog_columns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QTreeView>
#include <array>

namespace morvane {
namespace {

// QFileSystemModel's columns.
enum Column { nameColumn = 0, sizeColumn = 1, typeColumn = 2, dateColumn = 3 };

}  // namespace

QVariant FileDialogColumns::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || !files || index.column() == nameColumn)
    return QIdentityProxyModel::data(index, role);
  const QModelIndex file = mapToSource(index);
  switch (index.column()) {
    case sizeColumn: return files->isDir(file) ? QString() : fileSizeText(files->size(file));
    case typeColumn:
      if (files->isDir(file)) return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
      break;
    case dateColumn: return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
  }
  return QIdentityProxyModel::data(index, role);
}

void useLocaleColumns(QFileDialog& dialog) {
  dialog.setProxyModel(new FileDialogColumns(&dialog));
  // Qt sizes these columns once, for English samples; the folder's own
  // texts are what must fit, whatever it holds. The names take the rest.
  auto* details = dialog.findChild<QTreeView*>();
  if (!details) return;
  QHeaderView* header = details->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
  for (int column : {sizeColumn, typeColumn, dateColumn})
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

QString fileSizeText(qint64 bytes) {
  const QLocale locale;
  // The locale's own word for bytes; above, the units Chinese Windows shows.
  if (bytes < 1024) return locale.formattedDataSize(bytes);
  static constexpr std::array units{"KB", "MB", "GB", "TB"};
  double amount = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (amount >= 1024 && unit + 1 < units.size()) {
    amount /= 1024;
    ++unit;
  }
  return locale.toString(amount, 'f', 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

}  // namespace morvane
