#pragma once
// The drawing model of a canvas: a persistent image with the meanings that
// the handlers rely on (GDI's). Qt-free, so the command-line converter and
// the fuzzers draw and read back exactly as a window does. The image, not
// the screen, is the truth: hidden canvases draw and read back alike.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/area_average.h"
#include "core/bytes.h"
#include "core/colour.h"
#include "core/picture/picture.h"
#include "core/picture/row_sink.h"

namespace morvane {

enum class PenStyle { Solid, Dot };

struct Pen {
  Colour colour = 0;
  PenStyle style = PenStyle::Solid;
  int width = 1;
};

// How a background picture is placed: own size at the top-left, tiled, or
// centred and shrunk to fit with its aspect kept (never enlarged).
enum class BackgroundPlacement { TopLeft, Tiled, CentredShrunk };

// Raster operations of "draw picture": 1 copy, 2 inverted copy, 3 XOR, 4 OR,
// 5 AND. Anything else draws as a copy.
enum class DrawMode { Copy = 1, InvertedCopy = 2, Xor = 3, Or = 4, And = 5 };

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class Surface {
 public:
  Surface(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels as colour values (red in the low byte), rows top-down.
  const std::vector<Colour>& pixels() const { return pixels_; }
  Colour pixel(int x, int y) const;

  // Writing the colour, the picture or its placement repaints the whole
  // image from the background, erasing all drawing. With an empty picture
  // the background is the colour alone.
  void setBackgroundColour(Colour colour);
  Colour backgroundColour() const { return backgroundColour_; }
  void setBackgroundPicture(const Bytes& bytes);
  // The bytes last stored; empty once they failed to decode when painted.
  const Bytes& backgroundPicture() const { return backgroundPicture_; }
  void setBackgroundPlacement(BackgroundPlacement placement);
  BackgroundPlacement backgroundPlacement() const { return placement_; }

  void setPen(const Pen& pen) { pen_ = pen; }
  const Pen& pen() const { return pen_; }
  void setBrushColour(Colour colour) { brushColour_ = colour; }
  Colour brushColour() const { return brushColour_; }

  // Draws the picture with its top-left corner at (left, top), stretched
  // by area average to width x height (own size when either is omitted),
  // clipped to the image. Transparent picture pixels let the image
  // underneath show in proportion; the raster operations of the other modes
  // act only as far as the picture covers. A width or height of 0 or less
  // draws nothing.
  void drawPicture(const Picture& picture, int left, int top,
                   std::optional<int> width = std::nullopt,
                   std::optional<int> height = std::nullopt, DrawMode mode = DrawMode::Copy);
  // Draws a picture already stretched while it was decoded (decodeStretched)
  // with its destination's top-left corner at (left, top): the same pixels
  // as drawPicture of the decoded picture at that size, with no full-size
  // picture in between.
  void drawGathered(const AreaReducer& stretched, int left, int top,
                    DrawMode mode = DrawMode::Copy);
  // Outline with the pen on the boundary, inside filled with the brush;
  // right and bottom are exclusive and the corners may come in any order.
  // A dotted pen's gaps are left unpainted: 3 pixels on, 3 off, running
  // clockwise from the top-left corner. A pen wider than 1 paints that many
  // pixels inward, and is solid whatever its style (as GDI draws it).
  void rectangle(int left, int top, int right, int bottom);
  void setPixel(int x, int y, Colour colour);
  // Erases the drawing to the background colour and background picture.
  void clear();

  // The image as a 24-bit bottom-up BMP file (54-byte headers, no palette),
  // at its own size or stretched to the given one; a negative size is that
  // percentage of the surface's size (at least 10 per cent). Empty when a
  // size comes to 0 or exceeds the picture limits (DecodeLimits).
  Bytes readBack(std::optional<int> width = std::nullopt,
                 std::optional<int> height = std::nullopt) const;

  // Called with the changed area after every drawing operation; the on-screen
  // canvas uses it to repaint only what changed.
  void setChangeListener(std::function<void(const Rect&)> listener);

 private:
  void paintBackground();
  // Draws the background picture into background_; false when it does not
  // decode.
  bool placeBackground();
  // Where a background picture of that size goes (not tiled).
  Rect backgroundArea(PictureSize picture) const;
  void changed(const Rect& area) const;

  int width_;
  int height_;
  std::vector<Colour> pixels_;
  std::vector<Colour> background_;  // what clearing paints
  Colour backgroundColour_ = defaultColour;
  Bytes backgroundPicture_;
  BackgroundPlacement placement_ = BackgroundPlacement::CentredShrunk;
  Pen pen_;
  Colour brushColour_ = rgb(255, 255, 255);
  std::function<void(const Rect&)> listener_;
};

}  // namespace morvane
