// The qel tool end to end: each command's output, JSON fields and exit codes, and the
// one-line errors of bad input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>
#include "platform/rtl/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct TResult {
  int Code = -1;
  std::string Out, Err;
  std::vector<std::string> Lines() const {
    std::vector<std::string> L;
    std::istringstream In(Out);
    for (std::string Line; std::getline(In, Line);) L.push_back(Line);
    return L;
  }
};

std::string ShellQuote(const std::string& S) {
  std::string Q = "'";
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

std::string Slurp(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

class QelCliTest : public ::testing::Test {
protected:
  // Runs qel with Args, Input on standard input; standard error is not a terminal,
  // so no progress line appears unless asked for.
  TResult Qel(const std::vector<std::string>& Args, const std::string& Input = "") {
    Write("stdin", Input);
    std::string Cmd = ShellQuote(QEL_BINARY);
    for (const std::string& A : Args) Cmd += " " + ShellQuote(A);
    Cmd += " <" + ShellQuote(Dir + "/stdin") + " >" + ShellQuote(Dir + "/out") + " 2>" + ShellQuote(Dir + "/err");
    TResult R;
    const int Status = std::system(Cmd.c_str());
    R.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    R.Out = Slurp(Dir + "/out");
    R.Err = Slurp(Dir + "/err");
    return R;
  }
  void Write(const std::string& Rel, const std::string& Content) {
    fs::create_directories(fs::path(Dir + "/" + Rel).parent_path());
    std::ofstream(Dir + "/" + Rel, std::ios::binary) << Content;
  }
  // A bad-input run: exit 2, nothing on standard output, one line naming the problem.
  void ExpectBadInput(const TResult& R, const std::string& Mentions) {
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    EXPECT_NE(R.Err.find(Mentions), std::string::npos) << R.Err;
  }
  TempDir Scratch;
  const std::string Dir = Scratch.Path();
};

TEST_F(QelCliTest, CompilePrintsProgramAndLog) {
  TResult R = Qel({"compile", "(apple OR pear) AND NOT worm"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Out, "{\"ok\":true,\"program\":[0,\"APPLE\",0,\"PEAR\",2,0,\"WORM\",4,1],\"log\":[]}\n");
  R = Qel({"compile", "--match-case", "Apple - worm"});
  EXPECT_EQ(json::parse(R.Out)["program"], json::parse(R"([0,"Apple",0,"worm",4,1])"));
  R = Qel({"compile", "apple AND"});
  EXPECT_EQ(R.Code, 1);
  EXPECT_EQ(R.Out, "{\"ok\":false,\"program\":[],\"log\":[\"syntax error at line 2\"]}\n");
  R = Qel({"compile", ""});
  EXPECT_EQ(R.Code, 0) << "an empty expression compiles to an empty program";
  EXPECT_EQ(json::parse(R.Out)["program"], json::array());
}

TEST_F(QelCliTest, MatchReportsDetailsAndExitCodes) {
  TResult R = Qel({"match", "--text", "Pear APPLE", "apple and pear"});
  EXPECT_EQ(R.Code, 0);
  json J = json::parse(R.Out);
  EXPECT_EQ(J["match"], true);
  EXPECT_EQ(J["details"], json::parse(R"([{"word":"APPLE","positions":[{"position":5,"text":""}]},
                                          {"word":"PEAR","positions":[{"position":0,"text":""}]}])"));
  EXPECT_TRUE(J["parse_ms"].is_number() && J["search_ms"].is_number());

  EXPECT_EQ(Qel({"match", "--match-case", "--text", "Pear APPLE", "apple and pear"}).Code, 1);
  EXPECT_EQ(Qel({"match", "--whole-words", "--text", "apple", "app"}).Code, 1);
  EXPECT_EQ(Qel({"match", "--near", "6", "--text", "apple pie", "apple NEAR pie"}).Code, 1);
  EXPECT_EQ(Qel({"match", "--near", "7", "--text", "apple pie", "apple NEAR pie"}).Code, 0);
}

TEST_F(QelCliTest, MatchReadsFilesStandardInputAndStreams) {
  Write("t.txt", std::string("apple\0pear", 10));
  struct Row { const char* Name; std::vector<std::string> Args; std::string Input; int Code; };
  const Row Rows[] = {
      {"file: the text ends at the zero byte", {"match", "pear", Dir + "/t.txt"}, "", 1},
      {"file as a stream: searched whole", {"match", "--stream", "pear", Dir + "/t.txt"}, "", 0},
      {"standard input, FILE absent", {"match", "fox"}, "a fox", 0},
      {"standard input as -", {"match", "fox", "-"}, "a dog", 1},
      {"standard input as a stream", {"match", "--stream", "fox"}, "a fox", 0},
  };
  for (const Row& Rw : Rows) {
    SCOPED_TRACE(Rw.Name);
    TResult R = Qel(Rw.Args, Rw.Input);
    EXPECT_EQ(R.Code, Rw.Code) << R.Err;
    EXPECT_EQ(json::parse(R.Out)["match"], Rw.Code == 0);
  }
  TResult R = Qel({"match", "--stream", "pear", Dir + "/t.txt"});
  EXPECT_EQ(json::parse(R.Out)["details"][0]["positions"][0]["position"], 6);
}

// Files whose size reads 0 although they hold data: a named pipe (fed here by a
// thread, with more than a pipe's buffer before the word) and a file of /proc.
TEST_F(QelCliTest, MatchStreamReadsPipesAndProcFilesToTheirEnd) {
  const std::string Fifo = Dir + "/fifo";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  std::signal(SIGPIPE, SIG_IGN);  // a write after qel has gone fails instead
  const std::string Data = std::string(300000, 'x') + " apple pear";
  for (const char* Mode : {"--stream", ""}) {
    SCOPED_TRACE(*Mode ? Mode : "loaded");
    // The writer waits for qel to open the pipe, and gives up once qel has ended, so
    // that a qel that never reads fails the test instead of hanging it.
    std::atomic<bool> Ended{false};
    std::thread Writer([&] {
      int Fd = -1;
      while (!Ended && (Fd = ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (Fd < 0) return;
      ::fcntl(Fd, F_SETFL, 0);
      for (std::size_t Done = 0; Done < Data.size();) {
        const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
        if (N <= 0) break;  // qel has closed its end
        Done += std::size_t(N);
      }
      ::close(Fd);
    });
    std::vector<std::string> Args{"match", "pear AND apple", Fifo};
    if (*Mode) Args.insert(Args.begin() + 1, Mode);
    TResult R = Qel(Args);
    Ended = true;
    Writer.join();
    ASSERT_EQ(R.Code, 0) << R.Err;
    json J = json::parse(R.Out);
    EXPECT_EQ(J["details"][0]["positions"][0]["position"], 300007);
    EXPECT_EQ(J["details"][1]["positions"][0]["position"], 300001);
  }
  if (fs::exists("/proc/self/status")) {
    // The status of qel itself: its name on the first line, its state on the next.
    TResult R = Qel({"match", "--stream", "--match-case", "Name NEAR State", "/proc/self/status"});
    ASSERT_EQ(R.Code, 0) << R.Out << R.Err;
    EXPECT_EQ(json::parse(R.Out)["details"][0]["positions"][0]["position"], 0);
  }
}

// A word with a letter outside ASCII is found in the case it was typed in, and in the
// other, by every command (the file search reads files as streams).
TEST_F(QelCliTest, LettersOutsideAsciiIgnoreCaseInEveryCommand) {
  Write("cafe/lower.txt", "un caf\xC3\xA9 au lait");
  Write("cafe/upper.txt", "CAF\xC3\x89");
  Write("cafe/other.txt", "cafe");
  for (const char* Jobs : {"1", "3"}) {
    TResult R = Qel({"grep", "-j", Jobs, "caf\xC3\xA9", Dir + "/cafe"});
    std::vector<std::string> Lines = R.Lines();
    std::sort(Lines.begin(), Lines.end());
    EXPECT_EQ(Lines, (std::vector<std::string>{Dir + "/cafe/lower.txt", Dir + "/cafe/upper.txt"}))
        << "jobs " << Jobs << ": " << R.Err;
  }
  for (const char* File : {"lower.txt", "upper.txt"}) {
    for (const char* Mode : {"--stream", "--whole-words"}) {
      TResult R = Qel({"match", Mode, "caf\xC3\xA9", Dir + "/cafe/" + File});
      EXPECT_EQ(R.Code, 0) << File << " " << Mode << ": " << R.Out << R.Err;
    }
  }
}

TEST_F(QelCliTest, ByteStringsBecomeUtf8) {
  // A wildcard's matched text carries the bytes; in UTF-8 an invalid byte is U+FFFD.
  // (A wildcard word needs a separator before it, hence the leading blank.)
  TResult R = Qel({"match", "--match-case", "--code-page", "utf8", "caf?"}, " caf\xE9 ok");
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(json::parse(R.Out)["details"][0]["positions"][0]["text"], "caf\xEF\xBF\xBD");
  R = Qel({"match", "--match-case", "--code-page", "1252", "caf?"}, " caf\xE9 ok");
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(json::parse(R.Out)["details"][0]["positions"][0]["text"], "caf\xC3\xA9");
}

TEST_F(QelCliTest, BadInputIsOneLineAndExitTwo) {
  ExpectBadInput(Qel({"match", "--text", "x", "apple AND"}), "syntax error at line 2");
  ExpectBadInput(Qel({"match", "fox", Dir + "/missing.txt"}), "missing.txt");
  ExpectBadInput(Qel({"match", "--bogus", "fox"}), "--bogus");
  ExpectBadInput(Qel({"match"}), "EXPR");
  ExpectBadInput(Qel({"compile", "--code-page", "koi8", "fox"}), "koi8");
  ExpectBadInput(Qel({"grep", "fox dog", Dir}), "syntax error at line 1");
  ExpectBadInput(Qel({"find", Dir + "/nope"}), "nope");
  ExpectBadInput(Qel({"find", Dir, "--min-size", "12q"}), "12q");
  ExpectBadInput(Qel({"find", Dir, "--modified-after", "2024-02-30"}), "2024-02-30");
  ExpectBadInput(Qel({"find", Dir, "--created-before", "yesterday"}), "yesterday");
  ExpectBadInput(Qel({"find", Dir, "--attr", "readonly,shiny"}), "shiny");
  ExpectBadInput(Qel({"find", Dir, "--near", "far"}), "--near");
  ExpectBadInput(Qel({}), "subcommand");
}

TEST_F(QelCliTest, GrepPrintsTheSampleHits) {
  TResult R = Qel({"grep", "(fox OR hound) AND NOT cat", QEL_SAMPLES});
  EXPECT_EQ(R.Code, 0) << R.Err;
  std::vector<std::string> Hits = R.Lines();
  for (std::string& H : Hits) H = fs::path(H).filename().string();
  std::sort(Hits.begin(), Hits.end());
  const std::vector<std::string> Expected = {
      "fox.txt", "fox_glacier_mints.txt", "fox_sightings.txt", "hound.txt", "hound_and_fox.txt",
      "hunting_party.txt", "quick_brown_fox.txt", "rabbit.txt", "the_miller.txt", "vet.txt"};
  EXPECT_EQ(Hits, Expected);
  EXPECT_EQ(Qel({"find", QEL_SAMPLES, "-e", "(fox OR hound) AND NOT cat"}).Out, R.Out);
  EXPECT_EQ(Qel({"grep", "--threaded", "(fox OR hound) AND NOT cat", QEL_SAMPLES}).Out, R.Out);
  EXPECT_EQ(Qel({"grep", "unicorn", QEL_SAMPLES}).Code, 1);
}

TEST_F(QelCliTest, FindSelectsByMaskSizeAndRecursion) {
  Write("a/one.txt", std::string(1024, 'x'));
  Write("a/two.log", std::string(1023, 'x'));
  Write("a/sub/three.txt", "x");
  TResult R = Qel({"find", Dir + "/a", "-m", "*.log", "-m", "*.txt"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Lines(), (std::vector<std::string>{Dir + "/a/two.log", Dir + "/a/one.txt",
                                                 Dir + "/a/sub/three.txt"}));
  R = Qel({"find", Dir + "/a", "-m", "*.txt", "--no-recurse"});
  EXPECT_EQ(R.Lines(), (std::vector<std::string>{Dir + "/a/one.txt"}));
  R = Qel({"find", Dir + "/a", "-m", "*.*", "--min-size", "1k"});
  EXPECT_EQ(R.Lines(), (std::vector<std::string>{Dir + "/a/one.txt"}));
  R = Qel({"find", Dir + "/a", "-m", "*.txt", "--max-size", "1023"});
  EXPECT_EQ(R.Lines(), (std::vector<std::string>{Dir + "/a/sub/three.txt"}));
  EXPECT_EQ(Qel({"find", Dir + "/a", "-m", "*.txt", "--modified-before", "2000-01-01"}).Code, 1);
  EXPECT_EQ(Qel({"find", Dir + "/a", "-m", "*.txt", "--modified-after", "2000-01-01T12:00:00"}).Code, 0);
}

TEST_F(QelCliTest, FindJsonLines) {
  Write("j/fox.txt", "the fox");
  TResult R = Qel({"find", Dir + "/j", "--json", "-e", "fox"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  ASSERT_EQ(R.Lines().size(), 1u);
  nlohmann::ordered_json J = nlohmann::ordered_json::parse(R.Lines()[0]);
  std::vector<std::string> Keys;
  for (auto It = J.begin(); It != J.end(); ++It) Keys.push_back(It.key());
  EXPECT_EQ(Keys, (std::vector<std::string>{"path", "dir", "name", "size", "attributes", "created",
                                            "accessed", "modified"}));
  EXPECT_EQ(J["path"], Dir + "/j/fox.txt");
  EXPECT_EQ(J["dir"], Dir + "/j/");
  EXPECT_EQ(J["name"], "fox.txt");
  EXPECT_EQ(J["size"], 7);
  EXPECT_EQ(J["attributes"], "a");
  EXPECT_EQ(J["modified"].get<std::string>().size(), 19u);  // YYYY-MM-DDTHH:MM:SS
}

TEST_F(QelCliTest, UnreadableFilesAreReportedAndSkipped) {
  Write("u/good.txt", "fox");
  fs::create_symlink(Dir + "/u/nowhere", Dir + "/u/bad.txt");
  TResult R = Qel({"grep", "fox", Dir + "/u"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Lines(), (std::vector<std::string>{Dir + "/u/good.txt"}));
  EXPECT_NE(R.Err.find("bad.txt"), std::string::npos) << R.Err;
  fs::remove(Dir + "/u/good.txt");
  R = Qel({"grep", "fox", Dir + "/u"});
  EXPECT_EQ(R.Code, 2) << "nothing found and a file could not be read";
}

TEST_F(QelCliTest, HelpTeachesEveryCommand) {
  TResult R = Qel({"--help"});
  EXPECT_EQ(R.Code, 0);
  for (const char* Cmd : {"compile", "match", "find", "grep"}) EXPECT_NE(R.Out.find(Cmd), std::string::npos);
  R = Qel({"grep", "--help"});
  EXPECT_EQ(R.Code, 0);
  for (const char* Opt : {"--mask", "--min-size", "--attr", "--modified-after", "--json", "--progress", "Example"})
    EXPECT_NE(R.Out.find(Opt), std::string::npos) << Opt;
}

TEST_F(QelCliTest, ProgressGoesToStandardErrorOnly) {
  Write("p/fox.txt", "fox");
  TResult Plain = Qel({"grep", "fox", Dir + "/p"});
  TResult Shown = Qel({"grep", "--progress", "fox", Dir + "/p"});
  EXPECT_EQ(Shown.Out, Plain.Out);
  EXPECT_EQ(Plain.Err, "");
  EXPECT_NE(Shown.Err.find("files examined"), std::string::npos) << Shown.Err;
}

}  // namespace
