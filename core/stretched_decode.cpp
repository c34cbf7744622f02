#include "core/stretched_decode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include "core/files.h"
#include "core/picture/byte_source.h"
#include "core/picture/picture_formats.h"
#include "core/row_thread.h"

namespace morvane {
namespace {

// Plans the drawings once the full size is known (from wantedSize for a
// decoder that scales, from begin for the others) and stretches every row
// into each of them. A decoder that scales is run once for each scale the
// drawings want (nextPass), so that a drawing comes out the same whatever
// else is drawn from the same decode.
class StretchSink : public RowSink {
 public:
  StretchSink(const StretchPlan& plan, const StretchOptions& options)
      : plan_(plan), options_(options) {}

  bool keepsPngAlpha() const override { return options_.pngAlpha == PngAlpha::kept; }

  PictureSize wantedSize(PictureSize full) override {
    if (!planned_) planFor(full);
    // The first drawing still to come asks for its scale; the decoder gives
    // the least that is at least as large (RowSink::wantedSize). In one
    // decode, what the most wanting asks for serves all.
    for (std::size_t i = 0; i < targets_.size(); ++i)
      if (!drawings_[i]) {
        if (!asked_) {
          asked_ = wanted_[i];
        } else if (options_.oneDecode) {
          asked_->width = std::max(asked_->width, wanted_[i].width);
          asked_->height = std::max(asked_->height, wanted_[i].height);
        }
        if (!options_.oneDecode) break;
      }
    return asked_.value_or(full);
  }

  bool begin(const Delivery& rows) override {
    if (!planned_) planFor({rows.width, rows.height});
    const PictureSize full = result_.full;
    const auto scaled = [&](int side) {
      return static_cast<int>((std::int64_t{side} * rows.eighths + 7) / 8);
    };
    if (rows.eighths < 1 || rows.eighths > 8 || rows.width != scaled(full.width) ||
        rows.height != scaled(full.height))
      return false;
    const auto covers = [](PictureSize a, PictureSize b) {
      return a.width >= b.width && a.height >= b.height;
    };
    const PictureSize delivered{rows.width, rows.height};
    // Under the limits a decoder may deliver less than asked for: then all
    // that ask for as much or more get the same.
    const bool short_ = asked_ && !covers(delivered, *asked_);
    const ScaledSource source{rows.width, rows.height, full.width, full.height, rows.eighths};
    active_.clear();
    for (std::size_t i = 0; i < targets_.size(); ++i) {
      // A drawing is served by this scale if it is the one it would be
      // decoded at alone: the least that covers what it wants, which is
      // this one when it covers it and what was asked for covers nothing
      // more than it wants.
      if (drawings_[i]) continue;
      if (!options_.oneDecode &&
          ((asked_ && !covers(wanted_[i], *asked_)) || !(short_ || covers(delivered, wanted_[i]))))
        continue;
      const StretchTarget& t = targets_[i];
      drawings_[i].emplace(source, t.crop, t.width, t.height, t.windowLeft, t.windowTop,
                           t.windowWidth, t.windowHeight);
      active_.push_back(&*drawings_[i]);
    }
    rowWidth_ = rows.width;
    alongside_.reset();
    if (options_.gatherAlongside && active_.size() > 1) {
      try {
        alongside_ = std::make_unique<RowThread>(
            rows.width,
            [this](int y, int first, int step, const std::uint32_t* pixels) { gather(y, first, step, pixels); });
      } catch (const std::system_error&) {
        // No thread to be had: this one gathers too.
      }
    }
    return true;
  }

  void row(int y, const std::uint32_t* pixels) override { rowPart(y, 0, 1, pixels); }

  void rowPart(int y, int first, int step, const std::uint32_t* pixels) override {
    if (alongside_)
      alongside_->push(y, first, step, pixels);
    else
      gather(y, first, step, pixels);
  }

  // After a decode: whether a drawing is still to come, at another scale
  // (never after a decode that served none).
  bool nextPass() {
    alongside_.reset();
    const bool served = !active_.empty();
    active_.clear();
    asked_.reset();
    return served && !complete();
  }

  bool complete() const {
    return std::all_of(drawings_.begin(), drawings_.end(),
                       [](const std::optional<AreaReducer>& d) { return d.has_value(); });
  }

  StretchedPicture take() {
    alongside_.reset();
    for (std::optional<AreaReducer>& drawing : drawings_)
      result_.drawings.push_back(std::move(*drawing));
    return std::move(result_);
  }

 private:
  void gather(int y, int first, int step, const std::uint32_t* pixels) {
    // Three drawings or more share a whole row's running sums rather than
    // each summing it; two sum an opaque row faster each on its own.
    if (first != 0 || step != 1 || active_.size() < 3) {
      for (AreaReducer* drawing : active_) drawing->addPixels(y, first, step, pixels);
      return;
    }
    running_.take(pixels, rowWidth_);
    for (AreaReducer* drawing : active_) drawing->addRow(y, pixels, running_);
  }

