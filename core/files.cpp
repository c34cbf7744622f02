#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "core/standard_streams.h"

#ifdef _WIN32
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

#include <climits>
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

// The new bytes wait in a file of this name until they replace the target:
// short and of one length, so it fits in any folder where the target's own
// name fits.
std::string temporaryName() {
  std::random_device entropy;
  const std::uint64_t random = (std::uint64_t{entropy()} << 32) ^ entropy();
  char name[32];
  std::snprintf(name, sizeof name, ".morvane-%016llx.tmp", static_cast<unsigned long long>(random));
  return name;
}

// Fresh names are tried this often before the folder is given up on.
constexpr int temporaryNameAttempts = 100;

#ifdef _WIN32

FileError windowsError(DWORD code) { return {Kind::system, windowsMessage(code), 0}; }

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now, so that a failure to close can be told; false on failure.
  bool close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
  }

 private:
  HANDLE handle_;
};

// An absolute name in the form that lifts the 260-character limit.
std::wstring longName(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  // That form takes neither "/" (as Qt writes names) nor "." and "..".
  std::wstring name = absolute.make_preferred().native();
  if (name.starts_with(L"\\\\?\\") || name.starts_with(L"\\\\.\\")) return name;
  name = fs::path(name).lexically_normal().native();
  if (name.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + name.substr(2);
  return L"\\\\?\\" + name;
}

// The name of the file an open handle stands for, every link followed.
Result<std::wstring, FileError> finalName(HANDLE file) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return lastSystemError();
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(length);
  }
}

// What stands at `target` now: nothing (false), a file that may be
// replaced (true, and `target` becomes the file itself, every link
// followed), or why it may not be.
Result<bool, FileError> lookAtTarget(std::wstring& target) {
  // Opened for no access at all: enough to look, and it follows links.
  const Handle existing(CreateFileW(target.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!existing.valid()) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return false;
    return windowsError(code);
  }
  // A device (NUL, CON, a port) or a pipe.
  if (GetFileType(existing.get()) != FILE_TYPE_DISK) return FileError{Kind::notAFile, {}, 0};
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(existing.get(), &information)) return lastSystemError();
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return FileError{Kind::folder, {}, 0};
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    return windowsError(ERROR_ACCESS_DENIED);
  Result<std::wstring, FileError> final = finalName(existing.get());
  if (!final) return final.error();
  target = *final;
  return true;
}

Status<FileError> writeAll(HANDLE file, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return lastSystemError();
    if (written == 0) return windowsError(ERROR_DISK_FULL);
    done += written;
  }
  return Done{};
}

// The bytes in a new file in `folder`, every byte flushed to the disk; its
// name, or why there is none.
Result<std::wstring, FileError> stage(const std::wstring& folder, const Bytes& bytes) {
  for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
    const std::string name = temporaryName();
    const std::wstring path = folder + L"\\" + std::wstring(name.begin(), name.end());
    // Shared with no one while it is written.
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return lastSystemError();
    }
    Status<FileError> written = writeAll(file.get(), bytes);
    if (written && !FlushFileBuffers(file.get())) written = lastSystemError();
    if (!file.close() && written) written = lastSystemError();
    if (!written) {
      DeleteFileW(path.c_str());
      return written.error();
    }
    return path;
  }
  return windowsError(ERROR_FILE_EXISTS);
}

#else

// A file descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() { close(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failure to close can be told; false on failure.
  bool close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// A folder, opened to work in by name: the temporary file, the checks and
// the rename then happen there however long the path that led to it.
Result<Descriptor, FileError> openFolder(int at, const std::string& path) {
#ifdef O_PATH
  // Enough to work in, and needs no permission to read the folder.
  constexpr int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  Descriptor folder(::openat(at, path.c_str(), flags));
  if (!folder.valid()) return lastSystemError();
  return folder;
}

// A name split at its last slash: the folder ("." for none) and the name
// within it.
std::pair<std::string, std::string> splitName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {".", name};
  return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

