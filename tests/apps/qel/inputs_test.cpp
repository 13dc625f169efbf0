// qel find and qel grep over what they are given and how far they walk: files named
// beside folders, standard input as -, the expression from a file (-f), --max-depth,
// --exclude, --ignore-case-masks, --hidden/--no-hidden and --skip-binary; the same
// output for any --jobs and with --threaded; and the bad values of each.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/qel_runner.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using TResult = TQelResult;

std::string ShellQuote(const std::string& S) {
  std::string Q = "'";
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

class QelInputsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Write("cafe.txt", "un caf\xc3\xa9 noir\n");
    Write("notes/a.txt", "a fox\n");
    Write("notes/.hidden.txt", "fox\n");
    Write("notes/.git/config", "fox\n");
    Write("notes/sub/b.TXT", "fox\n");
    Write("notes/sub/deep/c.txt", "fox and cat\n");
    Write("notes/build/d.txt", "fox\n");
    Write("bin.dat", std::string("fox\0\1\2\n", 7));
    Write("expr.txt", "fox AND NOT cat\n");
    Write("empty.txt", "");
  }
  void Write(const std::string& Rel, const std::string& Content) { Scratch.File(Rel, Content); }
  // Runs qel in the scratch folder with Input on standard input.
  TResult Qel(const std::vector<std::string>& Args, const std::string& Input = "") const {
    TQelRun How;
    How.Dir = Dir;
    How.Input = Input;
    return RunQel(QEL_BINARY, Args, How);
  }

  TScratchDir Scratch{"qelhx-inputs"};
  const std::string Dir = Scratch.Path();
};

struct TRow {
  std::vector<std::string> Args;
  std::string Input;
  int Code;
  std::string Out;
};

void ExpectRows(const std::vector<TRow>& Rows,
                const std::function<TResult(const std::vector<std::string>&, const std::string&)>& Run) {
  for (const TRow& Rw : Rows) {
    std::string Line;
    for (const std::string& Arg : Rw.Args) Line += " [" + Arg + "]";
    SCOPED_TRACE(Line);
    const TResult R = Run(Rw.Args, Rw.Input);
    EXPECT_EQ(R.Code, Rw.Code) << R.Err;
    EXPECT_EQ(R.Out, Rw.Out);
  }
}

// Files named are searched whatever the masks, standard input in its place among the
// paths, and the expression may come from a file.
const std::vector<TRow> InputRows = {
    {{"grep", "caf\xc3\xa9", "cafe.txt"}, "", 0, "cafe.txt\n"},
    {{"grep", "-n", "caf\xc3\xa9", "notes", "cafe.txt"}, "", 0, "cafe.txt:1:un caf\xc3\xa9 noir\n"},
    {{"grep", "-m", "*.md", "fox", "notes/a.txt"}, "", 0, "notes/a.txt\n"},
    {{"find", "notes/a.txt", "-m", "*.md"}, "", 0, "notes/a.txt\n"},
    {{"find", "notes/a.txt", "--min-size", "100"}, "", 1, ""},
    {{"grep", "fox", "-"}, "the fox", 0, "(standard input)\n"},
    {{"grep", "-n", "fox", "notes/a.txt", "-", "cafe.txt"}, "x\nfox\n", 0,
     "notes/a.txt:1:a fox\n(standard input):2:fox\n"},
    {{"grep", "-n", "fox", "-", "notes/a.txt"}, "dog\n", 0, "notes/a.txt:1:a fox\n"},
    {{"grep", "-c", "fox OR dog", "-"}, "fox dog fox", 0, "(standard input):3\n"},
    {{"grep", "--files-without-match", "fox", "-"}, "dog", 0, "(standard input)\n"},
    {{"grep", "-q", "fox", "-", "notes"}, "fox", 0, ""},
    {{"grep", "fox", "-"}, "dog", 1, ""},
    {{"find", "-e", "fox", "-", "--sort", "size", "cafe.txt"}, "fox", 0, "(standard input)\n"},
    {{"grep", "--json", "fox", "-"}, "fox",
     0, "{\"path\":\"(standard input)\",\"dir\":\"\",\"name\":\"(standard input)\",\"size\":3,\"attributes\":\"\","
        "\"created\":null,\"accessed\":null,\"modified\":null}\n"},
    {{"grep", "-f", "expr.txt", "--sort", "path", "notes"}, "", 0,
     "notes/.git/config\nnotes/.hidden.txt\nnotes/a.txt\nnotes/build/d.txt\nnotes/sub/b.TXT\n"},
    {{"grep", "-f", "-", "-n", "notes/a.txt", "notes/sub/deep/c.txt"}, "cat\n", 0,
     "notes/sub/deep/c.txt:1:fox and cat\n"},
    {{"find", "notes/sub", "-f", "expr.txt", "--sort", "path"}, "", 0, "notes/sub/b.TXT\n"},
};

