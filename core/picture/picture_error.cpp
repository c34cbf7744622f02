/*
 * Builds the errors that decoding returns: each factory starts from a default PictureError and
 * sets the fields its kind needs, while checkSize picks between them for a header's dimensions.
 */
#include "core/picture/picture_error.h"

#include <utility>

namespace morvane {

PictureError PictureError::unsupported(std::string_view format) {
  PictureError error;
  error.kind = Kind::unsupported;
  error.format = format;
  return error;
}

PictureError PictureError::damaged() { return PictureError{}; }

PictureError PictureError::truncated() {
  PictureError error;
  error.kind = Kind::truncated;
  return error;
}

PictureError PictureError::overLimits(std::int64_t width, std::int64_t height,
                                      const DecodeLimits& limits) {
  PictureError error;
  error.kind = Kind::overLimits;
  error.width = width;
  error.height = height;
  error.limits = limits;
  return error;
}

PictureError PictureError::overMemory(std::int64_t width, std::int64_t height,
                                      std::int64_t workingMemory, const DecodeLimits& limits) {
  // The kind stays overLimits; the added workingMemory marks a picture whose size fits but whose
  // decoding does not.
  PictureError error = overLimits(width, height, limits);
  error.workingMemory = workingMemory;
  return error;
}

PictureError PictureError::unreadable(FileError file) {
  PictureError error;
  error.kind = Kind::unreadable;
  error.file = std::move(file);
  return error;
}

DecodeStatus checkSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
  // Comes first so that a zero or negative side counts as damage, not as a size over the limits.
  if (width <= 0 || height <= 0) return PictureError::damaged();
  if (!fitsLimits(width, height, limits)) return PictureError::overLimits(width, height, limits);
  return Done{};
}

}  // namespace morvane