Result<std::string, FileError> readLink(int folder, const std::string& name) {
  std::string text(PATH_MAX, '\0');
  const ssize_t length = ::readlinkat(folder, name.c_str(), text.data(), text.size());
  if (length < 0) return lastSystemError();
  if (static_cast<std::size_t>(length) == text.size()) return systemError(ENAMETOOLONG);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The file a name stands for, every symbolic link followed: a name in an
// open folder, and what is there now (nothing for a file yet to be made).
struct Target {
  Descriptor folder;
  std::string name;
  std::optional<struct stat> existing;
};

// As many links are followed as the system itself follows.
constexpr int maxLinksFollowed = 40;

Result<Target, FileError> findTarget(const std::string& name) {
  auto [folderName, leaf] = splitName(name);
  Result<Descriptor, FileError> folder = openFolder(AT_FDCWD, folderName);
  for (int links = 0;; ++links) {
    if (!folder) return folder.error();
    // The folder itself, or one above it.
    if (leaf.empty() || leaf == "." || leaf == "..") return FileError{Kind::folder, {}, 0};
    struct stat status;
    if (::fstatat(folder->get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return lastSystemError();
      // A link to nothing is followed too: the file it names is made.
      return Target{std::move(*folder), std::move(leaf), std::nullopt};
    }
    if (!S_ISLNK(status.st_mode)) return Target{std::move(*folder), std::move(leaf), status};
    if (links == maxLinksFollowed) return systemError(ELOOP);
    Result<std::string, FileError> link = readLink(folder->get(), leaf);
    if (!link) return link.error();
    // A relative link is read from the link's own folder.
    std::tie(folderName, leaf) = splitName(*link);
    folder = openFolder(folder->get(), folderName);
  }
}

// Why an existing file may not be replaced, if it may not. A file without
// any write permission is read-only, as on Windows, even to a user the
// system would let replace it (root, or the owner of the folder).
Status<FileError> mayReplace(const Target& target) {
  const struct stat& existing = *target.existing;
  if (S_ISDIR(existing.st_mode)) return FileError{Kind::folder, {}, 0};
  // A device, a pipe or a socket is never replaced by a file.
  if (!S_ISREG(existing.st_mode)) return FileError{Kind::notAFile, {}, 0};
  if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return systemError(EACCES);
  if (::faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0)
    return lastSystemError();
  return Done{};
}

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

Status<FileError> writeAll(int fd, const Bytes& bytes) {
  const FileSizeSignalHeld held;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30);
    const ssize_t written = ::write(fd, bytes.data() + done, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return lastSystemError();
    // Nothing written and no error: the disk is full.
    if (written == 0) return systemError(ENOSPC);
    done += static_cast<std::size_t>(written);
  }
  return Done{};
}

// The new file takes the replaced one's owner, group and permissions, as
// far as this user may give them: only root gives a file away, and an
// owner only to a group of its own. The owner first, since changing it
// clears the set-user-ID bits.
Status<FileError> takeOver(int fd, const struct stat& replaced) {
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  if (::fchmod(fd, replaced.st_mode & 07777) != 0) return lastSystemError();
  return Done{};
}

// Every byte in the new file and on the disk.
Status<FileError> fill(int fd, const Target& target, const Bytes& bytes) {
  if (target.existing) {
    if (Status<FileError> taken = takeOver(fd, *target.existing); !taken) return taken;
  }
  if (Status<FileError> written = writeAll(fd, bytes); !written) return written;
  if (::fsync(fd) != 0) return lastSystemError();
  return Done{};
}

using Staged = Result<std::string, FileError>;

// The bytes in a file without a name until they are all written, then
// linked in under a temporary name; nothing when the system or the folder
// has no such files, or cannot link one in.
std::optional<Staged> stageUnnamed(const Target& target, const Bytes& bytes) {
#ifdef O_TMPFILE
  // Made with 0666 so that the umask applies, as to a file made by name.
  Descriptor file(::openat(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!file.valid()) return std::nullopt;
  if (Status<FileError> filled = fill(file.get(), target, bytes); !filled) return filled.error();
  const std::string self = "/proc/self/fd/" + std::to_string(file.get());
  for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
    const std::string name = temporaryName();
    // Linking by the descriptor itself needs a privilege on older systems;
    // through /proc it needs none.
    int linked = ::linkat(file.get(), "", target.folder.get(), name.c_str(), AT_EMPTY_PATH);
    if (linked != 0 && errno != EEXIST)
      linked = ::linkat(AT_FDCWD, self.c_str(), target.folder.get(), name.c_str(),
                        AT_SYMLINK_FOLLOW);
    if (linked != 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    if (!file.close()) {
      const FileError closing = lastSystemError();
      ::unlinkat(target.folder.get(), name.c_str(), 0);
      return closing;
    }
    return name;
  }
  return std::nullopt;
#else
  (void)target;
  (void)bytes;
  return std::nullopt;
#endif
}

// The bytes in a file of a fresh temporary name, made exclusively.
Staged stageNamed(const Target& target, const Bytes& bytes) {
  for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
    const std::string name = temporaryName();
    Descriptor file(::openat(target.folder.get(), name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) {
      if (errno == EEXIST) continue;
      return lastSystemError();
    }
    Status<FileError> filled = fill(file.get(), target, bytes);
    if (filled && !file.close()) filled = lastSystemError();
    if (!filled) {
      ::unlinkat(target.folder.get(), name.c_str(), 0);
      return filled.error();
    }
    return name;
  }
  return systemError(EEXIST);
}

#endif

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

FileReader FileReader::standardInput() { return FileReader(StandardInput{}); }

FileReader::FileReader(StandardInput) : file_(stdin), ownsFile_(false), sized_(false) {
  setBinaryMode(stdin);
}

FileReader::~FileReader() {
  if (file_ != nullptr && ownsFile_) std::fclose(file_);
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

std::optional<std::uint64_t> FileReader::left() {
  if (error_ || !sized_ || total_ > size_) return std::nullopt;
  return size_ - total_;
}

bool FileReader::copyEnd(std::uint8_t* buffer, std::size_t size) {
  const std::optional<std::uint64_t> remaining = left();
  if (!remaining || *remaining < size) return false;
  if (size == 0) return true;
  const std::uint64_t at = size_ - size;
#ifdef _WIN32
  // No positional read: there and back again. A file that cannot be
  // brought back to where it was is read no further.
  const bool read = _fseeki64(file_, static_cast<__int64>(at), SEEK_SET) == 0 &&
                    std::fread(buffer, 1, size, file_) == size;
  if (_fseeki64(file_, static_cast<__int64>(total_), SEEK_SET) != 0) {
    error_ = lastSystemError();
    return false;
  }
  return read;
#else
  // The stream has no buffer of its own, so the descriptor's position is
  // the stream's, and pread leaves it as it is.
  return ::pread(::fileno(file_), buffer, size, static_cast<off_t>(at)) ==
         static_cast<ssize_t>(size);
#endif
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

#ifdef _WIN32

Status<FileError> writeFile(const std::string& name, const Bytes& bytes, Staging) {
  if (name.empty()) return systemError(ENOENT);
  std::wstring target = longName(pathOf(name));
  const Result<bool, FileError> exists = lookAtTarget(target);
  if (!exists) return exists.error();
  Result<std::wstring, FileError> staged = stage(target.substr(0, target.rfind(L'\\')), bytes);
  if (!staged) return staged.error();
  // Replacing keeps the old file's attributes, owner and permissions.
  constexpr DWORD replacing = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
  BOOL replaced = *exists && ReplaceFileW(target.c_str(), staged->c_str(), nullptr, replacing,
                                          nullptr, nullptr);
  // A new file, or one that has gone since it was looked at.
  if (!replaced && (!*exists || GetLastError() == ERROR_FILE_NOT_FOUND))
    replaced = MoveFileExW(staged->c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!replaced) {
    const FileError why = lastSystemError();
    DeleteFileW(staged->c_str());
    return why;
  }
  return Done{};
}

#else

Status<FileError> writeFile(const std::string& name, const Bytes& bytes, Staging staging) {
  if (name.empty()) return systemError(ENOENT);
  // Worked on piece by piece, a longer name could be written, but the
  // system would take it nowhere else, not even to read the file back.
  if (name.size() >= PATH_MAX) return systemError(ENAMETOOLONG);
  Result<Target, FileError> target = findTarget(name);
  if (!target) return target.error();
  if (target->existing) {
    if (Status<FileError> allowed = mayReplace(*target); !allowed) return allowed;
  }
  std::optional<Staged> staged;
  if (staging == Staging::unnamedWherePossible) staged = stageUnnamed(*target, bytes);
  if (!staged) staged = stageNamed(*target, bytes);
  if (!*staged) return staged->error();
  const int folder = target->folder.get();
  if (::renameat(folder, (*staged)->c_str(), folder, target->name.c_str()) != 0) {
    const FileError why = lastSystemError();
    ::unlinkat(folder, (*staged)->c_str(), 0);
    return why;
  }
  return Done{};
}

#endif

}  // namespace morvane
