// The conversion core as morvane-convert runs it: a fresh program state and
// fresh icon canvases, a picture from 120x120 to 6000x4000; and the icons
// of Windows' ten sizes with alpha, decoded once for all of them and
// written as the file's bytes.

#include <benchmark/benchmark.h>

#include "icon/program_state.h"
#include "bench/bench_pictures.h"
#include "icon/alpha_icon_writer.h"
#include "icon/conversion.h"
#include "icon/icon_images.h"
#include "icon/icon_sizes.h"
#include "icon/png_entry.h"

namespace morvane::bench {
namespace {

const char* const pictures[] = {"small.jpg", "square.png", "photo.jpg", "photo_rgb.png",
                                "photo_rgba.png"};

enum class Format { size16, size32, both };

void convert(benchmark::State& state, const char* name, Format format) {
  // Looked up before the timed loop, so the file read never counts; a missing picture comes back
  // empty and skips the case instead of timing a failure.
  const Bytes& bytes = pictureBytes(name);
  if (bytes.empty()) {
    state.SkipWithError("picture missing: run make_pictures.sh");
    return;
  }
  for (auto _ : state) {
    // Made anew each round, so no round starts from icons or pixels left by the one before. Their
    // making is part of the measured time, and both canvases are made even when the format uses
    // one.
    ProgramState program;
    Surface canvas16 = icon::freshIconCanvas(16);
    Surface canvas32 = icon::freshIconCanvas(32);
    switch (format) {
      case Format::size16: icon::convert16(program, bytes, canvas16); break;
      case Format::size32: icon::convert32(program, bytes, canvas32); break;
      case Format::both: icon::convertBoth(program, bytes, bytes, canvas16, canvas32); break;
    }
    // Nothing else reads the icon, so this keeps the optimiser from dropping the work that made
    // it.
    benchmark::DoNotOptimize(program.outputIcon);
  }
}

void allSizes(benchmark::State& state, const char* name, icon::Depth depth, bool gatherAlongside) {
  const Bytes& bytes = pictureBytes(name);
  if (bytes.empty()) {
    state.SkipWithError("picture missing: run make_pictures.sh");
    return;
  }
  const icon::IconSettings settings{std::vector<int>(icon::windowsIconSizes.begin(), icon::windowsIconSizes.end()),
                            depth, icon::Fit::stretch, 256};
  // Plan and options follow from the settings alone, so they are worked out once, off the clock.
  const StretchPlan plan = icon::planFor(settings);
  StretchOptions options = icon::decodeOptionsFor(settings);
  options.gatherAlongside = gatherAlongside;
  for (auto _ : state) {
    const StretchedResult decoded = decodeStretched(bytes, plan, {}, options);
    if (!decoded) {
      state.SkipWithError("does not decode");
      return;
    }
    // Timed together with the decode, so a round covers everything from the picture's bytes to the
    // icon file's.
    Bytes file = icon::alphaIconFile(icon::iconImages(*decoded, settings), settings.depth, settings.pngFrom);
    benchmark::DoNotOptimize(file);
  }
}

// The 256 image of a photo, stored as PNG.
void pngOfPhoto(benchmark::State& state, icon::Depth depth) {
  const icon::IconSettings settings{{256}, depth, icon::Fit::stretch, 256};
  // Decoded before the loop, so only the PNG storing is timed. A missing picture gives empty
  // bytes, caught below as a failed decode.
  const StretchedResult decoded =
      decodeStretched(pictureBytes("photo.jpg"), icon::planFor(settings), {}, icon::decodeOptionsFor(settings));
  if (!decoded) {
    state.SkipWithError("picture missing: run make_pictures.sh");
    return;
  }
  // The settings name one size, 256, so the first image is that one.
  const icon::IconImage image = icon::iconImages(*decoded, settings).front();
  for (auto _ : state) {
    Bytes png = icon::pngEntry(image, depth);
    benchmark::DoNotOptimize(png);
  }
}

// Initialised at program start, so the cases are registered before main runs them. Five pictures
// in three formats give 15 convert cases; with two depths and two ways of gathering they give 20
// allSizes cases, such as allSizes32Alongside/photo.jpg. Those go by wall-clock time, because work
// done on a second thread would be missing from the main thread's CPU time.
[[maybe_unused]] const bool registered = [] {
  const std::pair<const char*, Format> formats[] = {
      {"convert16", Format::size16}, {"convert32", Format::size32}, {"convertBoth", Format::both}};
  for (const auto& [label, format] : formats)
    for (const char* name : pictures)
      benchmark::RegisterBenchmark((std::string(label) + "/" + name).c_str(), convert, name, format)
          ->Unit(benchmark::kMillisecond);
  // As morvane-convert makes them: one picture gathered beside its decoder
  // (alongside), or many at once, each on one thread.
  for (const char* name : pictures)
    for (const icon::Depth depth : {icon::Depth::bits32, icon::Depth::bits24})
      for (const bool alongside : {true, false})
        benchmark::RegisterBenchmark((std::string("allSizes") + (depth == icon::Depth::bits32 ? "32" : "24") +
                                      (alongside ? "Alongside/" : "/") + name)
                                         .c_str(),
                                     allSizes, name, depth, alongside)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
  benchmark::RegisterBenchmark("pngEntry32/photo.jpg", pngOfPhoto, icon::Depth::bits32)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("pngEntry24/photo.jpg", pngOfPhoto, icon::Depth::bits24)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace morvane::bench
