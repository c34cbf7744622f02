#include "icon/conversion.h"

#include "icon/icon_layout.h"
#include "platform/picture/picture.h"

namespace morvane::icon {

Bytes renderPixelBlock(Surface& canvas, const Bytes& picture, int n) {
  if (const auto decoded = decodePicture(picture)) canvas.drawPicture(*decoded, 0, 0, n, n);
  return lastBytes(canvas.readBack(), static_cast<long long>(n) * n * bytesPerPixel);
}

void convert16(ProgramState& state, const Bytes& picture, Surface& canvas16) {
  state.outputIcon = blankIcon16();
  state.icon16 = renderPixelBlock(canvas16, picture, 16);
  state.outputIcon = replaceBytes(state.outputIcon, singleColourPosition, pixelBlock16Length, state.icon16);
}

void convert32(ProgramState& state, const Bytes& picture, Surface& canvas32) {
  state.outputIcon = blankIcon32();
  state.icon32 = renderPixelBlock(canvas32, picture, 32);
  state.outputIcon = replaceBytes(state.outputIcon, singleColourPosition, pixelBlock32Length, state.icon32);
}

void convertBoth(ProgramState& state, const Bytes& firstPicture, const Bytes& secondPicture,
                 Surface& canvas16, Surface& canvas32) {
  state.outputIcon = blankIconBoth();
  state.icon16 = renderPixelBlock(canvas16, firstPicture, 16);
  state.outputIcon = replaceBytes(state.outputIcon, bothColour16Position, pixelBlock16Length, state.icon16);
  state.icon32 = renderPixelBlock(canvas32, secondPicture, 32);
  state.outputIcon = replaceBytes(state.outputIcon, bothColour32Position, pixelBlock32Length, state.icon32);
}

Surface freshIconCanvas(int n) { return Surface(n, n); }

}  // namespace morvane::icon
