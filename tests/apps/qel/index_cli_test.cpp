// qel index build|update|status and grep --index as a user runs them: the output of an
// indexed grep is byte for byte the scan's, with criteria and JSON, before and after
// the tree changes; bad indexes and gone trees give one line and exit 2 with nothing
// on standard output; compile --to prints the candidate query.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/qel_runner.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using TResult = TQelResult;

class QelIndexTest : public ::testing::Test {
protected:
  // Runs qel in Dir with Args; the default index location is inside Dir too.
  TResult Qel(const std::vector<std::string>& Args) {
    TQelRun How;
    How.Dir = Dir;
    How.Env = {"XDG_DATA_HOME=" + Dir + "/.data"};
    return RunQel(QEL_BINARY, Args, How);
  }
  void Write(const std::string& Rel, const std::string& Content) { Scratch.File(Rel, Content); }
  // An error as the user sees it: exit 2, one line naming it, nothing else.
  void ExpectRefused(const TResult& R, const std::string& Part) {
    EXPECT_EQ(R.Code, 2) << R.Err;
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    EXPECT_NE(R.Err.find(Part), std::string::npos) << R.Err;
  }
  void Tree() {
    Write("tree/a/fox.txt", "The quick brown fox jumps over the lazy dog.");
    Write("tree/a/hound.md", "A hound and a fox, side by side.");
    Write("tree/b/cat.txt", "A cat sat on the mat; no canines here.");
    Write("tree/b/c/deep.txt", "deep down a FOX sleeps near the hound");
    Write("tree/bin.dat", std::string("fox\0binary", 10));
    Write("tree/empty.txt", "");
  }
  TScratchDir Scratch{"qelhx-indexcli"};
  const std::string Dir = Scratch.Path(), Db = Dir + "/idx.sqlite";
};

const std::vector<std::vector<std::string>> kGreps = {
    {"fox"},
    {"fox AND hound"},
    {"fox NEAR hound", "--near", "30"},
    {"fox AND NOT hound"},
    {"--whole-words", "fox"},
    {"--match-case", "FOX"},
    {"-m", "*.txt", "fox OR cat"},
    {"--min-size", "40", "fox"},
    {"--json", "f?x"},
    {"--no-recurse", "fox"},
    {"ox"},
};

TEST_F(QelIndexTest, IndexedGrepPrintsWhatTheScanPrints) {
  Tree();
  const TResult Built = Qel({"index", "build", "tree", "--db", Db});
  ASSERT_EQ(Built.Code, 0) << Built.Err;
  EXPECT_NE(Built.Out.find("indexed 6 files"), std::string::npos) << Built.Out;
  auto Check = [&](const std::string& Stage) {
    for (const std::vector<std::string>& Args : kGreps) {
      for (const std::string& Where : {std::string("tree"), std::string("tree/b"), std::string("./tree/")}) {
        std::vector<std::string> Scan = {"grep"};
        Scan.insert(Scan.end(), Args.begin(), Args.end());
        Scan.push_back(Where);
        std::vector<std::string> Indexed = Scan;
        Indexed.insert(Indexed.begin() + 1, {"--index", Db});
        const TResult Want = Qel(Scan), Got = Qel(Indexed);
        EXPECT_EQ(Got.Out, Want.Out) << Stage << " " << Args[0] << " in " << Where;
        EXPECT_EQ(Got.Code, Want.Code) << Stage << " " << Args[0] << " " << Got.Err;
      }
    }
  };
  Check("fresh");
  // Changed, added and removed without an update.
  Write("tree/b/cat.txt", "A cat and a fox sat on the mat.");
  Write("tree/new/late.txt", "a late fox and a late hound");
  fs::remove(Dir + "/tree/a/fox.txt");
  Check("stale");
  const TResult Status = Qel({"index", "status", "--db", Db, "--json"});
  ASSERT_EQ(Status.Code, 0) << Status.Err;
  EXPECT_NE(Status.Out.find("\"changed\":1,\"added\":1,\"deleted\":1"), std::string::npos) << Status.Out;
  const TResult Updated = Qel({"index", "update", "--db", Db});
  ASSERT_EQ(Updated.Code, 0) << Updated.Err;
  EXPECT_EQ(Updated.Out, "1 changed, 1 added, 1 deleted, 4 unchanged in " + Db + "\n");
  Check("updated");
  // Without a folder: every indexed folder, named as the index holds it.
  const std::string Root = fs::canonical(Dir + "/tree").string();
  EXPECT_EQ(Qel({"grep", "--index", Db, "fox"}).Out, Qel({"grep", "fox", Root}).Out);
  // Without the walk the same files are found once the index is current.
  const TResult Trusted = Qel({"grep", "--index", Db, "--no-refresh", "fox", "tree"});
  std::vector<std::string> A, B;
  for (std::size_t I = 0, J; (J = Trusted.Out.find('\n', I)) != std::string::npos; I = J + 1)
    A.push_back(Trusted.Out.substr(I, J - I));
  const TResult Scan = Qel({"grep", "fox", "tree"});
  for (std::size_t I = 0, J; (J = Scan.Out.find('\n', I)) != std::string::npos; I = J + 1)
    B.push_back(Scan.Out.substr(I, J - I));
  std::sort(A.begin(), A.end());
  std::sort(B.begin(), B.end());
  EXPECT_EQ(A, B);
}

