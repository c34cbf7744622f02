#include "core/picture/byte_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decoder_test_support.h"

namespace morvane {
namespace {

Bytes counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

// Wherever a reader has got to, in the bytes it replays or in those it
// pulls, and however they came in pieces, it tells what is left and copies
// the end of it, and then reads on from where it was.
TEST(ByteSource, LooksAheadFromWhereverItIsRead) {
  const Bytes bytes = counting(2000);
  const ByteView all(bytes);
  for (std::size_t replayed : {std::size_t{0}, std::size_t{16}, std::size_t{1500}}) {
    for (std::size_t taken :
         {std::size_t{0}, std::size_t{10}, std::size_t{128}, std::size_t{1990}}) {
      SCOPED_TRACE(std::to_string(replayed) + " replayed, " + std::to_string(taken) + " taken");
      decoder_tests::PieceSource rest(all.subspan(replayed), 100, true);
      ReplayedSource source(all.first(replayed), rest);
      SourceReader reader(source);
      ASSERT_NE(reader.take(taken), nullptr);
      ASSERT_EQ(reader.left(), bytes.size() - taken);
      for (std::size_t end : {std::size_t{0}, std::size_t{1}, std::size_t{10}, std::size_t{769},
                              bytes.size() - taken, bytes.size() - taken + 1}) {
        Bytes copied(end, 0);
        const bool fits = end <= bytes.size() - taken;
        ASSERT_EQ(reader.copyEnd(copied.data(), end), fits) << end;
        if (fits) {
          EXPECT_EQ(copied, Bytes(bytes.end() - end, bytes.end())) << end;
        }
      }
      const ByteView unread = reader.rest();
      EXPECT_EQ(Bytes(unread.begin(), unread.end()), Bytes(bytes.begin() + taken, bytes.end()));
    }
  }
}

TEST(ByteSource, OnlyWhatCanLookAheadDoes) {
  const Bytes bytes = counting(50);
  decoder_tests::PieceSource forward(bytes, 7);
  SourceReader reader(forward);
  std::uint8_t end[4];
  EXPECT_FALSE(reader.left());
  EXPECT_FALSE(reader.copyEnd(end, sizeof end));
  ReplayedSource replayed(ByteView(bytes).first(10), forward);
  EXPECT_FALSE(replayed.left());
  EXPECT_FALSE(replayed.copyEnd(end, sizeof end));
  // Neither took anything.
  EXPECT_EQ(forward.pulled, 0u);

  MemorySource memory(bytes);
  EXPECT_EQ(memory.left(), bytes.size());
  ASSERT_TRUE(memory.copyEnd(end, sizeof end));
  EXPECT_EQ(Bytes(end, end + 4), Bytes(bytes.end() - 4, bytes.end()));
  EXPECT_EQ(memory.next(100).size(), bytes.size());
}

}  // namespace
}  // namespace morvane
