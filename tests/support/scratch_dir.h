// Test support: a scratch folder for one test, made fresh under the system's temporary
// folder and removed with everything in it afterwards, locked entries included. It is
// open to every user, so that a child process run without privileges can walk it.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

class TScratchDir {
public:
  explicit TScratchDir(const std::string& Prefix = "qelhx") {
    std::string Pattern = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
    if (mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FRoot = Pattern;
    chmod(FRoot.c_str(), 0755);
  }
  ~TScratchDir() {
    namespace fs = std::filesystem;
    std::error_code Ignored;
    for (const std::string& P : FLocked) chmod(P.c_str(), 0755);
    // Folders a test made read-only stop the removal: open them first.
    fs::permissions(FRoot, fs::perms::owner_all, fs::perm_options::add, Ignored);
    for (auto It = fs::recursive_directory_iterator(FRoot, fs::directory_options::skip_permission_denied, Ignored);
         !Ignored && It != fs::recursive_directory_iterator(); It.increment(Ignored))
      if (It->is_directory(Ignored) && !It->is_symlink(Ignored))
        fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
    Ignored.clear();
    fs::remove_all(FRoot, Ignored);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;

  // The path of Rel inside the folder (the folder itself without Rel), and the same
  // with a trailing separator, as a search's Dirs takes it.
  std::string Path(const std::string& Rel = "") const { return Rel.empty() ? FRoot : FRoot + "/" + Rel; }
  std::string Dir(const std::string& Rel = "") const { return Path(Rel) + "/"; }
  // The folder, a separator and Rel, whatever Rel is: Folder / "" is "folder/".
  std::string operator/(const std::string& Rel) const { return FRoot + "/" + Rel; }

  // Writes Bytes to the file Rel, its folders made as needed; returns its path.
  std::string File(const std::string& Rel, const std::string& Bytes) const {
    const std::string Target = Path(Rel);
    std::filesystem::create_directories(std::filesystem::path(Target).parent_path());
    std::ofstream Out(Target, std::ios::binary);
    Out << Bytes;
    if (!Out) throw std::runtime_error("cannot write " + Target);
    return Target;
  }
  void MkDir(const std::string& Rel) const { std::filesystem::create_directories(Path(Rel)); }
  // Takes every permission from Rel (or sets Mode); they are given back before the
  // removal.
  void Lock(const std::string& Rel, mode_t Mode = 0) {
    chmod(Path(Rel).c_str(), Mode);
    FLocked.push_back(Path(Rel));
  }

private:
  std::string FRoot;
  std::vector<std::string> FLocked;
};
