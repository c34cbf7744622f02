// PNG through libpng's progressive reader, fed the pieces its source gives,
// so that a file being read need not be held whole. libpng reports errors
// by longjmp, which the setjmp in push() catches: neither push() nor the
// callbacks that libpng calls under it hold an object with a destructor,
// so the jump skips nothing that needs cleaning up.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "core/picture/decoders.h"

namespace morvane::decoders {
namespace {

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
// kept or blended over white; without it they become opaque pixels. In
// place too, where the samples end where the pixels do.
void toPixels(const std::uint8_t* samples, std::uint32_t* pixels, std::size_t count, bool alpha,
              bool keepAlpha) {
  if (!alpha) {
    for (std::size_t i = 0; i < count; ++i, samples += 3)
      pixels[i] = opaquePixel(samples[0], samples[1], samples[2]);
    return;
  }
  if (keepAlpha) {
    for (std::size_t i = 0; i < count; ++i, samples += 4)
      pixels[i] = argbPixel(samples[3], samples[0], samples[1], samples[2]);
    return;
  }
  for (std::size_t i = 0; i < count; ++i, samples += 4) {
    const unsigned a = samples[3];
    pixels[i] =
        opaquePixel(overWhite(samples[0], a), overWhite(samples[1], a), overWhite(samples[2], a));
  }
}

// A PNG file pushed in pieces, in order. Once it has failed it stays
// failed: later pieces are not looked at.
class PngReader {
 public:
  PngReader(const DecodeLimits& limits, RowSink& sink);
  ~PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // False once the file has failed.
  bool push(ByteView piece);
  // The image and the chunks after it have been read: what follows is not
  // looked at.
  bool ended() const { return ended_; }
  // After the last piece: whether the file decoded completely.
  DecodeStatus finish();

 private:
  static PngReader& of(png_structp png) {
    return *static_cast<PngReader*>(png_get_progressive_ptr(png));
  }
  // libpng's callbacks: the header (before the first pixel data), a row or
  // one pass of a row, and the end of the file.
  static void header(png_structp png, png_infop info);
  static void row(png_structp png, png_bytep samples, png_uint_32 number, int pass);
  static void end(png_structp png, png_infop info);

  void setUpRows(png_infop info);
  // Stops libpng, for a reason of ours.
  [[noreturn]] void refuse(PictureError::Kind kind);

  DecodeLimits limits_;
  RowSink& sink_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  // Why libpng was stopped, kept in plain values: set just before a jump.
  bool failed_ = false;
  PictureError::Kind failure_ = PictureError::Kind::damaged;
  bool ended_ = false;
  png_uint_32 width_ = 0, height_ = 0;
  bool alpha_ = false;       // the rows can hold transparency
  bool interlaced_ = false;  // each pass's pixels are given as they come
  std::size_t sampleBytes_ = 3;
  // One row of pixels, or in an interlaced picture those of one pass.
  std::vector<std::uint32_t> row_;
};

PngReader::PngReader(const DecodeLimits& limits, RowSink& sink) : limits_(limits), sink_(sink) {
  png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnError, onWarning);
  info_ = png_ ? png_create_info_struct(png_) : nullptr;
  if (info_ == nullptr) {
    failed_ = true;
    return;
  }
  // The size is checked against our limits in header(), where the refusal
  // can say what the size is; libpng itself goes to the format's maximum.
  png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_cache_max(png_, maxPngKeptChunks);
  png_set_chunk_malloc_max(png_, maxPngChunkBytes);
  // A damaged chunk of any kind means a damaged file.
  png_set_crc_action(png_, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_progressive_read_fn(png_, this, header, row, end);
}

PngReader::~PngReader() {
  if (png_) png_destroy_read_struct(&png_, &info_, nullptr);
}

void PngReader::refuse(PictureError::Kind kind) {
  failure_ = kind;
  png_error(png_, "refused");
}

void PngReader::header(png_structp png, png_infop info) {
  PngReader& reader = of(png);
  reader.width_ = png_get_image_width(png, info);
  reader.height_ = png_get_image_height(png, info);
  if (!fitsLimits(reader.width_, reader.height_, reader.limits_))
    reader.refuse(PictureError::Kind::overLimits);
  reader.setUpRows(info);
}

// Everything becomes 8-bit R, G, B and, where there is transparency, A:
// palettes, low bit depths and tRNS expanded, grey made RGB, 16 bits scaled
// (rounded, not truncated). No gamma correction: the file's samples are
// used as they are.
void PngReader::setUpRows(png_infop info) {
  const int colourType = png_get_color_type(png_, info);
  png_set_expand(png_);
  png_set_scale_16(png_);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png_);
  alpha_ = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png_, info, PNG_INFO_tRNS);
  // The passes are not put together here: the sink takes each pass's
  // pixels where they belong.
  interlaced_ = png_get_interlace_type(png_, info) == PNG_INTERLACE_ADAM7;
  png_read_update_info(png_, info);
  sampleBytes_ = alpha_ ? 4 : 3;
  if (png_get_rowbytes(png_, info) != std::size_t{width_} * sampleBytes_)
    png_error(png_, "unexpected row size");

  bool allocated = true;
  try {
    row_.assign(width_, 0);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) refuse(PictureError::Kind::overLimits);
  if (!sink_.begin({static_cast<int>(width_), static_cast<int>(height_)}))
    refuse(PictureError::Kind::overLimits);
}

// Interlaced, the row's `number` counts the rows of its pass, and the
// samples are the pass's pixels of that row.
void PngReader::row(png_structp png, png_bytep samples, png_uint_32 number, int pass) {
  PngReader& reader = of(png);
  if (samples == nullptr) return;
  if (!reader.interlaced_) {
    if (number >= reader.height_) return;
    toPixels(samples, reader.row_.data(), reader.width_, reader.alpha_, reader.sink_.keepsPngAlpha());
    reader.sink_.row(static_cast<int>(number), reader.row_.data());
    return;
  }
  if (pass < 0 || pass > 6) return;
  const png_uint_32 y = PNG_ROW_FROM_PASS_ROW(number, pass);
  if (y >= reader.height_) return;
  toPixels(samples, reader.row_.data(), PNG_PASS_COLS(reader.width_, pass), reader.alpha_,
           reader.sink_.keepsPngAlpha());
  reader.sink_.rowPart(static_cast<int>(y), static_cast<int>(PNG_PASS_START_COL(pass)),
                       1 << PNG_PASS_COL_SHIFT(pass), reader.row_.data());
}

void PngReader::end(png_structp png, png_infop) { of(png).ended_ = true; }

bool PngReader::push(ByteView piece) {
  if (failed_) return false;
  if (ended_) return true;
  if (setjmp(png_jmpbuf(png_))) {
    failed_ = true;
    return false;
  }
  png_process_data(png_, info_, const_cast<png_bytep>(piece.data()), piece.size());
  return true;
}

DecodeStatus PngReader::finish() {
  if (failed_) {
    if (failure_ == PictureError::Kind::overLimits)
      return PictureError::overLimits(width_, height_, limits_);
    return PictureError::damaged();
  }
  // A file cut short, anywhere before its end chunk.
  if (!ended_) return PictureError::truncated();
  return Done{};
}

}  // namespace

DecodeStatus decodePng(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  PngReader png(limits, sink);
  readPieces(source, [&png](ByteView piece) { return png.push(piece) && !png.ended(); });
  return png.finish();
}

}  // namespace morvane::decoders
