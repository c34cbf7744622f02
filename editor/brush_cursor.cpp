/*
 * Registers the artwork, then decodes the brush picture from it into a cursor, falling back to the
 * system arrow.
 */
#include "editor/brush_cursor.h"

#include <QPixmap>

#include "assets/resources.h"
#include "core/picture/picture.h"
#include "toolkit/picture_image.h"

namespace morvane {

QCursor brushCursor() {
  registerArtwork();
  const PictureResult brush = decodePicture(resourceBytes(brushCursorPath));
  if (!brush) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(toImage(*brush)), 0, 0);
}

}  // namespace morvane