  void planFor(PictureSize full) {
    planned_ = true;
    result_.full = full;
    targets_ = plan_(full);
    drawings_.assign(targets_.size(), std::nullopt);
    // The codec's scaling averages less exactly than ours: it may take the
    // picture down to codecMargin times the drawing, no further, so that
    // ours still averages many of its pixels into each of ours. (Scaled
    // right down to the drawing, a small grainy photo lands up to 20 levels
    // off the full decode, at 2 times up to 8; at 8 times the photos we try
    // are within a level, and a 24 MP one is still decoded at 1/8.) A large
    // drawing needs no more than codecEnough codec pixels a side, and at
    // least twice its own: at 256 the margin would decode a 24 MP photo at
    // 5/8 rather than 2/8, for a level at most. A crop keeps that many of
    // its own pixels, so more of the picture.
    static constexpr std::int64_t codecMargin = 8, codecEnough = 512, leastMargin = 2;
    const auto side = [](int drawn, int cropped, int fullSide) {
      const std::int64_t all = std::max(fullSide, 1);
      const std::int64_t part = cropped > 0 ? cropped : all;
      const std::int64_t codec =
          std::max(leastMargin * drawn, std::min(codecMargin * drawn, codecEnough));
      return static_cast<int>(std::clamp<std::int64_t>((codec * all + part - 1) / part, 1, all));
    };
    wanted_.clear();
    for (const StretchTarget& t : targets_) {
      const bool whole = t.crop.whole();
      wanted_.push_back({side(t.width, whole ? 0 : t.crop.width, full.width),
                         side(t.height, whole ? 0 : t.crop.height, full.height)});
    }
  }

  const StretchPlan& plan_;
  StretchOptions options_;
  bool planned_ = false;
  std::vector<StretchTarget> targets_;
  std::vector<PictureSize> wanted_;  // by the codec, for each drawing
  std::vector<std::optional<AreaReducer>> drawings_;
  std::vector<AreaReducer*> active_;  // this decode's
  std::optional<PictureSize> asked_;  // of the decoder, this decode
  StretchedPicture result_;
  int rowWidth_ = 0;
  RunningSums running_;
  // Last, so that it ends before what it gathers into goes.
  std::unique_ptr<RowThread> alongside_;
};

// Decodes into a sink once for each scale its drawings want.
template <class DecodeOnce>
StretchedResult decodeEachScale(const StretchPlan& plan, const StretchOptions& options,
                                DecodeOnce decodeOnce) {
  StretchSink sink(plan, options);
  do {
    if (const DecodeStatus decoded = decodeOnce(sink); !decoded) return decoded.error();
  } while (sink.nextPass());
  // A decoder that succeeded without giving its rows.
  if (!sink.complete()) return PictureError::damaged();
  return sink.take();
}

}  // namespace

StretchedResult decodeStretched(ByteView bytes, const StretchPlan& plan,
                                const DecodeLimits& limits, const StretchOptions& options) {
  return decodeEachScale(plan, options,
                         [&](StretchSink& sink) { return decodePictureRows(bytes, limits, sink); });
}

StretchPlan wholeAt(std::vector<PictureSize> sizes) {
  return [sizes = std::move(sizes)](PictureSize) {
    std::vector<StretchTarget> targets;
    for (const PictureSize& size : sizes)
      targets.push_back(StretchTarget::whole(size.width, size.height));
    return targets;
  };
}

StretchedResult decodeStretched(ByteView bytes, const std::vector<PictureSize>& sizes,
                                const DecodeLimits& limits) {
  return decodeStretched(bytes, wholeAt(sizes), limits);
}

StretchedResult decodeStretchedFile(const std::string& name, const std::vector<PictureSize>& sizes,
                                    const DecodeLimits& limits) {
  return decodeStretchedFile(name, wholeAt(sizes), StretchOptions{}, limits);
}

StretchedResult decodeStretchedFile(const std::string& name, const StretchPlan& plan,
                                    const StretchOptions& options, const DecodeLimits& limits) {
  // Read again for each scale: a file is never held whole.
  return decodeEachScale(plan, options, [&](StretchSink& sink) -> DecodeStatus {
    FileReader file(name);
    const DecodeStatus decoded = decodePictureRows(file, limits, sink);
    if (file.error()) return PictureError::unreadable(*file.error());
    if (!decoded) return decoded;
    readPieces(file, [](ByteView) { return true; });
    if (file.error()) return PictureError::unreadable(*file.error());
    return Done{};
  });
}

StretchedResult decodeStretchedInput(const std::vector<PictureSize>& sizes, const DecodeLimits& limits) {
  return decodeStretchedInput(wholeAt(sizes), StretchOptions{}, limits);
}

StretchedResult decodeStretchedInput(const StretchPlan& plan, const StretchOptions& options,
                                     const DecodeLimits& limits) {
  // Held, as it cannot be read again for another scale.
  FileReader input = FileReader::standardInput();
  const Result<Bytes, FileError> bytes = readRest(input);
  if (!bytes) return PictureError::unreadable(bytes.error());
  return decodeStretched(*bytes, plan, limits, options);
}

}  // namespace morvane
