#include "toolkit/file_dialog.h"

#include <QDir>

namespace morvane {

// Qt's own file dialog matches name filters without regard to case (its
// file model is not given QDir::CaseSensitive), as Windows does, so the
// patterns can stay readable.
QStringList qtNameFilters(const QString& barFilter) {
  const QStringList parts = barFilter.split(u'|');
  QStringList filters;
  // Items come in pairs; a description left without patterns is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      // "*.*" is every file on Windows; to Qt it is only names with a dot.
      if (trimmed == QStringLiteral("*.*"))
        patterns << QStringLiteral("*");
      else if (!trimmed.isEmpty())
        patterns << trimmed;
    }
    if (patterns.isEmpty()) continue;
    filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

QString withDefaultExtension(const QString& name, const QString& defaultExtension) {
  QString extension = defaultExtension;
  while (extension.startsWith(u'.')) extension.remove(0, 1);
  if (extension.isEmpty() || name.isEmpty()) return name;
  // Only the file part counts: a dot in a folder name is no extension.
  const QString normalised = QDir::fromNativeSeparators(name);
  const QString filePart = normalised.mid(normalised.lastIndexOf(u'/') + 1);
  if (filePart.isEmpty() || filePart.contains(u'.')) return name;
  return name + u'.' + extension;
}

}  // namespace morvane