// The walk's own controls (depth, excludes, hidden entries, masks, binary files) hold
// for the indexed search as for the scan, with the walk and without it, binary files
// indexed too so that the index could rule them out (one with its word after a zero
// byte). The index is current, so even the order is the scan's.
TEST_F(QelIndexTest, WalkControlsApplyAsInTheScan) {
  Tree();
  Write("tree/.hidden/fox.txt", "a hidden fox");
  Write("tree/a/b/c/d/fox.txt", "a deep fox");
  Write("tree/b/late.bin", std::string("\0a cat after a zero", 20));
  ASSERT_EQ(Qel({"index", "build", "tree", "--db", Db, "--binary"}).Code, 0);
  const std::vector<std::vector<std::string>> Controls = {
      {},
      {"--max-depth", "2"},
      {"--exclude", "cat.txt"},
      {"--exclude", "b"},
      {"--exclude", "B", "--ignore-case-masks"},
      {"-m", "*.TXT", "--ignore-case-masks"},
      {"--no-hidden"},
      {"--skip-binary"},
      {"--skip-binary", "--json"},
      {"--max-depth", "3", "--no-hidden", "--skip-binary"}};
  for (const std::vector<std::string>& Control : Controls) {
    std::vector<std::string> Scan = {"grep"};
    Scan.insert(Scan.end(), Control.begin(), Control.end());
    Scan.insert(Scan.end(), {"fox OR cat", "tree"});
    const TResult Want = Qel(Scan);
    EXPECT_FALSE(Want.Out.empty());
    for (const bool Refresh : {true, false}) {
      std::vector<std::string> Indexed = Scan;
      Indexed.insert(Indexed.begin() + 1, {"--index", Db});
      if (!Refresh) Indexed.insert(Indexed.begin() + 1, "--no-refresh");
      const TResult Got = Qel(Indexed);
      const std::string Case = (Control.empty() ? std::string("none") : Control[0]) + (Refresh ? "" : " --no-refresh");
      EXPECT_EQ(Got.Out, Want.Out) << Case;
      EXPECT_EQ(Got.Err, Want.Err) << Case;
      EXPECT_EQ(Got.Code, Want.Code) << Case;
    }
  }
}

