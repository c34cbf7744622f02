/*
 * Registers the compiled-in artwork with Qt and reads its files out as plain bytes.
 */
#include "assets/resources.h"

#include <QFile>

// Outside any namespace, as Qt requires.
static void initAssetsResource() { Q_INIT_RESOURCE(assets); }

namespace morvane {

void registerArtwork() {
  // The static's initialiser runs once, so later calls do nothing.
  static const bool registered = (initAssetsResource(), true);
  (void)registered;
}

Bytes resourceBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

}  // namespace morvane
