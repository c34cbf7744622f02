// The floor a PNG conversion is measured against: libpng's plain decode of
// every row of the file (inflate, CRC checks, unfiltering), no transforms,
// each row into one reused buffer. Prints nothing; exit 1 if it fails.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// Holds no object with a destructor, so libpng's longjmp skips nothing.
bool decodeRows(png_structp png, png_infop info, FILE* file, std::vector<png_byte>* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row->resize(png_get_rowbytes(png, info));
  const png_uint_32 height = png_get_image_height(png, info);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row->data(), nullptr);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: png-full-decode FILE.png\n", stderr);
    return 2;
  }
  FILE* file = std::fopen(argv[1], "rb");
  if (!file) return 1;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row;
  const bool decoded = info && decodeRows(png, info, file, &row);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return decoded ? 0 : 1;
}
