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
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvane {
namespace {

namespace fs = std::filesystem;

using Kind = FileError::Kind;

// Pieces of a file are read at most this large.
constexpr std::size_t pieceSize = 256 * 1024;

fs::path pathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

FileError systemError(int code) {
  return {Kind::system, std::generic_category().message(code != 0 ? code : EIO), 0};
}

#ifdef _WIN32
// The system's own text for an error code, as UTF-8, without the full stop
// and line break it ends in.
std::string windowsMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string utf8;
  if (length > 0) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(std::max(size, 0)));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr,
                        nullptr);
  }
  LocalFree(text);
  while (!utf8.empty() &&
         (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ' || utf8.back() == '.'))
    utf8.pop_back();
  return utf8.empty() ? "error " + std::to_string(code) : utf8;
}
#endif

// Why the call that has just failed did: on Windows the system's last
// error, which the C runtime's file functions leave too; elsewhere errno.
FileError lastSystemError() {
#ifdef _WIN32
  if (const DWORD code = GetLastError(); code != 0) return {Kind::system, windowsMessage(code), 0};
#endif
  return systemError(errno);
}

std::FILE* openForReading(const fs::path& path) {
#ifdef _WIN32
  // _wfopen shares the file for reading, so others may read it meanwhile.
  return _wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

Result<std::uint64_t, FileError> sizeOf(std::FILE* file) {
#ifdef _WIN32
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0) return lastSystemError();
#else
  struct stat status;
  if (::fstat(::fileno(file), &status) != 0) return lastSystemError();
#endif
  return static_cast<std::uint64_t>(status.st_size);
}

// A temporary file beside the target, created exclusively under a fresh
// name. Created with mode 0666 so that the umask and the folder's default
// permissions apply, as they would to a file made by creating the target.
struct TemporaryFile {
  fs::path path;
  int fd = -1;
};

Result<TemporaryFile, FileError> createTemporaryBeside(const fs::path& target) {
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
    if (error != EEXIST) return lastSystemError();
#else
    file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) return file;
    if (errno != EEXIST) return lastSystemError();
#endif
  }
  return systemError(EEXIST);
}

#ifndef _WIN32
// Past a file-size limit a write raises SIGXFSZ, which ends the program;
// held back while this lives, it leaves the write failing with EFBIG like
// any other write error.
class FileSizeSignalHeld {
 public:
  FileSizeSignalHeld() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    held_ = ::pthread_sigmask(SIG_BLOCK, &signal_, &previous_) == 0 &&
            sigismember(&previous_, SIGXFSZ) == 0;
  }
  ~FileSizeSignalHeld() {
    if (!held_) return;
    // The signal a failed write raised is taken, not let through.
    const timespec now{0, 0};
    int taken;
    do {
      taken = ::sigtimedwait(&signal_, nullptr, &now);
    } while (taken == SIGXFSZ || (taken < 0 && errno == EINTR));
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

 private:
  sigset_t signal_;
  sigset_t previous_;
  bool held_ = false;
};

#endif

Status<FileError> writeAll(int fd, const Bytes& bytes) {
#ifndef _WIN32
  const FileSizeSignalHeld held;
#endif
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30);
#ifdef _WIN32
    const int written = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
#else
    const ssize_t written = ::write(fd, bytes.data() + done, chunk);
    if (written < 0 && errno == EINTR) continue;
#endif
    if (written < 0) return lastSystemError();
    // Nothing written and no error: the disk is full.
    if (written == 0) return systemError(ENOSPC);
    done += static_cast<std::size_t>(written);
  }
  return Done{};
}

// An existing target keeps its permission bits; a new file keeps the ones
// it was created with.
Status<FileError> keepPermissions(int fd, const fs::path& target) {
#ifdef _WIN32
  (void)fd;
  (void)target;
#else
  struct stat existing;
  if (::stat(target.c_str(), &existing) != 0) {
    if (errno == ENOENT) return Done{};
    return lastSystemError();
  }
  if (::fchmod(fd, existing.st_mode & 07777) != 0) return lastSystemError();
#endif
  return Done{};
}

