// A scratch folder for one test, removed with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
  TempDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "qelhx-rtl-XXXXXX").string();
    if (mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Path_ = Pattern;
  }
  ~TempDir() {
    std::error_code Ignored;
    // Undo read-only folders first, or the removal stops at them.
    for (auto& E : std::filesystem::recursive_directory_iterator(Path_, Ignored))
      if (E.is_directory(Ignored) && !E.is_symlink(Ignored))
        std::filesystem::permissions(E.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(Path_, Ignored);
  }
  const std::string& Path() const { return Path_; }
  std::string operator/(const std::string& Name) const { return Path_ + "/" + Name; }
  std::string Write(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(*this / Name, std::ios::binary) << Bytes;
    return *this / Name;
  }

private:
  std::string Path_;
};
