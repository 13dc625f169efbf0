// The paths of the walk: links to folders followed or not, cycles, folders listed
// more than once, missing and unreadable folders, trees deeper than a path can be,
// entries that are not regular files, and masks that match by character.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include "runtime/filesearch/stress_support.h"
#include "support/code_page_scope.h"

namespace {

using namespace qelhx_stress;
using Paths = std::vector<std::string>;

Paths Sorted(Paths P) {
  std::sort(P.begin(), P.end());
  return P;
}

// The folders a run entered, relative to the tree, sorted.
Paths DirsOf(const TRecorder& Rec) {
  Paths Dirs;
  for (const std::string& Line : Rec.Log)
    if (Line.rfind("dir ", 0) == 0) Dirs.push_back(Line.substr(4));
  return Sorted(Dirs);
}

class WalkPathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Grep.SetThreadedSearch(false);
    Grep.SetDirs(T.Path());
    Rec.Root = T.Dir();
  }
  void TearDown() override { TRecorder::Detach(Grep); }
  // A fresh recorder for the next run.
  void Run() {
    TRecorder::Detach(Grep);
    Rec = TRecorder();
    Rec.Root = T.Dir();
    Rec.Attach(Grep);
    Grep.Execute();
  }
  TStressTree T;
  TQelSearchFileGrep Grep{nullptr};
  TRecorder Rec;
};

// Following links, a folder reached through a link and directly is walked under both
// paths, whichever the listing gives first, and links out of the tree are walked; only
// a link back to a folder of the path being walked is left out. Without following,
// links to folders are entries like any other and are not entered.
TEST_F(WalkPathsTest, LinksToFoldersFollowedOrNot) {
  TStressTree Outside;
  Outside.File("o.txt", "x");
  T.File("real/f.txt", "x");
  T.Link("real", "alias");
  T.Link(Outside.Path(), "out");
  T.File("x/a.txt", "x");
  T.File("y/b.txt", "x");
  T.Link("../y", "x/toy");     // x and y lead into each other: each is walked once
  T.Link("../x", "y/tox");     // under the other, and no further
  T.Link("..", "real/up");     // back to the root: a cycle
  T.Link(".", "real/self");
  Grep.SetFileMasks("*.txt");
  struct Row { bool Follow; Paths Hits; Paths Dirs; };
  const Row Rows[] = {
      {true,
       {"alias/f.txt", "out/o.txt", "real/f.txt", "x/a.txt", "x/toy/b.txt", "y/b.txt", "y/tox/a.txt"},
       {"", "alias/", "out/", "real/", "x/", "x/toy/", "y/", "y/tox/"}},
      {false, {"real/f.txt", "x/a.txt", "y/b.txt"}, {"", "real/", "x/", "y/"}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Follow ? "following links" : "not following links");
    Grep.SetFollowLinks(R.Follow);
    Run();
    EXPECT_EQ(Sorted(Rec.Found), R.Hits);
    EXPECT_EQ(DirsOf(Rec), R.Dirs);
    EXPECT_TRUE(Rec.ErrorNames.empty());
    EXPECT_EQ(Rec.Finished, 1);
  }
  // Not followed, a link to a folder is still an entry that a name search finds.
  Grep.SetFileMasks("alias");
  Run();
  EXPECT_EQ(Rec.Found, Paths{"alias"});
  // A listed folder is entered even when it is a link.
  Grep.SetDirs(T.Path("alias"));
  Grep.SetFileMasks("*.txt");
  Run();
  EXPECT_EQ(Rec.Found, Paths{"alias/f.txt"});
}

// Every folder named in Dirs is walked as the list says, also when it is named twice
// or lies below another one named.
TEST_F(WalkPathsTest, ListedFoldersAreWalkedAsListed) {
  T.File("R/a.txt", "x");
  T.File("R/sub/b.txt", "x");
  Grep.SetDirs(T.Path("R") + ";" + T.Path("R") + ";" + T.Path("R/sub"));
  Grep.SetFileMasks("*.txt");
  Run();
  EXPECT_EQ(Rec.Dirs, 5);
  const Paths Expected = {"R/a.txt", "R/sub/b.txt", "R/a.txt", "R/sub/b.txt", "R/sub/b.txt"};
  EXPECT_EQ(Rec.Found, Expected);
}

