#include "core/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "temporary_files.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("morvane-files-" + std::to_string(std::random_device{}()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Names are UTF-8 both ways, as writeFile and readFile take them; Windows'
  // own narrow names would be in its ANSI code page.
  std::string at(const std::string& name) const {
    const std::u8string path = (folder_ / std::u8string(name.begin(), name.end())).u8string();
    return std::string(path.begin(), path.end());
  }

  static void make(const std::string& name, const Bytes& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Nothing but the expected names is left in the folder: no temporary file.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::u8string name = entry.path().filename().u8string();
      out.emplace_back(name.begin(), name.end());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder_;
};

// The file's bytes, or none (and a failure) when it cannot be read.
Bytes contents(const std::string& name) {
  Result<Bytes, FileError> read = readFile(name);
  EXPECT_TRUE(read) << name << ": " << (read ? "" : read.error().reason);
  return std::move(read).valueOr({});
}

[[maybe_unused]] std::string systemText(int error) { return std::generic_category().message(error); }

// The reason the system gives for errno `error` (0: none). On Windows the
// system words its reasons itself, so any text will do there.
void expectReason(const FileError& actual, int error) {
  if (error == 0) {
    EXPECT_EQ(actual.reason, "");
    return;
  }
#ifdef _WIN32
  EXPECT_FALSE(actual.reason.empty());
#else
  EXPECT_EQ(actual.reason, systemText(error));
#endif
}

Bytes sample(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return b;
}

// Each way of staging the new bytes is held to the same behaviour.
constexpr Staging stagings[] = {Staging::unnamedWherePossible, Staging::named};

std::string nameOf(Staging staging) {
  return staging == Staging::named ? "named temporary file" : "unnamed temporary file";
}

TEST_F(Files, RoundTripCreatesAndReplaces) {
  const std::string name = at("图标.ico");  // UTF-8 names
  for (const Staging staging : stagings) {
    SCOPED_TRACE(nameOf(staging));
    for (const Bytes& bytes : {sample(894), Bytes{}, sample(200000), sample(3)}) {
      ASSERT_TRUE(writeFile(name, bytes, staging)) << bytes.size();
      EXPECT_EQ(contents(name), bytes) << bytes.size();
    }
    EXPECT_EQ(names(), std::vector<std::string>{"图标.ico"});
  }
}

// Refused before a byte is read, with the reason; the reader then gives
// nothing.
TEST_F(Files, UnreadableSaysWhy) {
  fs::create_directory(folder_ / "folder");
  using Kind = FileError::Kind;
  struct Case {
    std::string name;
    Kind kind;
    int error;
  };
  std::vector<Case> cases = {{std::string(), Kind::system, ENOENT},
                             {at("missing.bmp"), Kind::system, ENOENT},
                             {at("missing/a.bmp"), Kind::system, ENOENT},
                             {at("folder"), Kind::folder, 0}};
#ifndef _WIN32
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
  cases.push_back({at("pipe"), Kind::notAFile, 0});
  make(at("locked.bmp"), sample(10));
  fs::permissions(at("locked.bmp"), fs::perms::none);
  // Whoever may read every file reads this one too.
  if (::access(at("locked.bmp").c_str(), R_OK) != 0)
    cases.push_back({at("locked.bmp"), Kind::system, EACCES});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Bytes, FileError> read = readFile(c.name);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, c.kind);
    expectReason(read.error(), c.error);
    FileReader file(c.name);
    ASSERT_TRUE(file.error());
    EXPECT_EQ(file.error()->kind, c.kind);
    EXPECT_TRUE(file.next(1).empty());
  }
}

#ifdef __linux__
// Opened, then refused by the system at the first read.
TEST_F(Files, AReadErrorSaysWhy) {
  const Result<Bytes, FileError> read = readFile("/proc/self/mem");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, FileError::Kind::system);
  EXPECT_EQ(read.error().reason, systemText(EIO));
}
#endif

