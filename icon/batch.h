#pragma once
// Many conversions at once, one on each core, for --output-dir.

#include <functional>
#include <string>
#include <vector>

#include "icon/conversion_job.h"

namespace morvane::icon {

// Every job run to its end on a pool of `workers` threads (at least one,
// at most one a job), whatever the others do. Each failure is reported to
// `report` as it happens, from one thread at a time, and so is `progress`
// (how many have finished) after each job. The worst status of all.
ExitStatus runBatch(const std::vector<ConversionJob>& jobs, unsigned workers,
                    const std::function<void(const JobOutcome&)>& report,
                    const std::function<void(std::size_t finished)>& progress);

// Where --output-dir=folder puts the icon of `picture`: its name with
// .ico for its extension.
std::string outputFor(const std::string& folder, const std::string& picture);

}  // namespace morvane::icon
