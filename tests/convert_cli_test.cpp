// morvane-convert run as a user runs it: a separate process, real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "decoder_test_support.h"
#include "flat_jpeg.h"
#include "icon_test_support.h"
#include "temporary_files.h"
#include "unreplaceable_file.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::pictureBytes;
using testing::picturePath;
using testing::referencePath;

const std::string usageLine =
    "usage: morvane-convert --format=16|32|16,32 [--second=PICTURE2] PICTURE OUTPUT.ico";

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Text the converter printed on standard output, which Windows writes in
// text mode (CR LF); an icon written there is binary and is read as it is.
std::string printedText(std::string out) {
#ifdef _WIN32
  std::erase(out, '\r');
#endif
  return out;
}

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

  static std::string converterWith(const std::vector<std::string>& args) {
    std::string command = quoted(MORVANE_CONVERT);
    for (const std::string& a : args) command += " " + quoted(a);
    return command;
  }

  // `wrapper`: a command that runs the converter, such as prlimit.
  CliRun run(const std::vector<std::string>& args,
             const std::vector<std::string>& wrapper = {}) const {
    std::string command;
    for (const std::string& w : wrapper) command += quoted(w) + " ";
    return runCommand(command + converterWith(args));
  }

  // With standard input read from `input`.
  CliRun runWithInput(const std::vector<std::string>& args, const std::string& input) const {
    return runCommand(converterWith(args) + " <" + quoted(input));
  }

  // Any shell command, its streams caught as run()'s are.
  CliRun runCommand(std::string command) const {
    command += " >" + quoted(streams(".out").string()) + " 2>" + quoted(streams(".err").string());
#ifdef _WIN32
    command = morvane::quoted(command);  // cmd /c drops the outermost quotes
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
#ifdef _WIN32
    // Standard error is written in text mode there.
    std::erase(result.err, '\r');
#endif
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

// The converter decodes the picture once for both sizes of the two-size
// format, though for a JPEG they may want other scales in the codec: for
// every fixture JPEG each size is still the image its own format gives.
// (The pixel blocks are at position 79 and 951 of the two-size file, 63 of
// the others.)
TEST_F(ConvertCli, EachSizeOfAJpegIsTheImageItsOwnFormatGives) {
  int jpegs = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(MORVANE_TEST_DATA)) {
    if (entry.path().extension() != ".jpg") continue;
    ++jpegs;
    const std::string jpeg = entry.path().string();
    SCOPED_TRACE(jpeg);
    std::vector<Bytes> icons;
    for (const char* format : {"16", "32", "16,32"}) {
      ASSERT_EQ(run({std::string("--format=") + format, jpeg, in("out.ico")}).status, 0);
      icons.push_back(readFile(in("out.ico")).valueOr({}));
    }
    EXPECT_EQ(bytesAt(icons[2], 79, 768), bytesAt(icons[0], 63, 768));
    EXPECT_EQ(bytesAt(icons[2], 951, 3072), bytesAt(icons[1], 63, 3072));
  }
  EXPECT_GE(jpegs, 10);
}

