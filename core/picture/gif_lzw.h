#pragma once
// The LZW codes of one GIF image, decoded sub-block by sub-block into rows
// of palette indices. giflib's line decoder gives one error for data that
// holds no pixel at all (a frame other readers show as the screen without
// it) and for damaged data, and does not say how far it got; here both are
// known. A table that has filled (4,096 entries) stays as it is until a
// clear code comes, as the format allows ("deferred clear").

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace morvane::decoders {

class GifLzw {
 public:
  using RowTaker = std::function<void(const std::uint8_t* row)>;

  // minimumCodeSize is 2 to 8 (the caller checks it); `rows` rows of
  // `width` indices are wanted, both at least 1.
  GifLzw(int minimumCodeSize, int width, int rows);

  // Decodes the codes of one data sub-block, giving each row as it is
  // completed; false for a code that is not in the table (the data is
  // damaged). Codes after the end code or the last row are not read.
  bool decode(std::span<const std::uint8_t> block, const RowTaker& onRow);

  // Every row has been given.
  bool complete() const { return rowsLeft_ == 0; }
  // Not a single index has been decoded.
  bool empty() const { return rowsLeft_ == rows_ && x_ == 0; }

 private:
  static constexpr int maxCodes = 4096;  // 12 bits
  void restart();
  void put(int code, const RowTaker& onRow);

  const int firstCodeBits_, clear_, end_, width_, rows_;
  int rowsLeft_, x_ = 0;
  bool ended_ = false;
  int next_ = 0, codeBits_ = 0, previous_ = -1;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  // Entry c is the string of entry prefix_[c] followed by suffix_[c];
  // first_[c] is its first index, length_[c] its length.
  std::uint16_t prefix_[maxCodes];
  std::uint8_t suffix_[maxCodes];
  std::uint8_t first_[maxCodes];
  std::uint16_t length_[maxCodes];
  std::uint8_t string_[maxCodes];
  std::vector<std::uint8_t> row_;
};

}  // namespace morvane::decoders
