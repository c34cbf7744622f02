#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/picture/decoders.h"
#include "core/picture/jpeg_scans.h"
#include "decoder_test_support.h"

namespace morvane {
namespace {

Bytes fixture(const std::string& name) {
  return readFile(std::string(MORVANE_TEST_DATA) + "/jpeg/" + name).valueOr({});
}

bool isRestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }

// A scan found by walking the whole file segment by segment: from the FF
// of its marker to the FF of the marker after its data.
struct Scan {
  std::size_t start, end;
  std::size_t dataStart;  // just past its header
  int components, component, first;
};

std::vector<Scan> scansOf(const Bytes& f) {
  std::vector<Scan> scans;
  std::size_t i = 2;
  while (i < f.size()) {
    while (f.at(i + 1) == 0xFF) ++i;  // fill
    const std::size_t marker = i;
    const std::uint8_t code = f.at(i + 1);
    i += 2;
    if (code == 0xD9) break;
    const std::size_t length = std::size_t{f.at(i)} << 8 | f.at(i + 1);
    i += length;
    if (code != 0xDA) continue;
    std::size_t j = i;
    for (;; ++j) {
      if (f.at(j) != 0xFF) continue;
      std::size_t k = j + 1;
      while (f.at(k) == 0xFF) ++k;
      if (f[k] != 0 && !isRestart(f[k])) {
        j = k - 1;
        break;
      }
      j = k;
    }
    const int components = f.at(marker + 4);
    scans.push_back(
        {marker, j, i, components, f.at(marker + 5), f.at(marker + 5 + 2 * components)});
    i = j;
  }
  return scans;
}

// What the filter should give of `file` from its first scan's data on:
// the file without the AC scans of the components in `dropped`.
Bytes expectedOf(const Bytes& file, const std::vector<int>& dropped) {
  const std::vector<Scan> scans = scansOf(file);
  Bytes kept;
  std::size_t at = scans.at(0).dataStart;
  for (const Scan& scan : scans) {
    const bool drop = scan.components == 1 && scan.first > 0 &&
                      std::find(dropped.begin(), dropped.end(), scan.component) != dropped.end();
    if (!drop || scan.start < at) continue;
    kept.insert(kept.end(), file.begin() + at, file.begin() + scan.start);
    at = scan.end;
  }
  kept.insert(kept.end(), file.begin() + at, file.end());
  return kept;
}

// The filter over `input` cut at each of `cuts` (ascending).
Bytes filtered(ByteView input, const std::vector<int>& dropped,
               const std::vector<std::size_t>& cuts) {
  JpegScanFilter filter;
  for (int id : dropped) filter.dropAcScansOf(static_cast<std::uint8_t>(id));
  Bytes out;
  std::size_t from = 0;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const std::size_t to = k < cuts.size() ? cuts[k] : input.size();
    ByteView piece = input.subspan(from, to - from);
    while (!piece.empty()) {
      const ByteView kept = filter.next(piece);
      out.insert(out.end(), kept.begin(), kept.end());
    }
    from = to;
  }
  const ByteView rest = filter.rest();
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// A comment whose payload looks like markers, and fill bytes before the
// markers that end a dropped scan's data and a kept one's.
Bytes withOddSegments(const Bytes& file) {
  const std::vector<Scan> scans = scansOf(file);
  Bytes odd = file;
  const Bytes comment = {0xFF, 0xFE, 0x00, 0x08, 0xFF, 0xDA, 0xFF, 0xD9, 0xFF, 0x00};
  odd.insert(odd.begin() + static_cast<std::ptrdiff_t>(scans.at(3).start), comment.begin(),
             comment.end());
  odd.insert(odd.begin() + static_cast<std::ptrdiff_t>(scans.at(2).start), 3, 0xFF);
  odd.insert(odd.begin() + static_cast<std::ptrdiff_t>(scans.at(1).start), 2, 0xFF);
  return odd;
}

TEST(JpegScanFilter, LeavesOutTheAcScansOfTheComponentsChosenHoweverTheBytesCome) {
  struct Case {
    std::string what;
    Bytes file;
    std::vector<int> dropped;
  };
  const Bytes colour = fixture("photo_420_progressive.jpg");
  const std::vector<Case> cases = {
      {"4:2:0, luma", colour, {1}},
      {"4:2:0, every component", colour, {1, 2, 3}},
      {"4:2:0, none", colour, {}},
      {"4:4:4 with restarts", fixture("photo_444_progressive.jpg"), {1, 2, 3}},
      {"grey", fixture("photo_grey_progressive.jpg"), {1}},
      {"comment and fill", withOddSegments(colour), {1, 2}},
      {"baseline", fixture("photo_420.jpg"), {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Scan> scans = scansOf(c.file);
    ASSERT_FALSE(scans.empty());
    const ByteView input = ByteView(c.file).subspan(scans[0].dataStart);
    const Bytes expected = expectedOf(c.file, c.dropped);
    if (!c.dropped.empty() && scans.size() > 1) {
      EXPECT_LT(expected.size(), input.size());
    }

    EXPECT_EQ(filtered(input, c.dropped, {}), expected);
    std::vector<std::size_t> bytes(input.size() - 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i + 1;
    EXPECT_EQ(filtered(input, c.dropped, bytes), expected) << "a byte at a time";
    for (std::size_t cut = 1; cut < input.size(); ++cut)
      ASSERT_EQ(filtered(input, c.dropped, {cut}), expected) << "cut at " << cut;
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
      std::vector<std::size_t> cuts;
      for (std::size_t at = random() % 16 + 1; at < input.size(); at += random() % 16 + 1)
        cuts.push_back(at);
      ASSERT_EQ(filtered(input, c.dropped, cuts), expected) << "round " << round;
    }
  }
}

// A scan the codec would refuse is left for it to refuse; data cut short
// inside a marker is handed on as far as it came.
TEST(JpegScanFilter, KeepsWhatItCannotTellToDrop) {
  const Bytes head = {0x12, 0x34};  // the end of the first scan's data
  struct Case {
    const char* what;
    Bytes scan;
  };
  const Case cases[] = {
      {"spectral range backwards", {0xFF, 0xDA, 0, 8, 1, 1, 0, 6, 5, 0x02, 0x55}},
      {"past the block", {0xFF, 0xDA, 0, 8, 1, 1, 0, 1, 64, 0x02, 0x55}},
      {"refinement out of step", {0xFF, 0xDA, 0, 8, 1, 1, 0, 1, 63, 0x30, 0x55}},
      {"point transform too far", {0xFF, 0xDA, 0, 8, 1, 1, 0, 1, 63, 0x0E, 0x55}},
      {"length wrong", {0xFF, 0xDA, 0, 9, 1, 1, 0, 1, 63, 0x02, 0x55, 0x55}},
      {"DC scan", {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0, 0x10, 0x55}},
      {"another component", {0xFF, 0xDA, 0, 8, 1, 2, 0, 1, 63, 0x02, 0x55}},
      {"cut short", {0xFF, 0xDA, 0, 8, 1, 1}},
      {"length cut short", {0xFF, 0xC4, 0}},
  };
  for (const Case& c : cases) {
    Bytes input = head;
    input.insert(input.end(), c.scan.begin(), c.scan.end());
    EXPECT_EQ(filtered(input, {1}, {}), input) << c.what;
  }
  Bytes good = head;
  good.insert(good.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 1, 63, 0x02, 0x55, 0xFF, 0xD9, 0xFF});
  EXPECT_EQ(filtered(good, {1}, {}), Bytes({0x12, 0x34, 0xFF, 0xD9, 0xFF}));
}

// Limits that leave the 96x64 photos one scale: 1/denominator.
DecodeLimits scaledBy(int denominator) {
  const int width = 96 / denominator, height = 64 / denominator;
  return {width, std::int64_t{width} * height};
}

// Decoded at a scale that leaves some of its scans unused, a progressive
// file gives the picture of its baseline twin (the same coefficients, each
// decoded as a whole), however its bytes come.
TEST(JpegScanFilter, ProgressivePhotosScaledDownAreTheirBaselinePicture) {
  for (const std::string name : {"photo_420", "photo_444", "photo_grey"}) {
    const Bytes baseline = fixture(name + ".jpg"), progressive = fixture(name + "_progressive.jpg");
    for (int denominator : {8, 4, 1}) {
      SCOPED_TRACE(name + " at 1/" + std::to_string(denominator));
      const DecodeLimits limits = scaledBy(denominator);
      const PictureResult expected = decodeWhole(decoders::decodeJpeg, baseline, limits);
      ASSERT_TRUE(expected);
      ASSERT_EQ(expected->width, 96 / denominator);
      const PictureResult whole = decodeWhole(decoders::decodeJpeg, progressive, limits);
      ASSERT_TRUE(whole);
      EXPECT_EQ(whole->pixels, expected->pixels);
      for (std::size_t piece : {1u, 5u, 333u}) {
        decoder_tests::PieceSource source(progressive, piece);
        PictureSink sink(limits);
        ASSERT_TRUE(decoders::decodeJpeg(source, limits, sink)) << piece;
        EXPECT_EQ(sink.picture.pixels, expected->pixels) << piece;
      }
    }
  }
}

// A scan dropped is not decoded at all: the luma's first AC scan cut to a
// few bytes, which at 1/4 runs into the next marker with blocks still to
// decode (refused as damaged), leaves the picture at 1/8 as it was. Cut
// short anywhere, though, the file gives nothing at 1/8 either.
TEST(JpegScanFilter, ScansDroppedAreNotDecodedButTheFileMustBeWhole) {
  const Bytes file = fixture("photo_420_progressive.jpg");
  const std::vector<Scan> scans = scansOf(file);
  ASSERT_EQ(scans.at(1).component, 1);
  ASSERT_GT(scans[1].first, 0);
  Bytes shortScan = file;
  shortScan.erase(shortScan.begin() + static_cast<std::ptrdiff_t>(scans[1].dataStart + 2),
                  shortScan.begin() + static_cast<std::ptrdiff_t>(scans[1].end));
  EXPECT_FALSE(decodeWhole(decoders::decodeJpeg, shortScan, scaledBy(4)));
  const PictureResult eighth = decodeWhole(decoders::decodeJpeg, shortScan, scaledBy(8));
  ASSERT_TRUE(eighth);
  EXPECT_EQ(eighth->pixels, decodeWhole(decoders::decodeJpeg, file, scaledBy(8))->pixels);

  for (std::size_t size = 0; size < file.size(); ++size) {
    const PictureResult cut = decodeWhole(
        decoders::decodeJpeg, firstBytes(file, static_cast<long long>(size)), scaledBy(8));
    ASSERT_FALSE(cut) << "cut at " << size;
    if (size >= scans[0].dataStart) {
      EXPECT_EQ(cut.error().kind, PictureError::Kind::truncated) << "cut at " << size;
    }
  }
}

}  // namespace
}  // namespace morvane