Status<FileError> flushAndClose(int fd) {
#ifdef _WIN32
  const bool flushed = _commit(fd) == 0;
  const FileError flushError = flushed ? FileError{} : lastSystemError();
  if (_close(fd) != 0) return lastSystemError();
#else
  const bool flushed = ::fsync(fd) == 0;
  const FileError flushError = flushed ? FileError{} : lastSystemError();
  if (::close(fd) != 0) return lastSystemError();
#endif
  if (!flushed) return flushError;
  return Done{};
}

Status<FileError> replace(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return lastSystemError();
#else
  if (std::rename(from.c_str(), to.c_str()) != 0) return lastSystemError();
#endif
  return Done{};
}

}  // namespace

FileReader::FileReader(const std::string& name) {
  if (name.empty()) {
    error_ = systemError(ENOENT);
    return;
  }
  const fs::path path = pathOf(name);
  // Looked at before opening: a folder reads as nothing, and a pipe or
  // device could block or never end. What cannot even be looked at is left
  // to opening, which says why.
  std::error_code unknown;
  const fs::file_status status = fs::status(path, unknown);
  if (fs::is_directory(status)) {
    error_ = FileError{Kind::folder, {}, 0};
    return;
  }
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error_ = FileError{Kind::notAFile, {}, 0};
    return;
  }
  file_ = openForReading(path);
  if (file_ == nullptr) {
    error_ = lastSystemError();
    return;
  }
  // Read straight into our own buffer: the C library's would copy every
  // piece once more, and read ahead of the first bytes asked for.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  const Result<std::uint64_t, FileError> size = sizeOf(file_);
  if (!size) {
    error_ = size.error();
  } else if (*size > maxReadFileSize) {
    error_ = FileError{Kind::tooLarge, {}, *size};
  } else {
    size_ = *size;
  }
}

FileReader::~FileReader() {
  if (file_ != nullptr) std::fclose(file_);
}

ByteView FileReader::next(std::size_t most) {
  if (error_ || most == 0) return {};
  const std::size_t wanted = std::min(most, pieceSize);
  if (buffer_.size() < wanted) buffer_.resize(wanted);
  const std::size_t n = std::fread(buffer_.data(), 1, wanted, file_);
  if (n < wanted && std::ferror(file_) != 0) {
    error_ = lastSystemError();
    return {};
  }
  total_ += n;
  // The file may have grown since it was opened.
  if (total_ > maxReadFileSize) {
    error_ = FileError{Kind::tooLarge, {}, total_};
    return {};
  }
  return ByteView(buffer_.data(), n);
}

Result<Bytes, FileError> readRest(FileReader& file, Bytes start) {
  if (file.error()) return *file.error();
  Bytes bytes = std::move(start);
  bytes.reserve(static_cast<std::size_t>(std::max<std::uint64_t>(file.size(), bytes.size())));
  readPieces(file, [&bytes](ByteView piece) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    return true;
  });
  if (file.error()) return *file.error();
  return bytes;
}

Result<Bytes, FileError> readFile(const std::string& name) {
  FileReader file(name);
  return readRest(file);
}

Status<FileError> writeFile(const std::string& name, const Bytes& bytes) {
  if (name.empty()) return systemError(ENOENT);
  const fs::path target = pathOf(name);
  std::error_code error;
  if (fs::is_directory(target, error)) return FileError{Kind::folder, {}, 0};

  Result<TemporaryFile, FileError> temporary = createTemporaryBeside(target);
  if (!temporary) return temporary.error();
  Status<FileError> written = keepPermissions(temporary->fd, target);
  if (written) written = writeAll(temporary->fd, bytes);
  const Status<FileError> closed = flushAndClose(temporary->fd);
  if (written) written = closed;
  if (written) written = replace(temporary->path, target);
  if (!written) fs::remove(temporary->path, error);
  return written;
}

}  // namespace morvane