TEST_F(QelInputsTest, FilesStandardInputAndExpressionFiles) {
  ExpectRows(InputRows, [&](const auto& A, const std::string& In) { return Qel(A, In); });
  // A path that names no folder with a trailing delimiter stays an error, the others
  // are searched.
  const TResult R = Qel({"grep", "fox", "cafe.txt/", "notes/a.txt"});
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.Out, "notes/a.txt\n");
  EXPECT_NE(R.Err.find("cafe.txt/"), std::string::npos) << R.Err;
}

// A named pipe given as a path (<(command) gives one) is read to its end, as standard
// input is, and named by its path; one met in a folder is not read (it could wait
// forever).
TEST_F(QelInputsTest, NamedPipesGivenAreRead) {
  TQelRun InDir;
  InDir.Dir = Dir;
  const TResult Piped = RunQel("bash", {"-c", ShellQuote(QEL_BINARY) +
                                  " grep -c fox <(printf 'fox\\nfox\\n') notes/a.txt | sed 's|^/dev/fd/[0-9]*|PIPE|'"},
                               InDir);
  ASSERT_EQ(Piped.Code, 0) << Piped.Err;
  EXPECT_EQ(Piped.Out, "PIPE:2\nnotes/a.txt:1\n");
  ASSERT_EQ(mkfifo((Dir + "/notes/fifo").c_str(), 0644), 0);
  const TResult R = Qel({"grep", "fox", "notes", "-m", "f*"});
  EXPECT_EQ(R.Code, 1) << R.Err;
}

// Longer than one argument may be (128 KiB on Linux), read from a file.
TEST_F(QelInputsTest, LongExpressionFromAFile) {
  std::string Expression;
  for (int I = 0; Expression.size() < 200000; ++I) Expression += "word" + std::to_string(I) + " OR ";
  Write("long.txt", Expression + "cafe\n");
  const TResult R = Qel({"grep", "-f", "long.txt", "-"}, "word19999 here");
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Out, "(standard input)\n");
}

