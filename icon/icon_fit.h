#pragma once
// How a picture of any proportions fills a square icon image.

#include "core/picture/row_sink.h"
#include "core/stretched_decode.h"

namespace morvane::icon {

enum class Fit {
  stretch,  // the whole picture squeezed to the square, as the window does
  pad,      // the whole picture, proportions kept, centred between margins
  crop,     // the largest square in the middle of the picture
};

// What is drawn of a full x full picture, and where its top-left corner
// lies in the n x n image. Pad rounds the shorter side to whole pixels (at
// least 1); its margins are what the image held before.
struct Placement {
  StretchTarget target;
  int left = 0;
  int top = 0;
};

Placement placeIn(PictureSize full, int n, Fit fit);

}  // namespace morvane::icon
