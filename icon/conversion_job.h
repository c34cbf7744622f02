#pragma once
// One picture made into one icon file by morvane-convert: in one of the
// window's three formats, byte for byte as the window saves it, or at any
// of Windows' sizes (icon_images.h). "-" names standard input as the
// picture and standard output as the icon file.

#include <optional>
#include <string>
#include <variant>

#include "icon/icon_images.h"

namespace morvane::icon {

// The exit statuses; of several, the highest is the worst.
enum ExitStatus { written = 0, badPicture = 1, usageError = 2, notWritten = 3 };

// The window's formats, "16", "32" and "16,32".
enum class WindowFormat { size16, size32, both };

inline constexpr std::string_view standardStream = "-";

struct ConversionJob {
  std::string picture;
  std::string output;
  std::variant<WindowFormat, IconSettings> icon;
  // With WindowFormat::both: the picture of the 32x32 image.
  std::optional<std::string> second;
  // The sizes gathered on a thread beside the decoder's (StretchOptions),
  // where no other job wants the cores.
  bool gatherAlongside = false;
};

struct JobOutcome {
  ExitStatus status = written;
  // What went wrong, a line starting with the name of the file at fault;
  // empty when the icon was written.
  std::string message;
};

// Decodes, converts and writes. Nothing is written unless every picture
// decoded; an existing output file is replaced whole or left as it was.
JobOutcome runJob(const ConversionJob& job);

}  // namespace morvane::icon