// How deep, what is left out, and binary files.
const std::vector<TRow> WalkRows = {
    {{"grep", "--max-depth", "1", "fox", "notes"}, "", 0, "notes/.hidden.txt\nnotes/a.txt\n"},
    {{"grep", "--max-depth", "2", "fox", "notes"}, "", 0,
     "notes/.git/config\nnotes/.hidden.txt\nnotes/a.txt\nnotes/build/d.txt\nnotes/sub/b.TXT\n"},
    {{"grep", "--max-depth", "0", "fox", "notes", "notes/a.txt", "bin.dat"}, "", 0, "bin.dat\nnotes/a.txt\n"},
    {{"grep", "--max-depth", "0", "fox", "notes"}, "", 1, ""},
    {{"grep", "--max-depth", "9", "--no-recurse", "fox", "notes"}, "", 0, "notes/.hidden.txt\nnotes/a.txt\n"},
    {{"grep", "--exclude", "build", "--exclude", "*.TXT", "--exclude", ".git", "fox", "notes"}, "", 0,
     "notes/.hidden.txt\nnotes/a.txt\nnotes/sub/deep/c.txt\n"},
    {{"grep", "--exclude", "SUB", "--exclude", "*.txt", "fox", "notes"}, "", 0,
     "notes/.git/config\nnotes/sub/b.TXT\n"},
    {{"grep", "--exclude", "SUB", "--exclude", "*.txt", "--ignore-case-masks", "fox", "notes"}, "", 0,
     "notes/.git/config\n"},
    {{"grep", "-m", "*.txt", "--ignore-case-masks", "fox", "notes/sub"}, "", 0,
     "notes/sub/b.TXT\nnotes/sub/deep/c.txt\n"},
    {{"grep", "--exclude", "a.txt", "fox", "notes/a.txt"}, "", 0, "notes/a.txt\n"},
    {{"grep", "--no-hidden", "fox", "notes", "-m", "*.txt"}, "", 0,
     "notes/a.txt\nnotes/build/d.txt\nnotes/sub/deep/c.txt\n"},
    {{"grep", "--no-hidden", "--hidden", "fox", "notes/.git", "notes", "--max-depth", "1"}, "", 0,
     "notes/.git/config\nnotes/.hidden.txt\nnotes/a.txt\n"},
    {{"grep", "--hidden", "--no-hidden", "fox", "notes/.git", "notes/.hidden.txt", "notes", "--max-depth", "1"},
     "", 0, "notes/.git/config\nnotes/.hidden.txt\nnotes/a.txt\n"},
    {{"find", "notes", "--no-hidden", "--max-depth", "1"}, "", 0, "notes/a.txt\nnotes/build\nnotes/sub\n"},
    {{"grep", "--skip-binary", "fox", "bin.dat", "cafe.txt"}, "", 1, ""},
    {{"grep", "--skip-binary", "--json", "fox", "bin.dat"}, "", 1,
     "{\"path\":\"bin.dat\",\"dir\":\"\",\"name\":\"bin.dat\",\"binary\":true,\"skipped\":true}\n"},
    {{"grep", "--skip-binary", "--json", "fox", "-"}, std::string("fox\0", 4), 1,
     "{\"path\":\"(standard input)\",\"dir\":\"\",\"name\":\"(standard input)\",\"binary\":true,\"skipped\":true}\n"},
    {{"grep", "--skip-binary", "--files-without-match", "cat", "bin.dat", "notes/a.txt"}, "", 0, "notes/a.txt\n"},
    {{"grep", "-n", "fox", "bin.dat", "notes/a.txt"}, "", 0, "Binary file bin.dat matches\nnotes/a.txt:1:a fox\n"},
    {{"grep", "-o", "fox", "-"}, std::string("fox\0", 4), 0, "Binary file (standard input) matches\n"},
    {{"grep", "-n", "NOT cat", "bin.dat"}, "", 0, ""},
    {{"grep", "-c", "fox", "bin.dat"}, "", 0, "bin.dat:1\n"},
};

// The hits, sorted when the command does not sort them: the walk's order is the
// file system's.
std::string SortedLines(const std::string& Out, const std::vector<std::string>& Args) {
  if (std::find(Args.begin(), Args.end(), "--sort") != Args.end() ||
      std::find(Args.begin(), Args.end(), "-n") != Args.end())
    return Out;
  std::vector<std::string> Lines;
  std::size_t From = 0;
  for (std::size_t Nl; (Nl = Out.find('\n', From)) != std::string::npos; From = Nl + 1)
    Lines.push_back(Out.substr(From, Nl - From + 1));
  std::sort(Lines.begin(), Lines.end());
  std::string Sorted;
  for (const std::string& L : Lines) Sorted += L;
  return Sorted + Out.substr(From);
}

