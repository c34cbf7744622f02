#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvane {
namespace {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::FILE* openForReading(const fs::path& path) {
#ifdef _WIN32
  // _wfopen shares the file for reading, so others may read it meanwhile.
  return _wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

// A temporary file beside the target, created exclusively under a fresh
// name. Created with mode 0666 so that the umask and the folder's default
// permissions apply, as they would to a file made by creating the target.
struct TemporaryFile {
  fs::path path;
  int fd = -1;
};

TemporaryFile createTemporaryBeside(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::random_device entropy;
  std::mt19937_64 random((std::uint64_t{entropy()} << 32) ^ entropy());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    TemporaryFile file;
    file.path = folder / (".morvane-" + std::string(suffix) + ".tmp");
#ifdef _WIN32
    const errno_t error = _wsopen_s(&file.fd, file.path.c_str(),
                                    _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW,
                                    _S_IREAD | _S_IWRITE);
    if (error == 0) return file;
    if (error != EEXIST) return {};
#else
    file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) return file;
    if (errno != EEXIST) return {};
#endif
  }
  return {};
}

bool writeAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30);
#ifdef _WIN32
    const int written = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
    if (written <= 0) return false;
#else
    const ssize_t written = ::write(fd, bytes.data() + done, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
#endif
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// An existing target keeps its permission bits; a new file keeps the ones
// it was created with.
bool keepPermissions(int fd, const fs::path& target) {
#ifdef _WIN32
  (void)fd;
  (void)target;
  return true;
#else
  struct stat existing;
  if (::stat(target.c_str(), &existing) != 0) return errno == ENOENT;
  return ::fchmod(fd, existing.st_mode & 07777) == 0;
#endif
}

bool flushAndClose(int fd) {
#ifdef _WIN32
  const bool flushed = _commit(fd) == 0;
  return _close(fd) == 0 && flushed;
#else
  const bool flushed = ::fsync(fd) == 0;
  return ::close(fd) == 0 && flushed;
#endif
}

bool replace(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

FileReader::FileReader(const std::string& name) {
  failed_ = true;
  if (name.empty()) return;
  const fs::path path = pathOf(name);
  std::error_code error;
  // Checked before opening: a folder reads as nothing, and a pipe or device
  // could block or never end.
  if (!fs::is_regular_file(path, error)) return;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > maxReadFileSize) return;
  file_ = openForReading(path);
  failed_ = file_ == nullptr;
}

FileReader::~FileReader() {
  if (file_ != nullptr) std::fclose(file_);
}

std::size_t FileReader::read(std::uint8_t* buffer, std::size_t size) {
  if (failed_ || size == 0) return 0;
  const std::size_t n = std::fread(buffer, 1, size, file_);
  total_ += n;
  // The file may have grown since its size was read.
  failed_ = total_ > maxReadFileSize || (n < size && std::ferror(file_) != 0);
  return failed_ ? 0 : n;
}

Bytes readFile(const std::string& name) {
  if (name.empty()) return {};
  Bytes bytes;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(pathOf(name), error);
  if (!error) bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxReadFileSize)));
  FileReader file(name);
  readPieces(file, [&](const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  });
  if (file.failed()) return {};
  return bytes;
}

bool writeFile(const std::string& name, const Bytes& bytes) {
  if (name.empty()) return false;
  const fs::path target = pathOf(name);
  std::error_code error;
  if (fs::is_directory(target, error)) return false;

  TemporaryFile temporary = createTemporaryBeside(target);
  if (temporary.fd < 0) return false;
  bool ok = keepPermissions(temporary.fd, target);
  ok = ok && writeAll(temporary.fd, bytes);
  ok = flushAndClose(temporary.fd) && ok;
  ok = ok && replace(temporary.path, target);
  if (!ok) fs::remove(temporary.path, error);
  return ok;
}

}  // namespace morvane
