// PNG through libpng, read from memory. libpng reports errors by longjmp,
// so the libpng work lives in readPng(), which holds no object with a
// destructor: the jump may skip nothing that needs cleaning up.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "platform/picture/decoders.h"

namespace morvane::decoders {
namespace {

// libpng's own allocations per chunk (text, profiles, unknown chunks) and
// the number of such chunks it will keep: far above any real file's needs.
constexpr png_alloc_size_t maxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 maxCachedChunks = 256;

struct MemorySource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->size - source->offset) png_error(png, "truncated");
  std::memcpy(out, source->data + source->offset, count);
  source->offset += count;
}

void failOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Transparency is blended over white, so the picture is opaque: rounded
// (colour * alpha + 255 * (255 - alpha)) / 255. The sum x is below 65535,
// where (x + 1 + (x >> 8)) >> 8 is exactly x / 255, without a division.
std::uint8_t overWhite(unsigned colour, unsigned alpha) {
  const unsigned x = colour * alpha + 255 * (255 - alpha) + 127;
  return static_cast<std::uint8_t>((x + 1 + (x >> 8)) >> 8);
}

// Rows arrive as R, G, B bytes, or R, G, B, A bytes whose transparency is
// blended over white; both become 0xFFRRGGBB. In place too, where the
// samples end where the pixels do.
void toPixels(const std::uint8_t* samples, std::uint32_t* pixels, std::size_t count, bool alpha) {
  if (!alpha) {
    for (std::size_t i = 0; i < count; ++i, samples += 3)
      pixels[i] = 0xFF000000u | std::uint32_t{samples[0]} << 16 | std::uint32_t{samples[1]} << 8 |
                  samples[2];
    return;
  }
  for (std::size_t i = 0; i < count; ++i, samples += 4) {
    const unsigned a = samples[3];
    pixels[i] = 0xFF000000u | std::uint32_t{overWhite(samples[0], a)} << 16 |
                std::uint32_t{overWhite(samples[1], a)} << 8 | overWhite(samples[2], a);
  }
}

// Decodes into `sink`; false on any libpng error. `rows` is the working
// memory: one row, or the whole picture when it is interlaced, which is
// then left there for the caller to hand over (*interlaced is true).
// *alpha tells whether the rows can hold transparency.
bool readPng(png_structp png, png_infop info, MemorySource* source, const DecodeLimits& limits,
             RowSink* sink, std::vector<std::uint32_t>* rows, std::vector<std::uint8_t>* samples,
             bool* interlaced, bool* alpha) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_read_fn(png, source, readFromMemory);
  png_set_user_limits(png, 32768, 32768);
  png_set_chunk_cache_max(png, maxCachedChunks);
  png_set_chunk_malloc_max(png, maxChunkBytes);
  // A damaged chunk of any kind means a damaged file.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);

  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!fitsLimits(width, height, limits)) return false;

  // Everything becomes 8-bit R, G, B and, where there is transparency, A:
  // palettes, low bit depths and tRNS expanded, grey made RGB, 16 bits
  // scaled (rounded, not truncated). No gamma correction: the file's
  // samples are used as they are.
  const int colourType = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  *alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t sampleBytes = *alpha ? 4 : 3;
  if (png_get_rowbytes(png, info) != std::size_t{width} * sampleBytes) return false;

  // Each interlace pass fills in more pixels of rows already read, so an
  // interlaced picture is gathered whole; any other goes out row by row.
  // Interlaced, the samples of a row are read into the end of its pixels'
  // room and made pixels from the front, which never overtakes them.
  *interlaced = passes > 1;
  const std::size_t rowCount = *interlaced ? height : 1;
  try {
    rows->resize(std::size_t{width} * rowCount);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::size_t unused = std::size_t{width} * (4 - sampleBytes);
  if (*interlaced) {
    auto* base = reinterpret_cast<png_bytep>(rows->data());
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, base + std::size_t{y} * width * 4 + unused, nullptr);
  } else {
    // One row: the samples apart from the pixels, so the conversion can
    // run over both at full speed.
    try {
      samples->resize(std::size_t{width} * sampleBytes);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!sink->begin({static_cast<int>(width), static_cast<int>(height)})) return false;
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, samples->data(), nullptr);
      toPixels(samples->data(), rows->data(), width, *alpha);
      sink->row(static_cast<int>(y), rows->data());
    }
  }
  // The chunks after the image are read too, so a file cut short after its
  // pixels or with a damaged final chunk is still refused.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool decodePngRows(const Bytes& bytes, const DecodeLimits& limits, RowSink& sink) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnError, ignoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }

  MemorySource source{bytes.data(), bytes.size(), 0};
  std::vector<std::uint32_t> rows;
  std::vector<std::uint8_t> samples;
  bool interlaced = false, alpha = false;
  const bool decoded =
      readPng(png, info, &source, limits, &sink, &rows, &samples, &interlaced, &alpha);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) return false;
  if (!interlaced) return true;  // already given row by row
  const std::size_t unused = std::size_t{width} * (alpha ? 0 : 1);
  for (png_uint_32 y = 0; y < height; ++y) {
    std::uint32_t* row = rows.data() + std::size_t{y} * width;
    toPixels(reinterpret_cast<const std::uint8_t*>(row) + unused, row, width, alpha);
  }
  return sink.whole(Picture{static_cast<int>(width), static_cast<int>(height), std::move(rows)}, 8);
}

std::optional<Picture> decodePng(const Bytes& bytes, const DecodeLimits& limits) {
  return decodeWhole(decodePngRows, bytes, limits);
}

}  // namespace morvane::decoders