// What the search is given (folders or files, named as the user wrote them, or
// reached through a link to an indexed folder) is searched and named as the scan
// does, with the walk and without it.
TEST_F(QelIndexTest, NamedFilesAndLinkedFoldersAsInTheScan) {
  Tree();
  ASSERT_EQ(Qel({"index", "build", "tree", "--db", Db}).Code, 0);
  fs::create_directory_symlink("tree", Dir + "/linked");
  fs::create_directory_symlink("b", Dir + "/tree/to_b");  // a link within the tree
  const std::vector<std::vector<std::string>> Given = {
      {"tree/a/fox.txt"}, {"tree/a/fox.txt", "tree/b"}, {"./tree/"}, {"linked"}, {"linked/b/c"}, {"tree/to_b"},
      {"linked/a/hound.md"}, {"-m", "*.md", "tree/a/fox.txt", "tree"}};
  for (const std::vector<std::string>& Paths : Given) {
    std::vector<std::string> Scan = {"grep", "fox"};
    Scan.insert(Scan.end(), Paths.begin(), Paths.end());
    const TResult Want = Qel(Scan);
    EXPECT_FALSE(Want.Out.empty()) << Paths[0];
    for (const bool Refresh : {true, false}) {
      std::vector<std::string> Indexed = Scan;
      Indexed.insert(Indexed.begin() + 1, {"--index", Db});
      if (!Refresh) Indexed.insert(Indexed.begin() + 1, "--no-refresh");
      const TResult Got = Qel(Indexed);
      EXPECT_EQ(Got.Out, Want.Out) << Paths[0] << (Refresh ? "" : " --no-refresh");
      EXPECT_EQ(Got.Code, Want.Code) << Paths[0] << (Refresh ? "" : " --no-refresh");
    }
  }
}

TEST_F(QelIndexTest, DefaultLocationAndCompileTo) {
  Tree();
  ASSERT_EQ(Qel({"index", "build", "tree"}).Code, 0);
  EXPECT_TRUE(fs::exists(Dir + "/.data/qel/index.sqlite"));
  EXPECT_EQ(Qel({"index", "status", "--quick"}).Code, 0);
  const TResult Fts = Qel({"compile", "--to", "fts5", "(fox OR hound) AND NOT cat AND ab"});
  EXPECT_EQ(Fts.Out, "(\"FOX\" OR \"HOUND\")\n");
  const TResult Pg = Qel({"compile", "--to", "postgres", "fox AND hound"});
  EXPECT_EQ(Pg.Out, "{\"where\":\"(search LIKE $1 AND search LIKE $2)\",\"params\":[\"%FOX%\",\"%HOUND%\"]}\n");
  ExpectRefused(Qel({"compile", "--to", "bing", "fox"}), "unknown engine");
}

TEST_F(QelIndexTest, BadIndexesAndGoneTreesAreRefused) {
  Tree();
  ASSERT_EQ(Qel({"index", "build", "tree", "--db", Db}).Code, 0);
  Write("notes.txt", "not an index, just notes that must survive");
  ExpectRefused(Qel({"grep", "--index", "notes.txt", "fox", "tree"}), "not a qel index");
  ExpectRefused(Qel({"index", "build", "tree", "--db", "notes.txt"}), "not replaced");
  EXPECT_EQ(QelSlurp(Dir + "/notes.txt"), "not an index, just notes that must survive");
  ExpectRefused(Qel({"grep", "--index", "missing.sqlite", "fox"}), "no index");
  ExpectRefused(Qel({"grep", "--no-refresh", "fox", "tree"}), "needs --index");
  ExpectRefused(Qel({"index", "status", "--db", "missing.sqlite"}), "no index");
  Write("elsewhere/x.txt", "fox");
  ExpectRefused(Qel({"grep", "--index", Db, "fox", "elsewhere"}), "not inside the indexed folders");
  ExpectRefused(Qel({"grep", "--index", Db, "--no-refresh", "--modified-after", "2020-01-01", "fox", "tree"}),
                "need the walk");
  fs::rename(Dir + "/tree", Dir + "/moved");
  ExpectRefused(Qel({"grep", "--index", Db, "fox"}), "no longer exists");
  ExpectRefused(Qel({"grep", "--index", Db, "--no-refresh", "fox"}), "no longer exists");
  ExpectRefused(Qel({"index", "update", "--db", Db}), "no longer exists");
  const TResult Status = Qel({"index", "status", "--db", Db});
  EXPECT_EQ(Status.Code, 0);
  EXPECT_NE(Status.Out.find("missing: "), std::string::npos) << Status.Out;
}

}  // namespace
