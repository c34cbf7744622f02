// The benchmarks' start: a QApplication on the offscreen platform for the
// window cases, and a clear word when the pictures have not been made.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>

#include "bench/bench_pictures.h"

#ifdef MORVANE_BENCH_WINDOWS
#include <QApplication>

#include "app/start_up.h"
#endif

int main(int argc, char** argv) {
  if (!std::filesystem::exists(morvane::bench::picturePath("photo.jpg"))) {
    std::cerr << "no pictures in " << morvane::bench::picturesFolder()
              << ": run bench/make_pictures.sh FOLDER (or build the target bench-pictures)\n";
    return 1;
  }
#ifdef MORVANE_BENCH_WINDOWS
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  morvane::startUp(app);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