// A missing folder among several is reported and the others are searched; a folder
// that is a file is reported too. Without a handler the search goes on as before; a
// handler that clears Continue leaves the search with the error.
TEST_F(WalkPathsTest, MissingListedFolderIsReportedAndTheOthersSearched) {
  T.File("A/a.txt", "fox");
  T.File("B/b.txt", "fox");
  T.File("file.txt", "fox");
  Grep.SetDirs(T.Path("A") + ";" + T.Path("missing") + ";" + T.Path("file.txt") + ";" + T.Path("B"));
  Grep.SetFileMasks("*.txt");
  Grep.SetSearchString("fox");
  std::vector<std::string> Messages;
  for (Integer Workers : {1, 4}) {
    SCOPED_TRACE("Workers " + std::to_string(Workers));
    Grep.SetWorkers(Workers);
    Run();
    EXPECT_EQ(Rec.Found, (Paths{"A/a.txt", "B/b.txt"}));
    const std::vector<std::string> Order = {"found A/a.txt", "error missing", "error file.txt", "found B/b.txt"};
    std::vector<std::string> Seen;
    for (const std::string& Line : Rec.Log)
      if (Line.rfind("found ", 0) == 0 || Line.rfind("error ", 0) == 0) Seen.push_back(Line);
    EXPECT_EQ(Seen, Order);
    EXPECT_EQ(Rec.Finished, 1);
  }
  Messages.clear();
  Grep.SetWorkers(1);
  Grep.OnFileError = TQelHxOnFileErrorEvent(
      nullptr, [&](TObject*, const AnsiString& File, const AnsiString& Message, bool& Continue) {
        EXPECT_TRUE(Continue) << "a folder error goes on by default";
        Messages.push_back(File + " | " + Message);
      });
  Grep.Execute();
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0], T.Dir("missing") + " | Cannot open folder \"" + T.Dir("missing") +
                             "\". No such file or directory");
  EXPECT_NE(Messages[1].find("Not a directory"), std::string::npos) << Messages[1];

  Grep.OnFileError.Clear();
  TRecorder::Detach(Grep);
  std::vector<std::string> Found;
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) { Found.push_back(R->FileName); });
  Grep.Execute();
  EXPECT_EQ(Found, (std::vector<std::string>{"a.txt", "b.txt"})) << "without a handler, as before";

  Grep.OnFileError = TQelHxOnFileErrorEvent(
      nullptr, [](TObject*, const AnsiString&, const AnsiString&, bool& Continue) { Continue = false; });
  EXPECT_THROW(Grep.Execute(), EInOutError);
  EXPECT_EQ(Grep.SearchThread(), nullptr);
  EXPECT_FALSE(Grep.Cancelled());
}

