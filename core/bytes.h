#pragma once
// Byte arrays with the 1-based, clamping positions that the icon code is
// written in, so that a handler reads like its byte map:
//   replaceBytes(outputIcon, 63, 768, icon16)
// Counts below 0 count as 0 and counts past the end stop at the end, so no
// call here can read or write outside the array.

#include <cstdint>
#include <span>
#include <vector>

namespace morvane {

using Bytes = std::vector<std::uint8_t>;
// Bytes wherever they are held: a file's, or part of one.
using ByteView = std::span<const std::uint8_t>;

// The first n bytes of b.
Bytes firstBytes(const Bytes& b, long long n);
// The last n bytes of b.
Bytes lastBytes(const Bytes& b, long long n);
// n bytes of b starting at 1-based position pos.
Bytes bytesAt(const Bytes& b, long long pos, long long n);
// b with the n bytes at 1-based position pos replaced by `with`; the result
// is longer or shorter when `with` is not n bytes long.
Bytes replaceBytes(const Bytes& b, long long pos, long long n, const Bytes& with);

// Little-endian conversions.
Bytes toBytes4(std::int32_t value);
Bytes toBytes2(std::int16_t value);
// The 16- or 32-bit little-endian integer at 1-based position pos; bytes
// past the end read as 0 (callers only read inside blocks they built).
std::int16_t readInt16(const Bytes& b, long long pos);
std::int32_t readInt32(const Bytes& b, long long pos);

}  // namespace morvane
