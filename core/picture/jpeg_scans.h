#pragma once
// A progressive JPEG's bytes with the AC scans of chosen components left
// out, as they come. Decoded at 1/8, a component whose blocks each become
// one pixel needs only its DC coefficients; its AC scans, most of a photo's
// file, are then dropped by their markers before the codec has to decode
// them. Everything else passes through byte for byte, in place: only a
// marker split across two pieces is held back, a few bytes, until it is
// known whether it starts a scan that is dropped.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"

namespace morvane {

class JpegScanFilter {
 public:
  // From the start of a scan's entropy-coded data (which is kept), dropping
  // nothing until told.
  JpegScanFilter() = default;

  // Leaves out the scans of AC coefficients of the component with this id.
  void dropAcScansOf(std::uint8_t componentId) { dropAc_[componentId] = true; }

  // The next bytes to keep, taken off the front of `piece`: in place where
  // they lie in it, else from here, valid until the next call. None once
  // `piece` is used up.
  ByteView next(ByteView& piece);
  // At the end of the data: what was held back (a marker cut short), once,
  // so that the codec sees the data end where it does.
  ByteView rest();

 private:
  enum class State {
    entropyData,  // a scan's data, or bytes between segments
    afterFF,      // an FF in it: stuffing, a restart, fill or a marker
    markerLength,
    scanHeader,
    segment,      // the rest of a segment, by its length
    afterEnd,     // past the end of the image: passed as it is
  };

  std::size_t segmentLength() const;
  bool droppable() const;
  ByteView takeHeld();
  ByteView keepHeld();

  std::array<bool, 256> dropAc_{};
  State state_ = State::entropyData;
  bool dropping_ = false;  // the data at hand belongs to a dropped scan
  std::size_t segmentLeft_ = 0;
  // The start of a marker: FF, its code, length, and for a scan its one
  // component, table selectors, spectral range and approximation.
  std::array<std::uint8_t, 10> held_{};
  std::size_t heldSize_ = 0;
};

}  // namespace morvane
