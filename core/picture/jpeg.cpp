// JPEG through libjpeg, pulled from a byte source. libjpeg's own error_exit
// ends the process, so ours longjmps back into readJpeg(). Neither it nor
// our input's callbacks, which the jump may cross, hold an object with a
// destructor: the jump skips nothing that needs cleaning up.

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "core/picture/byte_source.h"
#include "core/picture/decoders.h"
#include "core/picture/exif_orientation.h"

namespace morvane::decoders {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is one to us
  std::jmp_buf jump;
};

[[noreturn]] void failDecoding(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Damaged data is only warned about and decodes as well as it can. But
// where the pixel data stops short, at the end of the file or at a marker
// before the picture is complete, libjpeg would make up the rest (for a few
// hundred bytes claiming 65500 x 65500 pixels, seconds of it): such a file
// is refused instead.
void onMessage(j_common_ptr cinfo, int level) {
  const int code = cinfo->err->msg_code;
  if (level == -1 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) failDecoding(cinfo);
}

void printNothing(j_common_ptr) {}

// libjpeg's input, taken from a source through a fixed buffer (owned by the
// caller of readJpeg, where no jump can skip freeing it).
struct Input {
  jpeg_source_mgr pub;  // first, so libjpeg's pointer to it is one to us
  ByteSource* source;
  JOCTET* buffer;
  std::size_t size;
};

constexpr std::size_t inputBufferSize = 64 * 1024;

void startInput(j_decompress_ptr) {}
void endInput(j_decompress_ptr) {}

// At the end of the data, as libjpeg's own sources do: a warning (which
// onMessage turns into a failure) and a made-up end marker.
boolean fillInput(j_decompress_ptr cinfo) {
  auto* input = reinterpret_cast<Input*>(cinfo->src);
  std::size_t n = input->source->read(input->buffer, input->size);
  if (n == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    input->buffer[0] = 0xFF;
    input->buffer[1] = JPEG_EOI;
    n = 2;
  }
  input->pub.next_input_byte = input->buffer;
  input->pub.bytes_in_buffer = n;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr& pub = *cinfo->src;
  if (count <= 0) return;
  while (static_cast<unsigned long>(count) > pub.bytes_in_buffer) {
    count -= static_cast<long>(pub.bytes_in_buffer);
    fillInput(cinfo);
  }
  pub.next_input_byte += count;
  pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void useInput(jpeg_decompress_struct* cinfo, Input* input) {
  input->pub.init_source = startInput;
  input->pub.fill_input_buffer = fillInput;
  input->pub.skip_input_data = skipInput;
  input->pub.resync_to_restart = jpeg_resync_to_restart;
  input->pub.term_source = endInput;
  input->pub.next_input_byte = nullptr;
  input->pub.bytes_in_buffer = 0;
  cinfo->src = &input->pub;
}

// libjpeg's working memory (a progressive file keeps every coefficient of the
// full-size picture, 2 bytes per sample) as bytes per pixel the limits allow.
constexpr long workingBytesPerPixel = 8;

// The largest of full size, 1/2, 1/4 and 1/8 that fits the limits.
bool chooseScale(jpeg_decompress_struct* cinfo, const DecodeLimits& limits) {
  for (unsigned denominator : {1u, 2u, 4u, 8u}) {
    cinfo->scale_num = 1;
    cinfo->scale_denom = denominator;
    jpeg_calc_output_dimensions(cinfo);
    if (fitsLimits(cinfo->output_width, cinfo->output_height, limits)) return true;
  }
  return false;
}

// The smallest of 1/8, 2/8 ... 7/8 whose output is still at least `wanted`
// in both directions (stored, not upright) and fits the limits; where none
// is, or the full size is wanted, the largest power-of-two scale that fits.
// The codec then averages in the DCT, at a fraction of the full cost.
bool chooseScale(jpeg_decompress_struct* cinfo, PictureSize wanted, const DecodeLimits& limits) {
  const bool full = static_cast<JDIMENSION>(std::max(wanted.width, 0)) >= cinfo->image_width &&
                    static_cast<JDIMENSION>(std::max(wanted.height, 0)) >= cinfo->image_height;
  for (unsigned eighths = 1; !full && eighths < 8; ++eighths) {
    cinfo->scale_num = eighths;
    cinfo->scale_denom = 8;
    jpeg_calc_output_dimensions(cinfo);
    if (cinfo->output_width >= static_cast<JDIMENSION>(std::max(wanted.width, 1)) &&
        cinfo->output_height >= static_cast<JDIMENSION>(std::max(wanted.height, 1)) &&
        fitsLimits(cinfo->output_width, cinfo->output_height, limits))
      return true;
  }
  return chooseScale(cinfo, limits);
}

int orientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1) continue;
    if (const int orientation = exifOrientation(marker->data, marker->data_length))
      return orientation;
  }
  return 1;
}

