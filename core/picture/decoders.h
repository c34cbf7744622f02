#pragma once
// One decoder per format. Each pulls its file from a source, from the first
// byte, reading no further than the picture needs, and gives the rows to a
// sink as they are decoded; on failure the sink must drop what rows it was
// given by then. The format table (picture_formats.h) picks one by the first
// bytes; tests and fuzz targets call them directly, whole through
// decodeWhole.

#include "core/limits.h"
#include "core/picture/byte_source.h"
#include "core/picture/picture.h"
#include "core/picture/picture_error.h"
#include "core/picture/row_sink.h"

namespace morvane::decoders {

using Decoder = DecodeStatus (*)(ByteSource& source, const DecodeLimits& limits, RowSink& sink);

DecodeStatus decodePng(ByteSource& source, const DecodeLimits& limits, RowSink& sink);
// Scales in the codec (by 1/8 to 8/8) to the least size the sink wants.
DecodeStatus decodeJpeg(ByteSource& source, const DecodeLimits& limits, RowSink& sink);
// The headers and colour table first, then each row as soon as it has come.
DecodeStatus decodeBmp(ByteSource& source, const DecodeLimits& limits, RowSink& sink);
// Icons (type 1) and cursors (type 2) share one layout. Read whole: the
// directory may point anywhere in the file.
DecodeStatus decodeIco(ByteSource& source, const DecodeLimits& limits, RowSink& sink);
DecodeStatus decodeGif(ByteSource& source, const DecodeLimits& limits, RowSink& sink);
// A 256-colour file keeps its palette at the end: read first where the
// source can look ahead, else the file is read whole.
DecodeStatus decodePcx(ByteSource& source, const DecodeLimits& limits, RowSink& sink);

}  // namespace morvane::decoders

namespace morvane {

// One decoder run over bytes in memory into a whole picture; a PNG's
// transparency kept as alpha or blended over white, as RowSink has it.
PictureResult decodeWhole(decoders::Decoder decoder, ByteView bytes, const DecodeLimits& limits,
                          bool keepPngAlpha = false);

}  // namespace morvane
