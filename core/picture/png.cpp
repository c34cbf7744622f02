// PNG through libpng's progressive reader, so that a file can be fed in
// the pieces it is read in (PngPieces) as well as whole from memory.
// libpng reports errors by longjmp, which the setjmp in push() catches:
// neither push() nor the callbacks that libpng calls under it hold an
// object with a destructor, so the jump skips nothing that needs cleaning
// up.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "core/picture/decoders.h"

namespace morvane::decoders {
namespace {

// libpng's own allocations per chunk (text, profiles, unknown chunks) and
// the number of such chunks it will keep: far above any real file's needs.
constexpr png_alloc_size_t maxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 maxCachedChunks = 256;

void failOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings are ignored, but for one: the progressive reader reports pixel
// data that cannot be inflated before the picture is complete only as a
// benign error, where reading the rows of a whole file refuses it.
void onWarning(png_structp png, png_const_charp message) {
  if (std::strstr(message, "IDAT: ADLER32 checksum mismatch") != nullptr) png_error(png, message);
}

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

}  // namespace

struct PngPieces::State {
  DecodeLimits limits;
  RowSink& sink;
  png_structp png = nullptr;
  png_infop info = nullptr;
  bool failed = false;
  bool ended = false;  // the end of the image and the chunks after it read
  png_uint_32 width = 0, height = 0;
  bool alpha = false;       // the rows can hold transparency
  bool interlaced = false;  // gathered whole in `rows`, handed over at the end
  std::size_t sampleBytes = 3;
  // One row of pixels, or the whole picture when it is interlaced: each
  // pass fills in more pixels of rows already read.
  std::vector<std::uint32_t> rows;

  State(const DecodeLimits& l, RowSink& s) : limits(l), sink(s) {}

  static State& of(png_structp png) { return *static_cast<State*>(png_get_progressive_ptr(png)); }

  // The header: limits checked, transforms set, working memory made.
  static void header(png_structp png, png_infop info) {
    State& state = of(png);
    state.width = png_get_image_width(png, info);
    state.height = png_get_image_height(png, info);
    if (!fitsLimits(state.width, state.height, state.limits)) png_error(png, "over the limits");

    // Everything becomes 8-bit R, G, B and, where there is transparency,
    // A: palettes, low bit depths and tRNS expanded, grey made RGB, 16 bits
    // scaled (rounded, not truncated). No gamma correction: the file's
    // samples are used as they are.
    const int colourType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    state.alpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    state.interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    state.sampleBytes = state.alpha ? 4 : 3;
    if (png_get_rowbytes(png, info) != std::size_t{state.width} * state.sampleBytes)
      png_error(png, "unexpected row size");

    // Interlaced, the samples of a row are kept at the end of its pixels'
    // room and made pixels from the front at the end, which never
    // overtakes them.
    bool allocated = true;
    try {
      state.rows.assign(std::size_t{state.width} * (state.interlaced ? state.height : 1), 0);
    } catch (const std::bad_alloc&) {
      allocated = false;
    }
    if (!allocated) png_error(png, "out of memory");
    if (!state.interlaced &&
        !state.sink.begin({static_cast<int>(state.width), static_cast<int>(state.height)}))
      png_error(png, "refused");
  }

  // A row, or in an interlaced picture the pixels of one pass of a row.
  static void row(png_structp png, png_bytep samples, png_uint_32 y, int) {
    State& state = of(png);
    if (samples == nullptr || y >= state.height) return;
    if (state.interlaced) {
      png_progressive_combine_row(png, state.samplesOf(y), samples);
      return;
    }
    toPixels(samples, state.rows.data(), state.width, state.alpha);
    state.sink.row(static_cast<int>(y), state.rows.data());
  }

  static void end(png_structp png, png_infop) { of(png).ended = true; }

  png_bytep samplesOf(png_uint_32 y) {
    auto* row = reinterpret_cast<png_bytep>(rows.data() + std::size_t{y} * width);
    return row + std::size_t{width} * (4 - sampleBytes);
  }
};

PngPieces::PngPieces(const DecodeLimits& limits, RowSink& sink)
    : state_(std::make_unique<State>(limits, sink)) {
  State& s = *state_;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnError, onWarning);
  s.info = s.png ? png_create_info_struct(s.png) : nullptr;
  if (s.info == nullptr) {
    s.failed = true;
    return;
  }
  png_set_user_limits(s.png, 32768, 32768);
  png_set_chunk_cache_max(s.png, maxCachedChunks);
  png_set_chunk_malloc_max(s.png, maxChunkBytes);
  // A damaged chunk of any kind means a damaged file.
  png_set_crc_action(s.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_progressive_read_fn(s.png, &s, State::header, State::row, State::end);
}

PngPieces::~PngPieces() {
  if (state_->png) png_destroy_read_struct(&state_->png, &state_->info, nullptr);
}

bool PngPieces::push(const std::uint8_t* data, std::size_t size) {
  State& s = *state_;
  if (s.failed) return false;
  if (s.ended) {
    // Bytes after the end of the file's last chunk are not looked at.
    return true;
  }
  if (setjmp(png_jmpbuf(s.png))) {
    s.failed = true;
    return false;
  }
  png_process_data(s.png, s.info, const_cast<png_bytep>(data), size);
  return true;
}

bool PngPieces::finish() {
  State& s = *state_;
  // A file cut short, anywhere before its end chunk, is refused.
  if (s.failed || !s.ended) return false;
  if (!s.interlaced) return true;  // already given row by row
  for (png_uint_32 y = 0; y < s.height; ++y)
    toPixels(s.samplesOf(y), s.rows.data() + std::size_t{y} * s.width, s.width, s.alpha);
  return s.sink.whole(
      Picture{static_cast<int>(s.width), static_cast<int>(s.height), std::move(s.rows)}, 8);
}

bool decodePngRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink) {
  PngPieces pieces(limits, sink);
  return pieces.push(bytes.data(), bytes.size()) && pieces.finish();
}

std::optional<Picture> decodePng(const Bytes& bytes, const DecodeLimits& limits) {
  return decodeWhole(decodePngRows, bytes, limits);
}

}  // namespace morvane::decoders
