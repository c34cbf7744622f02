// morvane-convert run as a user runs it: a separate process, real files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "icon_test_support.h"
#include "unreplaceable_file.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::picturePath;
using testing::referencePath;

const std::string usageLine =
    "usage: morvane-convert --format=16|32|16,32 [--second=PICTURE2] PICTURE OUTPUT.ico";

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

class ConvertCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Other builds may run the same test at the same time.
    dir = fs::path(::testing::TempDir()) /
          ("morvane_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
           "_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    fs::remove(streams(".out"));
    fs::remove(streams(".err"));
  }

  fs::path streams(const char* suffix) const { return dir.string() + suffix; }
  std::string in(const char* name) const { return (dir / name).string(); }

  CliRun run(const std::vector<std::string>& args) const {
    std::string command = quoted(MORVANE_CONVERT);
    for (const std::string& a : args) command += " " + quoted(a);
    command += " >" + quoted(streams(".out").string()) + " 2>" + quoted(streams(".err").string());
#ifdef _WIN32
    command = quoted(command);  // cmd /c drops the outermost quotes
#endif
    const int raw = std::system(command.c_str());
    CliRun result;
#ifdef _WIN32
    result.status = raw;
#else
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    result.out = contents(streams(".out"));
    result.err = contents(streams(".err"));
    return result;
  }

  fs::path dir;
};

// Byte for byte the icons it wrote once, kept in tests/data/reference/,
// where icon_readers_test.cpp reads them with other readers. The window
// writes the same files (saving_test.cpp).
TEST_F(ConvertCli, WritesTheReferenceIcons) {
  struct Case {
    std::string format;
    std::string picture;
    std::string second;  // "" for none
    std::string reference;
  };
  const Case cases[] = {
      {"16", "pattern.png", "", "pattern.16.ico"},
      {"32", "photo.jpg", "", "photo.32.ico"},
      {"16,32", "quadrants.bmp", "", "quadrants.16,32.ico"},  // both images from the one picture
      {"16,32", "quadrants.bmp", "pattern.png", "quadrants+pattern.16,32.ico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + " " + c.picture + " " + c.second);
    std::vector<std::string> args{"--format=" + c.format};
    if (!c.second.empty()) args.push_back("--second=" + picturePath(c.second));
    args.push_back(picturePath(c.picture));
    args.push_back(in("out.ico"));

    const CliRun r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const Bytes expected = readFile(referencePath(c.reference)).valueOr({});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile(in("out.ico")).valueOr({}), expected);
  }
}

TEST_F(ConvertCli, HelpPrintsTheUsage) {
  const CliRun r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(usageLine, 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(ConvertCli, UsageErrorsShowTheUsage) {
  const std::string picture = picturePath("pattern.png");
  const std::string out = in("out.ico");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "--format is missing"},
      {{picture, out}, "--format is missing"},
      {{"--format=24", picture, out}, "unknown format \"24\""},
      {{"--format=", picture, out}, "unknown format \"\""},
      {{"--format=16", "--format=32", picture, out}, "--format is given twice"},
      {{"--format=16", picture}, "PICTURE and OUTPUT.ico are both needed"},
      {{"--format=16", picture, out, out}, "too many names"},
      {{"--format=16", "--second=" + picture, picture, out}, "--second is only for --format=16,32"},
      {{"--format=16,32", "--second=", picture, out}, "--second names no picture"},
      {{"--format=16", "--size=16", picture, out}, "unknown option --size=16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(usageLine), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(ConvertCli, PicturesThatCannotBeUsedAreNamedAndNothingIsWritten) {
  writeText(dir / "empty.png", "");
  writeText(dir / "notes.png", "not a picture at all");
  writeText(dir / "scan.tif", std::string("II*\0\x08\0\0\0", 8));
  fs::create_directories(dir / "folder.png");
  writeText(dir / "out.ico", "old icon");

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string good = picturePath("pattern.png");
  const std::string out = in("out.ico");
  const std::vector<Case> cases = {
      {{"--format=16", in("missing.png"), out}, in("missing.png") + ": no such file"},
      {{"--format=16", in("empty.png"), out}, in("empty.png") + ": is empty"},
      {{"--format=32", in("folder.png"), out}, in("folder.png") + ": is a folder"},
      {{"--format=32", in("notes.png"), out}, in("notes.png") + ": not a picture that can be decoded"},
      {{"--format=16", in("scan.tif"), out}, in("scan.tif") + ": not a picture that can be decoded"},
      {{"--format=16,32", "--second=" + in("missing.png"), good, out}, in("missing.png") + ": no such file"},
      {{"--format=16,32", "--second=" + in("notes.png"), good, out},
       in("notes.png") + ": not a picture that can be decoded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(contents(dir / "out.ico"), "old icon");
  }
}

TEST_F(ConvertCli, OutputThatCannotBeWrittenLeavesTheOldFile) {
  writeText(dir / "old.ico", "old icon");
  {
    const testing::UnreplaceableFile locked(dir / "old.ico");
    const CliRun r = run({"--format=16", picturePath("pattern.png"), in("old.ico")});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find(in("old.ico") + ": cannot be written"), std::string::npos) << r.err;
  }
  EXPECT_EQ(contents(dir / "old.ico"), "old icon");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  const CliRun r = run({"--format=32", picturePath("pattern.png"), in("no/such/folder/new.ico")});
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(fs::exists(dir / "no"));
}

}  // namespace
}  // namespace morvane
