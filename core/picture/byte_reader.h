#pragma once
// Little-endian reads over bytes held in memory (headers, a directory)
// that fail at the end of the data instead of inventing zeros: every read
// reports whether it fitted.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace morvane {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t offset() const { return offset_; }
  std::size_t remaining() const { return size_ - offset_; }
  const std::uint8_t* current() const { return data_ + offset_; }

  bool skip(std::size_t count);

  std::optional<std::uint8_t> u8();
  std::optional<std::uint16_t> u16();
  std::optional<std::uint32_t> u32();
  std::optional<std::int32_t> i32();
  // A pointer to the next `count` bytes, which are consumed; null past the end.
  const std::uint8_t* take(std::size_t count);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace morvane
