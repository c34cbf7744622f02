// Icon images at Windows' sizes against a reference worked out here in
// plain double arithmetic, pixel by pixel from the full decode: each
// covered source pixel weighs its overlap times its alpha in the colour,
// its overlap in the alpha. Exact (to the rounding) for every format but
// JPEG, which is scaled in its codec first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "icon/conversion.h"
#include "icon/icon_images.h"
#include "icon/icon_sizes.h"
#include "icon_test_support.h"
#include "core/colour.h"
#include "core/files.h"
#include "core/picture/picture_formats.h"

namespace morvane::icon {
namespace {

struct Straight {
  double alpha = 0, red = 0, green = 0, blue = 0;  // alpha 0 to 255
};

std::string sizedPath(const std::string& name) {
  return std::string(MORVANE_TEST_DATA) + "/sized/" + name;
}

Picture fullDecode(const Bytes& bytes) {
  PictureSink sink({}, /*keepPngAlpha=*/true);
  EXPECT_TRUE(decodePictureRows(ByteView(bytes), {}, sink));
  return std::move(sink.picture);
}

// The n x n image of `full`: the source rectangle [sx, sx + sw) x [sy,
// sy + sh) stretched over the image rectangle [dx, dx + dw) x [dy, dy +
// dh); outside it the image is transparent.
std::vector<Straight> reference(const Picture& full, int n, Fit fit) {
  const double w = full.width, h = full.height;
  double sx = 0, sy = 0, sw = w, sh = h, dx = 0, dy = 0, dw = n, dh = n;
  if (fit == Fit::crop) {
    const double side = std::min(w, h);
    sx = std::floor((w - side) / 2);
    sy = std::floor((h - side) / 2);
    sw = sh = side;
  } else if (fit == Fit::pad) {
    // The shorter side rounded to whole pixels, centred, at least 1.
    if (w >= h)
      dh = std::max(1.0, std::floor(n * h / w + 0.5));
    else
      dw = std::max(1.0, std::floor(n * w / h + 0.5));
    dx = std::floor((n - dw) / 2);
    dy = std::floor((n - dh) / 2);
  }
  std::vector<Straight> image(static_cast<std::size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (x < dx || x >= dx + dw || y < dy || y >= dy + dh) continue;
      // The source span of this image pixel.
      const double x0 = sx + (x - dx) * sw / dw, x1 = sx + (x - dx + 1) * sw / dw;
      const double y0 = sy + (y - dy) * sh / dh, y1 = sy + (y - dy + 1) * sh / dh;
      double weight = 0, covered = 0, red = 0, green = 0, blue = 0;
      for (int v = static_cast<int>(std::floor(y0)); v < y1 && v < full.height; ++v)
        for (int u = static_cast<int>(std::floor(x0)); u < x1 && u < full.width; ++u) {
          const double o = (std::min<double>(u + 1, x1) - std::max<double>(u, x0)) *
                           (std::min<double>(v + 1, y1) - std::max<double>(v, y0));
          if (o <= 0) continue;
          const std::uint32_t p = full.at(u, v);
          const double a = p >> 24;
          weight += o;
          covered += o * a;
          red += o * a * ((p >> 16) & 0xFF);
          green += o * a * ((p >> 8) & 0xFF);
          blue += o * a * (p & 0xFF);
        }
      Straight& s = image[static_cast<std::size_t>(y) * n + x];
      s.alpha = covered / weight;
      if (covered > 0) s = {s.alpha, red / covered, green / covered, blue / covered};
    }
  return image;
}

struct Differences {
  double worst = 0;  // in levels, after rounding the reference
  double total = 0;
  int count = 0;
  int transparentButColoured = 0;
};

void compare(const IconImage& image, const std::vector<Straight>& expected, Differences& d) {
  ASSERT_EQ(image.pixels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::uint32_t p = image.pixels[i];
    const Straight& e = expected[i];
    const auto off = [&](double want, int got) {
      // Beyond the half level that rounding allows.
      const double diff = std::max(0.0, std::abs(want - got) - 0.5 - 1e-9);
      d.worst = std::max(d.worst, diff);
      d.total += std::abs(want - got);
      ++d.count;
    };
    off(e.alpha, static_cast<int>(p >> 24));
    if ((p >> 24) == 0) {
      if (p != 0) ++d.transparentButColoured;
      continue;
    }
    off(e.red, static_cast<int>((p >> 16) & 0xFF));
    off(e.green, static_cast<int>((p >> 8) & 0xFF));
    off(e.blue, static_cast<int>(p & 0xFF));
  }
}

TEST(SizedIcons, EveryImageIsTheAlphaWeightedAreaAverageOfTheFullDecode) {
  const std::vector<int> all(windowsIconSizes.begin(), windowsIconSizes.end());
  struct Case {
    std::string picture;
    std::vector<int> sizes;
    bool exact;  // false: a JPEG scaled in its codec, so only close
  };
  const Case cases[] = {
      {sizedPath("logo.png"), all, true},
      {sizedPath("pixels.gif"), all, true},
      {sizedPath("rose.jpg"), all, true},  // smaller than 4 x 256: decoded whole
      {std::string(MORVANE_TEST_DATA) + "/stretch/photo_480x320.jpg", {16, 20, 24, 32}, false},
  };
  for (const Case& c : cases) {
    const Bytes bytes = *readFile(c.picture);
    const Picture full = fullDecode(bytes);
    for (const Fit fit : {Fit::stretch, Fit::pad, Fit::crop}) {
      SCOPED_TRACE(c.picture + " fit " + std::to_string(static_cast<int>(fit)));
      const IconSettings settings{c.sizes, Depth::bits32, fit, 256};
      const StretchPlan plan = planFor(settings);
      const StretchedResult decoded = decodeStretched(bytes, plan, {}, decodeOptionsFor(settings));
      ASSERT_TRUE(decoded);
      const std::vector<IconImage> images = iconImages(*decoded, settings);
      ASSERT_EQ(images.size(), settings.sizes.size());
      for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE("size " + std::to_string(settings.sizes[i]));
        EXPECT_EQ(images[i].size, settings.sizes[i]);
        Differences d;
        compare(images[i], reference(full, settings.sizes[i], fit), d);
        EXPECT_EQ(d.transparentButColoured, 0);
        if (c.exact) {
          EXPECT_EQ(d.worst, 0);
        } else {
          EXPECT_LE(d.worst, 4);
          EXPECT_LE(d.total / d.count, 0.5);
        }
      }
    }
  }
}

// Soft edges keep their colour: over the logo's fading border a plain
// average of colours premultiplied by alpha would darken towards the
// transparent black around it; here colour stays the logo's own.
TEST(SizedIcons, SoftEdgesHaveNoDarkFringe) {
  const Bytes bytes = *readFile(sizedPath("logo.png"));
  const IconSettings settings{{16}, Depth::bits32, Fit::stretch, 256};
  const StretchPlan plan = planFor(settings);
  const StretchedResult decoded = decodeStretched(bytes, plan, {}, decodeOptionsFor(settings));
  ASSERT_TRUE(decoded);
  const IconImage image = iconImages(*decoded, settings).front();
  int edges = 0;
  for (const std::uint32_t p : image.pixels) {
    const int a = static_cast<int>(p >> 24);
    if (a == 0 || a == 255) continue;
    ++edges;
    // Every colour of the ramp has red at least 0xC0.
    EXPECT_GE(static_cast<int>((p >> 16) & 0xFF), 0xC0) << std::hex << p;
  }
  EXPECT_GT(edges, 8);
}

// At 24 bits each image is the window's: for every picture but a JPEG
// (whose codec scale follows the largest size asked for), the same pixels
// as --format gives, made from the same canvas; a PNG's transparency
// blended over white while decoding, any other's over the canvas's grey.
TEST(SizedIcons, At24BitsTheImagesAreTheWindowsOwn) {
  for (const char* picture : {"logo.png", "pixels.gif"}) {
    SCOPED_TRACE(picture);
    const Bytes bytes = *readFile(sizedPath(picture));
    const IconSettings settings{{16, 32}, Depth::bits24, Fit::stretch, 0};
    const StretchPlan plan = planFor(settings);
    const StretchedResult decoded = decodeStretched(bytes, plan, {}, decodeOptionsFor(settings));
    ASSERT_TRUE(decoded);
    const std::vector<IconImage> images = iconImages(*decoded, settings);
    ASSERT_EQ(images.size(), 2u);
    for (const IconImage& image : images) {
      Surface canvas = freshIconCanvas(image.size);
      const StretchedResult alone = decodeStretched(bytes, {{image.size, image.size}});
      ASSERT_TRUE(alone);
      const Bytes block = renderPixelBlock(canvas, &alone->drawings.front(), image.size);
      for (int y = 0; y < image.size; ++y)
        for (int x = 0; x < image.size; ++x)
          ASSERT_EQ(image.pixels[static_cast<std::size_t>(y) * image.size + x],
                    opaqueArgb(testing::blockPixel(block, image.size, x, y)))
              << x << "," << y;
    }
  }
  // The corner of the face is transparent: grey at 24 bits, as the window
  // draws it; the logo's corner is white, blended so as it was decoded.
  const auto corner = [](const char* picture) {
    const Bytes bytes = *readFile(sizedPath(picture));
    const IconSettings settings{{16}, Depth::bits24, Fit::stretch, 0};
    const StretchPlan plan = planFor(settings);
    return iconImages(*decodeStretched(bytes, plan, {}, decodeOptionsFor(settings)), settings).front().pixels.front();
  };
  EXPECT_EQ(corner("pixels.gif"), opaqueArgb(buttonFaceColour));
  EXPECT_EQ(corner("logo.png"), opaqueArgb(rgb(255, 255, 255)));
}

}  // namespace
}  // namespace morvane::icon
