// JPEG through libjpeg, pulled from a byte source. libjpeg's own error_exit
// ends the process, so ours longjmps back into readJpeg(). Neither it nor
// the functions and callbacks that the jump may cross hold an object with
// a destructor: the jump skips nothing that needs cleaning up.

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <limits>
#include <new>
#include <type_traits>

#include <jerror.h>
#include <jpeglib.h>

#include "core/picture/byte_source.h"
#include "core/picture/decoders.h"
#include "core/picture/exif_orientation.h"
#include "core/picture/jpeg_scans.h"

namespace morvane::decoders {
namespace {

// libjpeg's error manager, with where to jump and why, in plain values.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is one to us
  std::jmp_buf jump;
  PictureError::Kind kind = PictureError::Kind::damaged;
  PictureSize size;  // upright, once the header is read
  std::int64_t workingMemory = 0;  // refused for the memory decoding takes
};

ErrorManager& errorsOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

[[noreturn]] void stop(j_common_ptr cinfo, PictureError::Kind kind) {
  errorsOf(cinfo).kind = kind;
  std::longjmp(errorsOf(cinfo).jump, 1);
}

// What libjpeg's error means: out of the memory the limits give it, a kind
// of JPEG it does not decode, or else damaged data.
PictureError::Kind kindOf(int code) {
  switch (code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW: return PictureError::Kind::overLimits;
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_CONVERSION_NOTIMPL: return PictureError::Kind::unsupported;
    default: return PictureError::Kind::damaged;
  }
}

// A picture too large for libjpeg itself is refused while its header is
// read: its size is known by then, as stored.
[[noreturn]] void failDecoding(j_common_ptr cinfo) {
  const PictureError::Kind kind = kindOf(cinfo->err->msg_code);
  ErrorManager& errors = errorsOf(cinfo);
  if (kind == PictureError::Kind::overLimits && cinfo->is_decompressor && errors.size.width == 0) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    errors.size = {static_cast<int>(std::min<JDIMENSION>(decompress->image_width, INT_MAX)),
                   static_cast<int>(std::min<JDIMENSION>(decompress->image_height, INT_MAX))};
  }
  stop(cinfo, kind);
}

// Damaged data is only warned about and decodes as well as it can. But
// where the pixel data stops short, at the end of the file or at a marker
// before the picture is complete, libjpeg would make up the rest (for a few
// hundred bytes claiming 65500 x 65500 pixels, seconds of it): such a file
// is refused instead.
void onMessage(j_common_ptr cinfo, int level) {
  const int code = cinfo->err->msg_code;
  if (level != -1) return;
  if (code == JWRN_JPEG_EOF) stop(cinfo, PictureError::Kind::truncated);
  if (code == JWRN_HIT_MARKER) stop(cinfo, PictureError::Kind::damaged);
}

void printNothing(j_common_ptr) {}

// libjpeg's input: the pieces of a source, each in place, or once the
// scale leaves some scans unused, what the filter keeps of them.
struct Input {
  jpeg_source_mgr pub{};  // first, so libjpeg's pointer to it is one to us
  ByteSource* source = nullptr;
  bool filtering = false;
  JpegScanFilter scans;
  ByteView piece;  // what the source gave that the filter has not yet seen
};
static_assert(std::is_trivially_destructible_v<Input>, "a longjmp may skip its destructor");

void startInput(j_decompress_ptr) {}
void endInput(j_decompress_ptr) {}

ByteView nextPiece(ByteSource& source) {
  return source.next(std::numeric_limits<std::size_t>::max());
}

ByteView nextKept(Input& input) {
  for (;;) {
    if (input.piece.empty()) {
      input.piece = nextPiece(*input.source);
      if (input.piece.empty()) return input.scans.rest();
    }
    const ByteView kept = input.scans.next(input.piece);
    if (!kept.empty()) return kept;
  }
}

// At the end of the data, as libjpeg's own sources do: a warning (which
// onMessage turns into a failure) and a made-up end marker.
boolean fillInput(j_decompress_ptr cinfo) {
  static const JOCTET endOfImage[] = {0xFF, JPEG_EOI};
  auto* input = reinterpret_cast<Input*>(cinfo->src);
  const ByteView piece = input->filtering ? nextKept(*input) : nextPiece(*input->source);
  if (piece.empty()) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    input->pub.next_input_byte = endOfImage;
    input->pub.bytes_in_buffer = sizeof endOfImage;
    return TRUE;
  }
  input->pub.next_input_byte = piece.data();
  input->pub.bytes_in_buffer = piece.size();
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

