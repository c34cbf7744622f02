#pragma once
// Makes an existing file impossible to replace while the object lives, so a
// test can see that a failed write leaves it as it was. Root ignores
// permissions, so there the file gets the immutable attribute; elsewhere its
// folder becomes read-only (on Windows the file itself).

#include <cstdlib>
#include <filesystem>
#include <string>

namespace morvane::testing {

class UnreplaceableFile {
 public:
  explicit UnreplaceableFile(std::filesystem::path file) : file_(std::move(file)) {
#ifdef _WIN32
    std::filesystem::permissions(file_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
#else
    immutable_ = std::system(("chattr +i '" + file_.string() + "' 2>/dev/null").c_str()) == 0;
    if (!immutable_)
      std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
#endif
  }

  ~UnreplaceableFile() {
#ifdef _WIN32
    std::filesystem::permissions(file_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
#else
    if (immutable_) {
      [[maybe_unused]] const int undone = std::system(("chattr -i '" + file_.string() + "'").c_str());
    } else {
      std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
    }
#endif
  }

  UnreplaceableFile(const UnreplaceableFile&) = delete;
  UnreplaceableFile& operator=(const UnreplaceableFile&) = delete;

 private:
  std::filesystem::path file_;
  bool immutable_ = false;
};

}  // namespace morvane::testing
