/*
 * A job's icon file is built whole in memory and only then written, so a picture that fails to
 * decode never touches the output. runJob picks the path by what job.icon holds: windowIcon draws
 * on canvases through the conversion functions, while sizedIcon makes its images from the
 * settings. Both give back either the file's bytes or a JobOutcome, which runJob returns
 * unchanged. The state and canvases are local to one call, so jobs running side by side do not
 * share them.
 */
#include "icon/conversion_job.h"

#include <future>

#include "icon/alpha_icon_writer.h"
#include "icon/conversion.h"
#include "icon/failure_text.h"
#include "icon/program_state.h"
#include "core/files.h"
#include "core/standard_streams.h"

namespace morvane::icon {
namespace {

std::string displayName(const std::string& name) {
  return name == standardStream ? "standard input" : name;
}

StretchedResult decodeNamed(const std::string& name, const StretchPlan& plan,
                            const StretchOptions& options) {
  return name == standardStream ? decodeStretchedInput(plan, options)
                                : decodeStretchedFile(name, plan, options);
}

// The window's format: the canvases start as a freshly started window's
// do and the window's conversion runs on them. Without a second picture,
// the two-size format draws both images from the first, decoded together
// for both sizes (stretched_decode.h).
Result<Bytes, JobOutcome> windowIcon(const ConversionJob& job, WindowFormat format) {
  // size16 asks for {16} and size32 for {32}; `both` asks for {16, 32} from a single picture, but
  // only {16} when a second one supplies the larger image.
  std::vector<PictureSize> firstSizes;
  if (format != WindowFormat::size32) firstSizes.push_back({16, 16});
  if (format == WindowFormat::size32 || (format == WindowFormat::both && !job.second))
    firstSizes.push_back({32, 32});
  // The second picture on a core of its own while the first is decoded.
  // The first's error is the one told, as when they were decoded one after
  // the other.
  std::future<StretchedResult> secondDecode;
  if (job.second)
    secondDecode = std::async(std::launch::async,
                              [&job] { return decodeNamed(*job.second, wholeAt({{32, 32}}), {}); });
  const StretchedResult first = decodeNamed(job.picture, wholeAt(firstSizes), {});
  // Leaving here with the second decode still running is sound: the destructor of a future from
  // std::async waits for its task, so `job` is not used after this function returns.
  if (!first) return JobOutcome{badPicture, displayName(job.picture) + ": " + describe(first.error())};
  std::optional<StretchedResult> second;
  if (job.second) {
    second = secondDecode.get();
    if (!*second)
      return JobOutcome{badPicture, displayName(*job.second) + ": " + describe((*second).error())};
  }

  ProgramState state;
  Surface canvas16 = freshIconCanvas(16);
  Surface canvas32 = freshIconCanvas(32);
  // Each format puts at least one size in firstSizes, which is what front() relies on.
  const AreaReducer& firstDrawing = first->drawings.front();
  switch (format) {
    case WindowFormat::size16: convert16(state, &firstDrawing, canvas16); break;
    case WindowFormat::size32: convert32(state, &firstDrawing, canvas32); break;
    case WindowFormat::both:
      // With one picture, the order of firstSizes makes front() the 16 x 16 drawing and back() the
      // 32 x 32 one.
      convertBoth(state, &firstDrawing, second ? &(*second)->drawings.front() : &first->drawings.back(),
                  canvas16, canvas32);
      break;
  }
  return state.outputIcon;
}

Result<Bytes, JobOutcome> sizedIcon(const ConversionJob& job, const IconSettings& settings) {
  const StretchPlan plan = planFor(settings);
  const StretchedResult decoded = decodeNamed(job.picture, plan, [&] {
    StretchOptions options = decodeOptionsFor(settings);
    options.gatherAlongside = job.gatherAlongside;
    return options;
  }());
  if (!decoded)
    return JobOutcome{badPicture, displayName(job.picture) + ": " + describe(decoded.error())};
  Bytes file = alphaIconFile(iconImages(*decoded, settings), settings.depth, settings.pngFrom);
  // An empty file means the images could not be made into an icon. The picture did decode, so the
  // failure is told under the output's name and counts as notWritten.
  if (file.empty()) return JobOutcome{notWritten, job.output + ": the icon could not be made"};
  return file;
}

}  // namespace

JobOutcome runJob(const ConversionJob& job) {
  const Result<Bytes, JobOutcome> icon =
      std::holds_alternative<WindowFormat>(job.icon)
          ? windowIcon(job, std::get<WindowFormat>(job.icon))
          : sizedIcon(job, std::get<IconSettings>(job.icon));
  if (!icon) return icon.error();
  if (job.output == standardStream) {
    if (const Status<FileError> sent = writeStandardOutput(*icon); !sent)
      return {notWritten, "standard output: " + describe(sent.error(), "written")};
    // A default JobOutcome is success: status `written` and no message.
    return {};
  }
  if (const Status<FileError> saved = writeFile(job.output, *icon); !saved)
    return {notWritten, job.output + ": " + describe(saved.error(), "written") +
                            " (any file of that name is left as it was)"};
  return {};
}

}  // namespace morvane::icon
