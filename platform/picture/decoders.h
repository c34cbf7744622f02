#pragma once
// One decoder per format, each taking the whole file and the limits. The
// dispatcher (decode_picture.cpp) picks one from the first bytes; tests and
// fuzz targets call them directly.

#include <optional>

#include "platform/picture/picture.h"

namespace morvane::decoders {

std::optional<Picture> decodePng(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeJpeg(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeBmp(const Bytes& bytes, const DecodeLimits& limits);
// Icons (type 1) and cursors (type 2) share one layout.
std::optional<Picture> decodeIco(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeGif(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodePcx(const Bytes& bytes, const DecodeLimits& limits);

}  // namespace morvane::decoders
