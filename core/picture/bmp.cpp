#include <algorithm>

#include "core/picture/decoders.h"
#include "core/picture/dib.h"

namespace morvane::decoders {

// A BMP file is "BM", the file size, 4 reserved bytes and the offset of the
// pixels, then a DIB. The stored file size is often wrong and is ignored; the
// colour table ends where the pixels begin.
bool decodeBmpRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink) {
  ByteReader reader(bytes.data(), bytes.size());
  const auto b = reader.u8();
  const auto m = reader.u8();
  if (!b || !m || *b != 'B' || *m != 'M' || !reader.skip(8)) return false;
  const auto pixelOffset = reader.u32();
  if (!pixelOffset || *pixelOffset > bytes.size()) return false;
  const auto format = dib::readFormat(reader, *pixelOffset);
  if (!format) return false;
  return dib::decodePixelRows(*format, bytes.data() + *pixelOffset, bytes.size() - *pixelOffset,
                              limits, dib::Alpha::opaque, sink);
}

struct BmpPieces::State {
  DecodeLimits limits;
  RowSink& sink;
  enum class Stage { headers, rows, whole, failed } stage = Stage::headers;
  // The headers and colour table until they are complete (all of an RLE
  // file), then the file row being filled.
  Bytes gathered;
  dib::Format format;
  std::size_t stride = 0;
  std::vector<std::uint32_t> row;
  std::int64_t rowsDone = 0;

  State(const DecodeLimits& l, RowSink& s) : limits(l), sink(s) {}

  // Once the headers and the table have come: what decodeBmpRows checks
  // before the pixels. None yet while the pixels' offset is not reached.
  Stage fromHeaders() {
    if (gathered.size() < 14) return Stage::headers;
    ByteReader reader(gathered.data(), gathered.size());
    const auto b = reader.u8();
    const auto m = reader.u8();
    if (*b != 'B' || *m != 'M' || !reader.skip(8)) return Stage::failed;
    const std::uint32_t pixelOffset = *reader.u32();
    if (gathered.size() < pixelOffset) return Stage::headers;
    auto read = dib::readFormat(reader, pixelOffset);
    if (!read) return Stage::failed;
    format = std::move(*read);
    if (format.compression == dib::Compression::rle8 || format.compression == dib::Compression::rle4)
      return Stage::whole;
    if (!fitsLimits(format.width, format.height, limits) ||
        (format.bitsPerPixel <= 8 && format.palette.empty()) ||
        !sink.begin({static_cast<int>(format.width), static_cast<int>(format.height)}))
      return Stage::failed;
    stride = static_cast<std::size_t>(dib::rowBytes(format.width, format.bitsPerPixel));
    row.assign(static_cast<std::size_t>(format.width), 0);
    gathered.erase(gathered.begin(), gathered.begin() + pixelOffset);
    return Stage::rows;
  }

  // Decodes every complete row gathered; keeps the rest.
  bool takeRows(const std::uint8_t* data, std::size_t size) {
    while (size > 0 && rowsDone < format.height) {
      const std::size_t n = std::min(size, stride - gathered.size());
      const std::uint8_t* in = data;
      if (!gathered.empty() || n < stride) {
        gathered.insert(gathered.end(), data, data + n);
        in = gathered.size() == stride ? gathered.data() : nullptr;
      }
      data += n;
      size -= n;
      if (in == nullptr) continue;
      if (!dib::decodeRow(format, in, dib::Alpha::opaque, row.data())) return false;
      sink.row(dib::pictureRow(format, rowsDone++), row.data());
      gathered.clear();
    }
    return true;
  }
};

BmpPieces::BmpPieces(const DecodeLimits& limits, RowSink& sink)
    : state_(std::make_unique<State>(limits, sink)) {}

BmpPieces::~BmpPieces() = default;

bool BmpPieces::push(const std::uint8_t* data, std::size_t size) {
  State& s = *state_;
  switch (s.stage) {
    case State::Stage::headers: {
      s.gathered.insert(s.gathered.end(), data, data + size);
      s.stage = s.fromHeaders();
      if (s.stage != State::Stage::rows) return s.stage != State::Stage::failed;
      Bytes rest;
      rest.swap(s.gathered);
      if (!s.takeRows(rest.data(), rest.size())) s.stage = State::Stage::failed;
      break;
    }
    case State::Stage::rows:
      if (!s.takeRows(data, size)) s.stage = State::Stage::failed;
      break;
    case State::Stage::whole:
      s.gathered.insert(s.gathered.end(), data, data + size);
      break;
    case State::Stage::failed:
      break;
  }
  return s.stage != State::Stage::failed;
}

bool BmpPieces::finish() {
  State& s = *state_;
  if (s.stage == State::Stage::whole) return decodeBmpRows(s.gathered, s.limits, s.sink);
  // Every row, padding included, must have come.
  return s.stage == State::Stage::rows && s.rowsDone == s.format.height;
}

std::optional<Picture> decodeBmp(const Bytes& bytes, const DecodeLimits& limits) {
  return decodeWhole(decodeBmpRows, bytes, limits);
}

}  // namespace morvane::decoders
