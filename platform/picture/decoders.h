#pragma once
// One decoder per format, each taking the whole file and the limits. The
// dispatcher (decode_picture.cpp) picks one from the first bytes; tests and
// fuzz targets call them directly. Each gives the whole picture, or its
// rows to a RowSink as they are decoded (the ...Rows forms: false when the
// file does not decode, whatever rows were given by then).

#include <optional>

#include "platform/picture/picture.h"
#include "platform/picture/row_sink.h"

namespace morvane::decoders {

std::optional<Picture> decodePng(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeJpeg(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeBmp(const Bytes& bytes, const DecodeLimits& limits);
// Icons (type 1) and cursors (type 2) share one layout.
std::optional<Picture> decodeIco(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeGif(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodePcx(const Bytes& bytes, const DecodeLimits& limits);

bool decodePngRows(const Bytes& bytes, const DecodeLimits& limits, RowSink& sink);
// Scales in the codec (by 1/8 to 8/8) to the least size the sink wants.
bool decodeJpegRows(const Bytes& bytes, const DecodeLimits& limits, RowSink& sink);
bool decodeBmpRows(const Bytes& bytes, const DecodeLimits& limits, RowSink& sink);
bool decodeIcoRows(const Bytes& bytes, const DecodeLimits& limits, RowSink& sink);
bool decodeGifRows(const Bytes& bytes, const DecodeLimits& limits, RowSink& sink);
bool decodePcxRows(const Bytes& bytes, const DecodeLimits& limits, RowSink& sink);

}  // namespace morvane::decoders
