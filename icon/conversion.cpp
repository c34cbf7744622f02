/*
 * Encoded pictures are decoded straight at icon size, then passed as drawings to the overloads
 * that draw, read back and build the file. Those overloads leave the pixel rows in state.icon16 or
 * state.icon32 and the finished file in state.outputIcon, replacing the previous output; a
 * one-size conversion leaves the other size's rows alone. A picture that does not decode becomes a
 * null drawing, and the icon is then built from what the canvas already held.
 */
#include "icon/conversion.h"

#include <future>

#include "icon/icon_file.h"
#include "icon/icon_layout.h"
#include "core/picture/picture.h"
#include "core/stretched_decode.h"

namespace morvane::icon {

namespace {

// The picture decoded at n x n, or none when it does not decode.
StretchedResult decodedAt(const Bytes& picture, int n) {
  return decodeStretched(picture, {{n, n}});
}

// The pointer leads into `decoded`, so it is good only while that result lives. An index past the
// drawings gives null, just as a failed decode does.
const AreaReducer* drawingOf(const StretchedResult& decoded, std::size_t i = 0) {
  return decoded && i < decoded->drawings.size() ? &decoded->drawings[i] : nullptr;
}

}  // namespace

Bytes renderPixelBlock(Surface& canvas, const AreaReducer* picture, int n) {
  if (picture) canvas.drawGathered(*picture, 0, 0);
  return lastBytes(canvas.readBack(), static_cast<long long>(n) * n * bytesPerPixel);
}

void convert16(ProgramState& state, const Bytes& picture, Surface& canvas16) {
  // The decoded temporary lives to the end of this full expression, so the pointer into it holds
  // throughout the call.
  convert16(state, drawingOf(decodedAt(picture, 16)), canvas16);
}

void convert32(ProgramState& state, const Bytes& picture, Surface& canvas32) {
  convert32(state, drawingOf(decodedAt(picture, 32)), canvas32);
}

void convertBoth(ProgramState& state, const Bytes& firstPicture, const Bytes& secondPicture,
                 Surface& canvas16, Surface& canvas32) {
  if (firstPicture == secondPicture) {
    // The drawings are taken in the order the sizes are asked for: index 0 at 16 x 16, index 1 at
    // 32 x 32.
    const auto both = decodeStretched(firstPicture, {{16, 16}, {32, 32}});
    convertBoth(state, drawingOf(both, 0), drawingOf(both, 1), canvas16, canvas32);
  } else {
    // Two pictures: each decoded on a core of its own. The decoders share
    // nothing but the bytes, which stay untouched until both are done.
    auto second =
        std::async(std::launch::async, [&secondPicture] { return decodedAt(secondPicture, 32); });
    const StretchedResult first = decodedAt(firstPicture, 16);
    const StretchedResult secondDecoded = second.get();
    convertBoth(state, drawingOf(first), drawingOf(secondDecoded), canvas16, canvas32);
  }
}

void convert16(ProgramState& state, const AreaReducer* picture16, Surface& canvas16) {
  state.icon16 = renderPixelBlock(canvas16, picture16, 16);
  state.outputIcon = iconFile16(state.icon16);
}

void convert32(ProgramState& state, const AreaReducer* picture32, Surface& canvas32) {
  state.icon32 = renderPixelBlock(canvas32, picture32, 32);
  state.outputIcon = iconFile32(state.icon32);
}

void convertBoth(ProgramState& state, const AreaReducer* picture16, const AreaReducer* picture32,
                 Surface& canvas16, Surface& canvas32) {
  state.icon16 = renderPixelBlock(canvas16, picture16, 16);
  state.icon32 = renderPixelBlock(canvas32, picture32, 32);
  // Both one-image files are built first because twoImageFile cuts each image block from the end
  // of its file.
  state.outputIcon = twoImageFile(iconFile16(state.icon16), iconFile32(state.icon32));
}

void convertBoth(ProgramState& state, const AreaReducer* picture16, const Bytes& secondPicture,
                 Surface& canvas16, Surface& canvas32) {
  convertBoth(state, picture16, drawingOf(decodedAt(secondPicture, 32)), canvas16, canvas32);
}

Surface freshIconCanvas(int n) { return Surface(n, n); }

}  // namespace morvane::icon
