// FindFirstDirectory: the folders of a listing, as FindFirst reports them, and nothing
// else; and FindFirst's entries with their names looked up in the open folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include "rtl/SysUtils.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Names and attributes that an enumeration from First returns, sorted by name.
template <class First>
std::vector<std::string> List(First&& Open, const std::string& Path, Integer Attr) {
  std::vector<std::string> Names;
  TSearchRec F;
  for (Integer Found = Open(Path, Attr, F); Found == 0; Found = FindNext(F))
    Names.push_back(F.Name + ":" + std::to_string(F.Attr) + ":" + std::to_string(F.Size));
  FindClose(F);
  std::sort(Names.begin(), Names.end());
  return Names;
}

TEST(FindFirstDirectory, ListsTheFoldersThatFindFirstListsAndNothingElse) {
  TScratchDir Dir;
  fs::create_directories(Dir / "sub/inner");
  fs::create_directories(Dir / ".hidden");
  Dir.File("file.txt", "12345");
  Dir.File(".dotfile", "x");
  fs::create_directory_symlink(Dir / "sub", Dir / "link-to-sub");
  fs::create_symlink(Dir / "file.txt", Dir / "link-to-file");
  fs::create_symlink(Dir / "nowhere", Dir / "dangling");
  const std::string Path = Dir.Path() + "/*.*";
  for (Integer Attr : {faDirectory, faDirectory | faHidden | faSysFile, 0}) {
    SCOPED_TRACE(Attr);
    std::vector<std::string> Expected;
    for (const std::string& E : List(FindFirst, Path, Attr | faDirectory))
      if (std::stoi(E.substr(E.find(':') + 1)) & faDirectory) Expected.push_back(E);
    EXPECT_EQ(List(FindFirstDirectory, Path, Attr), Expected);
    EXPECT_FALSE(Expected.empty());
  }
  TSearchRec F;
  EXPECT_EQ(FindFirstDirectory(Dir / "sub/inner/*.x", faDirectory, F), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstDirectory(Dir / "missing/*", faDirectory, F), ERROR_PATH_NOT_FOUND);
}

// The walk lists a folder for its masks and at once for its subfolders; a folder
// created or removed between the two listings is seen by the second.
TEST(FindFirstDirectory, SeesFoldersChangedSinceTheLastListing) {
  TScratchDir Dir;
  fs::create_directories(Dir / "old");
  fs::create_directories(Dir / "gone");
  Dir.File("file.txt", "x");
  const std::string Path = Dir.Path() + "/*.*";
  const Integer Attr = faDirectory | faHidden | faSysFile;
  auto Names = [&] {
    std::vector<std::string> N;
    for (const std::string& E : List(FindFirstDirectory, Path, Attr)) N.push_back(E.substr(0, E.find(':')));
    std::sort(N.begin(), N.end());
    return N;
  };
  List(FindFirst, Dir.Path() + "/*", faAnyFile);  // listed to the end
  EXPECT_EQ(Names(), (std::vector<std::string>{".", "..", "gone", "old"}));
  List(FindFirst, Dir.Path() + "/*", faAnyFile);
  fs::create_directories(Dir / "new");
  fs::remove(Dir / "gone");
  EXPECT_EQ(Names(), (std::vector<std::string>{".", "..", "new", "old"}));
}

}  // namespace
