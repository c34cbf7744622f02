#include "core/picture/jpeg_scans.h"

#include <algorithm>
#include <cstring>

namespace morvane {
namespace {

constexpr std::uint8_t markerStart = 0xFF;
constexpr std::uint8_t startOfImage = 0xD8, endOfImage = 0xD9, startOfScan = 0xDA,
                       temporaryUse = 0x01;

bool isRestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }

}  // namespace

ByteView JpegScanFilter::next(ByteView& piece) {
  while (!piece.empty()) {
    switch (state_) {
      case State::afterEnd: {
        const ByteView all = piece;
        piece = {};
        return all;
      }
      case State::segment: {
        const std::size_t count = std::min(segmentLeft_, piece.size());
        const ByteView span = piece.first(count);
        piece = piece.subspan(count);
        segmentLeft_ -= count;
        if (segmentLeft_ == 0) state_ = State::entropyData;
        if (!dropping_) return span;
        break;
      }
      case State::entropyData: {
        // Most of the file: looked at only for its FF bytes.
        const auto* ff =
            static_cast<const std::uint8_t*>(std::memchr(piece.data(), markerStart, piece.size()));
        const std::size_t count = ff ? static_cast<std::size_t>(ff - piece.data()) : piece.size();
        const ByteView span = piece.first(count);
        piece = piece.subspan(ff ? count + 1 : count);
        if (ff) {
          state_ = State::afterFF;
          held_[0] = markerStart;
          heldSize_ = 1;
        }
        if (!dropping_ && count > 0) return span;
        break;
      }
      case State::afterFF: {
        const std::uint8_t code = piece.front();
        piece = piece.subspan(1);
        if (code == markerStart) {
          // Fill: the FF held goes as it came, this one is held instead.
          if (!dropping_) return ByteView(held_.data(), 1);
          break;
        }
        held_[1] = code;
        heldSize_ = 2;
        if (code == 0 || isRestart(code)) {  // stuffing or a restart: still the scan's data
          state_ = State::entropyData;
          if (dropping_) {
            heldSize_ = 0;
            break;
          }
          return takeHeld();
        }
        // Any other marker ends the scan's data, and is kept.
        dropping_ = false;
        if (code == endOfImage) {
          state_ = State::afterEnd;
          return takeHeld();
        }
        if (code == startOfImage || code == temporaryUse) {
          state_ = State::entropyData;
          return takeHeld();
        }
        state_ = code == startOfScan ? State::scanHeader : State::markerLength;
        break;
      }
      case State::markerLength:
        held_[heldSize_++] = piece.front();
        piece = piece.subspan(1);
        if (heldSize_ == 4) return keepHeld();
        break;
      case State::scanHeader: {
        held_[heldSize_++] = piece.front();
        piece = piece.subspan(1);
        // Decided as soon as a byte shows the scan is not one to drop, so
        // that most scans' headers go on at once.
        const bool kept = (heldSize_ >= 4 && segmentLength() != 8) ||
                          (heldSize_ >= 5 && held_[4] != 1) ||
                          (heldSize_ >= 6 && !dropAc_[held_[5]]);
        if (kept) return keepHeld();
        if (heldSize_ < held_.size()) break;
        if (!droppable()) return keepHeld();
        // The header is all held: its scan's data follows.
        heldSize_ = 0;
        dropping_ = true;
        state_ = State::entropyData;
        break;
      }
    }
  }
  return {};
}

ByteView JpegScanFilter::rest() {
  const ByteView held = dropping_ ? ByteView() : ByteView(held_.data(), heldSize_);
  heldSize_ = 0;
  return held;
}

std::size_t JpegScanFilter::segmentLength() const {
  return std::size_t{held_[2]} << 8 | held_[3];
}

// A scan the codec would accept: one component, AC coefficients only, its
// spectral range within the block and its successive approximation sound.
// Anything else goes on for the codec to judge.
bool JpegScanFilter::droppable() const {
  const unsigned first = held_[7], last = held_[8], high = held_[9] >> 4, low = held_[9] & 0x0F;
  return first >= 1 && first <= last && last <= 63 && low <= 13 && (high == 0 || low + 1 == high);
}

ByteView JpegScanFilter::takeHeld() {
  const ByteView held(held_.data(), heldSize_);
  heldSize_ = 0;
  return held;
}

// The marker held, kept: the rest of its segment follows by its length.
ByteView JpegScanFilter::keepHeld() {
  const std::size_t length = segmentLength(), read = heldSize_ - 2;
  segmentLeft_ = length > read ? length - read : 0;
  state_ = segmentLeft_ > 0 ? State::segment : State::entropyData;
  return takeHeld();
}

}  // namespace morvane
