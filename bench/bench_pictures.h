#pragma once
// The pictures the benchmarks work on, made by make_pictures.sh into one
// folder (MORVANE_BENCH_PICTURES, or the build's bench/pictures).

#include <string>

#include "core/bytes.h"

namespace morvane::bench {

std::string picturesFolder();
std::string picturePath(const std::string& name);
// The file's bytes, read once and kept; empty when it is missing.
const Bytes& pictureBytes(const std::string& name);

}  // namespace morvane::bench
