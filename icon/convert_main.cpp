// morvane-convert: the main window's conversion and save without a window,
// byte for byte the icon that converting right after start-up and saving
// gives; and icons of the sizes Windows draws, with the picture's
// transparency, for one picture or a folder's worth.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "icon/batch.h"
#include "icon/conversion_job.h"
#include "icon/failure_text.h"
#include "icon/icon_sizes.h"
#include "core/processors.h"
#include "core/standard_streams.h"

namespace morvane::icon {
namespace {

constexpr std::string_view version = "morvane-convert 1.0.0";

constexpr std::string_view usage =
    "usage: morvane-convert --format=16|32|16,32 [--second=PICTURE2] PICTURE OUTPUT.ico\n"
    "       morvane-convert --sizes=LIST [--depth=32|24] [--fit=stretch|pad|crop]\n"
    "                       [--png-from=N] PICTURE OUTPUT.ico\n"
    "       morvane-convert (--format=... | --sizes=LIST ...) --output-dir=DIR PICTURE...\n";

constexpr std::string_view help =
    "Turns a picture into a Windows icon file. With --format the icon is the one\n"
    "the Morvane window makes: 24 bits per pixel, fully opaque. With --sizes it\n"
    "holds any of the sizes Windows draws icons at, with the picture's\n"
    "transparency, all made from one reading of the picture.\n"
    "\n"
    "  --format=16        one 16x16 image\n"
    "  --format=32        one 32x32 image\n"
    "  --format=16,32     a 16x16 and a 32x32 image in one file\n"
    "  --second=PICTURE2  with --format=16,32: the picture for the 32x32 image\n"
    "                     (without it both images come from PICTURE)\n"
    "  --sizes=LIST       images of these sizes, in this order, separated by\n"
    "                     commas: any of 16, 20, 24, 32, 40, 48, 64, 96, 128\n"
    "                     and 256, each once\n"
    "  --depth=32         (the default) colour and alpha: each pixel is the\n"
    "                     average of the picture's pixels it covers, weighted\n"
    "                     by how opaque they are, and its alpha their coverage;\n"
    "                     wholly transparent pixels are masked\n"
    "  --depth=24         opaque, each image made as --format makes it\n"
    "  --fit=stretch      (the default) the whole picture squeezed to a square\n"
    "  --fit=pad          the whole picture, proportions kept, centred between\n"
    "                     transparent margins (at 24 bits, the window's grey)\n"
    "  --fit=crop         the largest square in the middle of the picture\n"
    "  --png-from=N       images of N pixels and larger are stored as PNG\n"
    "                     (default 256; 0 for none)\n"
    "  --output-dir=DIR   one icon for each PICTURE, written in the folder DIR\n"
    "                     under the picture's name with .ico for its\n"
    "                     extension; several converted at once, on every\n"
    "                     processor the program may run on\n"
    "  -h, --help         print this help\n"
    "  --version          print the version\n"
    "\n"
    "An option's value may follow it after \"=\" or a space. PICTURE or PICTURE2 may\n"
    "be \"-\" for standard input, and OUTPUT.ico \"-\" for standard output when that\n"
    "is not a terminal. Pictures may be BMP, JPEG, PNG, GIF, ICO, CUR or PCX files.\n"
    "\n"
    "Examples:\n"
    "  A favicon for a web site, from a logo with transparent edges:\n"
    "    morvane-convert --sizes=16,32,48 logo.png favicon.ico\n"
    "  An application icon with every size Windows draws:\n"
    "    morvane-convert --sizes=16,20,24,32,40,48,64,96,128,256 app.png app.ico\n"
    "  A folder of logos, each to its own icon in icons/, kept in proportion:\n"
    "    morvane-convert --sizes=16,32,48,256 --fit=pad --output-dir=icons logos/*.png\n"
    "\n"
    "Exit status: 0 written, 1 a picture cannot be read or decoded, 2 usage error,\n"
    "3 the icon file cannot be written (an existing file is left as it was).\n"
    "With --output-dir, the worst of all the pictures'.\n";

// What was asked for: one job, or with --output-dir one for each picture.
struct Request {
  std::vector<ConversionJob> jobs;
  bool batch = false;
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

// 0 to 256, or -1.
int pngFromOf(const std::string& value) {
  int n = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  return !value.empty() && error == std::errc() && end == value.data() + value.size() && n >= 0 && n <= 256
             ? n
             : -1;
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
  std::vector<std::string> format, second, sizes, depth, fit, pngFrom, outputDir, names;
  CLI::Option* formatOption =
      addValueOption(app, "--format", format)->check(oneOf({"16", "32", "16,32"}, "format", "16, 32 or 16,32"));
  CLI::Option* secondOption = addValueOption(app, "--second", second)->check([](const std::string& v) {
    return v.empty() ? std::string("names no picture") : std::string();
  });
  CLI::Option* sizesOption =
      addValueOption(app, "--sizes", sizes)->excludes(formatOption)->check([](const std::string& v) {
        const auto parsed = parseIconSizes(v);
        return parsed ? std::string() : parsed.error();
      });
  CLI::Option* depthOption = addValueOption(app, "--depth", depth)
                                 ->needs(sizesOption)
                                 ->check(oneOf({"32", "24"}, "depth", "32 or 24"));
  CLI::Option* fitOption = addValueOption(app, "--fit", fit)
                               ->needs(sizesOption)
                               ->check(oneOf({"stretch", "pad", "crop"}, "fit", "stretch, pad or crop"));
  CLI::Option* pngFromOption =
      addValueOption(app, "--png-from", pngFrom)->needs(sizesOption)->check([](const std::string& v) {
        return pngFromOf(v) >= 0 ? std::string()
                                 : "takes a size in pixels from 0 to 256, not \"" + v + "\"";
      });
  CLI::Option* outputDirOption =
      addValueOption(app, "--output-dir", outputDir)->excludes(secondOption)->check([](const std::string& v) {
        return v.empty() ? std::string("names no folder") : std::string();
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
  if (helpAsked) return Answer{std::string(usage) + "\n" + std::string(help)};
  if (versionAsked) return Answer{std::string(version) + "\n"};
  for (const CLI::Option* option :
       {formatOption, secondOption, sizesOption, depthOption, fitOption, pngFromOption, outputDirOption})
    if (option->count() > 1) return UsageError{option->get_name() + " is given twice"};

  if (format.empty() && sizes.empty()) return UsageError{"--format or --sizes is missing"};
  if (!second.empty() && (format.empty() || format[0] != "16,32"))
    return UsageError{"--second is only for --format=16,32"};
  // Every value has passed its check.
  std::variant<WindowFormat, IconSettings> icon;
  if (!format.empty()) {
    icon = format[0] == "16" ? WindowFormat::size16 : format[0] == "32" ? WindowFormat::size32 : WindowFormat::both;
  } else {
    IconSettings settings;
    settings.sizes = *parseIconSizes(sizes[0]);
    if (!depth.empty() && depth[0] == "24") settings.depth = Depth::bits24;
    if (!fit.empty()) settings.fit = fit[0] == "pad" ? Fit::pad : fit[0] == "crop" ? Fit::crop : Fit::stretch;
    if (!pngFrom.empty()) settings.pngFrom = pngFromOf(pngFrom[0]);
    icon = settings;
  }

  Request request;
  if (!outputDir.empty()) {
    if (names.empty()) return UsageError{"no PICTURE to convert"};
    request.batch = true;
    std::map<std::string, std::string> pictureOf;  // each icon's name: the picture it is made of
    for (const std::string& picture : names) {
      if (picture == standardStream)
        return UsageError{"with --output-dir, standard input (-) has no name to give an icon"};
      const std::string output = outputFor(outputDir[0], picture);
      if (const auto [at, fresh] = pictureOf.emplace(output, picture); !fresh)
        return UsageError{at->second + " and " + picture + " would both be written to " + output};
      request.jobs.push_back({picture, output, icon, std::nullopt, false});
    }
    return request;
  }
  if (names.size() != 2)
    return UsageError{names.size() < 2 ? "PICTURE and OUTPUT.ico are both needed"
                                       : "too many names: only PICTURE and OUTPUT.ico"};
  ConversionJob job{names[0], names[1], icon, std::nullopt, /*gatherAlongside=*/true};
  if (!second.empty()) job.second = second[0];
  if (job.picture == standardStream && job.second == standardStream)
    return UsageError{"standard input (-) can be only one of the pictures"};
  // Refused before anything is read: whoever forgot to redirect it would
  // get a screenful of bytes.
  if (job.output == standardStream && standardOutputIsTerminal())
    return UsageError{"standard output is a terminal: an icon is no text to show there "
                      "(redirect it, or name a file)"};
  request.jobs.push_back(std::move(job));
  return request;
}

// How far a batch has got, as one line on standard error redrawn in place;
// only when a person watches it there.
class Progress {
 public:
  explicit Progress(std::size_t total) : total_(total), shown_(standardErrorIsTerminal()) {}

  void update(std::size_t finished) {
    show("morvane-convert: " + std::to_string(finished) + " of " + std::to_string(total_) +
         " pictures done");
  }
  void report(const std::string& message) {
    show("");
    std::cerr << "morvane-convert: " << message << "\n";
  }
  void end() { show(""); }

 private:
  void show(const std::string& line) {
    if (!shown_) return;
    // Spaces over what was longer, then the line again for the cursor.
    std::cerr << '\r' << line << std::string(line.size() < width_ ? width_ - line.size() : 0, ' ')
              << '\r' << line << std::flush;
    width_ = line.size();
  }

  std::size_t total_;
  bool shown_;
  std::size_t width_ = 0;
};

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
  if (!request.batch) {
    const JobOutcome outcome = runJob(request.jobs.front());
    if (outcome.status != written) std::cerr << "morvane-convert: " << outcome.message << "\n";
    return outcome.status;
  }

  Progress progress(request.jobs.size());
  const ExitStatus worst = runBatch(
      request.jobs, usableProcessors(),
      [&](const JobOutcome& outcome) { progress.report(outcome.message); },
      [&](std::size_t finished) { progress.update(finished); });
  progress.end();
  return worst;
}

}  // namespace
}  // namespace morvane::icon

#ifdef _WIN32
// Windows hands narrow arguments over in the ANSI code page; take them wide
// and pass them on as UTF-8, which the file functions expect.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::u8string utf8 = std::filesystem::path(argv[i]).u8string();
    args.emplace_back(utf8.begin(), utf8.end());
  }
  return morvane::icon::run(args);
}
#else
int main(int argc, char** argv) {
  return morvane::icon::run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
