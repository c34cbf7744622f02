#pragma once
// The program-wide variables, alive for the whole run. The main window
// owns one and hands it to the handlers; each test builds its own. An
// empty byte array means nothing has been built yet.

#include <cstdint>
#include <vector>

#include "core/bytes.h"
#include "core/colour.h"

namespace morvane {

// Indexed [row][column] from 0; row 0 is the image's bottom row.
using ColourTable = std::vector<std::vector<Colour>>;

struct ProgramState {
  Bytes outputIcon;  // the icon file image "保存图标" writes
  Bytes icon16;      // 768-byte pixel block of the last 16x16 conversion
  Bytes icon32;      // 3,072-byte pixel block of the last 32x32 conversion
  ColourTable cells16;
  ColourTable cells32;
  Colour labelBackColour = 0;
  Colour gridBackColour = 0;
  std::int32_t editSize = 0;  // 1 = 16x16, 2 = 32x32
  Bytes editIcon16;           // working single-image icon files of the editor
  Bytes editIcon32;
  std::int32_t penDown = 0;
  Colour penColour = 0;
};

}  // namespace morvane
