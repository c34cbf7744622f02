#include "core/picture/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace morvane::decoders {

GifLzw::GifLzw(int minimumCodeSize, int width, int rows)
    : firstCodeBits_(minimumCodeSize + 1),
      clear_(1 << minimumCodeSize),
      end_(clear_ + 1),
      width_(width),
      rows_(rows),
      rowsLeft_(rows),
      row_(static_cast<std::size_t>(width)) {
  for (int c = 0; c < clear_; ++c) {
    prefix_[c] = 0;
    suffix_[c] = first_[c] = static_cast<std::uint8_t>(c);
    length_[c] = 1;
  }
  restart();
}

void GifLzw::restart() {
  next_ = end_ + 1;
  codeBits_ = firstCodeBits_;
  previous_ = -1;
}

// The string of `code`, spelt out backwards from its last index: straight
// into the row where it ends within it, as most do, else aside and then
// copied across the rows.
void GifLzw::put(int code, const RowTaker& onRow) {
  const int length = length_[code];
  const bool inRow = length <= width_ - x_;
  std::uint8_t* at = inRow ? row_.data() + x_ : string_;
  for (int i = length - 1, c = code; i >= 0; --i, c = prefix_[c]) at[i] = suffix_[c];
  for (int done = 0; done < length && rowsLeft_ > 0;) {
    const int n = std::min(length - done, width_ - x_);
    if (!inRow) std::memcpy(row_.data() + x_, string_ + done, static_cast<std::size_t>(n));
    done += n;
    x_ += n;
    if (x_ == width_) {
      onRow(row_.data());
      x_ = 0;
      --rowsLeft_;
    }
  }
}

bool GifLzw::decode(std::span<const std::uint8_t> block, const RowTaker& onRow) {
  for (const std::uint8_t byte : block) {
    if (ended_ || rowsLeft_ == 0) return true;
    // Codes are packed from the least significant bit up.
    bits_ |= std::uint32_t{byte} << bitCount_;
    bitCount_ += 8;
    while (bitCount_ >= codeBits_ && !ended_ && rowsLeft_ > 0) {
      const int code = static_cast<int>(bits_ & ((1u << codeBits_) - 1));
      bits_ >>= codeBits_;
      bitCount_ -= codeBits_;
      if (code == clear_) {
        restart();
        continue;
      }
      if (code == end_) {
        ended_ = true;
        break;
      }
      if (previous_ < 0) {
        // After a clear (or at the start) only a single index can come.
        if (code >= clear_) return false;
      } else {
        // A code may be at most the one being defined: the previous
        // string and its own first index.
        if (code > next_) return false;
        // A full table stays as it is until a clear code comes.
        if (next_ < maxCodes) {
          prefix_[next_] = static_cast<std::uint16_t>(previous_);
          suffix_[next_] = code < next_ ? first_[code] : first_[previous_];
          first_[next_] = first_[previous_];
          length_[next_] = static_cast<std::uint16_t>(length_[previous_] + 1);
          ++next_;
          if (next_ == 1 << codeBits_ && codeBits_ < 12) ++codeBits_;
        }
      }
      put(code, onRow);
      previous_ = code;
    }
  }
  return true;
}

}  // namespace morvane::decoders