// Folders the user may not read: one named in Dirs, one below it, and one whose entries
// can be listed but not examined (no search permission). Each is reported, as are the
// entries of the last; everything readable is found. Run as an unprivileged user.
TEST(WalkPathsUnprivilegedTest, UnreadableFoldersAndEntriesAreReported) {
  TStressTree T;
  T.File("ok.txt", "fox");
  T.File("locked/in.txt", "fox");
  T.File("sub/locked2/in2.txt", "fox");
  T.File("sub/after.txt", "fox");
  T.File("noexec/a.txt", "fox");
  T.File("noexec/skip.dat", "fox");
  T.MkDir("noexec/inner");
  T.OpenToAll();
  T.Lock("locked");
  T.Lock("sub/locked2");
  T.Lock("noexec", 0755 & ~0111);
  const auto Body = [&T]() {
    std::string Out;
    for (const std::string& Dirs : {T.Path(), T.Path("locked")}) {
      for (bool Threaded : {false, true}) {
        TQelSearchFileGrep Grep(nullptr);
        Grep.SetDirs(Dirs);
        Grep.SetFileMasks("*.txt");
        Grep.SetSearchString("fox");
        TRecorder Rec;
        Rec.Root = T.Dir();
        Rec.Attach(Grep);
        const bool Ended = RunSearch(Grep, Rec, Threaded);
        TRecorder::Detach(Grep);
        if (!Ended) Out += "(never ended) ";
        for (const std::string& Line : Rec.Log)
          if (Line.rfind("found ", 0) == 0 || Line.rfind("error ", 0) == 0) Out += Line + ", ";
        Out += "finished " + std::to_string(Rec.Finished) + "\n";
      }
    }
    return Out;
  };
  const std::optional<std::string> Out = RunUnprivileged(Body);
  if (!Out) GTEST_SKIP() << "running as the superuser, who reads locked folders, and cannot become user 65534";
  // The listing order of a folder is the file system's: compare the lines as sets.
  std::vector<std::string> Lines;
  std::string Line;
  for (char C : *Out) {
    if (C != '\n') { Line += C; continue; }
    std::vector<std::string> Parts;
    std::size_t From = 0;
    for (std::size_t Comma; (Comma = Line.find(", ", From)) != std::string::npos; From = Comma + 2)
      Parts.push_back(Line.substr(From, Comma - From));
    std::sort(Parts.begin(), Parts.end());
    std::string Joined;
    for (const std::string& P : Parts) Joined += P + "; ";
    Lines.push_back(Joined + Line.substr(From));
    Line.clear();
  }
  const std::string Whole =
      "error a.txt; error inner; error locked; error locked2; found ok.txt; found sub/after.txt; finished 1";
  const std::string Listed = "error locked; finished 1";
  EXPECT_EQ(Lines, (std::vector<std::string>{Whole, Whole, Listed, Listed}));
}

// Removes a tree too deep for a path when it goes (rm works through open folders),
// before the temporary folder's own removal, which cannot.
struct TDeepRemoval {
  std::string Path;
  ~TDeepRemoval() {
    const std::string Command = "rm -rf '" + Path + "'";
    EXPECT_EQ(std::system(Command.c_str()), 0);
  }
};

// Open descriptors of this process.
int OpenDescriptors() {
  int N = 0;
  for ([[maybe_unused]] const auto& Entry : fs::directory_iterator("/proc/self/fd")) ++N;
  return N;
}

