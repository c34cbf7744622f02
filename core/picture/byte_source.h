#pragma once
// Bytes pulled as a decoder needs them, from memory or from a file being
// read: the one way every decoder takes its input, so that none needs the
// file whole and each reads no further than it has to.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/bytes.h"

namespace morvane {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next bytes, at least one and at most `most`, in place: they stay
  // as they are until the next call. None only at the end of the data (a
  // source that failed has ended).
  virtual ByteView next(std::size_t most) = 0;
  // Every byte left, taken at once, where the source holds them in memory
  // already; nothing (and nothing taken) where they would have to be read.
  virtual std::optional<ByteView> allHeld() { return std::nullopt; }
  // Where the source can look ahead (bytes in memory, a file): how many
  // bytes are left, and the last `size` of them copied into `buffer`
  // without taking any. None, and false, where it cannot, or where fewer
  // than `size` are left.
  virtual std::optional<std::uint64_t> left() { return std::nullopt; }
  virtual bool copyEnd(std::uint8_t* buffer, std::size_t size);
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(ByteView bytes) : bytes_(bytes) {}
  ByteView next(std::size_t most) override;
  std::optional<ByteView> allHeld() override;
  std::optional<std::uint64_t> left() override { return bytes_.size(); }
  bool copyEnd(std::uint8_t* buffer, std::size_t size) override;

 private:
  ByteView bytes_;
};

// Bytes already read (to tell the format by), then the rest from `rest`.
class ReplayedSource final : public ByteSource {
 public:
  ReplayedSource(ByteView first, ByteSource& rest) : first_(first), rest_(rest) {}
  ByteView next(std::size_t most) override;
  std::optional<std::uint64_t> left() override;
  bool copyEnd(std::uint8_t* buffer, std::size_t size) override;

 private:
  ByteView first_;
  ByteSource& rest_;
};

// Up to `size` bytes copied into `buffer`, and how many came: fewer only at
// the end of the data.
std::size_t readInto(ByteSource& source, std::uint8_t* buffer, std::size_t size);

// Every byte left, handed to `take` a piece at a time as it is read; false
// as soon as `take` returns false (nothing more is read).
bool readPieces(ByteSource& source, const std::function<bool(ByteView piece)>& take);

// A source read in the pieces a decoder parses: each as long as asked, in
// place where the source holds it so, gathered where it comes split.
class SourceReader {
 public:
  explicit SourceReader(ByteSource& source) : source_(source) {}

  // The next `count` bytes, valid until the next call; null where the data
  // ends first. (Most takes are within the piece at hand, so those are
  // done here, where they can be inlined.)
  const std::uint8_t* take(std::size_t count) {
    if (count == 0 || piece_.size() < count) return gather(count);
    const std::uint8_t* bytes = piece_.data();
    piece_ = piece_.subspan(count);
    return bytes;
  }
  // The next bytes as they come, at least one and at most `most`, valid
  // until the next call; none at the end of the data.
  ByteView next(std::size_t most);
  std::optional<std::uint8_t> u8() {
    const std::uint8_t* byte = take(1);
    if (byte == nullptr) return std::nullopt;
    return *byte;
  }
  // Every byte left.
  ByteView rest();
  // A take has come short: the data ended.
  bool ended() const { return ended_; }
  // As ByteSource's: what is left after the bytes taken.
  std::optional<std::uint64_t> left();
  bool copyEnd(std::uint8_t* buffer, std::size_t size);

 private:
  const std::uint8_t* gather(std::size_t count);

  ByteSource& source_;
  ByteView piece_;  // what the source gave and no take has used yet
  Bytes gathered_;  // a take that came in several pieces
  bool ended_ = false;
};

}  // namespace morvane
