#pragma once
// A picture file as the window takes it in: its bytes, kept to be decoded
// when it is shown and converted.

#include <string>

#include "core/bytes.h"
#include "core/file_error.h"
#include "core/result.h"

namespace morvane {

// The whole file, as readFile gives it; but where its first bytes are the
// signature of no format that is decoded, only those bytes (at most
// signatureBytes), with nothing past them read. Those decode as the whole
// file would: to the same error.
Result<Bytes, FileError> readPictureFile(const std::string& name);

}  // namespace morvane
