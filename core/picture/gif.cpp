// GIF: the first image of the file, placed on its logical screen. Read
// record by record with giflib rather than DGifSlurp, which keeps every
// frame and allocates each frame's raster from its header alone; the
// image's codes are decoded by GifLzw.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "core/picture/byte_source.h"
#include "core/picture/decoders.h"
#include "core/picture/gif_lzw.h"

namespace morvane::decoders {
namespace {

// giflib takes a short read as the end of the file, so the input gives all
// that is asked or nothing.
struct GifInput {
  SourceReader reader;

  // Why giflib gave up: the data ended, or it broke the format.
  PictureError failure() const {
    return reader.ended() ? PictureError::truncated() : PictureError::damaged();
  }
};

int readBytes(GifFileType* gif, GifByteType* buffer, int length) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  const auto wanted = static_cast<std::size_t>(std::max(length, 0));
  const std::uint8_t* bytes = wanted > 0 ? input->reader.take(wanted) : nullptr;
  if (bytes == nullptr) return 0;
  std::memcpy(buffer, bytes, wanted);
  return length;
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, CloseGif>;

// Rows in the order they are stored: interlaced images in four passes.
struct Pass {
  int first, step;
};
constexpr Pass interlacedPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
constexpr Pass sequentialPasses[] = {{0, 1}};

// The frame rows in the order they are stored.
std::vector<int> storedRows(const GifImageDesc& frame) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(frame.Height));
  for (const Pass& pass : frame.Interlace ? std::span<const Pass>(interlacedPasses)
                                          : std::span<const Pass>(sequentialPasses))
    for (int row = pass.first; row < frame.Height; row += pass.step) rows.push_back(row);
  return rows;
}

// After the image descriptor (giflib has read it and the LZW minimum code
// size after it) come the image's data sub-blocks. As other readers do, a
// frame is clipped to the logical screen, and one that shows nothing of
// itself (wholly off the screen, of no width or height, or whose data
// holds not a single pixel) leaves the screen blank.
DecodeStatus decodeImage(GifFileType& gif, const GifInput& input, int transparentIndex,
                         const DecodeLimits& limits, RowSink& sink) {
  if (DGifGetImageDesc(&gif) == GIF_ERROR) return input.failure();
  int codeSize = 0;
  GifByteType* block = nullptr;  // its length, then its bytes; null after the last
  if (DGifGetCode(&gif, &codeSize, &block) == GIF_ERROR) return input.failure();
  // giflib accepts code sizes of 0 and 1, which no image can have: 2 is the
  // least (even for two colours), 8 the most.
  if (codeSize < 2 || codeSize > 8) return PictureError::damaged();

  const GifImageDesc& frame = gif.Image;
  const int screenWidth = gif.SWidth, screenHeight = gif.SHeight;
  const ColorMapObject* palette = frame.ColorMap ? frame.ColorMap : gif.SColorMap;
  if (!palette) return PictureError::damaged();
  const bool onScreen = frame.Width > 0 && frame.Height > 0 && frame.Left < screenWidth &&
                        frame.Top < screenHeight;
  // Oversized frames are refused before the line buffer exists.
  if (onScreen)
    if (const DecodeStatus size = checkSize(frame.Width, frame.Height, limits); !size) return size;
  // Outside the frame, the transparent index and indices past the palette
  // (the file says no colour there) the canvas underneath shows: the rows
  // above and below the frame are never given.
  if (!sink.begin({screenWidth, screenHeight}))
    return PictureError::overLimits(screenWidth, screenHeight, limits);
  const auto nextBlock = [&] { return DGifGetCodeNext(&gif, &block) != GIF_ERROR; };
  if (!onScreen) {
    while (block)
      if (!nextBlock()) return input.failure();
    return Done{};
  }

  const std::vector<int> rows = storedRows(frame);
  std::size_t stored = 0;
  std::vector<std::uint32_t> screenRow(static_cast<std::size_t>(screenWidth), 0);
  const int visibleWidth = std::min(frame.Width, screenWidth - frame.Left);
  // Each index's pixel, looked up rather than tested pixel by pixel.
  std::uint32_t pixelOf[256] = {};
  for (int index = 0; index < std::min(palette->ColorCount, 256); ++index) {
    const GifColorType& c = palette->Colors[index];
    if (index != transparentIndex) pixelOf[index] = opaquePixel(c.Red, c.Green, c.Blue);
  }
  const auto onRow = [&](const std::uint8_t* line) {
    const int y = frame.Top + rows[stored++];
    if (y >= screenHeight) return;
    std::uint32_t* out = &screenRow[static_cast<std::size_t>(frame.Left)];
    for (int x = 0; x < visibleWidth; ++x) out[x] = pixelOf[line[x]];
    sink.row(y, screenRow.data());
  };
  GifLzw codes(codeSize, frame.Width, frame.Height);
  // Every sub-block is read, to the terminator, even past the last pixel.
  while (block) {
    if (!codes.decode({block + 1, block[0]}, onRow)) return PictureError::damaged();
    if (!nextBlock()) return input.failure();
  }
  if (codes.empty()) return Done{};
  // The end code, or the end of the data, before the last pixel.
  return codes.complete() ? DecodeStatus(Done{}) : DecodeStatus(PictureError::damaged());
}

}  // namespace

DecodeStatus decodeGif(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  GifInput input{SourceReader(source)};
  int error = 0;
  // Reads the header, the logical screen and the global palette.
  GifFile gif(DGifOpen(&input, readBytes, &error));
  if (!gif) return input.failure();
  if (const DecodeStatus size = checkSize(gif->SWidth, gif->SHeight, limits); !size) return size;

  int transparentIndex = NO_TRANSPARENT_COLOR;
  while (true) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return input.failure();
    if (record == IMAGE_DESC_RECORD_TYPE)
      return decodeImage(*gif, input, transparentIndex, limits, sink);
    // The trailer before any image.
    if (record != EXTENSION_RECORD_TYPE) return PictureError::damaged();

    int code = 0;
    GifByteType* block = nullptr;  // its length, then its bytes; null after the last
    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return input.failure();
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
      // The last graphic control block before the image holds its transparency.
      GraphicsControlBlock control;
      transparentIndex = DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK
                             ? control.TransparentColor
                             : NO_TRANSPARENT_COLOR;
    }
    while (block)
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return input.failure();
  }
}

}  // namespace morvane::decoders
