#pragma once
// Why bytes give no picture: one of a short list of named failures, with
// what a user needs to know about it.

#include <cstdint>
#include <string_view>

#include "core/file_error.h"
#include "core/limits.h"
#include "core/result.h"

namespace morvane {

struct PictureError {
  enum class Kind {
    unsupported,  // a format, or a kind of one, that is not decoded
    damaged,      // the data breaks its own format's rules
    truncated,    // the data ends before the picture does
    overLimits,   // the picture is larger than the limits allow
    unreadable,   // the file could not be read
  };
  Kind kind = Kind::damaged;
  // The format the first bytes are the signature of ("TIFF", "PNG"); empty
  // where they are none.
  std::string_view format;
  // overLimits: the picture's size, and the limits it is over; and where
  // its size is within them but decoding it is not, the memory that would
  // take (0 otherwise).
  std::int64_t width = 0;
  std::int64_t height = 0;
  DecodeLimits limits;
  std::int64_t workingMemory = 0;
  // unreadable: why.
  FileError file;

  static PictureError unsupported(std::string_view format = {});
  static PictureError damaged();
  static PictureError truncated();
  static PictureError overLimits(std::int64_t width, std::int64_t height,
                                 const DecodeLimits& limits);
  static PictureError overMemory(std::int64_t width, std::int64_t height,
                                 std::int64_t workingMemory, const DecodeLimits& limits);
  static PictureError unreadable(FileError file);
};

using DecodeStatus = Status<PictureError>;

// A picture's size from its header: damaged when it has no pixels,
// overLimits when it is larger than the limits.
DecodeStatus checkSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits);

}  // namespace morvane
