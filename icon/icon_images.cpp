/*
 * Plans one drawing for each icon size before the decode, then turns the decoded drawings into
 * images. planFor and iconImages both call placeIn, the first for what to draw and the second for
 * where it lies, so both need the same settings. The depth chooses between a transparent image and
 * the window's canvas as the background.
 */
#include "icon/icon_images.h"

#include "icon/conversion.h"
#include "core/colour.h"
#include "core/surface.h"

namespace morvane::icon {
namespace {

// Pixels start at 0, fully transparent, so whatever the drawing does not reach stays a clear
// margin.
IconImage withAlpha(const AreaReducer& drawing, const Placement& placement, int n) {
  IconImage image{n, std::vector<std::uint32_t>(static_cast<std::size_t>(n) * n, 0)};
  const std::vector<std::uint32_t> drawn = drawing.finishStraight();
  for (int y = 0; y < drawing.windowHeight(); ++y)
    for (int x = 0; x < drawing.windowWidth(); ++x) {
      // The drawing may hold only a window of its target, so the window's offset is added to the
      // placement's.
      const int ix = placement.left + drawing.windowLeft() + x;
      const int iy = placement.top + drawing.windowTop() + y;
      if (ix < 0 || iy < 0 || ix >= n || iy >= n) continue;
      image.pixels[static_cast<std::size_t>(iy) * n + ix] =
          drawn[static_cast<std::size_t>(y) * drawing.windowWidth() + x];
    }
  return image;
}

IconImage onCanvas(const AreaReducer& drawing, const Placement& placement, int n) {
  Surface canvas = freshIconCanvas(n);
  canvas.drawGathered(drawing, placement.left, placement.top);
  IconImage image{n, {}};
  image.pixels.reserve(canvas.pixels().size());
  for (const Colour c : canvas.pixels()) image.pixels.push_back(opaqueArgb(c));
  return image;
}

}  // namespace

StretchPlan planFor(const IconSettings& settings) {
  // Sizes and fit are copied into the plan, which can therefore outlive the settings.
  return [sizes = settings.sizes, fit = settings.fit](PictureSize full) {
    std::vector<StretchTarget> targets;
    for (const int n : sizes) targets.push_back(placeIn(full, n, fit).target);
    return targets;
  };
}

StretchOptions decodeOptionsFor(const IconSettings& settings) {
  StretchOptions options(settings.depth == Depth::bits32 ? PngAlpha::kept : PngAlpha::overWhite);
  options.oneDecode = true;
  return options;
}

std::vector<IconImage> iconImages(const StretchedPicture& picture, const IconSettings& settings) {
  std::vector<IconImage> images;
  // Drawings pair with sizes by index, in the order planFor listed them; with too few drawings,
  // the sizes left over get no image.
  for (std::size_t i = 0; i < settings.sizes.size() && i < picture.drawings.size(); ++i) {
    const int n = settings.sizes[i];
    const Placement placement = placeIn(picture.full, n, settings.fit);
    images.push_back(settings.depth == Depth::bits32 ? withAlpha(picture.drawings[i], placement, n)
                                                 : onCanvas(picture.drawings[i], placement, n));
  }
  return images;
}

}  // namespace morvane::icon
