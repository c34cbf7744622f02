// morvane-convert: the main window's conversion and save without a window.
// The canvases start as a freshly started window's do and the same
// conversion routines run on them, so the file written is byte for byte the
// one that converting right after start-up and saving gives.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "icon/program_state.h"
#include "icon/conversion.h"
#include "core/files.h"
#include "core/limits.h"
#include "core/picture/picture_formats.h"
#include "core/standard_streams.h"
#include "core/stretched_decode.h"

namespace morvane {
namespace {

enum ExitStatus { written = 0, badPicture = 1, usageError = 2, notWritten = 3 };

// As a picture's name, standard input; as the icon's, standard output.
constexpr std::string_view standardStream = "-";

constexpr std::string_view formatsRead = "BMP, JPEG, PNG, GIF, ICO, CUR or PCX";

constexpr std::string_view version = "morvane-convert 1.0.0";

constexpr std::string_view usage =
    "usage: morvane-convert --format=16|32|16,32 [--second=PICTURE2] PICTURE OUTPUT.ico\n";

constexpr std::string_view options =
    "Turns PICTURE into a 24-bit Windows icon file, as the Morvane window does.\n"
    "\n"
    "  --format=16       one 16x16 image\n"
    "  --format=32       one 32x32 image\n"
    "  --format=16,32    a 16x16 and a 32x32 image in one file\n"
    "  --second=PICTURE2 with --format=16,32: the picture for the 32x32 image\n"
    "                    (without it both images come from PICTURE)\n"
    "  -h, --help        print this help\n"
    "  --version         print the version\n"
    "\n"
    "An option's value may follow it after \"=\" or a space. PICTURE or PICTURE2 may\n"
    "be \"-\" for standard input, and OUTPUT.ico \"-\" for standard output when that\n"
    "is not a terminal.\n";

constexpr std::string_view exitStatuses =
    "Exit status: 0 written, 1 a picture cannot be read or decoded, 2 usage error,\n"
    "3 the icon file cannot be written (an existing file is left as it was).\n";

enum class Format { size16, size32, both };

struct Request {
  Format format = Format::size16;
  std::optional<std::string> second;
  std::string picture;
  std::string output;
};

// What to print and exit with at once, for --help and --version.
struct Answer {
  std::string text;
};

struct UsageError {
  std::string message;
};

// CLI11 takes "--name=" as "--name" followed by the next argument; it is an
// empty value, so it is made one.
std::vector<std::string> emptyValuesKept(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (arg == "--") optionsEnded = true;
    if (!optionsEnded && arg.size() > 3 && arg.starts_with("--") && arg.find('=') == arg.size() - 1) {
      kept.push_back(arg.substr(0, arg.size() - 1));
      kept.emplace_back();
    } else {
      kept.push_back(arg);
    }
  }
  return kept;
}

// An option taking one value: every one given is kept, so that a second
// can be named as the mistake it is.
CLI::Option* addValueOption(CLI::App& app, const std::string& name, std::vector<std::string>& values) {
  return app.add_option(name, values)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// A check for CLI11: nothing where `value` is one of `names`, else why not.
auto oneOf(std::vector<std::string> names, std::string what, std::string choices) {
  return [names = std::move(names), what = std::move(what),
          choices = std::move(choices)](const std::string& value) -> std::string {
    if (std::find(names.begin(), names.end(), value) != names.end()) return {};
    return "unknown " + what + " \"" + value + "\" (use " + choices + ")";
  };
}

// A Request, what to answer at once, or what is wrong with the arguments.
// "--" ends the options, so a picture whose name starts with a dash can
// still be named.
std::variant<Request, Answer, UsageError> parseArguments(const std::vector<std::string>& args) {
  CLI::App app("", "morvane-convert");
  // "/name" is a path, on Windows too, never an option.
  app.allow_windows_style_options(false);
  // Help and version are ours, in the words of the manual page.
  app.set_help_flag();
  bool helpAsked = false, versionAsked = false;
  app.add_flag("-h,--help", helpAsked);
  app.add_flag("--version", versionAsked);
  std::vector<std::string> format, second, names;
  CLI::Option* formatOption =
      addValueOption(app, "--format", format)->check(oneOf({"16", "32", "16,32"}, "format", "16, 32 or 16,32"));
  CLI::Option* secondOption = addValueOption(app, "--second", second)->check([](const std::string& v) {
    return v.empty() ? std::string("names no picture") : std::string();
  });
  app.add_option("names", names);

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed = emptyValuesKept(args);
  std::reverse(reversed.begin(), reversed.end());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return UsageError{error.what()};
  }
  if (helpAsked)
    return Answer{std::string(usage) + "\n" + std::string(options) + "Pictures may be " +
                  std::string(formatsRead) + " files.\n\n" + std::string(exitStatuses)};
  if (versionAsked) return Answer{std::string(version) + "\n"};
  for (const CLI::Option* option : {formatOption, secondOption})
    if (option->count() > 1) return UsageError{option->get_name() + " is given twice"};

  if (format.empty()) return UsageError{"--format is missing"};
  Request request;
  request.format = format[0] == "16" ? Format::size16 : format[0] == "32" ? Format::size32 : Format::both;
  if (!second.empty()) {
    if (request.format != Format::both) return UsageError{"--second is only for --format=16,32"};
    request.second = second[0];
  }
  if (names.size() != 2)
    return UsageError{names.size() < 2 ? "PICTURE and OUTPUT.ico are both needed"
                                       : "too many names: only PICTURE and OUTPUT.ico"};
  request.picture = names[0];
  request.output = names[1];
  if (request.picture == standardStream && request.second == standardStream)
    return UsageError{"standard input (-) can be only one of the pictures"};
  // Refused before anything is read: whoever forgot to redirect it would
  // get a screenful of bytes.
  if (request.output == standardStream && standardOutputIsTerminal())
    return UsageError{"standard output is a terminal: an icon is no text to show there "
                      "(redirect it, or name a file)"};
  return request;
}

std::string article(std::string_view format) {
  return format.find_first_of("AEIO") == 0 ? "an" : "a";
}

// Whether the format is decoded at all: a picture of it that is refused as
// unsupported is a kind of it that is not.
bool decoded(std::string_view format) {
  for (const PictureFormat& known : pictureFormats())
    if (known.name == format && known.decode != nullptr) return true;
  return false;
}

// Why a file cannot be used, after its name; `doing` is "read" or "written".
std::string describe(const FileError& error, std::string_view doing) {
  switch (error.kind) {
    case FileError::Kind::folder: return "is a folder";
    case FileError::Kind::notAFile: return "is not a file that can be " + std::string(doing);
    case FileError::Kind::tooLarge:
      return "is too large: " + std::to_string(error.size) + " bytes, over the limit of " +
             std::to_string(maxReadFileSize / mebibyte) + " MiB";
    case FileError::Kind::system: break;
  }
  return "cannot be " + std::string(doing) + ": " + error.reason;
}

// Rounded up, so that what is over a limit never reads as the limit.
std::string mebibytes(std::int64_t bytes) {
  const auto unit = static_cast<std::int64_t>(mebibyte);
  return std::to_string((bytes + unit - 1) / unit) + " MiB";
}

// Why a picture cannot be used, after its name.
std::string describe(const PictureError& error) {
  const std::string format(error.format);
  switch (error.kind) {
    case PictureError::Kind::unsupported:
      if (format.empty())
        return "is not a picture that morvane-convert reads (" + std::string(formatsRead) + ")";
      if (decoded(format))
        return "is a kind of " + format + " picture that morvane-convert does not read";
      return "is " + article(format) + " " + format + " picture, which morvane-convert does " +
             "not read (only " + std::string(formatsRead) + ")";
    case PictureError::Kind::damaged: return "is a damaged " + format + " picture";
    case PictureError::Kind::truncated:
      if (format.empty()) return "is empty";
      return "is " + article(format) + " " + format + " picture cut short";
    case PictureError::Kind::overLimits: {
      const std::string picture = "is " + article(format) + " " + format + " picture of " +
                                  std::to_string(error.width) + "x" +
                                  std::to_string(error.height) + " pixels";
      if (error.workingMemory > 0)
        return picture + ", whose decoding would take " + mebibytes(error.workingMemory) +
               ", over the limit of " + mebibytes(error.limits.maxWorkingMemory);
      return picture + ", over the limits of " + std::to_string(error.limits.maxSide) +
             " pixels a side and " + std::to_string(error.limits.maxPixels) + " pixels in all";
    }
    case PictureError::Kind::unreadable:
      if (error.file.kind == FileError::Kind::folder) return "is a folder, not a picture";
      return describe(error.file, "read");
  }
  return "cannot be decoded";
}

// The picture decoded ("-" is standard input), or nothing after telling on
// standard error why it cannot be used. Undecodable bytes are refused here,
// where the window would quietly keep the canvas's earlier content: a
// script wants to know.
StretchedResult decodeNamed(const std::string& name, const std::vector<PictureSize>& sizes) {
  return name == standardStream ? decodeStretchedInput(sizes) : decodeStretchedFile(name, sizes);
}

std::optional<StretchedPicture> usable(const std::string& name, StretchedResult decoded) {
  if (!decoded) {
    std::cerr << "morvane-convert: " << (name == standardStream ? "standard input" : name) << ": "
              << describe(decoded.error()) << "\n";
    return std::nullopt;
  }
  return std::move(*decoded);
}

int run(const std::vector<std::string>& args) {
  const auto parsed = parseArguments(args);
  if (const auto* answer = std::get_if<Answer>(&parsed)) {
    std::cout << answer->text;
    return written;
  }
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::cerr << "morvane-convert: " << error->message << "\n" << usage;
    return usageError;
  }
  const Request& request = std::get<Request>(parsed);

