#pragma once
// File reading, whole or as pulled, and whole-file writing.
// Names are UTF-8 paths.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/bytes.h"
#include "core/picture/byte_source.h"

namespace morvane {

// Files larger than this are treated as unreadable, so no picture can take
// unbounded memory before decoding starts.
inline constexpr std::uint64_t maxReadFileSize = std::uint64_t{256} * 1024 * 1024;

// A file read from the start as its bytes are asked for, refused as
// readFile refuses it: nothing at all for an empty name, a missing file, a
// folder, a pipe or a file over maxReadFileSize; nothing more after a read
// error or once it has grown past maxReadFileSize.
class FileReader final : public ByteSource {
 public:
  explicit FileReader(const std::string& name);
  ~FileReader() override;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  std::size_t read(std::uint8_t* buffer, std::size_t size) override;
  // Refused or failed so far: where this is true, readFile gives an empty
  // array.
  bool failed() const { return failed_; }

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t total_ = 0;
  bool failed_ = false;
};

// The whole file; an empty array for an empty name, a missing file, a
// folder, a read error or a file over maxReadFileSize.
Bytes readFile(const std::string& name);

// Writes to a temporary file beside the target and renames it over the
// target only once every byte is written and flushed, so an existing file
// is never left half-written or emptied. False for an empty name or any
// failure (the target is then as it was).
bool writeFile(const std::string& name, const Bytes& bytes);

}  // namespace morvane
