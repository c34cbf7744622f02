#include "core/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

TEST_F(Files, RoundTripCreatesAndReplaces) {
  const std::string name = at("图标.ico");  // UTF-8 names
  for (const Bytes& bytes : {sample(894), Bytes{}, sample(200000), sample(3)}) {
    ASSERT_TRUE(writeFile(name, bytes)) << bytes.size();
    EXPECT_EQ(contents(name), bytes) << bytes.size();
  }
  EXPECT_EQ(names(), std::vector<std::string>{"图标.ico"});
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

TEST_F(Files, FailedWritesReturnFalseAndLeaveNoTrace) {
  make(at("file"), sample(10));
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
                        {at("file/a.ico"), Kind::system, ENOTDIR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Status<FileError> written = writeFile(c.name, sample(5));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, c.kind);
    expectReason(written.error(), c.error);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"file", "folder"}));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
  EXPECT_EQ(contents(at("file")), sample(10));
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
  // A child whose files may not grow past 1000 bytes, with SIGXFSZ as a
  // program gets it: were it not held back, it would end the child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const Status<FileError> written = writeFile(name, sample(4150));
    _exit(written ? 1 : written.error().reason == systemText(EFBIG) ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: no limit, 3: another reason";
  EXPECT_EQ(contents(name), original);
  EXPECT_EQ(names(), std::vector<std::string>{"keep.ico"});
}

TEST_F(Files, PermissionsAreKeptOrComeFromTheUmask) {
  const std::string existing = at("existing.ico");
  make(existing, sample(4));
  fs::permissions(existing, fs::perms(0640));
  ASSERT_TRUE(writeFile(existing, sample(8)));
  EXPECT_EQ(fs::status(existing).permissions(), fs::perms(0640));

  for (mode_t mask : {mode_t{022}, mode_t{077}}) {
    const mode_t old = ::umask(mask);
    const std::string fresh = at("new" + std::to_string(mask) + ".ico");
    const bool written = writeFile(fresh, sample(8)).ok();
    ::umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0666 & ~mask)) << mask;
  }
}
#endif

}  // namespace
}  // namespace morvane
