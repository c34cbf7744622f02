// JPEG through libjpeg, read from memory. libjpeg's own error_exit ends the
// process, so ours longjmps back into readJpeg(), which holds no object with
// a destructor: the jump may skip nothing that needs cleaning up.

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/picture/decoders.h"
#include "platform/picture/exif_orientation.h"

namespace morvane::decoders {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is one to us
  std::jmp_buf jump;
};

[[noreturn]] void failDecoding(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Damaged data is only warned about and decodes as well as it can, but at
// the end of the data libjpeg would make up the rest of the picture: a file
// cut short is refused instead.
void onMessage(j_common_ptr cinfo, int level) {
  if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) failDecoding(cinfo);
}

void printNothing(j_common_ptr) {}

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

// Decodes into `picture` (empty on entry); false on any libjpeg error.
bool readJpeg(jpeg_decompress_struct* cinfo, const Bytes& bytes, const DecodeLimits& limits,
              Picture* picture) {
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
  jpeg_mem_src(cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);

  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (!chooseScale(cinfo, limits)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  jpeg_start_decompress(cinfo);

  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  const OrientedLayout layout = orientedLayout(orientationOf(*cinfo), width, height);
  try {
    picture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  picture->width = layout.width;
  picture->height = layout.height;

  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
      cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components), 1);
  std::uint32_t* pixels = picture->pixels.data();
  while (cinfo->output_scanline < cinfo->output_height) {
    const std::ptrdiff_t y = cinfo->output_scanline;
    jpeg_read_scanlines(cinfo, row, 1);
    const JSAMPLE* sample = row[0];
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

std::optional<Picture> decodeJpeg(const Bytes& bytes, const DecodeLimits& limits) {
  jpeg_decompress_struct cinfo{};
  Picture picture;
  if (!readJpeg(&cinfo, bytes, limits, &picture)) return std::nullopt;
  return picture;
}

}  // namespace morvane::decoders
