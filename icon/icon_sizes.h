#pragma once
// The sizes Windows draws icons at, and a list of them as a user gives it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace morvane::icon {

// From the smallest, in the notification area, to the 256 of the
// Explorer's large views.
inline constexpr std::array<int, 10> windowsIconSizes = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

// "16,32,256": sizes of windowsIconSizes separated by commas, each once, in
// the order given; or what is wrong with the list.
Result<std::vector<int>, std::string> parseIconSizes(std::string_view list);

// windowsIconSizes as a list a user reads: "16, 20, ... or 256".
std::string iconSizesText();

}  // namespace morvane::icon
