#pragma once
// Decoding straight to the size a picture is drawn at. The decoder's rows
// go into area reducers as they come, so a huge picture drawn small costs
// a row of memory, not the whole picture, and is decoded only once however
// many sizes it is drawn at. The sums are byte for byte those of the full
// decode stretched (AreaReducer over decodePicture's rows) for every format
// but JPEG, which is first scaled in the codec (by 1/8 to 8/8, not below 8
// times the drawing's size) and then stretched the rest of the way. Each
// drawing gets the scale it would have alone, so that it is the same
// whatever else is drawn with it: a JPEG whose drawings want different
// scales is decoded once for each (unless StretchOptions::oneDecode).

#include <functional>
#include <string>
#include <vector>

#include "core/area_average.h"
#include "core/bytes.h"
#include "core/limits.h"
#include "core/picture/picture_error.h"
#include "core/picture/row_sink.h"
#include "core/result.h"

namespace morvane {

// One drawing: the picture, or the crop of it, stretched to width x
// height, of which the window (in destination pixels) is gathered.
struct StretchTarget {
  int width = 0;
  int height = 0;
  int windowLeft = 0;
  int windowTop = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  SourceArea crop;  // in pixels of the upright full picture; whole by default

  static StretchTarget whole(int width, int height) {
    return {width, height, 0, 0, width, height, {}};
  }
};

// A PNG's transparency blended over white as the window shows it, or kept
// as alpha.
enum class PngAlpha { overWhite, kept };

struct StretchOptions {
  // A PngAlpha alone is options.
  StretchOptions(PngAlpha pngAlpha = PngAlpha::overWhite) : pngAlpha(pngAlpha) {}

  PngAlpha pngAlpha;
  // Every drawing from one decode, at the scale the one that wants most
  // wants, rather than each at its own.
  bool oneDecode = false;
  // Several drawings gathered on a thread of their own while the decoder
  // goes on, for a converter with a core to spare; otherwise all on the
  // caller's thread, as the window has it.
  bool gatherAlongside = false;
};

// The drawings, planned from the picture's upright full size.
using StretchPlan = std::function<std::vector<StretchTarget>(PictureSize full)>;

// The whole picture at each of these sizes.
StretchPlan wholeAt(std::vector<PictureSize> sizes);

struct StretchedPicture {
  PictureSize full;                   // the picture's own size
  std::vector<AreaReducer> drawings;  // one for each target, in order
};

using StretchedResult = Result<StretchedPicture, PictureError>;

// An error where decodePicture gives one (for JPEG: where the scaled decode
// fails). A plan of no drawings still decodes, to tell whether it can.
StretchedResult decodeStretched(ByteView bytes, const StretchPlan& plan,
                                const DecodeLimits& limits = {}, const StretchOptions& options = {});
// Each whole, at these sizes.
StretchedResult decodeStretched(ByteView bytes, const std::vector<PictureSize>& sizes,
                                const DecodeLimits& limits = {});

// A picture file decoded as it is read, so that not even the file is held
// whole (an icon is gathered whole first, as its decoder needs).
// What follows the picture is read too, so a file is refused as readFile
// refuses it; but one whose first bytes are no format that is decoded is
// refused with nothing past them read. Unreadable where readFile gives an
// error.
StretchedResult decodeStretchedFile(const std::string& name, const std::vector<PictureSize>& sizes,
                                    const DecodeLimits& limits = {});
StretchedResult decodeStretchedFile(const std::string& name, const StretchPlan& plan,
                                    const StretchOptions& options, const DecodeLimits& limits = {});
// The same of standard input, up to the size a file may have; held whole,
// since it cannot be read again for a second scale.
StretchedResult decodeStretchedInput(const std::vector<PictureSize>& sizes,
                                     const DecodeLimits& limits = {});
StretchedResult decodeStretchedInput(const StretchPlan& plan, const StretchOptions& options,
                                     const DecodeLimits& limits = {});

}  // namespace morvane
