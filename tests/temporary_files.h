#pragma once
// The temporary files a write makes beside its target, found anywhere under
// a folder: a write that has ended, however it ended, leaves none.

#include <filesystem>
#include <string>
#include <vector>

namespace morvane::testing {

inline std::vector<std::string> temporaryFilesUnder(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".morvane-")) found.push_back(entry.path().string());
  return found;
}

}  // namespace morvane::testing
