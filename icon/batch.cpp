/*
 * Runs conversion jobs on several threads and derives output paths. Workers claim job indices from
 * one atomic counter, so no job runs twice, and share the tally under a mutex.
 */
#include "icon/batch.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace morvane::icon {

ExitStatus runBatch(const std::vector<ConversionJob>& jobs, unsigned workers,
                    const std::function<void(const JobOutcome&)>& report,
                    const std::function<void(std::size_t finished)>& progress) {
  std::atomic<std::size_t> next{0};
  std::mutex reporting;
  std::size_t finished = 0;
  ExitStatus worst = written;
  const auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      const JobOutcome outcome = runJob(jobs[i]);
      // Taken after the job has run, so conversions overlap while both callbacks are called one at
      // a time, with the count rising in order.
      const std::lock_guard<std::mutex> lock(reporting);
      worst = std::max(worst, outcome.status);
      if (outcome.status != written) report(outcome);
      progress(++finished);
    }
  };
  // 0 workers become 1, and 8 workers for 3 jobs become 3. The inner max keeps the upper bound at
  // 1 for an empty list.
  const std::size_t count =
      std::clamp<std::size_t>(workers, 1, std::max<std::size_t>(jobs.size(), 1));
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < count; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: fewer do all the work
    }
  }
  work();  // this thread is one of them
  // The workers use this function's locals by reference, so all must end before it returns.
  for (std::thread& thread : pool) thread.join();
  return worst;
}

std::string outputFor(const std::string& folder, const std::string& picture) {
  namespace fs = std::filesystem;
  const fs::path name = fs::path(std::u8string(picture.begin(), picture.end())).filename();
  fs::path icon = fs::path(std::u8string(folder.begin(), folder.end())) / name;
  icon.replace_extension(".ico");
  const std::u8string utf8 = icon.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace morvane::icon
