#pragma once
// How many processors this process may run on: those its affinity allows
// (taskset, a container's cpuset, a job object), not every one the machine
// has, so that work split across them does not crowd onto a few.

namespace morvane {

// At least 1.
unsigned usableProcessors();

}  // namespace morvane
