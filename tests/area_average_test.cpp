#include "core/area_average.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace morvane {
namespace {

constexpr std::uint32_t argb(int a, int r, int g, int b) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

Picture pictureOf(int width, int height, std::vector<std::uint32_t> pixels) {
  return Picture{width, height, std::move(pixels)};
}

std::vector<Colour> filled(int width, int height, Colour c) {
  return std::vector<Colour>(static_cast<std::size_t>(width * height), c);
}

TEST(AreaAverage, HandComputedOpaqueCases) {
  // 2x2 -> 1x1: red 102/4 = 25.5 rounds up, green 101/4 = 25.25 rounds down.
  EXPECT_EQ(stretchOver(pictureOf(2, 2, {argb(255, 10, 0, 255), argb(255, 20, 100, 255),
                                         argb(255, 30, 0, 255), argb(255, 42, 1, 255)}),
                        1, 1, filled(1, 1, 0)),
            (std::vector<Colour>{rgb(26, 25, 255)}));
  // 3 -> 2: the middle pixel is split, each outer one counts twice.
  EXPECT_EQ(stretchOver(pictureOf(3, 1, {argb(255, 0, 0, 0), argb(255, 90, 0, 0),
                                         argb(255, 255, 0, 0)}),
                        2, 1, filled(2, 1, 0)),
            (std::vector<Colour>{rgb(30, 0, 0), rgb(200, 0, 0)}));
  // 2 -> 3 enlarges: the middle pixel is half of each.
  EXPECT_EQ(stretchOver(pictureOf(2, 1, {argb(255, 0, 0, 0), argb(255, 255, 255, 255)}), 3, 1,
                        filled(3, 1, 0)),
            (std::vector<Colour>{rgb(0, 0, 0), rgb(128, 128, 128), rgb(255, 255, 255)}));
}

TEST(AreaAverage, Squeezes200x100To16x16) {
  // Black with a white column 12 and a white row 6. A destination pixel is
  // 12.5 x 6.25 source pixels: column 12 is half in destination columns 0
  // and 1, row 6 a quarter in destination row 0 and three quarters in row 1.
  std::vector<std::uint32_t> pixels(200 * 100, argb(255, 0, 0, 0));
  for (int y = 0; y < 100; ++y) pixels[static_cast<std::size_t>(y * 200 + 12)] = argb(255, 255, 255, 255);
  for (int x = 0; x < 200; ++x) pixels[static_cast<std::size_t>(6 * 200 + x)] = argb(255, 255, 255, 255);
  const std::vector<Colour> out =
      stretchOver(pictureOf(200, 100, pixels), 16, 16, filled(16, 16, rgb(1, 2, 3)));
  ASSERT_EQ(out.size(), 256u);
  auto grey = [](int v) { return rgb(v, v, v); };
  // (0,0): white weight 8*100 + 4*200 - 8*4 = 1568 of 20000 -> 19.99.
  EXPECT_EQ(out[0], grey(20));
  EXPECT_EQ(out[1], grey(20));
  // (0,1): 8*100 + 12*200 - 8*12 = 3104 of 20000 -> 39.58.
  EXPECT_EQ(out[16], grey(40));
  EXPECT_EQ(out[17], grey(40));
  // Column only: 8*100 of 20000 -> 10.2; row only: 4*200 -> 10.2, 12*200 -> 30.6.
  EXPECT_EQ(out[5 * 16 + 0], grey(10));
  EXPECT_EQ(out[0 * 16 + 9], grey(10));
  EXPECT_EQ(out[1 * 16 + 9], grey(31));
  EXPECT_EQ(out[9 * 16 + 9], grey(0));
}

TEST(AreaAverage, TransparencyShowsWhatIsUnderneathInProportion) {
  struct Case {
    Picture picture;
    Colour under;
    Colour expected;
  };
  const Case cases[] = {
      {pictureOf(1, 1, {argb(0, 255, 255, 255)}), rgb(7, 8, 9), rgb(7, 8, 9)},
      // (128*255 + 127) / 255 and (127*255 + 127) / 255.
      {pictureOf(1, 1, {argb(128, 255, 0, 0)}), rgb(0, 0, 255), rgb(128, 0, 127)},
      // Half covered by opaque white: (65025 + 255*under + 255) / 510.
      {pictureOf(2, 1, {argb(255, 255, 255, 255), argb(0, 0, 0, 0)}), rgb(0, 0, 200),
       rgb(128, 128, 228)},
      // A transparent pixel's colour counts for nothing.
      {pictureOf(2, 1, {argb(255, 10, 20, 30), argb(0, 255, 255, 255)}), rgb(10, 20, 30),
       rgb(10, 20, 30)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stretchOver(c.picture, 1, 1, {c.under}), std::vector<Colour>{c.expected})
        << c.picture.width;
  }
}

// The definition, written out pair by pair without any of the reducer's
// shortcuts.
std::vector<Colour> bruteForce(const Picture& p, int dw, int dh, const std::vector<Colour>& under) {
  auto overlap = [](std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
  };
  std::vector<Colour> out(under);
  const std::uint64_t total = std::uint64_t(p.width) * std::uint64_t(p.height) * 255;
  for (int k = 0; k < dh; ++k) {
    for (int j = 0; j < dw; ++j) {
      std::uint64_t sum[3] = {}, alpha = 0;
      for (int y = 0; y < p.height; ++y) {
        for (int i = 0; i < p.width; ++i) {
          const std::uint64_t w =
              std::uint64_t(overlap(i * dw, (i + 1) * dw, j * p.width, (j + 1) * p.width) *
                            overlap(y * dh, (y + 1) * dh, k * p.height, (k + 1) * p.height));
          const std::uint32_t px = p.at(i, y);
          const std::uint64_t a = px >> 24;
          sum[0] += w * a * ((px >> 16) & 255);
          sum[1] += w * a * ((px >> 8) & 255);
          sum[2] += w * a * (px & 255);
          alpha += w * a;
        }
      }
      const Colour u = under[std::size_t(k * dw + j)];
      const int uc[3] = {redOf(u), greenOf(u), blueOf(u)};
      int c[3];
      for (int n = 0; n < 3; ++n)
        c[n] = int((sum[n] + (total - alpha) * std::uint64_t(uc[n]) + total / 2) / total);
      out[std::size_t(k * dw + j)] = rgb(c[0], c[1], c[2]);
    }
  }
  return out;
}

TEST(AreaAverage, MatchesTheDefinitionInAnyRowOrderAndWindow) {
  std::mt19937 random(12345);
  const int sizes[][4] = {{7, 5, 3, 2}, {5, 7, 9, 11}, {13, 3, 4, 6}, {1, 9, 5, 2}, {6, 6, 6, 6}};
  for (const auto& s : sizes) {
    const int sw = s[0], sh = s[1], dw = s[2], dh = s[3];
    Picture p{sw, sh, {}};
    for (int n = 0; n < sw * sh; ++n) {
      const int a = n % 3 == 0 ? 255 : n % 3 == 1 ? 0 : int(random() % 256);
      p.pixels.push_back(argb(a, int(random() % 256), int(random() % 256), int(random() % 256)));
    }
    std::vector<Colour> under;
    for (int n = 0; n < dw * dh; ++n) under.push_back(random() & 0xFFFFFFu);
    const std::vector<Colour> expected = bruteForce(p, dw, dh, under);
    EXPECT_EQ(stretchOver(p, dw, dh, under), expected) << sw << "x" << sh << "->" << dw << "x" << dh;

    // Bottom-up rows into a window that hangs over the right and bottom edge.
    AreaReducer window(sw, sh, dw, dh, 1, 1, dw + 5, dh + 5);
    ASSERT_EQ(window.windowWidth(), dw - 1);
    ASSERT_EQ(window.windowHeight(), dh - 1);
    for (int y = sh - 1; y >= 0; --y) window.addRow(y, p.pixels.data() + y * sw);
    std::vector<Colour> windowUnder, windowExpected;
    for (int y = 1; y < dh; ++y)
      for (int x = 1; x < dw; ++x) {
        windowUnder.push_back(under[std::size_t(y * dw + x)]);
        windowExpected.push_back(expected[std::size_t(y * dw + x)]);
      }
    EXPECT_EQ(window.finish(windowUnder), windowExpected) << sw << "x" << sh;
  }
}

TEST(AreaAverage, HugeStretchCostsOnlyTheWindow) {
  // 2 x 2 stretched to 2^31-1 a side: the 3 x 3 window at the top-left lies
  // wholly in the first source pixel.
  AreaReducer reducer(2, 2, 2147483647, 2147483647, 0, 0, 3, 3);
  const std::uint32_t rows[] = {argb(255, 9, 8, 7), argb(255, 1, 1, 1), argb(255, 1, 1, 1),
                                argb(255, 1, 1, 1)};
  reducer.addRow(0, rows);
  reducer.addRow(1, rows + 2);
  EXPECT_EQ(reducer.finish(filled(3, 3, 0)), filled(3, 3, rgb(9, 8, 7)));
}

TEST(AreaAverage, BadSizesGiveNothing) {
  const Picture p = pictureOf(2, 1, {argb(255, 1, 2, 3), argb(255, 1, 2, 3)});
  EXPECT_TRUE(stretchOver(p, 0, 1, {}).empty());
  EXPECT_TRUE(stretchOver(p, 1, -1, {}).empty());
  EXPECT_TRUE(stretchOver(p, 2, 2, filled(1, 1, 0)).empty());
  EXPECT_TRUE(stretchOver(pictureOf(2, 2, {0, 0, 0}), 1, 1, filled(1, 1, 0)).empty());
}

// Each pixel its own colour and transparency, from `random`: a third
// opaque, a third transparent, the rest anything.
Picture randomPicture(int width, int height, std::mt19937& random) {
  Picture p{width, height, {}};
  for (int n = 0; n < width * height; ++n) {
    const int a = n % 3 == 0 ? 255 : n % 3 == 1 ? 0 : int(random() % 256);
    p.pixels.push_back(argb(a, int(random() % 256), int(random() % 256), int(random() % 256)));
  }
  return p;
}

TEST(AreaAverage, StraightPixelsAreTheAlphaWeightedMeanAtTheirCoverage) {
  struct Case {
    std::uint32_t left, right;  // two source pixels into one
    std::uint32_t expected;
  };
  const Case cases[] = {
      // The transparent pixel's colour counts for nothing: red at half.
      {argb(255, 255, 0, 0), argb(0, 0, 0, 255), argb(128, 255, 0, 0)},
      // (255*255, 85*255) / 340 for red and blue; alpha 340 / 2.
      {argb(255, 255, 0, 0), argb(85, 0, 0, 255), argb(170, 191, 0, 64)},
      {argb(40, 10, 20, 30), argb(40, 10, 20, 30), argb(40, 10, 20, 30)},
      {argb(0, 9, 9, 9), argb(0, 200, 0, 0), 0},
      // Alpha 0.5 rounds to 1 and keeps its colour; below, all is 0.
      {argb(1, 250, 0, 0), argb(0, 0, 0, 0), argb(1, 250, 0, 0)},
  };
  for (const Case& c : cases) {
    AreaReducer reducer(2, 1, 1, 1);
    const std::uint32_t row[] = {c.left, c.right};
    reducer.addRow(0, row);
    EXPECT_EQ(reducer.finishStraight(), std::vector<std::uint32_t>{c.expected}) << std::hex << c.left;
  }
  AreaReducer faint(3, 1, 1, 1);
  const std::uint32_t row[] = {argb(1, 250, 0, 0), 0, 0};
  faint.addRow(0, row);
  EXPECT_EQ(faint.finishStraight(), std::vector<std::uint32_t>{0});
}

// A crop stretches as the cropped picture would on its own.
TEST(AreaAverage, ACropGathersOnlyItsArea) {
  std::mt19937 random(777);
  const Picture p = randomPicture(9, 7, random);
  struct Case {
    SourceArea area;
    int dw, dh;
  };
  for (const Case& c : {Case{{2, 1, 5, 4}, 3, 2}, Case{{0, 0, 9, 7}, 4, 4}, Case{{8, 6, 1, 1}, 2, 3},
                        Case{{3, 0, 4, 7}, 7, 5}}) {
    SCOPED_TRACE(std::to_string(c.area.left) + "," + std::to_string(c.area.top));
    Picture cropped{c.area.width, c.area.height, {}};
    for (int y = c.area.top; y < c.area.top + c.area.height; ++y)
      for (int x = c.area.left; x < c.area.left + c.area.width; ++x) cropped.pixels.push_back(p.at(x, y));
    AreaReducer alone(cropped.width, cropped.height, c.dw, c.dh);
    for (int y = 0; y < cropped.height; ++y) alone.addRow(y, cropped.pixels.data() + y * cropped.width);

    AreaReducer crop(ScaledSource{9, 7, 9, 7, 8}, c.area, c.dw, c.dh, 0, 0, c.dw, c.dh);
    for (int y = 6; y >= 0; --y) crop.addRow(y, p.pixels.data() + y * 9);
    EXPECT_EQ(crop.finishStraight(), alone.finishStraight());
    const std::vector<Colour> under = filled(c.dw, c.dh, rgb(10, 200, 30));
    EXPECT_EQ(crop.finish(under), alone.finish(under));
  }
  // An area reaching outside the picture gathers nothing.
  AreaReducer outside(ScaledSource{9, 7, 9, 7, 8}, SourceArea{5, 0, 5, 7}, 2, 2, 0, 0, 2, 2);
  EXPECT_EQ(outside.windowWidth(), 0);
}

// Reducers that share a row's running sums gather what each would alone.
TEST(AreaAverage, SharedRunningSumsGatherAsTheRowItself) {
  std::mt19937 random(99);
  const Picture p = randomPicture(37, 11, random);
  // Opaque rows are summed another way: the picture opaque, and opaque
  // but for a row here and there.
  Picture opaque = p, mixed = p;
  for (std::uint32_t& pixel : opaque.pixels) pixel |= 0xFF000000u;
  for (std::size_t i = 0; i < mixed.pixels.size(); ++i)
    if (i / 37 % 3 != 0) mixed.pixels[i] |= 0xFF000000u;
  RunningSums running;
  struct Case {
    int dw, dh;
  };
  const Picture* const pictures[] = {&p, &opaque, &mixed};
  for (const Picture* picture : pictures)
    for (const Case& c : {Case{16, 16}, Case{5, 3}, Case{37, 11}, Case{50, 20}, Case{1, 1}}) {
      AreaReducer alone(37, 11, c.dw, c.dh), shared(37, 11, c.dw, c.dh);
      for (int y = 0; y < 11; ++y) {
        const std::uint32_t* row = picture->pixels.data() + y * 37;
        alone.addRow(y, row);
        running.take(row, 37);
        shared.addRow(y, row, running);
      }
      EXPECT_EQ(shared.finishStraight(), alone.finishStraight()) << c.dw << "x" << c.dh;
    }
  // Sums of a row of another width are not taken.
  AreaReducer other(36, 1, 4, 1);
  other.addRow(0, p.pixels.data(), running);
  EXPECT_EQ(other.finishStraight(), std::vector<std::uint32_t>(4, 0));
}

}  // namespace
}  // namespace morvane
