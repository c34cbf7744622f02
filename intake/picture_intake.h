#pragma once
// Bringing pictures in: a file dropped on the preview box, or files chosen
// in the open-file dialog (two of them in the two-size format). A file
// whose bytes are a picture is stored exactly as read (readPictureFile),
// for the preview box and the conversion to decode; one that is not is
// refused with a message, and nothing changes (of a file whose first bytes
// are no format that is decoded, only those are read). An empty second
// picture is stored, as it always was.

#include <QString>

namespace morvane {

struct MainWindowContext;

// 拖放对象1's files-dropped event: the text is one path, or every path
// followed by CR LF when several files were dropped together.
void filesDropped(MainWindowContext& window, const QString& text);

// 选择图片 clicked.
void selectPictureClicked(MainWindowContext& window);

}  // namespace morvane
