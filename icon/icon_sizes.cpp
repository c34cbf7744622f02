/*
 * Reads a comma-separated size list strictly, stopping at the first bad item with a message that
 * quotes it. The accepted sizes and the list in that message come from the same table, so they
 * cannot disagree.
 */
#include "icon/icon_sizes.h"

#include <algorithm>
#include <charconv>

namespace morvane::icon {

Result<std::vector<int>, std::string> parseIconSizes(std::string_view list) {
  std::vector<int> sizes;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    int size = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), size);
    // The number must fill the whole item: "16, 32" fails on the space, and "16," on the empty
    // item after the comma.
    if (item.empty() || error != std::errc() || end != item.data() + item.size() ||
        std::find(windowsIconSizes.begin(), windowsIconSizes.end(), size) == windowsIconSizes.end())
      return "unknown size \"" + std::string(item) + "\" (use " + iconSizesText() + ")";
    if (std::find(sizes.begin(), sizes.end(), size) != sizes.end())
      return "size " + std::to_string(size) + " is given twice";
    sizes.push_back(size);
    // Without a comma, substr took the rest of the list, so this item was the last.
    if (comma == std::string_view::npos) return sizes;
    list.remove_prefix(comma + 1);
  }
}

std::string iconSizesText() {
  std::string text;
  for (std::size_t i = 0; i < windowsIconSizes.size(); ++i) {
    if (i > 0) text += i + 1 == windowsIconSizes.size() ? " or " : ", ";
    text += std::to_string(windowsIconSizes[i]);
  }
  return text;
}

}  // namespace morvane::icon
