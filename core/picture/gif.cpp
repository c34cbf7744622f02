// GIF: the first image of the file, placed on its logical screen. Read
// record by record with giflib rather than DGifSlurp, which keeps every
// frame and allocates each frame's raster from its header alone.

#include <gif_lib.h>

#include <algorithm>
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
  ByteSource& source;
  std::uint8_t last = 0;
};

int readBytes(GifFileType* gif, GifByteType* buffer, int length) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  const auto wanted = static_cast<std::size_t>(std::max(length, 0));
  if (wanted == 0 || input->source.read(buffer, wanted) != wanted) return 0;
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
bool decodeImage(GifFileType& gif, const GifInput& input, int transparentIndex,
                 const DecodeLimits& limits, RowSink& sink) {
  if (DGifGetImageDesc(&gif) == GIF_ERROR) return false;
  // giflib accepts code sizes of 0 and 1, which no image can have: 2 is the
  // least (even for two colours). 8 is the most, whichever giflib we have.
  const std::uint8_t codeSize = input.last;
  if (codeSize < 2 || codeSize > 8) return false;

  const GifImageDesc& frame = gif.Image;
  // Zero-size and oversized frames are refused before the line buffer exists.
  if (!fitsLimits(frame.Width, frame.Height, limits)) return false;
  const int screenWidth = gif.SWidth, screenHeight = gif.SHeight;
  // A frame wholly off the screen has nothing to show.
  if (frame.Left >= screenWidth || frame.Top >= screenHeight) return false;
  const ColorMapObject* palette = frame.ColorMap ? frame.ColorMap : gif.SColorMap;
  if (!palette) return false;

  // Outside the frame, the transparent index and indices past the palette
  // (the file says no colour there) the canvas underneath shows: the rows
  // above and below the frame are never given.
  if (!sink.begin({screenWidth, screenHeight})) return false;
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  std::vector<std::uint32_t> screenRow(static_cast<std::size_t>(screenWidth), 0);
  const int visibleWidth = std::min(frame.Width, screenWidth - frame.Left);
  for (const Pass& pass : frame.Interlace ? std::span<const Pass>(interlacedPasses)
                                          : std::span<const Pass>(sequentialPasses)) {
    for (int row = pass.first; row < frame.Height; row += pass.step) {
      if (DGifGetLine(&gif, line.data(), frame.Width) == GIF_ERROR) return false;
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
        out[x] = 0xFF000000u | std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
      }
      sink.row(y, screenRow.data());
    }
  }
  return true;
}

}  // namespace

bool decodeGifRows(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  GifInput input{source};
  int error = 0;
  // Reads the header, the logical screen and the global palette.
  GifFile gif(DGifOpen(&input, readBytes, &error));
  if (!gif) return false;
  if (!fitsLimits(gif->SWidth, gif->SHeight, limits)) return false;

  int transparentIndex = NO_TRANSPARENT_COLOR;
  while (true) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return false;
    if (record == IMAGE_DESC_RECORD_TYPE)
      return decodeImage(*gif, input, transparentIndex, limits, sink);
    if (record != EXTENSION_RECORD_TYPE) return false;  // the trailer before any image

    int code = 0;
    GifByteType* block = nullptr;  // its length, then its bytes; null after the last
    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
      // The last graphic control block before the image holds its transparency.
      GraphicsControlBlock control;
      transparentIndex = DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK
                             ? control.TransparentColor
                             : NO_TRANSPARENT_COLOR;
    }
    while (block)
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return false;
  }
}

bool decodeGifRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink) {
  MemorySource source(bytes);
  return decodeGifRows(source, limits, sink);
}

std::optional<Picture> decodeGif(const Bytes& bytes, const DecodeLimits& limits) {
  return decodeWhole(decodeGifRows, bytes, limits);
}

}  // namespace morvane::decoders
