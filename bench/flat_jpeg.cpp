// Writes one flat JPEG (tests/flat_jpeg.h) of any size and layout, for
// hostile_jpegs.sh:
//   flat-jpeg WIDTHxHEIGHT grey|ycc|cmyk baseline|progressive|scans SAMPLING FILE
// SAMPLING is the first component's, as HxV ("1x1", "2x2").

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "flat_jpeg.h"

int main(int argc, char** argv) {
  using morvane::testing::FlatJpeg;
  FlatJpeg jpeg;
  const auto fail = [] {
    std::fputs("usage: flat-jpeg WIDTHxHEIGHT grey|ycc|cmyk baseline|progressive|scans HxV FILE\n",
               stderr);
    return 2;
  };
  if (argc != 6 || std::sscanf(argv[1], "%dx%d", &jpeg.width, &jpeg.height) != 2 ||
      std::sscanf(argv[4], "%dx%d", &jpeg.hSampling, &jpeg.vSampling) != 2)
    return fail();
  const std::string colours = argv[2], layout = argv[3];
  if (colours == "grey") jpeg.components = 1;
  else if (colours == "ycc") jpeg.components = 3;
  else if (colours == "cmyk") jpeg.components = 4;
  else return fail();
  if (layout == "baseline") jpeg.layout = FlatJpeg::Layout::baseline;
  else if (layout == "progressive") jpeg.layout = FlatJpeg::Layout::progressive;
  else if (layout == "scans") jpeg.layout = FlatJpeg::Layout::scanPerComponent;
  else return fail();
  const auto bytes = morvane::testing::flatJpeg(jpeg);
  std::ofstream out(argv[5], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
