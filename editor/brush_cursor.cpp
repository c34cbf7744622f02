#include "editor/brush_cursor.h"

#include <QFile>
#include <QPixmap>

#include "platform/picture/picture.h"
#include "platform/picture_image.h"

namespace morvane {

QCursor brushCursor() {
  QFile file(QStringLiteral(":/brush.cur"));
  if (!file.open(QIODevice::ReadOnly)) return QCursor(Qt::ArrowCursor);
  const QByteArray data = file.readAll();
  const std::optional<Picture> brush = decodePicture(Bytes(data.begin(), data.end()));
  if (!brush) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(toImage(*brush)), 0, 0);
}

}  // namespace morvane