// Pulled in pulls of any size, the bytes come in order, fewer than asked
// only at the end, and then none.
TEST_F(Files, PulledTheFileComesWhole) {
  const std::string name = at("pulled.gif");
  const Bytes bytes = sample(300000);
  make(name, bytes);
  for (std::size_t pull : {std::size_t{1}, std::size_t{4093}, std::size_t{65536},
                           bytes.size(), bytes.size() + 1}) {
    FileReader file(name);
    Bytes got;
    for (ByteView piece = file.next(pull); !piece.empty(); piece = file.next(pull)) {
      EXPECT_LE(piece.size(), pull);
      got.insert(got.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(got, bytes) << pull;
    EXPECT_TRUE(file.next(pull).empty()) << pull;
    EXPECT_FALSE(file.error()) << pull;
  }
}

// Looking ahead tells what is left and copies the end, wherever the file
// has been read to, without moving on: the bytes still come in order.
TEST_F(Files, PulledTheFileCanLookAtItsEnd) {
  const std::string name = at("pulled.pcx");
  const Bytes bytes = sample(300000);
  make(name, bytes);
  for (std::size_t read : {std::size_t{0}, std::size_t{4093}, bytes.size() - 769, bytes.size()}) {
    SCOPED_TRACE(read);
    FileReader file(name);
    Bytes got;
    while (got.size() < read) {
      const ByteView piece = file.next(read - got.size());
      ASSERT_FALSE(piece.empty());
      got.insert(got.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(file.left(), bytes.size() - read);
    Bytes end(769);
    EXPECT_EQ(file.copyEnd(end.data(), end.size()), read + end.size() <= bytes.size());
    if (read + end.size() <= bytes.size()) {
      EXPECT_EQ(end, Bytes(bytes.end() - 769, bytes.end()));
    }
    EXPECT_TRUE(file.copyEnd(end.data(), 0));
    for (ByteView piece = file.next(SIZE_MAX); !piece.empty(); piece = file.next(SIZE_MAX))
      got.insert(got.end(), piece.begin(), piece.end());
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(file.left(), 0u);
  }
}

TEST_F(Files, FailedWritesReturnFalseAndLeaveNoTrace) {
  make(at("file"), sample(10));
  make(at("read-only"), sample(10));
  // Read-only to everyone, as on Windows: refused even to root.
  fs::permissions(at("read-only"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  fs::create_directory(folder_ / "folder");
  using Kind = FileError::Kind;
  struct Case {
    std::string name;
    Kind kind;
    int error;
  };
  const Case cases[] = {{std::string(), Kind::system, ENOENT},
                        {at("missing/a.ico"), Kind::system, ENOENT},
                        {at("folder"), Kind::folder, 0},
                        {at("file/a.ico"), Kind::system, ENOTDIR},
                        {at("read-only"), Kind::system, EACCES},
#ifdef _WIN32
                        {"NUL", Kind::notAFile, 0},
#endif
  };
  for (const Staging staging : stagings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + ", " + nameOf(staging));
      const Status<FileError> written = writeFile(c.name, sample(5), staging);
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error().kind, c.kind);
      expectReason(written.error(), c.error);
    }
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"file", "folder", "read-only"}));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
  EXPECT_EQ(contents(at("file")), sample(10));
  EXPECT_EQ(contents(at("read-only")), sample(10));
  fs::permissions(at("read-only"), fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
TEST_F(Files, ReadRefusesFilesOverTheLimit) {
  // A sparse file: its size is checked before a byte is read.
  const std::string name = at("big.bmp");
  make(name, {'B', 'M'});
  fs::resize_file(name, maxReadFileSize + 1);
  const Result<Bytes, FileError> large = readFile(name);
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error().kind, FileError::Kind::tooLarge);
  EXPECT_EQ(large.error().size, maxReadFileSize + 1);
  fs::resize_file(name, 4);
  EXPECT_EQ(contents(name), (Bytes{'B', 'M', 0, 0}));

  // Grown past the limit while it is read: refused as soon as it is past.
  FileReader file(name);
  ASSERT_EQ(file.next(2).size(), 2u);
  fs::resize_file(name, maxReadFileSize + 1);
  std::uint64_t total = 2;
  for (ByteView piece = file.next(SIZE_MAX); !piece.empty(); piece = file.next(SIZE_MAX))
    total += piece.size();
  ASSERT_TRUE(file.error());
  EXPECT_EQ(file.error()->kind, FileError::Kind::tooLarge);
  EXPECT_LE(total, maxReadFileSize);
}

// A file-size limit fails the write like any other error: no signal ends
// the program, and the reason is the system's.
TEST_F(Files, WriteErrorLeavesTheExistingFileAsItWas) {
  const std::string name = at("keep.ico");
  const Bytes original = sample(3262);
  make(name, original);
  for (const Staging staging : stagings) {
    SCOPED_TRACE(nameOf(staging));
    // A child whose files may not grow past 1000 bytes, with SIGXFSZ as a
    // program gets it: were it not held back, it would end the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{1000, 1000};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
      const Status<FileError> written = writeFile(name, sample(4150), staging);
      _exit(written ? 1 : written.error().reason == systemText(EFBIG) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: no limit, 3: another reason";
    EXPECT_EQ(contents(name), original);
    EXPECT_EQ(names(), std::vector<std::string>{"keep.ico"});
  }
}

// A full disk: a small file system of its own, where one can be mounted.
TEST_F(Files, AFullDiskLeavesTheExistingFileAsItWas) {
  const fs::path disk = folder_ / "disk";
  fs::create_directory(disk);
  if (std::system(("mount -t tmpfs -o size=16k tmpfs '" + disk.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no file system can be mounted here";
  const struct Unmount {
    std::string command;
    ~Unmount() { EXPECT_EQ(std::system(command.c_str()), 0); }
  } unmount{"umount '" + disk.string() + "'"};
  const std::string name = (disk / "keep.ico").string();
  const Bytes original = sample(3262);
  make(name, original);
  for (const Staging staging : stagings) {
    SCOPED_TRACE(nameOf(staging));
    const Status<FileError> written = writeFile(name, sample(64 * 1024), staging);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().reason, systemText(ENOSPC));
    EXPECT_EQ(contents(name), original);
    EXPECT_TRUE(testing::temporaryFilesUnder(disk).empty());
  }
}

TEST_F(Files, PermissionsAreKeptOrComeFromTheUmask) {
  for (const Staging staging : stagings) {
    SCOPED_TRACE(nameOf(staging));
    const std::string existing = at("existing.ico");
    make(existing, sample(4));
    fs::permissions(existing, fs::perms(0640));
    ASSERT_TRUE(writeFile(existing, sample(8), staging));
    EXPECT_EQ(fs::status(existing).permissions(), fs::perms(0640));

    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
      const mode_t old = ::umask(mask);
      const std::string fresh = at("new" + std::to_string(mask) + ".ico");
      fs::remove(fresh);
      const bool written = writeFile(fresh, sample(8), staging).ok();
      ::umask(old);
      ASSERT_TRUE(written);
      EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0666 & ~mask)) << mask;
    }
  }
}

// Only root may give a file away; it keeps another user's file theirs, the
// set-ID bits too, which changing the owner would clear.
TEST_F(Files, TheOwnerAndGroupAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root sets another user's owner";
  const std::string name = at("theirs.ico");
  for (const Staging staging : stagings) {
    SCOPED_TRACE(nameOf(staging));
    make(name, sample(4));
    ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(name.c_str(), 06754), 0);
    ASSERT_TRUE(writeFile(name, sample(894), staging));
    struct stat status;
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(status.st_mode & 07777, 06754u);
    EXPECT_EQ(contents(name), sample(894));
  }
}

// What stands at the name before the write, and what the write must do:
// follow links to the file they name, and refuse, touching nothing,
// whatever is not a file it may replace.
TEST_F(Files, WritesThroughLinksAndRefusesWhatIsNoFile) {
  using Kind = FileError::Kind;
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> make;  // in a folder of its own
    std::string name;                             // written, in that folder
    std::optional<FileError> refused;             // none: written
    std::string written;                          // where the bytes then are
  };
  const auto file = [](const char* name, mode_t mode = 0644) {
    return [=](const fs::path& folder) {
      make((folder / name).string(), sample(10));
      fs::permissions(folder / name, fs::perms(mode));
    };
  };
  const auto link = [](const char* name, const char* to) {
    return [=](const fs::path& folder) { fs::create_symlink(to, folder / name); };
  };
  const auto both = [](auto first, auto second) {
    return [=](const fs::path& folder) {
      first(folder);
      second(folder);
    };
  };
  const auto folder = [](const char* name) {
    return [=](const fs::path& at) { fs::create_directories(at / name); };
  };
  const FileError isFolder{Kind::folder, {}, 0};
  const FileError notAFile{Kind::notAFile, {}, 0};
  std::vector<Case> cases = {
      {"a new file", [](const fs::path&) {}, "new.ico", {}, "new.ico"},
      {"an existing file", file("old.ico"), "old.ico", {}, "old.ico"},
      {"a relative link into another folder",
       both(folder("real"), both(file("real/old.ico"), link("link.ico", "real/old.ico"))),
       "link.ico", {}, "real/old.ico"},
      {"a link to a link, read from its own folder",
       both(folder("a/b"), both(file("a/b/old.ico"),
                                both(link("a/inner.ico", "b/old.ico"), link("outer.ico", "a/inner.ico")))),
       "outer.ico", {}, "a/b/old.ico"},
      {"a link to nothing: the file it names is made", link("link.ico", "made.ico"), "link.ico", {},
       "made.ico"},
      {"a link into a missing folder", link("link.ico", "missing/made.ico"), "link.ico",
       FileError{Kind::system, systemText(ENOENT), 0}, ""},
      {"links in a loop", both(link("a.ico", "b.ico"), link("b.ico", "a.ico")), "a.ico",
       FileError{Kind::system, systemText(ELOOP), 0}, ""},
      {"a folder", folder("folder.ico"), "folder.ico", isFolder, ""},
      {"a folder, named with a slash", folder("folder.ico"), "folder.ico/", isFolder, ""},
      {"a folder, named as its dot", folder("folder.ico"), "folder.ico/.", isFolder, ""},
      {"a link to a folder", both(folder("folder"), link("link.ico", "folder")), "link.ico", isFolder,
       ""},
      {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo((at / "pipe.ico").c_str(), 0644), 0); },
       "pipe.ico", notAFile, ""},
      {"a socket",
       [](const fs::path& at) {
         const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = (at / "socket.ico").string();
         ASSERT_LT(path.size(), sizeof address.sun_path);
         std::copy(path.begin(), path.end(), address.sun_path);
         ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(listening);
       },
       "socket.ico", notAFile, ""},
      {"a link to a pipe",
       both(link("link.ico", "pipe.ico"),
            [](const fs::path& at) { ASSERT_EQ(::mkfifo((at / "pipe.ico").c_str(), 0644), 0); }),
       "link.ico", notAFile, ""},
      // Refused even by root, as Windows refuses a read-only file.
      {"a file without write permission", file("old.ico", 0444), "old.ico",
       FileError{Kind::system, systemText(EACCES), 0}, ""},
      {"a file without write permission, through a link",
       both(file("old.ico", 0555), link("link.ico", "old.ico")), "link.ico",
       FileError{Kind::system, systemText(EACCES), 0}, ""},
  };
  // A device node of our own making, the null device's numbers: never a
  // real device, and harmless were it written.
  if (::geteuid() == 0)
    cases.push_back({"a device",
                     [](const fs::path& at) {
                       ASSERT_EQ(::mknod((at / "null.ico").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                     },
                     "null.ico", notAFile, ""});

  int number = 0;
  for (const Staging staging : stagings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + ", " + nameOf(staging));
      const fs::path at = folder_ / std::to_string(++number);
      fs::create_directory(at);
      c.make(at);
      // What each name is before, links as links.
      std::vector<std::pair<std::string, fs::file_status>> before;
      for (const auto& entry : fs::recursive_directory_iterator(at))
        before.emplace_back(entry.path().string(), fs::symlink_status(entry.path()));

      const Status<FileError> written = writeFile((at / c.name).string(), sample(894), staging);
      if (c.refused) {
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().kind, c.refused->kind);
        EXPECT_EQ(written.error().reason, c.refused->reason);
      } else {
        ASSERT_TRUE(written) << written.error().reason;
        EXPECT_EQ(contents((at / c.written).string()), sample(894));
      }
      // Every name is what it was, file, link or folder; only the file
      // written has changed, or been made.
      std::size_t made = 0;
      for (const auto& entry : fs::recursive_directory_iterator(at)) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const auto& b) { return b.first == entry.path().string(); });
        if (was == before.end()) {
          EXPECT_EQ(entry.path(), at / c.written);
          ++made;
          continue;
        }
        EXPECT_EQ(fs::symlink_status(entry.path()).type(), was->second.type()) << entry.path();
        EXPECT_EQ(fs::symlink_status(entry.path()).permissions(), was->second.permissions())
            << entry.path();
        if (fs::is_regular_file(fs::symlink_status(entry.path())) && entry.path() != at / c.written) {
          EXPECT_EQ(contents(entry.path().string()), sample(10)) << entry.path();
        }
      }
      EXPECT_LE(made, 1u);
      EXPECT_TRUE(testing::temporaryFilesUnder(at).empty());
    }
  }
}

