#pragma once
// One decoder per format, each taking the whole file and the limits. The
// dispatcher (decode_picture.cpp) picks one from the first bytes; tests and
// fuzz targets call them directly. Each gives the whole picture, or its
// rows to a RowSink as they are decoded (the ...Rows forms: false when the
// file does not decode, whatever rows were given by then).

#include <cstddef>
#include <memory>
#include <optional>

#include "core/picture/byte_source.h"
#include "core/picture/picture.h"
#include "core/picture/row_sink.h"

namespace morvane::decoders {

std::optional<Picture> decodePng(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeJpeg(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeBmp(const Bytes& bytes, const DecodeLimits& limits);
// Icons (type 1) and cursors (type 2) share one layout.
std::optional<Picture> decodeIco(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodeGif(const Bytes& bytes, const DecodeLimits& limits);
std::optional<Picture> decodePcx(const Bytes& bytes, const DecodeLimits& limits);

// A file fed in pieces as it is read, so that it need not be held whole:
// every piece in order, then finish(), which is true only for a file that
// decoded completely (as its ...Rows decoder would). After a false push,
// stop.
class PieceDecoder {
 public:
  virtual ~PieceDecoder() = default;
  virtual bool push(const std::uint8_t* data, std::size_t size) = 0;
  virtual bool finish() = 0;
};

// The piece decoder for a file whose first bytes are `first` (PNG and
// BMP), or null for any other format.
std::unique_ptr<PieceDecoder> pieceDecoderFor(ByteView first, const DecodeLimits& limits,
                                              RowSink& sink);

// A decoder that pulls its file from a source as it goes (GIF and JPEG),
// reading no further than it needs: the ...Rows forms over a ByteView run
// on a MemorySource.
using SourceDecoder = bool (*)(ByteSource& source, const DecodeLimits& limits, RowSink& sink);

// The source decoder for a file whose first bytes are `first`, or null.
SourceDecoder sourceDecoderFor(ByteView first);

bool decodePngRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink);
class PngPieces : public PieceDecoder {
 public:
  PngPieces(const DecodeLimits& limits, RowSink& sink);
  ~PngPieces() override;
  PngPieces(const PngPieces&) = delete;
  PngPieces& operator=(const PngPieces&) = delete;

  bool push(const std::uint8_t* data, std::size_t size) override;
  bool finish() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
// Scales in the codec (by 1/8 to 8/8) to the least size the sink wants.
bool decodeJpegRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink);
bool decodeJpegRows(ByteSource& source, const DecodeLimits& limits, RowSink& sink);
bool decodeBmpRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink);
// The headers and colour table are gathered first, then each uncompressed
// row is decoded as soon as it has come; an RLE bitmap is gathered whole.
class BmpPieces : public PieceDecoder {
 public:
  BmpPieces(const DecodeLimits& limits, RowSink& sink);
  ~BmpPieces() override;
  BmpPieces(const BmpPieces&) = delete;
  BmpPieces& operator=(const BmpPieces&) = delete;

  bool push(const std::uint8_t* data, std::size_t size) override;
  bool finish() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
bool decodeIcoRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink);
bool decodeGifRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink);
bool decodeGifRows(ByteSource& source, const DecodeLimits& limits, RowSink& sink);
bool decodePcxRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink);

}  // namespace morvane::decoders