// A chain of folders 2,500 deep, far beyond what a path may hold: every folder is
// entered, the files at its middle and bottom are found and searched, with their full
// paths, and the walk holds only a few folders open however deep it is.
TEST(WalkPathsDeepTest, TreeDeeperThanAPathCanBe) {
  constexpr int Depth = 2500;
  constexpr int MiddleLevel = 2100;  // two bytes a level: past PATH_MAX already
  TStressTree T;
  const TDeepRemoval Removal{T.Path("d")};
  int Fd = ::open(T.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(Fd, 0);
  std::string Folder = T.Dir();
  std::string Middle, Bottom;
  for (int Level = 1; Level <= Depth; ++Level) {
    ASSERT_EQ(::mkdirat(Fd, "d", 0755), 0);
    const int Next = ::openat(Fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(Fd);
    ASSERT_GE(Next, 0);
    Fd = Next;
    Folder += "d/";
    if (Level == MiddleLevel || Level == Depth) {
      const char* Name = Level == Depth ? "bottom.txt" : "middle.txt";
      const int File = ::openat(Fd, Name, O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(File, 0);
      ASSERT_EQ(::write(File, "a fox\n", 6), 6);
      ::close(File);
      (Level == Depth ? Bottom : Middle) = Folder + Name;
    }
  }
  ::close(Fd);
  ASSERT_GT(Middle.size(), std::size_t(PATH_MAX)) << "the middle too lies beyond a path's reach";

  struct Row { const char* Name; bool Threaded; Integer Workers; };
  const Row Rows[] = {{"direct", false, 1}, {"threaded", true, 1}, {"four workers", false, 4}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TQelSearchFileGrep Grep(nullptr);
    Grep.SetDirs(T.Path());
    Grep.SetFileMasks("*.txt");
    Grep.SetSearchString("fox");
    Grep.SetWorkers(R.Workers);
    TRecorder Rec;
    Rec.Attach(Grep);
    int MostOpen = 0;
    Rec.DirHook = [&](TObject*, const AnsiString&) {
      if (Rec.Dirs % 250 == 0) MostOpen = std::max(MostOpen, OpenDescriptors());
    };
    ASSERT_TRUE(RunSearch(Grep, Rec, R.Threaded));
    TRecorder::Detach(Grep);
    EXPECT_EQ(Rec.Dirs, Depth + 1);
    // Compared whole, not printed: the paths are thousands of bytes long.
    EXPECT_TRUE(Rec.Found == (Paths{Middle, Bottom})) << Rec.Found.size() << " hits";
    EXPECT_TRUE(Rec.ErrorNames.empty());
    EXPECT_EQ(Rec.Finished, 1);
    EXPECT_LT(MostOpen, 64) << "folders held open while deep in the tree";
  }
}

// Only regular files have contents to test: a named pipe and a device are no content
// hits (even for an expression that a file without text matches), while a search by
// name lists them like any entry.
TEST_F(WalkPathsTest, ContentTestsApplyToRegularFilesOnly) {
  T.File("plain.txt", "a cat");
  T.File("empty.txt", "");
  ASSERT_EQ(mkfifo(T.Path("pipe.txt").c_str(), 0644), 0);
  T.Link("/dev/zero", "zero.txt");
  T.Link(T.Path("nowhere"), "dangling.txt");
  Grep.SetFileMasks("*.txt");
  struct Row { const char* Expression; Paths Hits; };
  const Row Rows[] = {
      {"NOT fox", {"empty.txt", "plain.txt"}},
      {"cat", {"plain.txt"}},
      {"", {"dangling.txt", "empty.txt", "pipe.txt", "plain.txt", "zero.txt"}},
  };
  for (Integer Workers : {1, 3}) {
    Grep.SetWorkers(Workers);
    for (const Row& R : Rows) {
      SCOPED_TRACE(std::string("expression '") + R.Expression + "', workers " + std::to_string(Workers));
      Grep.SetSearchString(R.Expression);
      Run();
      EXPECT_EQ(Sorted(Rec.Found), R.Hits);
      // A link to nothing has contents that cannot be read: that is reported.
      const std::map<std::string, int> Errors =
          *R.Expression ? std::map<std::string, int>{{"dangling.txt", 1}} : std::map<std::string, int>{};
      EXPECT_EQ(Rec.ErrorNames, Errors);
    }
  }
}

// In UTF-8 a "?" of a mask is one character, so names with letters beyond ASCII are
// found as their length in characters says; in Windows-1252 it is one byte.
TEST_F(WalkPathsTest, MasksMatchCharactersOfTheCodePage) {
  T.File("\xC3\xBC.txt", "x");      // u-umlaut in UTF-8
  T.File("\xFC.txt", "x");          // u-umlaut in Windows-1252
  T.File("ab.txt", "x");
  Grep.SetFileMasks("?.txt");
  {
    CodePageScope Scope(cpUtf8);
    Run();
    EXPECT_EQ(Sorted(Rec.Found), (Paths{"\xC3\xBC.txt", "\xFC.txt"}));
  }
  {
    CodePageScope Scope(cpWindows1252);
    Run();
    EXPECT_EQ(Sorted(Rec.Found), (Paths{"\xFC.txt"}));
    Grep.SetFileMasks("??.txt");
    Run();
    EXPECT_EQ(Sorted(Rec.Found), (Paths{"ab.txt", "\xC3\xBC.txt"}));
  }
}

}  // namespace
