/*
 * Cuts, splices and converts byte arrays, leaving its inputs unchanged and returning new arrays.
 * Access by position goes through one clamping step, which turns a 1-based position and a count
 * into 0-based offsets that are valid for iterators. The integer readers take the same path, then
 * fill up with zeros before decoding.
 */
#include "core/bytes.h"

#include <algorithm>
#include <array>

#include "core/endian.h"

namespace morvane {
namespace {

// The 0-based [begin, end) range that a 1-based position and count select,
// clamped into an array of `size` bytes.
struct Range {
  std::size_t begin;
  std::size_t end;
};

Range clampRange(std::size_t size, long long pos, long long n) {
  const long long length = static_cast<long long>(size);
  // A position below 1 moves to the first byte without shortening the count: pos -3 with n 5 still
  // selects bytes 0 to 5.
  const long long begin = std::clamp(pos - 1, 0LL, length);
  const long long count = std::max(n, 0LL);
  // Compared with what is left, because begin + count could overflow for a huge n. With size 10,
  // pos 9 and n 5, begin is 8 and end is 10.
  const long long end = count > length - begin ? length : begin + count;
  return {static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
}

}  // namespace

Bytes firstBytes(const Bytes& b, long long n) { return bytesAt(b, 1, n); }

Bytes lastBytes(const Bytes& b, long long n) {
  const long long length = static_cast<long long>(b.size());
  const long long count = std::clamp(n, 0LL, length);
  return Bytes(b.end() - count, b.end());
}

Bytes bytesAt(const Bytes& b, long long pos, long long n) {
  const Range r = clampRange(b.size(), pos, n);
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(r.begin),
               b.begin() + static_cast<std::ptrdiff_t>(r.end));
}

Bytes replaceBytes(const Bytes& b, long long pos, long long n, const Bytes& with) {
  // A position past the end gives an empty range there, so `with` is appended.
  const Range r = clampRange(b.size(), pos, n);
  Bytes out;
  out.reserve(b.size() - (r.end - r.begin) + with.size());
  out.insert(out.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(r.begin));
  out.insert(out.end(), with.begin(), with.end());
  out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(r.end), b.end());
  return out;
}

Bytes toBytes4(std::int32_t value) {
  // Unsigned, so the bytes are those of two's complement: -2 gives FE FF FF FF.
  const auto u = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

Bytes toBytes2(std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)};
}

namespace {
// The count bytes at pos, then zeros.
std::array<std::uint8_t, 4> padded(const Bytes& b, long long pos, int count) {
  // The count must not exceed 4, the size of the array copied into below.
  const Bytes part = bytesAt(b, pos, count);
  std::array<std::uint8_t, 4> out{};
  std::copy(part.begin(), part.end(), out.begin());
  return out;
}
}  // namespace

std::int16_t readInt16(const Bytes& b, long long pos) {
  // The temporary array lives until the whole expression is done, so the pointer stays valid while
  // decoding.
  return static_cast<std::int16_t>(littleEndian16(padded(b, pos, 2).data()));
}

std::int32_t readInt32(const Bytes& b, long long pos) {
  return static_cast<std::int32_t>(littleEndian32(padded(b, pos, 4).data()));
}

}  // namespace morvane
