#include "core/picture/byte_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace morvane {

std::size_t MemorySource::read(std::uint8_t* buffer, std::size_t size) {
  const std::size_t n = std::min(size, bytes_.size() - offset_);
  if (n > 0) std::memcpy(buffer, bytes_.data() + offset_, n);
  offset_ += n;
  return n;
}

std::size_t ReplayedSource::read(std::uint8_t* buffer, std::size_t size) {
  const std::size_t n = first_.read(buffer, size);
  return n < size ? n + rest_.read(buffer + n, size - n) : n;
}

bool readPieces(ByteSource& source,
                const std::function<bool(const std::uint8_t* data, std::size_t size)>& take) {
  std::vector<std::uint8_t> buffer(256 * 1024);
  for (;;) {
    const std::size_t n = source.read(buffer.data(), buffer.size());
    if (n > 0 && !take(buffer.data(), n)) return false;
    if (n < buffer.size()) return true;
  }
}

}  // namespace morvane
