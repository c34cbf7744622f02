// Icons at every size with alpha as Windows itself draws them, under
// Wine: draw_icon.exe (tests/windows/) loads each size with LoadImage and
// draws it with DrawIconEx over two backgrounds, from the icon file and
// from a program that carries the icon as its resource (made with
// windres). Each pixel must be the picture's image blended over the
// background, within a level. Skipped where the MinGW-w64 compiler, windres
// or Wine are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "icon/icon_images.h"
#include "icon/icon_sizes.h"
#include "core/files.h"

namespace morvane::icon {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct Ppm {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

Ppm readPpm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  Ppm ppm;
  in >> magic >> ppm.width >> ppm.height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255) return {};
  ppm.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (ppm.rgb.size() != static_cast<std::size_t>(ppm.width) * ppm.height * 3) return {};
  return ppm;
}

// The most any channel of the drawing is off the image blended over
// `background` (0xRRGGBB); -1 when nothing was drawn.
double worstOffBlend(const Ppm& drawn, const IconImage& image, std::uint32_t background) {
  if (drawn.width != image.size || drawn.height != image.size) return -1;
  double worst = 0;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t p = image.pixels[i];
    const double a = (p >> 24) / 255.0;
    for (int channel = 0; channel < 3; ++channel) {
      const int shift = 16 - 8 * channel;
      const double expected = ((p >> shift) & 0xFF) * a + ((background >> shift) & 0xFF) * (1 - a);
      worst = std::max(worst, std::abs(drawn.rgb[3 * i + channel] - expected));
    }
  }
  return worst;
}

class WindowsDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(MORVANE_MINGW_CC).empty() || std::string(MORVANE_WINDRES).empty() ||
        std::string(MORVANE_WINE).empty())
      GTEST_SKIP() << "no MinGW-w64 compiler, windres or Wine";
    dir = fs::path(::testing::TempDir()) / ("morvane_windows_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A prefix of its own, kept between runs: making one takes a while.
    wine = "WINEPREFIX=" + quoted(MORVANE_WINE_PREFIX) +
           " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " + quoted(MORVANE_WINE);
    // Made or brought up to date before the drawings run side by side.
    ASSERT_TRUE(runs(wine + " wineboot --init"));
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  // The drawing of `icon` (a file or a program) at n pixels over
  // `background`.
  std::future<Ppm> draw(const fs::path& program, const fs::path& icon, int n,
                        std::uint32_t background) const {
    char colour[7];
    std::snprintf(colour, sizeof colour, "%06x", background);
    const fs::path out = dir / (icon.stem().string() + "_" + std::to_string(n) + "_" + colour + ".ppm");
    const std::string command = wine + " " + quoted(program.string()) + " " + quoted(icon.string()) +
                                " " + std::to_string(n) + " " + colour + " " + quoted(out.string());
    return std::async(std::launch::async, [command, out] {
      return runs(command) ? readPpm(out) : Ppm{};
    });
  }

  fs::path dir;
  std::string wine;
};

TEST_F(WindowsDrawing, EverySizeIsThePictureBlendedOverTheBackground) {
  const std::string source = std::string(MORVANE_SOURCE_DIR) + "/tests/windows/draw_icon.c";
  const fs::path drawIcon = dir / "draw_icon.exe";
  ASSERT_TRUE(runs(quoted(MORVANE_MINGW_CC) + " -O2 " + quoted(source) + " -o " +
                   quoted(drawIcon.string()) + " -lgdi32"));
  const std::vector<int> sizes(windowsIconSizes.begin(), windowsIconSizes.end());
  const IconSettings settings{sizes, Depth::bits32, Fit::stretch, 256};
  std::string list;
  for (const int n : sizes) list += (list.empty() ? "" : ",") + std::to_string(n);
  const std::uint32_t backgrounds[] = {0xFFFFFF, 0x2060C0};

  for (const char* name : {"logo.png", "rose.jpg", "pixels.gif"}) {
    SCOPED_TRACE(name);
    const std::string picture = std::string(MORVANE_TEST_DATA) + "/sized/" + name;
    const fs::path icon = dir / (fs::path(name).stem().string() + ".ico");
    ASSERT_TRUE(runs(quoted(MORVANE_CONVERT) + " --sizes=" + list + " " + quoted(picture) + " " +
                     quoted(icon.string())));
    const StretchPlan plan = planFor(settings);
    const StretchedResult decoded = decodeStretchedFile(picture, plan, decodeOptionsFor(settings));
    ASSERT_TRUE(decoded);
    const std::vector<IconImage> images = iconImages(*decoded, settings);

    std::vector<std::future<Ppm>> drawings;
    for (const int n : sizes)
      for (const std::uint32_t background : backgrounds) drawings.push_back(draw(drawIcon, icon, n, background));
    for (std::size_t i = 0; i < sizes.size(); ++i)
      for (std::size_t b = 0; b < 2; ++b) {
        const double worst = worstOffBlend(drawings[2 * i + b].get(), images[i], backgrounds[b]);
        EXPECT_GE(worst, 0) << "size " << sizes[i] << ": nothing drawn";
        EXPECT_LE(worst, 1) << "size " << sizes[i] << " over " << std::hex << backgrounds[b];
      }
  }

  // The logo's icon as a program's icon resource.
  const fs::path resource = dir / "icon.rc", object = dir / "icon.o", program = dir / "drawn.exe";
  std::ofstream(resource) << "1 ICON \"" << (dir / "logo.ico").generic_string() << "\"\n";
  ASSERT_TRUE(runs(quoted(MORVANE_WINDRES) + " " + quoted(resource.string()) + " -O coff -o " +
                   quoted(object.string())));
  ASSERT_TRUE(runs(quoted(MORVANE_MINGW_CC) + " -O2 " + quoted(source) + " " + quoted(object.string()) +
                   " -o " + quoted(program.string()) + " -lgdi32"));
  const StretchPlan plan = planFor(settings);
  const std::vector<IconImage> logo = iconImages(
      *decodeStretchedFile(std::string(MORVANE_TEST_DATA) + "/sized/logo.png", plan, decodeOptionsFor(settings)), settings);
  std::vector<std::future<Ppm>> drawings;
  for (const int n : sizes) drawings.push_back(draw(program, program, n, backgrounds[1]));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const double worst = worstOffBlend(drawings[i].get(), logo[i], backgrounds[1]);
    EXPECT_GE(worst, 0) << "size " << sizes[i] << ": nothing drawn from the resource";
    EXPECT_LE(worst, 1) << "size " << sizes[i] << " from the resource";
  }
}

}  // namespace
}  // namespace morvane::icon
