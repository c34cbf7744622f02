/*
 * Counts the processors in the process's affinity mask, falling back to the hardware count when
 * the mask gives none.
 */
#include "core/processors.h"

#include <algorithm>
#include <bitset>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace morvane {

unsigned usableProcessors() {
  unsigned allowed = 0;
#ifdef _WIN32
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    allowed = static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) allowed = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  if (allowed == 0) allowed = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when it cannot tell, so 1 is the floor.
  return std::max(allowed, 1u);
}

}  // namespace morvane