TEST_F(ConvertCli, HelpAndVersion) {
  for (const char* asked : {"--help", "-h"}) {
    SCOPED_TRACE(asked);
    const CliRun r = run({asked});
    const std::string out = printedText(r.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(out.rfind(usageLine, 0), 0u) << out;
    EXPECT_NE(out.find("\n  --format=16,32     a 16x16 and a 32x32 image in one file\n"), std::string::npos);
    // The examples: a favicon, an application icon, a folder of logos.
    EXPECT_NE(out.find("morvane-convert --sizes=16,32,48 logo.png favicon.ico"), std::string::npos);
    EXPECT_NE(out.find("--sizes=16,20,24,32,40,48,64,96,128,256 app.png app.ico"), std::string::npos);
    EXPECT_NE(out.find("--output-dir=icons logos/*.png"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
  const CliRun r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(printedText(r.out), "morvane-convert 1.0.0\n");
  EXPECT_EQ(r.err, "");
}

// An option's value after "=" or as the next argument: the same bytes.
TEST_F(ConvertCli, AValueMayFollowItsOptionAfterASpace) {
  const Bytes expected = readFile(referencePath("quadrants+pattern.16,32.ico")).valueOr({});
  ASSERT_FALSE(expected.empty());
  const CliRun r = run({"--format", "16,32", "--second", picturePath("pattern.png"),
                        picturePath("quadrants.bmp"), in("out.ico")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(in("out.ico")).valueOr({}), expected);

  const CliRun spaced = run({"--sizes", "16,32", "--depth", "24", "--fit", "pad", "--png-from", "0",
                             picturePath("quadrants.bmp"), in("spaced.ico")});
  const CliRun joined = run({"--sizes=16,32", "--depth=24", "--fit=pad", "--png-from=0",
                             picturePath("quadrants.bmp"), in("joined.ico")});
  EXPECT_EQ(spaced.status, 0) << spaced.err;
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(contents(dir / "spaced.ico"), contents(dir / "joined.ico"));
  EXPECT_FALSE(contents(dir / "joined.ico").empty());
}

TEST_F(ConvertCli, UsageErrorsNameTheProblemAndShowTheUsage) {
  const std::string picture = picturePath("pattern.png");
  const std::string out = in("out.ico");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "--format or --sizes is missing"},
      {{picture, out}, "--format or --sizes is missing"},
      {{"--format=24", picture, out}, "--format: unknown format \"24\" (use 16, 32 or 16,32)"},
      {{"--format=", picture, out}, "--format: unknown format \"\""},
      // A name where the value should be is taken as the value.
      {{"--format", picture, out}, "--format: unknown format \"" + picture + "\""},
      {{"--format=16", "--format=32", picture, out}, "--format is given twice"},
      {{"--format", "16", "--format", "16", picture, out}, "--format is given twice"},
      {{picture, out, "--format"}, "--format: 1 required TEXT missing"},
      {{"--format=16", picture}, "PICTURE and OUTPUT.ico are both needed"},
      {{"--format=16", picture, out, out}, "too many names"},
      {{"--format=16", "--second=" + picture, picture, out}, "--second is only for --format=16,32"},
      {{"--format=16,32", "--second=", picture, out}, "--second: names no picture"},
      {{"--format=16,32", "--second=" + picture, "--second=" + picture, picture, out},
       "--second is given twice"},
      {{"--format=16", "--size=16", picture, out}, "The following argument was not expected: --size=16"},
      {{"--format=16", "-x", picture, out}, "The following argument was not expected: -x"},
      {{"--format=16,32", "--second=-", "-", out}, "standard input (-) can be only one of the pictures"},
      {{"--sizes=16,17", picture, out},
       "--sizes: unknown size \"17\" (use 16, 20, 24, 32, 40, 48, 64, 96, 128 or 256)"},
      {{"--sizes=16,,32", picture, out}, "--sizes: unknown size \"\""},
      {{"--sizes=32,16,32", picture, out}, "--sizes: size 32 is given twice"},
      {{"--sizes=16", "--sizes=32", picture, out}, "--sizes is given twice"},
      {{"--sizes=16", "--format=16", picture, out}, "--format excludes --sizes"},
      {{"--format=16", "--depth=24", picture, out}, "--depth requires --sizes"},
      {{"--format=16", "--fit=pad", picture, out}, "--fit requires --sizes"},
      {{"--format=16", "--png-from=0", picture, out}, "--png-from requires --sizes"},
      {{"--sizes=16", "--depth=16", picture, out}, "--depth: unknown depth \"16\" (use 32 or 24)"},
      {{"--sizes=16", "--fit=fill", picture, out}, "--fit: unknown fit \"fill\" (use stretch, pad or crop)"},
      {{"--sizes=16", "--png-from=300", picture, out},
       "--png-from: takes a size in pixels from 0 to 256, not \"300\""},
      {{"--sizes=16", "--png-from=-1", picture, out},
       "--png-from: takes a size in pixels from 0 to 256, not \"-1\""},
      {{"--sizes=16", "--output-dir=" + dir.string(), "-"},
       "with --output-dir, standard input (-) has no name to give an icon"},
      {{"--sizes=16", "--output-dir=" + dir.string()}, "no PICTURE to convert"},
      {{"--format=16", "--output-dir=", picture}, "--output-dir: names no folder"},
      {{"--format=16,32", "--second=" + picture, "--output-dir=" + dir.string(), picture},
       "--second excludes --output-dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("morvane-convert: " + c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\n" + usageLine), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

// `before`, the system's reason for errno `error`, then `after`: errno's
// text; on Windows, which words its reasons itself, any text.
::testing::AssertionResult withReason(const std::string& actual, const std::string& before,
                                      int error, const std::string& after) {
#ifdef _WIN32
  (void)error;
  if (actual.size() > before.size() + after.size() && actual.starts_with(before) &&
      actual.ends_with(after))
    return ::testing::AssertionSuccess();
#else
  if (actual == before + std::generic_category().message(error) + after)
    return ::testing::AssertionSuccess();
#endif
  return ::testing::AssertionFailure() << actual;
}

void writeBytes(const fs::path& file, const Bytes& bytes) {
  writeText(file, std::string(bytes.begin(), bytes.end()));
}

// Each kind of failure has its own message, after the file's name.
TEST_F(ConvertCli, PicturesThatCannotBeUsedSayWhyAndNothingIsWritten) {
  writeText(dir / "empty.png", "");
  writeText(dir / "notes.png", "not a picture at all");
  writeText(dir / "scan.tif", std::string("II*\0\x08\0\0\0", 8));
  writeText(dir / "photo.webp", std::string("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0", 20));
  const Bytes png = pictureBytes("pattern.png");
  writeBytes(dir / "cut.png", firstBytes(png, static_cast<long long>(png.size() / 2)));
  // A JPEG whose frame header says it has no rows.
  Bytes jpeg = pictureBytes("photo.jpg");
  const std::uint8_t startOfFrame[] = {0xFF, 0xC0};
  const auto frame =
      std::search(jpeg.begin(), jpeg.end(), std::begin(startOfFrame), std::end(startOfFrame));
  ASSERT_NE(frame, jpeg.end());
  frame[5] = frame[6] = 0;
  writeBytes(dir / "damaged.jpg", jpeg);
  writeBytes(dir / "huge.png", decoder_tests::pngWithSize(png, 40000, 40000));
  using testing::FlatJpeg;
  writeBytes(dir / "progressive.jpg",
             testing::flatJpeg({7900, 7900, 4, 1, 1, FlatJpeg::Layout::progressive}));
  // Wider than libjpeg itself reads.
  writeBytes(dir / "wide.jpg", testing::flatJpeg({65535, 16, 3, 1, 1, FlatJpeg::Layout::baseline}));
  fs::create_directories(dir / "folder.png");
  writeText(dir / "out.ico", "old icon");

  struct Case {
    std::vector<std::string> args;
    std::string message;
    int error = 0;  // the message ends in the system's reason for it
  };
  const std::string good = picturePath("pattern.png");
  const std::string out = in("out.ico");
  const std::string formats = "BMP, JPEG, PNG, GIF, ICO, CUR or PCX";
  std::vector<Case> cases = {
      {{"--format=16", in("scan.tif")},
       "scan.tif: is a TIFF picture, which morvane-convert does not read (only " + formats + ")"},
      {{"--format=16", in("photo.webp")},
       "photo.webp: is a WebP picture, which morvane-convert does not read (only " + formats + ")"},
      {{"--format=32", in("notes.png")},
       "notes.png: is not a picture that morvane-convert reads (" + formats + ")"},
      {{"--format=16", in("cut.png")}, "cut.png: is a PNG picture cut short"},
      {{"--format=16", in("damaged.jpg")}, "damaged.jpg: is a damaged JPEG picture"},
      {{"--format=16,32", in("huge.png")},
       "huge.png: is a PNG picture of 40000x40000 pixels, over the limits of 32768 pixels a side "
       "and 67108864 pixels in all"},
      {{"--format=16,32", in("progressive.jpg")},
       "progressive.jpg: is a JPEG picture of 7900x7900 pixels, whose decoding would take "
       "478 MiB, over the limit of 200 MiB"},
      {{"--format=32", in("wide.jpg")},
       "wide.jpg: is a JPEG picture of 65535x16 pixels, over the limits of 32768 pixels a side "
       "and 67108864 pixels in all"},
      {{"--format=16", in("missing.png")}, "missing.png: cannot be read: ", ENOENT},
      {{"--format=32", in("folder.png")}, "folder.png: is a folder, not a picture"},
      {{"--format=16", in("empty.png")}, "empty.png: is empty"},
      {{"--format=16,32", "--second=" + in("missing.png"), good},
       "missing.png: cannot be read: ",
       ENOENT},
      {{"--format=16,32", "--second=" + in("notes.png"), good},
       "notes.png: is not a picture that morvane-convert reads (" + formats + ")"},
  };
#ifdef __linux__
  // A file that opens but whose reading fails (its own memory at address 0).
  cases.push_back({{"--format=16", "/proc/self/mem"}, "/proc/self/mem: cannot be read: ", EIO});
#endif
  for (Case& c : cases) {
    SCOPED_TRACE(c.message);
    c.args.push_back(out);
    const CliRun r = run(c.args);
    EXPECT_EQ(r.status, 1);
    const std::string named = c.message.starts_with("/") ? c.message : in("") + c.message;
    if (c.error == 0)
      EXPECT_EQ(r.err, "morvane-convert: " + named + "\n");
    else
      EXPECT_TRUE(withReason(r.err, "morvane-convert: " + named, c.error, "\n"));
    EXPECT_EQ(contents(dir / "out.ico"), "old icon");
  }
}

#ifndef _WIN32
TEST_F(ConvertCli, APictureThatMayNotBeReadSaysWhy) {
  writeText(dir / "locked.png", "not to be read");
  fs::permissions(dir / "locked.png", fs::perms::none);
  if (::access(in("locked.png").c_str(), R_OK) == 0)
    GTEST_SKIP() << "this user reads a file whatever its permissions (root)";
  const CliRun r = run({"--format=16", in("locked.png"), in("out.ico")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(withReason(r.err, "morvane-convert: " + in("locked.png") + ": cannot be read: ",
                         EACCES, "\n"));
  EXPECT_FALSE(fs::exists(dir / "out.ico"));
}
#endif

TEST_F(ConvertCli, OutputThatCannotBeWrittenLeavesTheOldFile) {
  writeText(dir / "old.ico", "old icon");
  {
    const testing::UnreplaceableFile locked(dir / "old.ico");
    const CliRun r = run({"--format=16", picturePath("pattern.png"), in("old.ico")});
    EXPECT_EQ(r.status, 3);
    // The system's reason depends on how the file was made unreplaceable.
    EXPECT_EQ(r.err.rfind("morvane-convert: " + in("old.ico") + ": cannot be written: ", 0), 0u)
        << r.err;
    EXPECT_TRUE(r.err.ends_with(" (any file of that name is left as it was)\n")) << r.err;
  }
  EXPECT_EQ(contents(dir / "old.ico"), "old icon");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  const CliRun r = run({"--format=32", picturePath("pattern.png"), in("no/such/folder/new.ico")});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(withReason(r.err, "morvane-convert: " + in("no/such/folder/new.ico") +
                                    ": cannot be written: ",
                         ENOENT, " (any file of that name is left as it was)\n"));
  EXPECT_FALSE(fs::exists(dir / "no"));
}

#ifndef _WIN32
const std::string leftAsItWas = " (any file of that name is left as it was)\n";

// Whatever stands at the name and is no file that may be replaced is
// refused, named, and left as it was.
TEST_F(ConvertCli, OutputThatIsNoFileOrIsReadOnlyIsRefused) {
  ASSERT_EQ(::mkfifo(in("pipe.ico").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.ico");
  writeText(dir / "read-only.ico", "old icon");
  fs::permissions(dir / "read-only.ico", fs::perms(0444));
  fs::create_symlink("loop.ico", dir / "loop.ico");
  const struct {
    const char* name;
    std::string why;
  } cases[] = {
      {"pipe.ico", "is not a file that can be written"},
      {"folder.ico", "is a folder"},
      // Refused even to root, as Windows refuses a read-only file.
      {"read-only.ico", "cannot be written: Permission denied"},
      {"loop.ico", "cannot be written: Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = fs::symlink_status(dir / c.name);
    const CliRun r = run({"--format=16", picturePath("pattern.png"), in(c.name)});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "morvane-convert: " + in(c.name) + ": " + c.why + leftAsItWas);
    EXPECT_EQ(fs::symlink_status(dir / c.name).type(), before.type());
    EXPECT_EQ(fs::symlink_status(dir / c.name).permissions(), before.permissions());
  }
  EXPECT_EQ(contents(dir / "read-only.ico"), "old icon");
  EXPECT_TRUE(fs::is_empty(dir / "folder.ico"));
  EXPECT_TRUE(testing::temporaryFilesUnder(dir).empty());
}

// Under a file-size limit the write fails like any other: no signal ends
// the converter, it says why, and the old file stays whole.
TEST_F(ConvertCli, AFileSizeLimitIsAnOrdinaryFailure) {
  if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no prlimit";
  writeText(dir / "old.ico", "old icon");
  const CliRun r = run({"--format=16,32", picturePath("pattern.png"), in("old.ico")},
                       {"prlimit", "--fsize=1000"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "morvane-convert: " + in("old.ico") + ": cannot be written: File too large" + leftAsItWas);
  EXPECT_EQ(contents(dir / "old.ico"), "old icon");
  EXPECT_TRUE(testing::temporaryFilesUnder(dir).empty());
}

// A link is followed and stays a link; names of every length the system
// takes, and of any script, are written.
TEST_F(ConvertCli, WritesThroughLinksAndAtAnyNameTheSystemTakes) {
  const std::string picture = picturePath("pattern.png");
  ASSERT_EQ(run({"--format=16", picture, in("expected.ico")}).status, 0);
  const std::string expected = contents(dir / "expected.ico");
  ASSERT_EQ(expected.size(), 894u);

  fs::create_directory(dir / "icons");
  writeText(dir / "icons" / "old.ico", "old icon");
  fs::create_symlink("icons/old.ico", dir / "link.ico");
  fs::create_directories(dir / "图标");
  const std::size_t nameMax = static_cast<std::size_t>(::pathconf(dir.c_str(), _PC_NAME_MAX));
  const std::size_t pathMax = static_cast<std::size_t>(::pathconf(dir.c_str(), _PC_PATH_MAX));
  std::string deep = dir.string();
  while (deep.size() < pathMax - 1 - 6) {
    deep += "/" + std::string(std::min(nameMax, pathMax - 1 - 6 - deep.size() - 1), 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  const struct {
    std::string name;
    std::string written;  // where the bytes then are
  } cases[] = {
      {in("link.ico"), in("icons/old.ico")},
      {in("图标/图标　１.ico"), in("图标/图标　１.ico")},
      {in("") + std::string(nameMax - 4, 'n') + ".ico", in("") + std::string(nameMax - 4, 'n') + ".ico"},
      {deep + "/a.ico", deep + "/a.ico"},  // one byte short of the longest path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    const CliRun r = run({"--format=16", picture, c.name});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(contents(c.written), expected);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.ico"));
  EXPECT_EQ(fs::read_symlink(dir / "link.ico"), "icons/old.ico");
  EXPECT_TRUE(testing::temporaryFilesUnder(dir).empty());
}

// Converters writing one file at once: each replaces it whole, so what is
// left is one complete icon of the three formats, and no temporary file.
TEST_F(ConvertCli, EightyConvertersWritingOneFileLeaveOneWholeIcon) {
  const std::string picture = picturePath("photo.jpg");
  const std::string formats[] = {"16", "32", "16,32"};
  std::vector<std::string> icons;
  for (const std::string& format : formats) {
    ASSERT_EQ(run({"--format=" + format, picture, in("expected.ico")}).status, 0);
    icons.push_back(contents(dir / "expected.ico"));
  }
  fs::remove(dir / "expected.ico");
  writeText(dir / "out.ico", "old icon");
  // Started together in the background; each that fails leaves a line.
  std::string script;
  for (int i = 0; i < 80; ++i)
    script += "(" + quoted(MORVANE_CONVERT) + " --format=" + formats[i % 3] + " " + quoted(picture) +
              " " + quoted(in("out.ico")) + " || echo " + std::to_string(i) + " >>" +
              quoted(in("failed")) + ") & ";
  ASSERT_EQ(std::system((script + "wait").c_str()), 0);
  EXPECT_FALSE(fs::exists(dir / "failed")) << contents(dir / "failed");
  EXPECT_NE(std::find(icons.begin(), icons.end(), contents(dir / "out.ico")), icons.end());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"out.ico"});
}
#endif

// "-": the picture from standard input, the icon to standard output, the
// same bytes as through files.
TEST_F(ConvertCli, DashIsStandardInputOrOutput) {
  const Bytes expected = readFile(referencePath("photo.32.ico")).valueOr({});
  ASSERT_FALSE(expected.empty());
  const CliRun piped = runWithInput({"--format=32", "-", "-"}, picturePath("photo.jpg"));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, std::string(expected.begin(), expected.end()));

  const CliRun second = runWithInput(
      {"--format=16,32", "--second=-", picturePath("quadrants.bmp"), in("out.ico")}, picturePath("pattern.png"));
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(readFile(in("out.ico")).valueOr({}),
            readFile(referencePath("quadrants+pattern.16,32.ico")).valueOr({1}));

  writeText(dir / "notes.txt", "not a picture at all");
  const CliRun bad = runWithInput({"--format=16", "-", in("bad.ico")}, in("notes.txt"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "morvane-convert: standard input: is not a picture that morvane-convert reads "
                     "(BMP, JPEG, PNG, GIF, ICO, CUR or PCX)\n");
  EXPECT_FALSE(fs::exists(dir / "bad.ico"));
}

#ifndef _WIN32
// Standard input is held to the limit of a file: a picture followed by
// more than 256 MiB is refused, as such a file would be.
TEST_F(ConvertCli, StandardInputHasTheLimitOfAFile) {
  const CliRun r = runCommand("{ cat " + quoted(picturePath("pattern.png")) +
                              "; head -c 268435456 /dev/zero; } | " + quoted(MORVANE_CONVERT) +
                              " --format=16 - " + quoted(in("out.ico")));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("morvane-convert: standard input: is too large: ", 0), 0u) << r.err;
  EXPECT_TRUE(r.err.ends_with(" bytes, over the limit of 256 MiB\n")) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out.ico"));
}

TEST_F(ConvertCli, StandardOutputThatCannotBeWrittenSaysWhy) {
  const CliRun r = runCommand("{ " + quoted(MORVANE_CONVERT) + " --format=16 " +
                              quoted(picturePath("pattern.png")) + " - >/dev/full; }");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(withReason(r.err, "morvane-convert: standard output: cannot be written: ", ENOSPC, "\n"));
}

// An icon is not sent to a terminal (script(1) gives the command one).
TEST_F(ConvertCli, AnIconIsNotWrittenToATerminal) {
  if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  const std::string inner = quoted(MORVANE_CONVERT) + " --format=16 " + quoted(picturePath("pattern.png")) +
                            " - 2>" + quoted(in("inner.err")) + "; echo status $?";
  const CliRun r = runCommand("script -qec '" + inner + "' /dev/null");
  EXPECT_NE(r.out.find("status 2"), std::string::npos) << r.out;
  EXPECT_EQ(contents(dir / "inner.err").rfind(
                "morvane-convert: standard output is a terminal: an icon is no text to show there "
                "(redirect it, or name a file)\n",
                0),
            0u);
}
#endif

// Many pictures, each to its own icon in one folder, on several threads:
// a failure stops none of the others, each is named, and the exit status
// is the worst.
TEST_F(ConvertCli, OutputDirConvertsEveryPictureWhateverTheOthersDo) {
  writeText(dir / "notes.png", "not a picture at all");
  fs::create_directories(dir / "icons");
  std::vector<std::string> pictures = {picturePath("pattern.png"), in("notes.png"),
                                       picturePath("quadrants.bmp"), in("missing.jpg"),
                                       picturePath("photo.jpg")};
  std::vector<std::string> args = {"--format=16,32", "--output-dir=" + in("icons")};
  args.insert(args.end(), pictures.begin(), pictures.end());
  const CliRun r = run(args);
  EXPECT_EQ(r.status, 1);
  // In whichever order they finished; no progress line off a terminal.
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = r.err.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(r.err.substr(start, end - start));
  std::sort(lines.begin(), lines.end());
  ASSERT_EQ(lines.size(), 2u) << r.err;
  EXPECT_TRUE(withReason(lines[0] + "\n", "morvane-convert: " + in("missing.jpg") + ": cannot be read: ",
                         ENOENT, "\n"));
  EXPECT_EQ(lines[1], "morvane-convert: " + in("notes.png") +
                          ": is not a picture that morvane-convert reads (BMP, JPEG, PNG, GIF, ICO, CUR or PCX)");
  // Each icon as one conversion of its own writes it.
  for (const char* picture : {"pattern.png", "quadrants.bmp", "photo.jpg"}) {
    SCOPED_TRACE(picture);
    const fs::path written = (dir / "icons" / picture).replace_extension(".ico");
    ASSERT_TRUE(fs::exists(written));
    ASSERT_EQ(run({"--format=16,32", picturePath(picture), in("alone.ico")}).status, 0);
    EXPECT_EQ(contents(written), contents(dir / "alone.ico"));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "icons"), fs::directory_iterator()), 3);

  // Into a folder that is not there every icon fails to be written: 3 is
  // worse than the 1 of the picture that does not decode.
  const CliRun missing = run({"--sizes=16", "--output-dir=" + in("nowhere"), picturePath("pattern.png"),
                              in("notes.png")});
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find((dir / "nowhere" / "pattern.ico").string() + ": cannot be written"),
            std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find(in("notes.png") + ": is not a picture"), std::string::npos);

  // Two pictures of one name would overwrite each other's icon.
  fs::create_directories(dir / "a");
  fs::copy_file(picturePath("pattern.png"), dir / "a" / "quadrants.png");
  const CliRun clash = run({"--sizes=16", "--output-dir=" + in("icons"), picturePath("quadrants.bmp"),
                            in("a/quadrants.png")});
  EXPECT_EQ(clash.status, 2);
  EXPECT_EQ(clash.err.rfind("morvane-convert: " + picturePath("quadrants.bmp") + " and " +
                                in("a/quadrants.png") + " would both be written to " +
                                (dir / "icons" / "quadrants.ico").string() + "\n",
                            0),
            0u)
      << clash.err;
}

}  // namespace
}  // namespace morvane
