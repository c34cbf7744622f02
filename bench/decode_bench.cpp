// Decoding each format at full size and at the size it is drawn at, and
// the area average on its own.

#include <benchmark/benchmark.h>

#include "bench/bench_pictures.h"
#include "core/area_average.h"
#include "core/colour.h"
#include "core/picture/picture.h"
#include "core/stretched_decode.h"

namespace morvane::bench {
namespace {

const char* const formats[] = {"photo.jpg", "photo_rgb.png", "photo_rgba.png", "big.gif",
                               "big.bmp",   "photo.pcx",     "icon.ico",       "small.jpg",
                               "square.png"};

void decodeFull(benchmark::State& state, const char* name) {
  const Bytes& bytes = pictureBytes(name);
  for (auto _ : state) {
    auto picture = decodePicture(bytes);
    if (!picture) state.SkipWithError("does not decode");
    benchmark::DoNotOptimize(picture);
  }
  // Counts the encoded file's bytes, not the decoded pixels, so the rate is file bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// From the file's bytes to the n x n drawing over the button face.
void decodeReduced(benchmark::State& state, const char* name, int n) {
  const Bytes& bytes = pictureBytes(name);
  // The background, one colour for each of the n x n pixels, is filled before the clock starts.
  const std::vector<Colour> under(static_cast<std::size_t>(n) * n, buttonFaceColour);
  for (auto _ : state) {
    std::vector<Colour> drawn;
    // One size is asked for, so the first drawing is the one wanted.
    if (auto stretched = decodeStretched(bytes, {{n, n}}))
      drawn = stretched->drawings.front().finish(under);
    if (drawn.empty()) state.SkipWithError("does not decode");
    benchmark::DoNotOptimize(drawn);
  }
}

void areaAverage(benchmark::State& state) {
  // The library calls this again for each size and while it settles the number of rounds; the
  // static keeps the full decode to a single run, outside the timed loop.
  static const PictureResult picture = decodePicture(pictureBytes("photo.jpg"));
  if (!picture) {
    state.SkipWithError("photo.jpg does not decode");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  const std::vector<Colour> under(static_cast<std::size_t>(n) * n, buttonFaceColour);
  for (auto _ : state) benchmark::DoNotOptimize(stretchOver(*picture, n, n, under));
  // Items are source pixels, 6000 x 4000 = 24 million a round whatever n is, so the rates of the
  // three sizes compare directly.
  state.SetItemsProcessed(state.iterations() * picture->width * picture->height);
}

// Nine files, each decoded in full and to 32 and 120, give 27 cases, such as
// decode/to32/photo.jpg; the area average adds three, one for each Arg.
[[maybe_unused]] const bool registered = [] {
  for (const char* name : formats) {
    benchmark::RegisterBenchmark((std::string("decode/full/") + name).c_str(), decodeFull, name)
        ->Unit(benchmark::kMillisecond);
    for (int n : {32, 120})
      benchmark::RegisterBenchmark(
          (std::string("decode/to") + std::to_string(n) + "/" + name).c_str(), decodeReduced,
          name, n)
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("areaAverage/6000x4000to", areaAverage)
      ->Arg(16)->Arg(32)->Arg(120)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace morvane::bench