std::uint8_t times(unsigned a, unsigned b) {
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// CMYK JPEGs store their samples inverted (255 is no ink), as the Adobe
// files that nearly all of them are; libjpeg writes them so too.
std::uint32_t cmykPixel(const JSAMPLE* s) {
  const unsigned k = s[3];
  return opaquePixel(times(s[0], k), times(s[1], k), times(s[2], k));
}

bool transposes(int orientation) { return orientation >= 5; }

// What the header says about the rows to come.
struct Header {
  int orientation = 1;
  bool cmyk = false;
  PictureSize upright;  // the full size, turned as the orientation says
};

Header readHeader(jpeg_decompress_struct* cinfo, Input* input, const DecodeLimits& limits) {
  // Counted before decoding (workingMemory); this is libjpeg's own check
  // of the same, on what it keeps for a whole image.
  cinfo->mem->max_memory_to_use =
      static_cast<long>(std::clamp<std::int64_t>(limits.maxWorkingMemory, 0, LONG_MAX));
  useInput(cinfo, input);
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);

  Header header;
  header.cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = header.cmyk ? JCS_CMYK : JCS_RGB;
  header.orientation = orientationOf(*cinfo);
  const int storedWidth = static_cast<int>(std::min<JDIMENSION>(cinfo->image_width, INT_MAX));
  const int storedHeight = static_cast<int>(std::min<JDIMENSION>(cinfo->image_height, INT_MAX));
  header.upright = transposes(header.orientation) ? PictureSize{storedHeight, storedWidth}
                                                  : PictureSize{storedWidth, storedHeight};
  return header;
}

// The scale for the least size the sink wants; false when even the
// smallest is over the limits.
bool scaleForSink(jpeg_decompress_struct* cinfo, const Header& header, RowSink& sink,
                  const DecodeLimits& limits) {
  PictureSize wanted = sink.wantedSize(header.upright);
  if (transposes(header.orientation)) wanted = {wanted.height, wanted.width};
  return chooseScale(cinfo, wanted, limits);
}

// Whether each of the component's blocks comes out as one pixel, for which
// libjpeg uses its DC coefficient alone.
bool onePixelABlock(const jpeg_component_info& component) {
#if JPEG_LIB_VERSION >= 70
  return component.DCT_h_scaled_size == 1 && component.DCT_v_scaled_size == 1;
#else
  return component.DCT_scaled_size == 1;
#endif
}

// At the scale chosen, a progressive file's AC scans of such components are
// dropped unread, from the first scan's data on (its header is read). The
// picture is the same without them once block smoothing is off, which
// would guess the coefficients that never came; for a complete file
// libjpeg does not smooth anyway.
void dropUnusedScans(jpeg_decompress_struct* cinfo, Input* input) {
  if (!cinfo->progressive_mode) return;
  const jpeg_component_info* components = cinfo->comp_info;
  for (int c = 0; c < cinfo->num_components; ++c)
    for (int d = 0; d < c; ++d)
      if (components[c].component_id == components[d].component_id) return;
  bool dropping = false;
  for (int c = 0; c < cinfo->num_components; ++c) {
    if (!onePixelABlock(components[c]) || components[c].component_id > 0xFF) continue;
    input->scans.dropAcScansOf(static_cast<std::uint8_t>(components[c].component_id));
    dropping = true;
  }
  if (!dropping) return;
  cinfo->do_block_smoothing = FALSE;
  input->piece = ByteView(input->pub.next_input_byte, input->pub.bytes_in_buffer);
  input->pub.bytes_in_buffer = 0;
  input->filtering = true;
}

std::int64_t roundedUp(std::int64_t n, std::int64_t multiple) {
  return (n + multiple - 1) / multiple * multiple;
}

// What decoding at the scale chosen will hold at once, in bytes, counted
// from the header before any of it is set aside. A progressive or
// multi-scan file keeps every coefficient of the full-size picture until
// its last scan has come: 64 of 2 bytes for every block of every
// component, the blocks rounded up to whole MCUs, as libjpeg asks for them.
// Besides that, a few row groups of samples per component (at most three
// of the largest sampling, counted at full scale), the two rows read
// through, and for a turned photo the whole picture at the scale chosen.
std::int64_t workingMemory(jpeg_decompress_struct* cinfo, bool turned) {
  const bool everyCoefficient = jpeg_has_multiple_scans(cinfo);
  std::int64_t bytes = 0;
  for (int c = 0; c < cinfo->num_components; ++c) {
    const jpeg_component_info& component = cinfo->comp_info[c];
    const std::int64_t across = roundedUp(component.width_in_blocks, component.h_samp_factor);
    const std::int64_t down = roundedUp(component.height_in_blocks, component.v_samp_factor);
    if (everyCoefficient) bytes += across * down * DCTSIZE2 * std::int64_t{sizeof(JCOEF)};
    bytes += across * DCTSIZE * 3 * cinfo->max_v_samp_factor * DCTSIZE;
  }
  const std::int64_t width = cinfo->output_width, height = cinfo->output_height;
  bytes += width * (cinfo->output_components + std::int64_t{sizeof(std::uint32_t)});
  if (turned) bytes += width * height * std::int64_t{sizeof(std::uint32_t)};
  return bytes;
}

