// The conversion core as morvane-convert runs it: a fresh program state and
// fresh icon canvases, a picture from 120x120 to 6000x4000.

#include <benchmark/benchmark.h>

#include "icon/program_state.h"
#include "bench/bench_pictures.h"
#include "icon/conversion.h"

namespace morvane::bench {
namespace {

const char* const pictures[] = {"small.jpg", "square.png", "photo.jpg", "photo_rgb.png",
                                "photo_rgba.png"};

enum class Format { size16, size32, both };

void convert(benchmark::State& state, const char* name, Format format) {
  const Bytes& bytes = pictureBytes(name);
  if (bytes.empty()) {
    state.SkipWithError("picture missing: run make_pictures.sh");
    return;
  }
  for (auto _ : state) {
    ProgramState program;
    Surface canvas16 = icon::freshIconCanvas(16);
    Surface canvas32 = icon::freshIconCanvas(32);
    switch (format) {
      case Format::size16: icon::convert16(program, bytes, canvas16); break;
      case Format::size32: icon::convert32(program, bytes, canvas32); break;
      case Format::both: icon::convertBoth(program, bytes, bytes, canvas16, canvas32); break;
    }
    benchmark::DoNotOptimize(program.outputIcon);
  }
}

[[maybe_unused]] const bool registered = [] {
  const std::pair<const char*, Format> formats[] = {
      {"convert16", Format::size16}, {"convert32", Format::size32}, {"convertBoth", Format::both}};
  for (const auto& [label, format] : formats)
    for (const char* name : pictures)
      benchmark::RegisterBenchmark((std::string(label) + "/" + name).c_str(), convert, name, format)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace morvane::bench
