// How far a JPEG's icon images are from an exact area average of its full
// decode, as the codec's scaling leaves them:
//   jpeg-levels FILE...
// prints, for each file and each size an icon may have, the largest
// difference of a channel in levels and the mean difference of each
// channel, and the milliseconds the scaled decode took.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/area_average.h"
#include "core/colour.h"
#include "core/files.h"
#include "core/picture/picture.h"
#include "core/stretched_decode.h"
#include "icon/icon_sizes.h"

int main(int argc, char** argv) {
  using namespace morvane;
  std::printf("| picture | size | drawing | most levels off | mean off (red, green, blue) | ms |\n");
  std::printf("|---|---|---|---:|---|---:|\n");
  int worst = 0;
  for (int i = 1; i < argc; ++i) {
    const Bytes bytes = readFile(argv[i]).valueOr({});
    const PictureResult full = decodePicture(bytes);
    if (!full) {
      std::fprintf(stderr, "jpeg-levels: %s does not decode\n", argv[i]);
      return 1;
    }
    for (int n : icon::windowsIconSizes) {
      const std::vector<Colour> under(static_cast<std::size_t>(n) * n, buttonFaceColour);
      const std::vector<Colour> exact = stretchOver(*full, n, n, under);
      const auto start = std::chrono::steady_clock::now();
      const StretchedResult scaled = decodeStretched(bytes, {{n, n}});
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!scaled) return 1;
      const std::vector<Colour> drawn = scaled->drawings.front().finish(under);
      int most = 0;
      double sum[3] = {0, 0, 0};
      for (std::size_t p = 0; p < drawn.size(); ++p) {
        const int off[3] = {std::abs(redOf(drawn[p]) - redOf(exact[p])),
                            std::abs(greenOf(drawn[p]) - greenOf(exact[p])),
                            std::abs(blueOf(drawn[p]) - blueOf(exact[p]))};
        for (int c = 0; c < 3; ++c) {
          most = std::max(most, off[c]);
          sum[c] += off[c];
        }
      }
      worst = std::max(worst, most);
      const double count = static_cast<double>(drawn.size());
      std::printf("| %s | %dx%d | %dx%d | %d | %.2f, %.2f, %.2f | %.1f |\n", argv[i], full->width,
                  full->height, n, n, most, sum[0] / count, sum[1] / count, sum[2] / count, ms);
    }
  }
  std::printf("\nat most %d levels off\n", worst);
  return 0;
}
