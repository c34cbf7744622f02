// The processors a batch spreads over are those the process may use.

#include <gtest/gtest.h>

#include "core/processors.h"

#ifndef _WIN32
#include <sched.h>

// The mask is narrowed to one processor, so a count of the whole machine's would not pass.
TEST(Processors, AreThoseTheAffinityAllows) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(morvane::usableProcessors(), static_cast<unsigned>(CPU_COUNT(&original)));

  // Processor 0 may lie outside the mask: with 2 and 3 allowed, first stops at 2.
  int first = 0;
  while (!CPU_ISSET(first, &original)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned pinned = morvane::usableProcessors();
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(pinned, 1u);
}
#endif