// A row of samples as pixels at[0], at[step], ... of `pixels`.
void toPixels(const JSAMPLE* samples, bool cmyk, int width, std::uint32_t* pixels,
              std::ptrdiff_t at, std::ptrdiff_t step) {
  for (int x = 0; x < width; ++x, at += step) {
    pixels[at] = cmyk ? cmykPixel(samples) : opaquePixel(samples[0], samples[1], samples[2]);
    samples += cmyk ? 4 : 3;
  }
}

JSAMPARRAY sampleRow(jpeg_decompress_struct* cinfo) {
  return (*cinfo->mem->alloc_sarray)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
      cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components), 1);
}

// Each row as it is decoded, into the sink; false when the sink refuses.
bool readUpright(jpeg_decompress_struct* cinfo, bool cmyk, int eighths, RowSink& sink) {
  const int width = static_cast<int>(cinfo->output_width);
  if (!sink.begin({width, static_cast<int>(cinfo->output_height), eighths})) return false;
  auto* pixels = static_cast<std::uint32_t*>(
      (*cinfo->mem->alloc_large)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                 static_cast<std::size_t>(width) * sizeof(std::uint32_t)));
  JSAMPARRAY row = sampleRow(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    jpeg_read_scanlines(cinfo, row, 1);
    toPixels(row[0], cmyk, width, pixels, 0, 1);
    sink.row(y, pixels);
  }
  return true;
}

// Every pixel where the orientation sends it, into `turned` (empty on
// entry); false when there is no memory for it.
bool readTurned(jpeg_decompress_struct* cinfo, const Header& header, Picture* turned) {
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  const OrientedLayout layout = orientedLayout(header.orientation, width, height);
  bool allocated = true;
  try {
    turned->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) return false;
  turned->width = layout.width;
  turned->height = layout.height;
  JSAMPARRAY row = sampleRow(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    const std::ptrdiff_t y = cinfo->output_scanline;
    jpeg_read_scanlines(cinfo, row, 1);
    toPixels(row[0], header.cmyk, width, turned->pixels.data(), layout.start + y * layout.stepY,
             layout.stepX);
  }
  return true;
}

// Decodes into `sink`, or for a turned photo into `turned`, which the
// caller then hands over; false on any failure, whose kind and the
// picture's size are then in `errors`. *eighths is the scale chosen.
bool readJpeg(jpeg_decompress_struct* cinfo, Input* input, ErrorManager& errors,
              const DecodeLimits& limits, RowSink& sink, Picture* turned, int* eighths) {
  cinfo->err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = failDecoding;
  errors.pub.emit_message = onMessage;
  errors.pub.output_message = printNothing;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }

  jpeg_create_decompress(cinfo);
  const Header header = readHeader(cinfo, input, limits);
  errors.size = header.upright;
  bool decoded = scaleForSink(cinfo, header, sink, limits);
  if (decoded) {
    const std::int64_t needed = workingMemory(cinfo, header.orientation > 1);
    if (needed > limits.maxWorkingMemory) {
      errors.workingMemory = needed;
      decoded = false;
    }
  }
  if (decoded) {
    dropUnusedScans(cinfo, input);
    jpeg_start_decompress(cinfo);
    *eighths = static_cast<int>(8 * cinfo->scale_num / cinfo->scale_denom);
    decoded = header.orientation <= 1 ? readUpright(cinfo, header.cmyk, *eighths, sink)
                                      : readTurned(cinfo, header, turned);
  }
  // Reading on to the end marker refuses a file cut short after its pixels.
  if (decoded)
    jpeg_finish_decompress(cinfo);
  else
    errors.kind = PictureError::Kind::overLimits;
  jpeg_destroy_decompress(cinfo);
  return decoded;
}

PictureError errorOf(const ErrorManager& errors, const DecodeLimits& limits) {
  switch (errors.kind) {
    case PictureError::Kind::overLimits:
      if (errors.workingMemory > 0)
        return PictureError::overMemory(errors.size.width, errors.size.height,
                                        errors.workingMemory, limits);
      return PictureError::overLimits(errors.size.width, errors.size.height, limits);
    case PictureError::Kind::truncated: return PictureError::truncated();
    case PictureError::Kind::unsupported: return PictureError::unsupported();
    default: return PictureError::damaged();
  }
}

}  // namespace

DecodeStatus decodeJpeg(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  Input input;
  input.source = &source;
  Picture turned;
  int eighths = 8;
  if (!readJpeg(&cinfo, &input, errors, limits, sink, &turned, &eighths))
    return errorOf(errors, limits);
  if (!turned.pixels.empty() && !sink.whole(std::move(turned), eighths))
    return PictureError::overLimits(errors.size.width, errors.size.height, limits);
  return Done{};
}

}  // namespace morvane::decoders