// Files another user owns: one this user may not write is refused before
// anything is made; one it may write but, in a folder of the sticky kind,
// not replace is refused when it comes to replacing, and the new bytes go.
// Root writes whatever has a write bit, so each runs in a child that is
// another user.
TEST_F(Files, AnotherUsersFileThisUserMayNotReplaceIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  fs::permissions(folder_, fs::perms(01777));  // anyone may make files here
  const struct {
    const char* name;
    mode_t mode;
    int error;
  } cases[] = {{"readable.ico", 0644, EACCES}, {"writable.ico", 0666, EPERM}};
  for (const auto& c : cases) {
    make(at(c.name), sample(10));
    fs::permissions(at(c.name), fs::perms(c.mode));
  }
  for (const Staging staging : stagings) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + nameOf(staging));
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        const Status<FileError> written = writeFile(at(c.name), sample(894), staging);
        _exit(written ? 1 : written.error().reason == systemText(c.error) ? 0 : 3);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: no other user, 3: another reason";
      EXPECT_EQ(contents(at(c.name)), sample(10));
      EXPECT_EQ(names(), (std::vector<std::string>{"readable.ico", "writable.ico"}));
    }
  }
}

// The temporary name fits wherever the target's does: a name of the
// longest length a folder allows, and a short name at the end of a path
// one byte short of the longest the system accepts. One byte more is
// refused, as the system refuses it.
TEST_F(Files, TheLongestNamesCanBeWritten) {
  const std::size_t nameMax = static_cast<std::size_t>(::pathconf(folder_.c_str(), _PC_NAME_MAX));
  const std::size_t pathMax = static_cast<std::size_t>(::pathconf(folder_.c_str(), _PC_PATH_MAX));
  ASSERT_GT(nameMax, 16u);
  ASSERT_GT(pathMax, folder_.string().size() + 64);
  // Folders made one inside the last, until "/a.ico" ends the path at the
  // limit, less the byte that ends it.
  const std::string leaf = "/a.ico";
  std::string deep = folder_.string();
  while (deep.size() < pathMax - 1 - leaf.size()) {
    deep += "/" + std::string(std::min(nameMax, pathMax - 1 - leaf.size() - deep.size() - 1), 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0) << deep.size();
  }
  const std::string atTheLimit = deep + leaf;
  ASSERT_EQ(atTheLimit.size(), pathMax - 1);
  for (const Staging staging : stagings) {
    SCOPED_TRACE(nameOf(staging));
    for (const std::string& name : {at(std::string(nameMax - 4, 'f') + ".ico"), atTheLimit}) {
      SCOPED_TRACE(name.size());
      for (const std::size_t size : {std::size_t{894}, std::size_t{4150}}) {
        ASSERT_TRUE(writeFile(name, sample(size), staging));
        EXPECT_EQ(contents(name), sample(size));
      }
    }
    const Status<FileError> tooLong = writeFile(deep + "/ab.ico", sample(894), staging);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error().reason, systemText(ENAMETOOLONG));
  }
  std::vector<std::string> inDeep;
  for (const auto& entry : fs::directory_iterator(deep)) inDeep.push_back(entry.path().filename());
  EXPECT_EQ(inDeep, std::vector<std::string>{"a.ico"});
  EXPECT_TRUE(testing::temporaryFilesUnder(folder_).empty());
}

#ifdef __linux__
// Where the new bytes wait in an unnamed file, a program killed while it
// writes them leaves nothing behind, and the old file as it was.
TEST_F(Files, KilledWhileWritingLeavesNothing) {
  const std::string name = at("keep.ico");
  make(name, sample(10));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    _exit(writeFile(name, sample(std::size_t{64} << 20)) ? 0 : 1);
  }
  // Killed once it holds a file in this folder that has no name: the
  // system shows those as "(deleted)".
  bool seen = false;
  const fs::path descriptors = "/proc/" + std::to_string(child) + "/fd";
  int status = 0;
  for (int attempt = 0; attempt < 20000 && !seen && waitpid(child, &status, WNOHANG) == 0; ++attempt) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
      const std::string target = fs::read_symlink(entry.path(), error).string();
      seen = seen || (target.starts_with(folder_.string() + "/") && target.ends_with(" (deleted)"));
    }
    if (!seen) ::usleep(500);
  }
  ASSERT_TRUE(seen) << "the new bytes were never in an unnamed file";
  ::kill(child, SIGKILL);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(contents(name), sample(10));
  EXPECT_EQ(names(), std::vector<std::string>{"keep.ico"});
}
#endif
#endif

}  // namespace
}  // namespace morvane
