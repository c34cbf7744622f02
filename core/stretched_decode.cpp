#include "core/stretched_decode.h"

#include <algorithm>
#include <cstring>

#include "core/files.h"
#include "core/picture/byte_source.h"
#include "core/picture/picture_formats.h"

namespace morvane {
namespace {

// Plans the drawings once the full size is known (from wantedSize for a
// decoder that scales, from begin for the others) and stretches every row
// into each of them.
class StretchSink : public RowSink {
 public:
  explicit StretchSink(const StretchPlan& plan) : plan_(plan) {}

  PictureSize wantedSize(PictureSize full) override {
    planFor(full);
    // The codec's scaling averages less exactly than ours: it may take the
    // picture down to codecMargin times the largest drawing, no further, so
    // that ours still averages several of its pixels into each of ours.
    // (Scaled right down to the drawing, a small grainy photo lands up to
    // 20 levels off the full decode; at 4 times, within a level or two.)
    constexpr std::int64_t codecMargin = 4;
    PictureSize wanted{1, 1};
    for (const StretchTarget& t : targets_) {
      wanted.width = static_cast<int>(std::max<std::int64_t>(
          wanted.width, std::min<std::int64_t>(t.width * codecMargin, full.width)));
      wanted.height = static_cast<int>(std::max<std::int64_t>(
          wanted.height, std::min<std::int64_t>(t.height * codecMargin, full.height)));
    }
    return wanted;
  }

  bool begin(const Delivery& rows) override {
    if (!planned_) planFor({rows.width, rows.height});
    result_.drawings.clear();
    result_.drawings.reserve(targets_.size());
    const ScaledSource source{rows.width, rows.height, result_.full.width, result_.full.height,
                              rows.eighths};
    const auto scaled = [&](int full) {
      return static_cast<int>((std::int64_t{full} * rows.eighths + 7) / 8);
    };
    if (rows.eighths < 1 || rows.eighths > 8 || rows.width != scaled(result_.full.width) ||
        rows.height != scaled(result_.full.height))
      return false;
    for (const StretchTarget& t : targets_) {
      if (rows.eighths == 8)
        result_.drawings.emplace_back(rows.width, rows.height, t.width, t.height, t.windowLeft,
                                      t.windowTop, t.windowWidth, t.windowHeight);
      else
        result_.drawings.emplace_back(source, t.width, t.height, t.windowLeft, t.windowTop,
                                      t.windowWidth, t.windowHeight);
    }
    return true;
  }

  void row(int y, const std::uint32_t* pixels) override {
    for (AreaReducer& drawing : result_.drawings) drawing.addRow(y, pixels);
  }

  void rowPart(int y, int first, int step, const std::uint32_t* pixels) override {
    for (AreaReducer& drawing : result_.drawings) drawing.addPixels(y, first, step, pixels);
  }

  StretchedPicture take() { return std::move(result_); }

 private:
  void planFor(PictureSize full) {
    planned_ = true;
    result_.full = full;
    targets_ = plan_(full);
  }

  const StretchPlan& plan_;
  bool planned_ = false;
  std::vector<StretchTarget> targets_;
  StretchedPicture result_;
};

}  // namespace

StretchedResult decodeStretched(ByteView bytes, const StretchPlan& plan,
                                const DecodeLimits& limits) {
  StretchSink sink(plan);
  if (const DecodeStatus decoded = decodePictureRows(bytes, limits, sink); !decoded)
    return decoded.error();
  return sink.take();
}

namespace {

StretchPlan wholeAt(const std::vector<PictureSize>& sizes) {
  return [&sizes](PictureSize) {
    std::vector<StretchTarget> targets;
    for (const PictureSize& size : sizes)
      targets.push_back(StretchTarget::whole(size.width, size.height));
    return targets;
  };
}

}  // namespace

StretchedResult decodeStretched(ByteView bytes, const std::vector<PictureSize>& sizes,
                                const DecodeLimits& limits) {
  return decodeStretched(bytes, wholeAt(sizes), limits);
}

StretchedResult decodeStretchedFile(const std::string& name, const std::vector<PictureSize>& sizes,
                                    const DecodeLimits& limits) {
  const StretchPlan plan = wholeAt(sizes);
  StretchSink sink(plan);
  FileReader file(name);
  const DecodeStatus decoded = decodePictureRows(file, limits, sink);
  if (file.error()) return PictureError::unreadable(*file.error());
  if (!decoded) return decoded.error();
  readPieces(file, [](ByteView) { return true; });
  if (file.error()) return PictureError::unreadable(*file.error());
  return sink.take();
}

}  // namespace morvane
