#pragma once
// Every fixed limit on what is read, named here once. Each is checked, in
// 64-bit arithmetic, before what it guards is allocated, so no file takes
// unbounded memory however its headers lie.

#include <cstdint>

namespace morvane {

inline constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

// A larger file is not read at all.
inline constexpr std::uint64_t maxReadFileSize = 256 * mebibyte;

// The largest picture decoded, and the most memory a decoder may set aside
// for it: values, so that the fuzz targets can lower them and stay far
// under their memory limit. The working memory is what the codec holds at
// once (a progressive or multi-scan JPEG keeps every coefficient of the
// full-size picture, 192 MiB for a 4:2:0 one of 64 Mi pixels, and a few
// rows besides), so that the whole program stays under 256 MiB.
struct DecodeLimits {
  std::int64_t maxSide = 32768;
  std::int64_t maxPixels = std::int64_t{64} * 1024 * 1024;
  std::int64_t maxWorkingMemory = 200 * static_cast<std::int64_t>(mebibyte);
};

// True when a width x height picture has pixels and is within the limits.
constexpr bool fitsLimits(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
  return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
         width * height <= limits.maxPixels;
}

// Images in one icon file's directory.
inline constexpr std::uint16_t maxIconEntries = 256;

// What libpng may keep of a file's other chunks (text, colour profiles,
// unknown chunks): bytes per chunk, and how many; far above any real
// file's needs.
inline constexpr std::uint64_t maxPngChunkBytes = 8 * mebibyte;
inline constexpr std::uint32_t maxPngKeptChunks = 256;

}  // namespace morvane
