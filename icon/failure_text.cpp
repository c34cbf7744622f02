/*
 * Each error is worded as the rest of a sentence that the caller begins with the file's name and a
 * colon. The wording is chosen by the error's kind, then by which details it carries, such as a
 * format name or a memory figure. A picture that could not be read at all is passed on to the
 * overload for file errors, apart from folders.
 */
#include "icon/failure_text.h"

#include "core/limits.h"
#include "core/picture/picture_formats.h"

namespace morvane::icon {
namespace {

std::string article(std::string_view format) {
  return format.find_first_of("AEIO") == 0 ? "an" : "a";
}

// Whether the format is decoded at all: a picture of it that is refused as
// unsupported is a kind of it that is not.
bool decoded(std::string_view format) {
  for (const PictureFormat& known : pictureFormats())
    if (known.name == format && known.decode != nullptr) return true;
  return false;
}

// Rounded up, so that what is over a limit never reads as the limit.
std::string mebibytes(std::int64_t bytes) {
  const auto unit = static_cast<std::int64_t>(mebibyte);
  // One byte over 1 MiB is 1048577, which gives 2 MiB here; exactly 1048576 stays 1 MiB.
  return std::to_string((bytes + unit - 1) / unit) + " MiB";
}

}  // namespace

std::string describe(const FileError& error, std::string_view doing) {
  switch (error.kind) {
    case FileError::Kind::folder: return "is a folder";
    case FileError::Kind::notAFile: return "is not a file that can be " + std::string(doing);
    case FileError::Kind::tooLarge:
      return "is too large: " + std::to_string(error.size) + " bytes, over the limit of " +
             std::to_string(maxReadFileSize / mebibyte) + " MiB";
    // Leaves the switch for the general wording below, which adds the system's reason.
    case FileError::Kind::system: break;
  }
  return "cannot be " + std::string(doing) + ": " + error.reason;
}

std::string describe(const PictureError& error) {
  const std::string format(error.format);
  switch (error.kind) {
    case PictureError::Kind::unsupported:
      // Without a format name there is nothing to call the picture, so this test comes before
      // those that put the name in the sentence.
      if (format.empty())
        return "is not a picture that morvane-convert reads (" + std::string(formatsRead) + ")";
      if (decoded(format))
        return "is a kind of " + format + " picture that morvane-convert does not read";
      return "is " + article(format) + " " + format +
             " picture, which morvane-convert does not read (only " + std::string(formatsRead) + ")";
    case PictureError::Kind::damaged: return "is a damaged " + format + " picture";
    case PictureError::Kind::truncated:
      // Tested first, since the next sentence would have a gap where the format's name belongs.
      if (format.empty()) return "is empty";
      return "is " + article(format) + " " + format + " picture cut short";
    case PictureError::Kind::overLimits: {
      const std::string picture = "is " + article(format) + " " + format + " picture of " +
                                  std::to_string(error.width) + "x" +
                                  std::to_string(error.height) + " pixels";
      // A positive workingMemory selects the memory message; otherwise the side and pixel limits
      // are the ones quoted.
      if (error.workingMemory > 0)
        return picture + ", whose decoding would take " + mebibytes(error.workingMemory) +
               ", over the limit of " + mebibytes(error.limits.maxWorkingMemory);
      return picture + ", over the limits of " + std::to_string(error.limits.maxSide) +
             " pixels a side and " + std::to_string(error.limits.maxPixels) + " pixels in all";
    }
    case PictureError::Kind::unreadable:
      // A folder is told apart here to add that a picture was wanted; other file errors read as
      // for any file, such as "cannot be read: " and the reason.
      if (error.file.kind == FileError::Kind::folder) return "is a folder, not a picture";
      return describe(error.file, "read");
  }
  // Every kind listed above returns, so only a value outside them gets here.
  return "cannot be decoded";
}

}  // namespace morvane::icon
