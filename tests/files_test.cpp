#include "core/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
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

  std::string at(const std::string& name) const { return (folder_ / name).string(); }

  static void make(const std::string& name, const Bytes& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Nothing but the expected names is left in the folder: no temporary file.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder_;
};

Bytes sample(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return b;
}

TEST_F(Files, RoundTripCreatesAndReplaces) {
  const std::string name = at("图标.ico");  // UTF-8 names
  for (const Bytes& bytes : {sample(894), Bytes{}, sample(200000), sample(3)}) {
    ASSERT_TRUE(writeFile(name, bytes)) << bytes.size();
    EXPECT_EQ(readFile(name), bytes) << bytes.size();
  }
  EXPECT_EQ(names(), std::vector<std::string>{"图标.ico"});
}

TEST_F(Files, UnreadableGivesAnEmptyArray) {
  fs::create_directory(folder_ / "folder");
  for (const std::string& name : {std::string(), at("missing.bmp"), at("folder"),
                                  at("missing/a.bmp")}) {
    EXPECT_TRUE(readFile(name).empty()) << name;
    FileReader file(name);
    std::uint8_t byte = 0;
    EXPECT_TRUE(file.failed()) << name;
    EXPECT_EQ(file.read(&byte, 1), 0u) << name;
  }
}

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
    std::vector<std::uint8_t> buffer(pull);
    std::size_t n = 0;
    do {
      n = file.read(buffer.data(), pull);
      got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    } while (n == pull);
    EXPECT_EQ(got, bytes) << pull;
    EXPECT_EQ(file.read(buffer.data(), pull), 0u) << pull;
    EXPECT_FALSE(file.failed()) << pull;
  }
}

TEST_F(Files, FailedWritesReturnFalseAndLeaveNoTrace) {
  make(at("file"), sample(10));
  fs::create_directory(folder_ / "folder");
  for (const std::string& name : {std::string(), at("missing/a.ico"), at("folder"),
                                  at("file/a.ico")}) {
    EXPECT_FALSE(writeFile(name, sample(5))) << name;
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"file", "folder"}));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
  EXPECT_EQ(readFile(at("file")), sample(10));
}

#ifndef _WIN32
TEST_F(Files, ReadRefusesFilesOverTheLimit) {
  // A sparse file: its size is checked before a byte is read.
  const std::string name = at("big.bmp");
  make(name, {'B', 'M'});
  fs::resize_file(name, maxReadFileSize + 1);
  EXPECT_TRUE(readFile(name).empty());
  fs::resize_file(name, 4);
  EXPECT_EQ(readFile(name), (Bytes{'B', 'M', 0, 0}));

  // Grown past the limit while it is read: refused as soon as it is past.
  FileReader file(name);
  std::vector<std::uint8_t> buffer(std::size_t{8} << 20);
  ASSERT_EQ(file.read(buffer.data(), 2), 2u);
  fs::resize_file(name, maxReadFileSize + 1);
  std::uint64_t total = 2;
  for (std::size_t n = buffer.size(); n == buffer.size();) {
    n = file.read(buffer.data(), buffer.size());
    total += n;
  }
  EXPECT_TRUE(file.failed());
  EXPECT_LE(total, maxReadFileSize);
}

TEST_F(Files, WriteErrorLeavesTheExistingFileAsItWas) {
  const std::string name = at("keep.ico");
  const Bytes original = sample(3262);
  make(name, original);
  // A child whose files may not grow past 1000 bytes: the write itself fails
  // (EFBIG instead of the signal), as on a full disk.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    _exit(writeFile(name, sample(4150)) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: no limit";
  EXPECT_EQ(readFile(name), original);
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
    const bool written = writeFile(fresh, sample(8));
    ::umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0666 & ~mask)) << mask;
  }
}
#endif

}  // namespace
}  // namespace morvane
