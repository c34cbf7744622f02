// GIF: the first image of the file, placed on its logical screen. Read
// record by record with giflib rather than DGifSlurp, which keeps every
// frame and allocates each frame's raster from its header alone.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "core/picture/byte_source.h"
#include "core/picture/decoders.h"

namespace morvane::decoders {
namespace {

// giflib takes a short read as the end of the file, so the input gives all
// that is asked or nothing. It keeps the last byte read: after the image
// descriptor, the code size, which giflib does not check.
struct GifInput {
  SourceReader reader;
  std::uint8_t last = 0;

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
  input->last = buffer[wanted - 1];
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

// After the image descriptor (giflib has read it and the LZW minimum code
// size after it) come the image's lines.
DecodeStatus decodeImage(GifFileType& gif, const GifInput& input, int transparentIndex,
                         const DecodeLimits& limits, RowSink& sink) {
  if (DGifGetImageDesc(&gif) == GIF_ERROR) return input.failure();
  // giflib accepts code sizes of 0 and 1, which no image can have: 2 is the
  // least (even for two colours). 8 is the most, whichever giflib we have.
  const std::uint8_t codeSize = input.last;
  if (codeSize < 2 || codeSize > 8) return PictureError::damaged();

  const GifImageDesc& frame = gif.Image;
  // Zero-size and oversized frames are refused before the line buffer exists.
  if (const DecodeStatus size = checkSize(frame.Width, frame.Height, limits); !size) return size;
  const int screenWidth = gif.SWidth, screenHeight = gif.SHeight;
  // A frame wholly off the screen has nothing to show.
  if (frame.Left >= screenWidth || frame.Top >= screenHeight) return PictureError::damaged();
  const ColorMapObject* palette = frame.ColorMap ? frame.ColorMap : gif.SColorMap;
  if (!palette) return PictureError::damaged();

  // Outside the frame, the transparent index and indices past the palette
  // (the file says no colour there) the canvas underneath shows: the rows
  // above and below the frame are never given.
  if (!sink.begin({screenWidth, screenHeight}))
    return PictureError::overLimits(screenWidth, screenHeight, limits);
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  std::vector<std::uint32_t> screenRow(static_cast<std::size_t>(screenWidth), 0);
  const int visibleWidth = std::min(frame.Width, screenWidth - frame.Left);
  for (const Pass& pass : frame.Interlace ? std::span<const Pass>(interlacedPasses)
                                          : std::span<const Pass>(sequentialPasses)) {
    for (int row = pass.first; row < frame.Height; row += pass.step) {
      if (DGifGetLine(&gif, line.data(), frame.Width) == GIF_ERROR) return input.failure();
      const int y = frame.Top + row;
      if (y >= screenHeight) continue;
      std::uint32_t* out = &screenRow[static_cast<std::size_t>(frame.Left)];
      for (int x = 0; x < visibleWidth; ++x) {
        const int index = line[x];
        if (index == transparentIndex || index >= palette->ColorCount) {
          out[x] = 0;
          continue;
        }
        const GifColorType& c = palette->Colors[index];
        out[x] = opaquePixel(c.Red, c.Green, c.Blue);
      }
      sink.row(y, screenRow.data());
    }
  }
  return Done{};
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
