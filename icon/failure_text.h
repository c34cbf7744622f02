#pragma once
// What morvane-convert says about a file it cannot use, after the file's
// name: "is a damaged PNG picture".

#include <string>
#include <string_view>

#include "core/file_error.h"
#include "core/picture/picture_error.h"

namespace morvane::icon {

// The formats pictures are read in, for messages and the help.
inline constexpr std::string_view formatsRead = "BMP, JPEG, PNG, GIF, ICO, CUR or PCX";

// `doing` is "read" or "written".
std::string describe(const FileError& error, std::string_view doing);
std::string describe(const PictureError& error);

}  // namespace morvane::icon
