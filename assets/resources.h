#pragma once
// The artwork compiled in from assets/ (assets.qrc).

#include <QString>

#include "core/bytes.h"

namespace morvane {

inline const QString placeholderPicturePath = QStringLiteral(":/placeholder.jpg");
inline const QString aboutPicturePath = QStringLiteral(":/about.jpg");
inline const QString windowIconPath = QStringLiteral(":/window_icon.ico");
// The editor grid's pointer: 32x32, two colours, hot spot at the top-left.
inline const QString brushCursorPath = QStringLiteral(":/brush.cur");

// Makes the artwork reachable; the windows call it before loading their
// templates. Needed because the artwork lives in a static library, where
// nothing else would link it in.
void registerArtwork();

// The file's bytes exactly as committed; empty when there is no such file.
Bytes resourceBytes(const QString& path);

}  // namespace morvane
