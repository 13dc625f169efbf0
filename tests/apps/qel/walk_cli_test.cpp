// qel find and qel grep over awkward trees: missing and unreadable directories, links
// to directories with and without -L, named pipes, and masks with letters beyond
// ASCII; and the exit code when something could not be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/qel_runner.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using TResult = TQelResult;

class QelWalkTest : public ::testing::Test {
protected:
  // Runs qel with Args, standard input empty; as user 65534 when Unprivileged and this
  // process is the superuser (for whom permissions stop no read). Code 77: the
  // privileges could not be dropped.
  TResult Qel(const std::vector<std::string>& Args, bool Unprivileged = false) {
    TQelRun How;
    How.Unprivileged = Unprivileged;
    return RunQel(QEL_BINARY, Args, How);
  }
  std::string P(const std::string& Rel) const { return Scratch.Path(Rel); }
  // Files 0644 in folders 0755, so that an unprivileged run reaches them.
  void Write(const std::string& Rel, const std::string& Content) {
    Scratch.File(Rel, Content);
    chmod(P(Rel).c_str(), 0644);
    for (fs::path Up = fs::path(P(Rel)).parent_path(); Up.string().size() > Dir.size(); Up = Up.parent_path())
      chmod(Up.c_str(), 0755);
  }
  void Lock(const std::string& Rel) { Scratch.Lock(Rel); }

  TScratchDir Scratch{"qelhx-walkcli"};
  const std::string Dir = Scratch.Path();
};

using Lines = std::vector<std::string>;

// One missing directory among several is reported, the others are searched, and the
// exit code is 2 although something was found.
TEST_F(QelWalkTest, MissingDirectoryAmongSeveral) {
  Write("a/one.txt", "fox");
  Write("b/two.txt", "fox");
  for (const char* Command : {"grep", "find"}) {
    SCOPED_TRACE(Command);
    std::vector<std::string> Args = {Command, P("a"), P("missing"), P("b")};
    if (std::string(Command) == "grep") Args.insert(Args.begin() + 1, "fox");
    else Args.push_back("--mask=*.txt");
    const TResult R = Qel(Args);
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.SortedLines(), (Lines{P("a/one.txt"), P("b/two.txt")}));
    EXPECT_EQ(R.ErrLines(), 1) << R.Err;
    EXPECT_NE(R.Err.find("missing"), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find("No such file or directory"), std::string::npos) << R.Err;
  }
  const TResult Alone = Qel({"find", P("missing")});
  EXPECT_EQ(Alone.Code, 2);
  EXPECT_EQ(Alone.Out, "");
  EXPECT_EQ(Alone.ErrLines(), 1) << Alone.Err;
  // An empty name is refused, not taken for the root folder.
  const TResult Empty = Qel({"find", "", "-m", "no-such-name"});
  EXPECT_EQ(Empty.Code, 2);
  EXPECT_EQ(Empty.ErrLines(), 1) << Empty.Err;
  EXPECT_NE(Empty.Err.find("empty"), std::string::npos) << Empty.Err;
  EXPECT_EQ(Empty.Out, "");
}

// Any file that could not be read makes the exit code 2, also when there are hits.
TEST_F(QelWalkTest, UnreadableFileMeansExitTwoWhateverWasFound) {
  Write("u/good.txt", "fox");
  fs::create_symlink(P("u/nowhere"), P("u/bad.txt"));
  const TResult R = Qel({"grep", "fox", P("u")});
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.SortedLines(), Lines{P("u/good.txt")});
  EXPECT_NE(R.Err.find("bad.txt"), std::string::npos) << R.Err;
  fs::remove(P("u/bad.txt"));
  EXPECT_EQ(Qel({"grep", "fox", P("u")}).Code, 0);
}

// Without -L a link to a directory is listed but not entered, so the real directory's
// files appear once, under their own path; with -L (or --follow) under both.
TEST_F(QelWalkTest, LinksToDirectoriesAreEnteredOnlyWithFollow) {
  Write("sl/real/f.txt", "fox");
  Write("sl/file.txt", "fox");
  fs::create_directory_symlink("real", P("sl/alias"));
  fs::create_symlink("file.txt", P("sl/link.txt"));
  const Lines Plain = {P("sl/file.txt"), P("sl/link.txt"), P("sl/real/f.txt")};
  const Lines Followed = {P("sl/alias/f.txt"), P("sl/file.txt"), P("sl/link.txt"), P("sl/real/f.txt")};
  struct Row { std::vector<std::string> Args; Lines Want; };
  const Row Rows[] = {
      {{"find", P("sl"), "-m", "*.txt"}, Plain},
      {{"grep", "fox", P("sl")}, Plain},
      {{"find", "-L", P("sl"), "-m", "*.txt"}, Followed},
      {{"grep", "--follow", "fox", P("sl")}, Followed},
      {{"find", P("sl"), "-m", "alias"}, {P("sl/alias")}},   // still listed by name
      {{"find", P("sl/alias"), "-m", "*.txt"}, {P("sl/alias/f.txt")}},  // named: entered
  };
  for (const Row& R : Rows) {
    std::string Trace;
    for (const std::string& A : R.Args) Trace += A + " ";
    SCOPED_TRACE(Trace);
    const TResult Run = Qel(R.Args);
    EXPECT_EQ(Run.Code, 0) << Run.Err;
    EXPECT_EQ(Run.SortedLines(), R.Want);
  }
}

// A directory the user may not read is reported, also when it is the one named.
TEST_F(QelWalkTest, UnreadableDirectoriesAreReported) {
  Write("u/good.txt", "fox");
  Write("u/locked/inner.txt", "fox");
  Lock("u/locked");
  TResult R = Qel({"grep", "fox", P("u")}, true);
  if (R.Code == 77) GTEST_SKIP() << "cannot become user 65534";
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.SortedLines(), Lines{P("u/good.txt")});
  EXPECT_EQ(R.ErrLines(), 1) << R.Err;
  EXPECT_NE(R.Err.find("locked"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("Permission denied"), std::string::npos) << R.Err;
  R = Qel({"find", P("u/locked")}, true);
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.Out, "");
  EXPECT_EQ(R.ErrLines(), 1) << R.Err;
}

// A named pipe has no contents to test: no hit of NOT, no wait for a writer; find
// without an expression lists it.
TEST_F(QelWalkTest, NamedPipesAreNoContentHits) {
  Write("p/plain.txt", "a cat");
  ASSERT_EQ(mkfifo(P("p/pipe.txt").c_str(), 0644), 0);
  TResult R = Qel({"grep", "NOT fox", P("p")});
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.SortedLines(), Lines{P("p/plain.txt")});
  R = Qel({"find", P("p"), "-m", "*.txt"});
  EXPECT_EQ(R.SortedLines(), (Lines{P("p/pipe.txt"), P("p/plain.txt")}));
}

// In UTF-8 a "?" of a mask is one letter, whatever its length in bytes.
TEST_F(QelWalkTest, QuestionMarkMatchesOneUtf8Letter) {
  Write("m/\xC3\xBC.txt", "x");
  Write("m/ab.txt", "x");
  TResult R = Qel({"find", P("m"), "--code-page", "utf8", "-m", "?.txt"});
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.SortedLines(), Lines{P("m/\xC3\xBC.txt")});
  R = Qel({"find", P("m"), "--code-page", "1252", "-m", "??.txt"});
  EXPECT_EQ(R.SortedLines(), (Lines{P("m/ab.txt"), P("m/\xC3\xBC.txt")}));
}

}  // namespace
