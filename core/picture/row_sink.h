#pragma once
// Where a decoder puts its rows. The whole picture (PictureSink) is one
// taker; an area reducer that stretches the rows as they come is another,
// so a picture drawn small never has to exist at full size.

#include <cstdint>

#include "core/picture/picture.h"

namespace morvane {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The size the rows come at, and for a picture scaled in its codec by how
// much: each delivered pixel then stands for 8/eighths full ones (see
// ScaledSource in area_average.h).
struct Delivery {
  int width = 0;
  int height = 0;
  int eighths = 8;
};

class RowSink {
 public:
  virtual ~RowSink() = default;

  // The picture's upright full size, once its header is read; returns the
  // least size the rows are wanted at. A decoder that can scale as it
  // decodes (JPEG) then delivers the least of its scales that is at least
  // that size both ways (less only where the limits allow no such scale);
  // the others always deliver the full size.
  virtual PictureSize wantedSize(PictureSize full) { return full; }
  // How the rows come, before the first of them; false refuses them, and
  // the decoding fails.
  virtual bool begin(const Delivery& rows) = 0;
  // Row y (0 is the top) of pixels 0xAARRGGBB, not premultiplied. Rows
  // come in any order, each at most once; a row never given is fully
  // transparent. A decoder that fails part-way has given some rows: the
  // taker must then drop what it gathered.
  virtual void row(int y, const std::uint32_t* pixels) = 0;
  // Some pixels of row y, as one pass of an interlaced picture gives them:
  // those of columns first, first + step, ... to the row's end, one after
  // another. Each pixel comes at most once, in one such part or in a row.
  virtual void rowPart(int y, int first, int step, const std::uint32_t* pixels) = 0;
  // A decoder that had to build the whole picture anyway (an icon, a turned
  // photo) hands it over at once: by default row by row.
  virtual bool whole(Picture&& picture, int eighths);
  // Whether a PNG's transparency comes as alpha. The window shows a PNG
  // blended over white, so that is what it is decoded to unless the taker
  // keeps the alpha (a 32-bit icon does).
  virtual bool keepsPngAlpha() const { return false; }
};

// Keeps every row: the whole picture, as decodePicture gives it.
class PictureSink : public RowSink {
 public:
  explicit PictureSink(const DecodeLimits& limits, bool keepPngAlpha = false)
      : limits_(limits), keepPngAlpha_(keepPngAlpha) {}
  bool begin(const Delivery& rows) override;
  void row(int y, const std::uint32_t* pixels) override;
  void rowPart(int y, int first, int step, const std::uint32_t* pixels) override;
  bool whole(Picture&& picture, int eighths) override;
  bool keepsPngAlpha() const override { return keepPngAlpha_; }

  Picture picture;

 private:
  DecodeLimits limits_;
  bool keepPngAlpha_;
};

}  // namespace morvane
