#pragma once
// Bringing pictures in: a file dropped on the preview box, or files chosen
// in the open-file dialog (two of them in the two-size format). The bytes
// are stored exactly as read (readPictureFile), and the preview box and the
// conversion decode them; of a file whose first bytes are no format that is
// decoded, only those first bytes are read and stored.

#include <QString>

namespace morvane {

struct MainWindowContext;

// 拖放对象1's files-dropped event: the text is one path, or every path
// followed by CR LF when several files were dropped together.
void filesDropped(MainWindowContext& window, const QString& text);

// 选择图片 clicked.
void selectPictureClicked(MainWindowContext& window);

}  // namespace morvane
