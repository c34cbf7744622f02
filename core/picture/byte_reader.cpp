/*
 * The number reads go through take(), which checks the count against what remains before moving
 * the offset, so a read that fails consumes nothing and the caller may still try a shorter one.
 */
#include "core/picture/byte_reader.h"

#include "core/endian.h"

namespace morvane {

bool ByteReader::skip(std::size_t count) {
  // Adding count to offset_ first could wrap round for a huge count.
  if (count > remaining()) return false;
  offset_ += count;
  return true;
}

const std::uint8_t* ByteReader::take(std::size_t count) {
  if (count > remaining()) return nullptr;
  const std::uint8_t* p = data_ + offset_;
  offset_ += count;
  return p;
}

std::optional<std::uint8_t> ByteReader::u8() {
  const std::uint8_t* p = take(1);
  if (!p) return std::nullopt;
  return p[0];
}

std::optional<std::uint16_t> ByteReader::u16() {
  const std::uint8_t* p = take(2);
  if (!p) return std::nullopt;
  return littleEndian16(p);
}

std::optional<std::uint32_t> ByteReader::u32() {
  const std::uint8_t* p = take(4);
  if (!p) return std::nullopt;
  return littleEndian32(p);
}

std::optional<std::int32_t> ByteReader::i32() {
  const auto v = u32();
  if (!v) return std::nullopt;
  // Reinterprets the bits: 0xFFFFFFFF gives -1.
  return static_cast<std::int32_t>(*v);
}

}  // namespace morvane
