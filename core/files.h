#pragma once
// File reading, whole or as pulled, and whole-file writing, each giving
// the system's reason when it fails. Names are UTF-8 paths.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/bytes.h"
#include "core/file_error.h"
#include "core/limits.h"
#include "core/picture/byte_source.h"
#include "core/result.h"

namespace morvane {

// A file read from the start as its bytes are asked for. Refused at once
// (nothing read at all) for a missing file, a folder, a pipe or a file over
// maxReadFileSize; it stops at a read error or once it has grown past
// maxReadFileSize. Each next() reads no more than it is asked for.
class FileReader final : public ByteSource {
 public:
  explicit FileReader(const std::string& name);
  // Standard input (a picture piped in), read as a file is and held to the
  // same limit; its size is not known beforehand.
  static FileReader standardInput();
  ~FileReader() override;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  ByteView next(std::size_t most) override;
  // What is left of the size it had when it was opened, and its end read
  // where it is, without moving on.
  std::optional<std::uint64_t> left() override;
  bool copyEnd(std::uint8_t* buffer, std::size_t size) override;
  // Why the file is refused or stopped being read; none while all is well.
  const std::optional<FileError>& error() const { return error_; }
  // Its size when it was opened.
  std::uint64_t size() const { return size_; }

 private:
  struct StandardInput {};
  explicit FileReader(StandardInput);

  std::FILE* file_ = nullptr;
  bool ownsFile_ = true;
  bool sized_ = true;  // standard input's size is not known
  std::uint64_t size_ = 0;
  std::uint64_t total_ = 0;
  std::optional<FileError> error_;
  Bytes buffer_;
};

// `start`, then every byte left in `file`; or why the file cannot be read.
Result<Bytes, FileError> readRest(FileReader& file, Bytes start = {});

// The whole file, or why it cannot be read.
Result<Bytes, FileError> readFile(const std::string& name);

// Where the new bytes wait until they replace the target: where the
// system has them (Linux), in an unnamed file, linked in only once it is
// complete, so that a program killed while writing leaves nothing behind;
// elsewhere, and always with `named`, in a file of a temporary name.
enum class Staging { unnamedWherePossible, named };

// Writes the whole file: the bytes wait in a temporary file in the
// target's own folder, every byte written and flushed, and then replace
// the target at once, so an existing file is never left half-written or
// emptied. A symbolic link is followed and stays; the file replaced keeps
// its owner, group and permissions where this user may set them. Refused,
// with nothing changed: a folder, anything else that is not a file (a
// device, a pipe, a socket) and a file this user may not write, or that
// has no write permission at all even where the system would let this user
// replace it (as Windows refuses a read-only file). On any failure the
// target is as it was and no temporary file is left.
Status<FileError> writeFile(const std::string& name, const Bytes& bytes,
                            Staging staging = Staging::unnamedWherePossible);

}  // namespace morvane
