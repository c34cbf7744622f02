/*
 * Checks the byte-string helpers on one five-byte sample: cutting out and replacing by position,
 * then little-endian integers. Positions count from 1 throughout, also when integers are read.
 */
#include "core/bytes.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

const Bytes abcde{'a', 'b', 'c', 'd', 'e'};

Bytes text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }

TEST(Bytes, PositionsAreOneBasedAndClamp) {
  struct Case {
    long long pos, n;
    const char* expected;
  };
  // A position below 1 counts as 1 without shortening the count, so (0, 2) still gives two bytes.
  // A negative count or a start past the end gives none.
  for (const Case& c : {Case{1, 2, "ab"}, Case{4, 9, "de"}, Case{0, 2, "ab"}, Case{-5, 1, "a"},
                        Case{3, -1, ""}, Case{6, 1, ""}, Case{99, 99, ""}}) {
    EXPECT_EQ(bytesAt(abcde, c.pos, c.n), text(c.expected)) << c.pos << "," << c.n;
  }
  EXPECT_EQ(firstBytes(abcde, 3), text("abc"));
  EXPECT_EQ(firstBytes(abcde, 9), abcde);
  EXPECT_EQ(firstBytes(abcde, -1), Bytes{});
  EXPECT_EQ(lastBytes(abcde, 2), text("de"));
  EXPECT_EQ(lastBytes(abcde, 9), abcde);
  EXPECT_EQ(lastBytes(abcde, -3), Bytes{});
}

TEST(Bytes, ReplaceKeepsOrChangesLength) {
  EXPECT_EQ(replaceBytes(abcde, 2, 2, text("XY")), text("aXYde"));
  EXPECT_EQ(replaceBytes(abcde, 2, 2, text("X")), text("aXde"));
  // Only the one byte left is replaced, though 9 are asked for. Position 6, just past the end,
  // appends, and a count of 0 inserts.
  EXPECT_EQ(replaceBytes(abcde, 5, 9, text("XYZ")), text("abcdXYZ"));
  EXPECT_EQ(replaceBytes(abcde, 6, 1, text("Z")), text("abcdeZ"));
  EXPECT_EQ(replaceBytes(abcde, 1, 0, text("Z")), text("Zabcde"));
}

TEST(Bytes, LittleEndianIntegers) {
  EXPECT_EQ(toBytes4(0x01020304), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(toBytes4(-2), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(toBytes2(static_cast<std::int16_t>(0x8001)), (Bytes{0x01, 0x80}));
  const Bytes b{0, 0x34, 0x12, 0xFF, 0xFF};
  // Position 2 is index 1: 0x34, then 0x12.
  EXPECT_EQ(readInt16(b, 2), 0x1234);
  EXPECT_EQ(readInt32(b, 2), static_cast<std::int32_t>(0xFFFF1234));
  EXPECT_EQ(readInt16(b, 4), -1);
}

}  // namespace
}  // namespace morvane
