/*
 * Locates the benchmark pictures and keeps each one's bytes after the first read.
 */
#include "bench/bench_pictures.h"

#include <cstdlib>
#include <map>

#include "core/files.h"

namespace morvane::bench {

std::string picturesFolder() {
  if (const char* folder = std::getenv("MORVANE_BENCH_PICTURES")) return folder;
  return MORVANE_BENCH_PICTURES_DEFAULT;
}

std::string picturePath(const std::string& name) { return picturesFolder() + "/" + name; }

const Bytes& pictureBytes(const std::string& name) {
  // Map entries never move, so a returned reference survives later insertions; a missing file is
  // remembered as empty.
  static std::map<std::string, Bytes> cache;
  auto found = cache.find(name);
  if (found == cache.end())
    found = cache.emplace(name, readFile(picturePath(name)).valueOr({})).first;
  return found->second;
}

}  // namespace morvane::bench