TEST_F(QelInputsTest, WalkControls) {
  ExpectRows(WalkRows, [&](const auto& A, const std::string& In) {
    TResult R = Qel(A, In);
    R.Out = SortedLines(R.Out, A);
    return R;
  });
  // A binary file's JSON hit says so; a text file's hit stays as it was.
  const TResult R = Qel({"grep", "--json", "fox", "bin.dat", "notes/a.txt"});
  EXPECT_NE(R.Out.find("\"name\":\"bin.dat\",\"size\":7,\"attributes\":\"a\""), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find(",\"binary\":true}\n"), std::string::npos) << R.Out;
  EXPECT_EQ(R.Out.find("binary"), R.Out.rfind("binary")) << "only bin.dat's hit: " << R.Out;
}

// The same output in the same order for every number of jobs and with the worker
// thread, for each input and walk control.
TEST_F(QelInputsTest, SameOutputForAnyJobsAndThreaded) {
  for (const std::vector<TRow>* Rows : {&InputRows, &WalkRows}) {
    for (const TRow& Rw : *Rows) {
      std::string Line;
      for (const std::string& Arg : Rw.Args) Line += " [" + Arg + "]";
      SCOPED_TRACE(Line);
      auto Serial = Rw.Args;
      Serial.insert(Serial.end(), {"-j", "1"});
      const TResult One = Qel(Serial, Rw.Input);
      for (const std::vector<std::string>& Extra :
           std::vector<std::vector<std::string>>{{"-j", "4"}, {"-j", "4", "--threaded"}, {"--threaded"}}) {
        auto Args = Rw.Args;
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        const TResult Other = Qel(Args, Rw.Input);
        EXPECT_EQ(Other.Code, One.Code);
        EXPECT_EQ(Other.Out, One.Out);
      }
    }
  }
}

// Bad values: one line on standard error, nothing on standard output, exit 2.
TEST_F(QelInputsTest, BadValues) {
  struct TBad {
    std::vector<std::string> Args;
    std::string Input;
    std::string Mentions;
  };
  const TBad Rows[] = {
      {{"grep", "--max-depth", "x", "fox"}, "", "--max-depth: 'x' is not a whole number"},
      {{"grep", "--max-depth", "-1", "fox"}, "", "--max-depth"},
      {{"grep", "--max-depth", "", "fox"}, "", "--max-depth"},
      {{"grep", "--exclude", "", "fox"}, "", "--exclude"},
      {{"grep", "--exclude", "a/b", "fox"}, "", "--exclude: 'a/b' contains '/'"},
      {{"grep", "--exclude", "a;b", "fox"}, "", "--exclude: 'a;b' is not a mask"},
      {{"grep", "-f", "missing.txt", "notes"}, "", "cannot open 'missing.txt'"},
      {{"grep", "-f", "notes", "notes"}, "", "'notes' is a directory"},
      {{"grep", "-f", "empty.txt", "notes"}, "", "empty search expression in 'empty.txt'"},
      {{"grep", "-f", "-", "notes"}, "\n", "empty search expression in standard input"},
      {{"grep", "-f", "", "notes"}, "", "--expr-file"},
      {{"find", "-e", "fox", "-f", "expr.txt"}, "", "-e and -f both give the expression"},
      {{"grep"}, "", "EXPR is required"},
      {{"grep", "--max-depth", "1"}, "", "EXPR is required"},
      {{"grep", "fox", "-", "-"}, "", "given twice"},
      {{"grep", "-f", "-", "-"}, "fox", "standard input cannot hold both"},
      {{"find", "-"}, "", "needs an expression"},
      {{"grep", "fox", "a;b"}, "", "contains ';'"},
  };
  for (const TBad& Rw : Rows) {
    std::string Line;
    for (const std::string& Arg : Rw.Args) Line += " [" + Arg + "]";
    SCOPED_TRACE(Line);
    const TResult R = Qel(Rw.Args, Rw.Input);
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    EXPECT_NE(R.Err.find(Rw.Mentions), std::string::npos) << R.Err;
  }
}

}  // namespace
