#pragma once
// Bytes pulled as a decoder needs them, from memory or from a file being
// read, so a decoder that pulls (giflib, libjpeg) need not have the file
// whole.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/picture/row_sink.h"

namespace morvane {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`, and how many came: fewer only at the
  // end of the data (a source that failed has ended).
  virtual std::size_t read(std::uint8_t* buffer, std::size_t size) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(ByteView bytes) : bytes_(bytes) {}
  std::size_t read(std::uint8_t* buffer, std::size_t size) override;

 private:
  ByteView bytes_;
  std::size_t offset_ = 0;
};

// Bytes already read (to tell the format by), then the rest from `rest`.
class ReplayedSource final : public ByteSource {
 public:
  ReplayedSource(ByteView first, ByteSource& rest) : first_(first), rest_(rest) {}
  std::size_t read(std::uint8_t* buffer, std::size_t size) override;

 private:
  MemorySource first_;
  ByteSource& rest_;
};

// Every byte left in the source, handed to `take` a piece at a time as it
// is read; false as soon as `take` returns false (nothing more is read).
bool readPieces(ByteSource& source,
                const std::function<bool(const std::uint8_t* data, std::size_t size)>& take);

}  // namespace morvane
