/*
 * Hands bytes on as views, copying only where a caller needs them in one run or in its own buffer.
 * A replayed source drains the bytes it holds before it touches the source behind it. SourceReader
 * likewise keeps the unused tail of the last piece and serves it first, joining pieces only when a
 * take spans them. Looking at the end leaves the reading position alone.
 */
#include "core/picture/byte_source.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace morvane {
namespace {
constexpr std::size_t asMuchAsThereIs = std::numeric_limits<std::size_t>::max();
}  // namespace

ByteView MemorySource::next(std::size_t most) {
  const ByteView piece = bytes_.first(std::min(most, bytes_.size()));
  bytes_ = bytes_.subspan(piece.size());
  return piece;
}

bool ByteSource::copyEnd(std::uint8_t*, std::size_t) { return false; }

std::optional<ByteView> MemorySource::allHeld() { return next(asMuchAsThereIs); }

bool MemorySource::copyEnd(std::uint8_t* buffer, std::size_t size) {
  if (size > bytes_.size()) return false;
  // An empty view may have a null data pointer, which memcpy must not be given even for no bytes.
  if (size > 0) std::memcpy(buffer, bytes_.data() + bytes_.size() - size, size);
  return true;
}

ByteView ReplayedSource::next(std::size_t most) {
  // A call does not join the two parts: with 3 bytes held and 10 asked for, it gives 3, and the
  // following call moves on to the rest.
  if (first_.empty()) return rest_.next(most);
  const ByteView piece = first_.first(std::min(most, first_.size()));
  first_ = first_.subspan(piece.size());
  return piece;
}

std::optional<std::uint64_t> ReplayedSource::left() {
  const std::optional<std::uint64_t> rest = rest_.left();
  if (!rest) return std::nullopt;
  return first_.size() + *rest;
}

bool ReplayedSource::copyEnd(std::uint8_t* buffer, std::size_t size) {
  const std::optional<std::uint64_t> rest = rest_.left();
  if (!rest) return false;
  // Past this test the rest is shorter than size, so the subtraction below cannot wrap. With 5
  // bytes held, 10 in the rest and 12 asked for, the last 2 held are copied, then all 10.
  if (*rest >= size) return rest_.copyEnd(buffer, size);
  // The end begins in the bytes held here.
  const std::size_t held = size - static_cast<std::size_t>(*rest);
  if (held > first_.size()) return false;
  std::memcpy(buffer, first_.data() + first_.size() - held, held);
  return rest_.copyEnd(buffer + held, size - held);
}

std::size_t readInto(ByteSource& source, std::uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ByteView piece = source.next(size - done);
    if (piece.empty()) break;
    std::memcpy(buffer + done, piece.data(), piece.size());
    done += piece.size();
  }
  return done;
}

bool readPieces(ByteSource& source, const std::function<bool(ByteView piece)>& take) {
  for (ByteView piece = source.next(asMuchAsThereIs); !piece.empty();
       piece = source.next(asMuchAsThereIs))
    if (!take(piece)) return false;
  return true;
}

// A take that the piece at hand does not hold.
const std::uint8_t* SourceReader::gather(std::size_t count) {
  // Null means the data ended, so a take of nothing needs some other address to return.
  static constexpr std::uint8_t nothing = 0;
  if (count == 0) return &nothing;
  // Copied before the source is asked again, since that call may overwrite the bytes piece_ points
  // to. If the data then ends, piece_ stays empty and the bytes gathered are not offered again.
  gathered_.assign(piece_.begin(), piece_.end());
  piece_ = {};
  while (gathered_.size() < count) {
    const ByteView more = source_.next(asMuchAsThereIs);
    if (more.empty()) {
      ended_ = true;
      return nullptr;
    }
    // A take of 10 with 4 at hand and a new piece of 100 uses 6 and leaves 94 in piece_.
    const std::size_t used = std::min(more.size(), count - gathered_.size());
    gathered_.insert(gathered_.end(), more.begin(),
                     more.begin() + static_cast<std::ptrdiff_t>(used));
    piece_ = more.subspan(used);
  }
  return gathered_.data();
}

ByteView SourceReader::next(std::size_t most) {
  if (piece_.empty()) return source_.next(most);
  const ByteView piece = piece_.first(std::min(most, piece_.size()));
  piece_ = piece_.subspan(piece.size());
  return piece;
}

std::optional<std::uint64_t> SourceReader::left() { return ReplayedSource(piece_, source_).left(); }

bool SourceReader::copyEnd(std::uint8_t* buffer, std::size_t size) {
  return ReplayedSource(piece_, source_).copyEnd(buffer, size);
}

ByteView SourceReader::rest() {
  // Only with nothing left over can the source's own view serve as the whole answer; otherwise the
  // leftover bytes, which come first, would be missing.
  if (piece_.empty())
    if (const std::optional<ByteView> all = source_.allHeld()) return *all;
  gathered_.assign(piece_.begin(), piece_.end());
  piece_ = {};
  readPieces(source_, [this](ByteView more) {
    gathered_.insert(gathered_.end(), more.begin(), more.end());
    return true;
  });
  return gathered_;
}

}  // namespace morvane
