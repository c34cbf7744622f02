/*
 * Matches a file's head against the format table before deciding whether to read on.
 */
#include "core/picture_file.h"

#include "core/files.h"
#include "core/picture/picture_formats.h"

namespace morvane {

Result<Bytes, FileError> readPictureFile(const std::string& name) {
  FileReader file(name);
  Bytes head(signatureBytes);
  // Drops the unfilled tail when the file is shorter than signatureBytes.
  head.resize(readInto(file, head.data(), head.size()));
  if (file.error()) return *file.error();
  const PictureFormat* format = formatOf(head);
  if (format == nullptr || format->decode == nullptr) return head;
  return readRest(file, std::move(head));
}

}  // namespace morvane