  // Without a second picture, the two-size format draws both images from
  // the first, decoded together for both sizes (stretched_decode.h).
  std::vector<PictureSize> firstSizes;
  if (request.format != Format::size32) firstSizes.push_back({16, 16});
  if (request.format == Format::size32 || (request.format == Format::both && !request.second))
    firstSizes.push_back({32, 32});
  // Each picture is decoded once, straight to its icon sizes, as it is read;
  // the second on a core of its own while the first is. The first's error
  // is the one told, as when they were decoded one after the other.
  std::future<StretchedResult> secondDecode;
  if (request.second)
    secondDecode = std::async(std::launch::async, [&request] {
      return decodeNamed(*request.second, {{32, 32}});
    });
  const std::optional<StretchedPicture> first =
      usable(request.picture, decodeNamed(request.picture, firstSizes));
  if (!first) return badPicture;
  std::optional<StretchedPicture> second;
  if (request.second) {
    second = usable(*request.second, secondDecode.get());
    if (!second) return badPicture;
  }

  ProgramState state;
  Surface canvas16 = icon::freshIconCanvas(16);
  Surface canvas32 = icon::freshIconCanvas(32);
  const AreaReducer& firstDrawing = first->drawings.front();
  switch (request.format) {
    case Format::size16: icon::convert16(state, &firstDrawing, canvas16); break;
    case Format::size32: icon::convert32(state, &firstDrawing, canvas32); break;
    case Format::both:
      icon::convertBoth(state, &firstDrawing,
                        second ? &second->drawings.front() : &first->drawings.back(), canvas16,
                        canvas32);
      break;
  }

  if (request.output == standardStream) {
    if (const Status<FileError> sent = writeStandardOutput(state.outputIcon); !sent) {
      std::cerr << "morvane-convert: standard output: " << describe(sent.error(), "written") << "\n";
      return notWritten;
    }
    return written;
  }
  if (const Status<FileError> saved = writeFile(request.output, state.outputIcon); !saved) {
    std::cerr << "morvane-convert: " << request.output << ": " << describe(saved.error(), "written")
              << " (any file of that name is left as it was)\n";
    return notWritten;
  }
  return written;
}

}  // namespace
}  // namespace morvane

#ifdef _WIN32
// Windows hands narrow arguments over in the ANSI code page; take them wide
// and pass them on as UTF-8, which the file functions expect.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::u8string utf8 = std::filesystem::path(argv[i]).u8string();
    args.emplace_back(utf8.begin(), utf8.end());
  }
  return morvane::run(args);
}
#else
int main(int argc, char** argv) { return morvane::run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
