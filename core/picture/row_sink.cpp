/*
 * Gathers decoded rows into one full-size buffer, or takes over a finished picture. For rows,
 * begin must succeed before row or rowPart, which write into the buffer it sizes.
 */
#include "core/picture/row_sink.h"

#include <algorithm>
#include <new>

namespace morvane {

bool RowSink::whole(Picture&& picture, int eighths) {
  const auto width = static_cast<std::size_t>(picture.width);
  // Divides rather than multiplies, so a huge size cannot overflow: 12 pixels at width 4 hold 3
  // rows, and a height of 4 is refused.
  if (width == 0 || picture.pixels.size() / width < static_cast<std::size_t>(picture.height))
    return false;
  if (!begin({picture.width, picture.height, eighths})) return false;
  for (int y = 0; y < picture.height; ++y)
    row(y, picture.pixels.data() + static_cast<std::size_t>(y) * width);
  return true;
}

bool PictureSink::begin(const Delivery& rows) {
  if (!fitsLimits(rows.width, rows.height, limits_)) return false;
  try {
    picture.pixels.assign(static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.height),
                          0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  picture.width = rows.width;
  picture.height = rows.height;
  return true;
}

void PictureSink::row(int y, const std::uint32_t* pixels) {
  if (y < 0 || y >= picture.height) return;
  const auto width = static_cast<std::size_t>(picture.width);
  std::copy(pixels, pixels + width, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
}

void PictureSink::rowPart(int y, int first, int step, const std::uint32_t* pixels) {
  if (y < 0 || y >= picture.height || first < 0 || step < 1) return;
  std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
  // The source is packed: with first 4, step 8 and width 20, its two pixels land in columns 4 and
  // 12.
  for (int x = first; x < picture.width; x += step) row[x] = *pixels++;
}

bool PictureSink::whole(Picture&& p, int) {
  // The buffer is kept as it is, so its pixel count must match exactly.
  if (!fitsLimits(p.width, p.height, limits_) ||
      p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
    return false;
  picture = std::move(p);
  return true;
}

}  // namespace morvane
