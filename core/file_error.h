#pragma once
// Why a file could not be read or written.

#include <cstdint>
#include <string>

namespace morvane {

struct FileError {
  enum class Kind {
    system,    // the system refused: `reason` is its own text
    folder,    // a folder where a file was meant
    notAFile,  // a device, a pipe or the like, which could block or never end
    tooLarge,  // more than maxReadFileSize bytes: `size` is how many were seen
  };
  Kind kind = Kind::system;
  std::string reason;
  std::uint64_t size = 0;
};

}  // namespace morvane