std::uint32_t rgbPixel(unsigned r, unsigned g, unsigned b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}

std::uint8_t times(unsigned a, unsigned b) {
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// CMYK JPEGs store their samples inverted (255 is no ink), as the Adobe
// files that nearly all of them are; libjpeg writes them so too.
std::uint32_t cmykPixel(const JSAMPLE* s) {
  const unsigned k = s[3];
  return rgbPixel(times(s[0], k), times(s[1], k), times(s[2], k));
}

bool transposes(int orientation) { return orientation >= 5; }

// Decodes into `sink`, or for a turned photo into `turned` (empty on entry),
// which the caller then hands over; false on any libjpeg error. *eighths is
// the scale chosen.
bool readJpeg(jpeg_decompress_struct* cinfo, Input* input, const DecodeLimits& limits,
              RowSink* sink, Picture* turned, int* eighths) {
  ErrorManager errors;
  cinfo->err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = failDecoding;
  errors.pub.emit_message = onMessage;
  errors.pub.output_message = printNothing;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }

  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use =
      static_cast<long>(std::min<std::int64_t>(limits.maxPixels * workingBytesPerPixel, LONG_MAX));
  useInput(cinfo, input);
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);

  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  const int orientation = orientationOf(*cinfo);
  const bool turn = transposes(orientation);
  const int storedWidth = static_cast<int>(std::min<JDIMENSION>(cinfo->image_width, INT_MAX));
  const int storedHeight = static_cast<int>(std::min<JDIMENSION>(cinfo->image_height, INT_MAX));
  PictureSize wanted = sink->wantedSize(turn ? PictureSize{storedHeight, storedWidth}
                                             : PictureSize{storedWidth, storedHeight});
  if (turn) wanted = {wanted.height, wanted.width};
  if (!chooseScale(cinfo, wanted, limits)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  jpeg_start_decompress(cinfo);
  *eighths = static_cast<int>(8 * cinfo->scale_num / cinfo->scale_denom);

  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  const OrientedLayout layout = orientedLayout(orientation, width, height);
  const bool upright = orientation <= 1;
  std::uint32_t* pixels = nullptr;
  if (upright) {
    if (!sink->begin({width, height, *eighths})) {
      jpeg_destroy_decompress(cinfo);
      return false;
    }
    pixels = static_cast<std::uint32_t*>((*cinfo->mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
        static_cast<std::size_t>(width) * sizeof(std::uint32_t)));
  } else {
    try {
      turned->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
      jpeg_destroy_decompress(cinfo);
      return false;
    }
    turned->width = layout.width;
    turned->height = layout.height;
    pixels = turned->pixels.data();
  }

  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
      cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components), 1);
  while (cinfo->output_scanline < cinfo->output_height) {
    const std::ptrdiff_t y = cinfo->output_scanline;
    jpeg_read_scanlines(cinfo, row, 1);
    const JSAMPLE* sample = row[0];
    if (upright) {
      for (int x = 0; x < width; ++x, sample += cmyk ? 4 : 3)
        pixels[x] = cmyk ? cmykPixel(sample) : rgbPixel(sample[0], sample[1], sample[2]);
      sink->row(static_cast<int>(y), pixels);
      continue;
    }
    std::ptrdiff_t at = layout.start + y * layout.stepY;
    for (int x = 0; x < width; ++x, at += layout.stepX) {
      pixels[at] = cmyk ? cmykPixel(sample) : rgbPixel(sample[0], sample[1], sample[2]);
      sample += cmyk ? 4 : 3;
    }
  }
  // Reading on to the end marker refuses a file cut short after its pixels.
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  return true;
}

}  // namespace

bool decodeJpegRows(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  jpeg_decompress_struct cinfo{};
  std::vector<JOCTET> buffer(inputBufferSize);
  Input input{{}, &source, buffer.data(), buffer.size()};
  Picture turned;
  int eighths = 8;
  if (!readJpeg(&cinfo, &input, limits, &sink, &turned, &eighths)) return false;
  return turned.pixels.empty() || sink.whole(std::move(turned), eighths);
}

bool decodeJpegRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink) {
  MemorySource source(bytes);
  return decodeJpegRows(source, limits, sink);
}

std::optional<Picture> decodeJpeg(const Bytes& bytes, const DecodeLimits& limits) {
  return decodeWhole(decodeJpegRows, bytes, limits);
}

}  // namespace morvane::decoders
