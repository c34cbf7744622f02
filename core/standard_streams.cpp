/*
 * Writes bytes to standard output untranslated, turning a failure into a FileError from errno, and
 * tells whether the output streams are terminals.
 */
#include "core/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace morvane {
namespace {

FileError lastError() {
  // With errno still 0, EIO stands in, so a failure is not described as success.
  return {FileError::Kind::system, std::generic_category().message(errno != 0 ? errno : EIO), 0};
}

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return ::isatty(::fileno(stream)) != 0;
#endif
}

}  // namespace

void setBinaryMode(std::FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

Status<FileError> writeStandardOutput(const Bytes& bytes) {
  setBinaryMode(stdout);
  errno = 0;
  // fwrite may only fill the buffer, so a full disk can first show at the flush.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    return lastError();
  return Done{};
}

bool standardOutputIsTerminal() { return isTerminal(stdout); }
bool standardErrorIsTerminal() { return isTerminal(stderr); }

}  // namespace morvane
