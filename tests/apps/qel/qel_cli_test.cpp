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
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>
#include "support/qel_runner.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using TResult = TQelResult;

// Fixture for the tests that drive the qel binary. Google Test builds a new fixture object for
// each test, so a test sees its own Scratch and must write the files it needs. Tests go through
// Qel to run the program and then compare the exit code, standard output and standard error it
// hands back.
class QelCliTest : public ::testing::Test {
protected:
  // Runs qel with Args, Input on standard input; standard error is not a terminal,
  // so no progress line appears unless asked for.
  TResult Qel(const std::vector<std::string>& Args, const std::string& Input = "", TQelRun How = {}) {
    // How is a copy, so setting the input here leaves the caller's object alone. It also means
    // that an Input already set in How is lost: tests pass the text as the second argument and use
    // How for the folder, the environment or the output target.
    How.Input = Input;
    return RunQel(QEL_BINARY, Args, How);
  }
  // Rel is relative to the scratch folder. Tests pass paths such as a/sub/three.txt without making
  // the folders first, so they rely on Scratch.File to create them.
  void Write(const std::string& Rel, const std::string& Content) { Scratch.File(Rel, Content); }
  // A bad-input run: exit 2, nothing on standard output, one line naming the problem.
  void ExpectBadInput(const TResult& R, const std::string& Mentions) {
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Out, "");
    // Exactly one line end means that the message is terminated and that no usage text or second
    // complaint follows it. The syntax errors with a caret span several lines, so they are
    // compared in full by their own test and not through this helper.
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    EXPECT_NE(R.Err.find(Mentions), std::string::npos) << R.Err;
  }
  // Scratch must stay declared above Dir: members are initialised in declaration order, and Dir
  // takes its value from Scratch.Path().
  TScratchDir Scratch;
  const std::string Dir = Scratch.Path();
};

// The program lists operands before their operators. In the first case the 2 follows the two words
// joined by OR, and 4,1 closes the NOT and the AND; "Apple - worm" ends in the same 4,1, so the
// minus sign is another spelling of AND NOT.
TEST_F(QelCliTest, CompilePrintsProgramAndLog) {
  TResult R = Qel({"compile", "(apple OR pear) AND NOT worm"});
  EXPECT_EQ(R.Code, 0);
  // Compared as raw text, which also fixes the key order, the absence of blanks and the final line
  // end. The cases that parse the JSON would not notice a change in those.
  EXPECT_EQ(R.Out, "{\"ok\":true,\"program\":[0,\"APPLE\",0,\"PEAR\",2,0,\"WORM\",4,1],\"log\":[]}\n");
  R = Qel({"compile", "--match-case", "Apple - worm"});
  // With --match-case the words stay as typed; without it they are stored in upper case, as APPLE
  // and PEAR above.
  EXPECT_EQ(json::parse(R.Out)["program"], json::parse(R"([0,"Apple",0,"worm",4,1])"));
  R = Qel({"compile", "apple AND"});
  EXPECT_EQ(R.Code, 1);
  // The expression is 9 bytes long and the error lies at its end, so offset is 9 (counted from 0),
  // column is 10 (counted from 1) and token is empty. The log and the error object number lines
  // separately: here the log says 2 and the object 1. For compile a syntax error is a result with
  // exit code 1, whereas the commands that search exit with 2.
  EXPECT_EQ(R.Out, "{\"ok\":false,\"program\":[],\"log\":[\"syntax error at line 2\"],\"error\":{\"line\":1,"
                   "\"column\":10,\"offset\":9,\"token\":\"\",\"hint\":\"AND needs a word after it\"}}\n");
  R = Qel({"compile", ""});
  EXPECT_EQ(R.Code, 0) << "an empty expression compiles to an empty program";
  EXPECT_EQ(json::parse(R.Out)["program"], json::array());
}

TEST_F(QelCliTest, MatchReportsDetailsAndExitCodes) {
  TResult R = Qel({"match", "--text", "Pear APPLE", "apple and pear"});
  EXPECT_EQ(R.Code, 0);
  json J = json::parse(R.Out);
  EXPECT_EQ(J["match"], true);
  // Details follow the order of the words in the expression, not in the text: APPLE comes first
  // although it is found at byte 5 and PEAR at byte 0. Words are shown in the stored upper case,
  // and text is empty for a word without a wildcard.
  EXPECT_EQ(J["details"], json::parse(R"([{"word":"APPLE","positions":[{"position":5,"text":""}]},
                                          {"word":"PEAR","positions":[{"position":0,"text":""}]}])"));
  // The times differ from run to run, so just their type can be checked.
  EXPECT_TRUE(J["parse_ms"].is_number() && J["search_ms"].is_number());

  EXPECT_EQ(Qel({"match", "--match-case", "--text", "Pear APPLE", "apple and pear"}).Code, 1);
  EXPECT_EQ(Qel({"match", "--whole-words", "--text", "apple", "app"}).Code, 1);
  // The distance is measured between the starts of the words: apple is at 0 and pie at 6, so they
  // are 6 apart. A limit of 6 fails and 7 succeeds, which means the distance must be below the
  // limit, not equal to it.
  EXPECT_EQ(Qel({"match", "--near", "6", "--text", "apple pie", "apple NEAR pie"}).Code, 1);
  EXPECT_EQ(Qel({"match", "--near", "7", "--text", "apple pie", "apple NEAR pie"}).Code, 0);
}

TEST_F(QelCliTest, MatchReadsFilesStandardInputAndStreams) {
  // The length is needed: without it the string constructor would stop at the zero byte and the
  // file would hold just "apple".
  Write("t.txt", std::string("apple\0pear", 10));
  struct Row { const char* Name; std::vector<std::string> Args; std::string Input; int Code; };
  // The first two rows search the same file for the same word and differ in --stream alone. Pear
  // lies behind the zero byte, so the loaded text misses it and the stream finds it. The other
  // rows cover the ways to name standard input, including one that ends without a match.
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
    // Code serves both checks: exit code 0 must come with match true, and 1 with match false.
    EXPECT_EQ(json::parse(R.Out)["match"], Rw.Code == 0);
  }
  TResult R = Qel({"match", "--stream", "pear", Dir + "/t.txt"});
  // Five letters and the zero byte come before pear, so its position is 6: the zero byte counts
  // like any other.
  EXPECT_EQ(json::parse(R.Out)["details"][0]["positions"][0]["position"], 6);
}

// Files whose size reads 0 although they hold data: a named pipe (fed here by a
// thread, with more than a pipe's buffer before the word) and a file of /proc.
TEST_F(QelCliTest, MatchStreamReadsPipesAndProcFilesToTheirEnd) {
  const std::string Fifo = Dir + "/fifo";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // By default the signal would end the test process when qel closes the pipe early. The setting
  // applies to the whole process and is not restored after this test.
  std::signal(SIGPIPE, SIG_IGN);  // a write after qel has gone fails instead
  // Position check: 300000 filler bytes and a blank put apple at 300001, and its five letters and
  // another blank put pear at 300007.
  const std::string Data = std::string(300000, 'x') + " apple pear";
  // The empty string stands for a run without an extra option, in which the file is loaded rather
  // than read as a stream.
  for (const char* Mode : {"--stream", "", "--match-case"}) {
    SCOPED_TRACE(*Mode ? Mode : "loaded");
    // The writer waits for qel to open the pipe, and gives up once qel has ended, so
    // that a qel that never reads fails the test instead of hanging it.
    std::atomic<bool> Ended{false};
    // The thread captures by reference, so Ended, Fifo and Data must outlive it; the join below,
    // inside the same loop pass, sees to that.
    std::thread Writer([&] {
      int Fd = -1;
      // Opening a pipe for writing with O_NONBLOCK fails at once while no reader has it open, so
      // the loop can keep looking at Ended. A blocking open would wait in the kernel for a reader,
      // and a qel that ended without opening the pipe would leave the thread stuck.
      while (!Ended && (Fd = ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Fd is still negative here if qel ended before the pipe could be opened. Otherwise the next
      // call clears O_NONBLOCK, so that a full pipe makes write wait for the reader; left set,
      // write would fail with EAGAIN and the loop below would take that for a closed end.
      if (Fd < 0) return;
      ::fcntl(Fd, F_SETFL, 0);
      // A write may take fewer bytes than offered, so Done moves on by what was accepted. Closing
      // the descriptor afterwards is what lets the reader see the end of the data.
      for (std::size_t Done = 0; Done < Data.size();) {
        const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
        if (N <= 0) break;  // qel has closed its end
        Done += std::size_t(N);
      }
      ::close(Fd);
    });
    std::vector<std::string> Args{"match", "pear AND apple", Fifo};
    // The option goes to index 1, behind the command name and before the expression.
    if (*Mode) Args.insert(Args.begin() + 1, Mode);
    TResult R = Qel(Args);
    // The order matters: Ended is set once qel has returned, which releases a writer still trying
    // to open the pipe, and then the thread is joined. The assertions come after the join because
    // a failed ASSERT returns from the test, and destroying a thread that is still joinable ends
    // the whole process.
    Ended = true;
    Writer.join();
    ASSERT_EQ(R.Code, 0) << R.Err;
    json J = json::parse(R.Out);
    // Details are in expression order, so index 0 is pear, the later word in the data, and index 1
    // is apple.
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
  // In UTF-8 the small letter is C3 A9 and the capital C3 89, so the two files differ in the last
  // byte of the word as well as in the case of its ASCII letters. The third file has a plain e and
  // must not be found, which shows that case is ignored but the accent is not.
  Write("cafe/lower.txt", "un caf\xC3\xA9 au lait");
  Write("cafe/upper.txt", "CAF\xC3\x89");
  Write("cafe/other.txt", "cafe");
  for (const char* Jobs : {"1", "3"}) {
    TResult R = Qel({"grep", "-j", Jobs, "caf\xC3\xA9", Dir + "/cafe"});
    std::vector<std::string> Lines = R.Lines();
    // No --sort is given, so the paths are sorted here before the comparison.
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
  // The lone byte E9 announces a longer UTF-8 sequence, but a blank follows, so the byte is
  // invalid and becomes EF BF BD, the encoding of U+FFFD. The wildcard still matches it as one
  // character.
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(json::parse(R.Out)["details"][0]["positions"][0]["text"], "caf\xEF\xBF\xBD");
  // The same bytes read as code page 1252: there E9 is a valid letter, so the JSON carries its
  // UTF-8 form, C3 A9.
  R = Qel({"match", "--match-case", "--code-page", "1252", "caf?"}, " caf\xE9 ok");
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(json::parse(R.Out)["details"][0]["positions"][0]["text"], "caf\xC3\xA9");
}

// Each bad value must be quoted back, so the user can see which argument was meant. Some are
// partly valid on purpose: 2024-02-30 has the right form but is no real day, 12q starts with a
// number, and shiny stands behind the valid name readonly.
TEST_F(QelCliTest, BadInputIsOneLineAndExitTwo) {
  ExpectBadInput(Qel({"match", "fox", Dir + "/missing.txt"}), "missing.txt");
  ExpectBadInput(Qel({"match", "--bogus", "fox"}), "--bogus");
  ExpectBadInput(Qel({"match"}), "EXPR");
  ExpectBadInput(Qel({"compile", "--code-page", "koi8", "fox"}), "koi8");
  ExpectBadInput(Qel({"find", Dir + "/nope"}), "nope");
  ExpectBadInput(Qel({"find", Dir, "--min-size", "12q"}), "12q");
  ExpectBadInput(Qel({"find", Dir, "--modified-after", "2024-02-30"}), "2024-02-30");
  ExpectBadInput(Qel({"find", Dir, "--created-before", "yesterday"}), "yesterday");
  ExpectBadInput(Qel({"find", Dir, "--attr", "readonly,shiny"}), "shiny");
  ExpectBadInput(Qel({"find", Dir, "--near", "far"}), "--near");
  ExpectBadInput(Qel({}), "no command given");
}

// A syntax error keeps its one line (the compile log's) and shows below it the
// expression, a caret under the token, the line and column, and a hint; the same for
// every command that compiles, and in compile's JSON.
TEST_F(QelCliTest, SyntaxErrorsShowWhereAndWhy) {
  // Err holds the whole of standard error, so the blanks before the caret count. The expression is
  // indented by two, and the caret line has two blanks plus column minus one: column 5 of "fox
  // dog" gives 6. Tildes extend the caret over the rest of the token, as in ^~~ under dog. In the
  // last row the quote is the sixth byte but the fifth character, and column 5 shows that columns
  // count characters.
  struct Row { std::vector<std::string> Args; std::string Err; };
  const Row Rows[] = {
      {{"match", "--text", "x", "apple AND"},
       "qel: invalid search expression 'apple AND': syntax error at line 2\n"
       "  apple AND\n"
       "           ^\n"
       "  line 1, column 10: AND needs a word after it\n"},
      {{"grep", "fox dog", Dir},
       "qel: invalid search expression 'fox dog': syntax error at line 1\n"
       "  fox dog\n"
       "      ^~~\n"
       "  line 1, column 5: two words in a row without an operator: join them with AND or OR, "
       "or quote them as one text\n"},
      {{"find", Dir, "-e", "(fox OR cat"},
       "qel: invalid search expression '(fox OR cat': syntax error at line 2\n"
       "  (fox OR cat\n"
       "             ^\n"
       "  line 1, column 12: unclosed parenthesis opened at column 1\n"},
      {{"grep", "--code-page", "utf8", "th\xC3\xA9 \"au lait", Dir},
       "qel: invalid search expression 'th\xC3\xA9 \"au lait': syntax error at line 1\n"
       "  th\xC3\xA9 \"au lait\n"
       "      ^\n"
       "  line 1, column 5: unclosed quote: this \" has no closing \"\n"},
  };
  for (const Row& Rw : Rows) {
    SCOPED_TRACE(Rw.Args[0]);
    TResult R = Qel(Rw.Args);
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, Rw.Err);
  }
  TResult R = Qel({"compile", "fox NEAR (cat OR dog)"});
  EXPECT_EQ(R.Code, 1);
  // The words and blanks before the parenthesis take 3 + 1 + 4 + 1 = 9 bytes, hence offset 9 and
  // column 10.
  EXPECT_EQ(json::parse(R.Out)["error"], json::parse(R"({"line":1,"column":10,"offset":9,"token":"(",
      "hint":"NEAR joins two words: it cannot take a group in parentheses"})"));
  // The JSON goes to standard output and the drawing to standard error: 11 blanks before the caret
  // are the indent of 2 plus the offset of 9.
  EXPECT_NE(R.Err.find("           ^\n"), std::string::npos) << R.Err;
  EXPECT_FALSE(json::parse(Qel({"compile", "fox"}).Out).contains("error"));
}

// The output modes of grep: matching lines, matched bytes, context, counts, lists,
// and their JSON; the occurrences are the ones that make the match.
class QelGrepOutputTest : public QelCliTest {
protected:
  // Small files with known line numbers and word counts; the expected outputs of the tests below
  // are worked out from these texts, so a change here shifts them. Note that c.txt has an empty
  // second line and no line end after fox.
  void SetUp() override {
    Write("l/a.txt", "the fox ran\nno match here\nFox and hound\nfoxes hounded\n");
    Write("l/b.txt", "a cat only\n");
    Write("l/c.txt", "hound\n\nfox");
    Write("l/d.txt", "cat\nfox\n");
    Write("l/e.txt", "fox and then, after many words, a hound\nnothing to see here\nfox hound\n");
    Write("l/f.txt", "a fox\nran far\n");
    L = Dir + "/l";
  }
  // A file given last becomes its folder and its name as the mask.
  std::vector<std::string> InFolder(std::vector<std::string> Args) const {
    // The path is copied out before the last argument is overwritten with its folder. For example,
    // grep -n fox DIR/l/a.txt becomes grep -n fox DIR/l -m a.txt. Args must not be empty and must
    // end in the file, so options have to stand before it.
    const fs::path File = Args.back();
    Args.back() = File.parent_path().string();
    Args.push_back("-m");
    Args.push_back(File.filename().string());
    return Args;
  }
  std::string L;
};

TEST_F(QelGrepOutputTest, LinesOnlyMatchingAndCounts) {
  struct Row { const char* Name; std::vector<std::string> Args; std::string Out; };
  const std::string A = L + "/a.txt", C = L + "/c.txt", D = L + "/d.txt", E = L + "/e.txt", F = L + "/f.txt";
  const Row Rows[] = {
      {"lines, the path always", {"grep", "-n", "fox", A},
       A + ":1:the fox ran\n" + A + ":3:Fox and hound\n" + A + ":4:foxes hounded\n"},
      {"a last line without its line end", {"grep", "--lines", "fox", C}, C + ":3:fox\n"},
      {"words under NOT are no occurrence", {"grep", "-n", "fox AND NOT (cat AND dog)", D}, D + ":2:fox\n"},
      {"NEAR: only the pairs", {"grep", "-n", "--near", "10", "fox NEAR hound", E}, E + ":3:fox hound\n"},
      {"OR: the side that matched", {"grep", "-n", "cat OR hound", E},
       E + ":1:fox and then, after many words, a hound\n" + E + ":3:fox hound\n"},
      {"only matching: what the wildcard matched", {"grep", "-o", "--whole-words", "hound*", A},
       A + ":3:hound\n" + A + ":4:hounded\n"},
      {"only matching, two on a line", {"grep", "-o", "fox + hound", E},
       E + ":1:fox\n" + E + ":1:hound\n" + E + ":3:fox\n" + E + ":3:hound\n"},
      {"only matching: overlapping occurrences once", {"grep", "-o", "fox OR fo*", A},
       A + ":1:fox\n" + A + ":3:Fox\n" + A + ":4:fox\n"},
      {"an occurrence across a line end marks both lines", {"grep", "--color=always", "-n", "\"fox\nran\"", F},
       "\033[35m" + F + "\033[m\033[36m:\033[m\033[32m1\033[m\033[36m:\033[ma \033[01;31mfox\033[m\n\033[35m" + F +
           "\033[m\033[36m:\033[m\033[32m2\033[m\033[36m:\033[m\033[01;31mran\033[m far\n"},
      {"count: occurrences of the positive words", {"grep", "-c", "fox OR hound", A}, A + ":5\n"},
      {"count: a hit through NOT alone counts 0", {"grep", "-c", "NOT dog", D}, D + ":0\n"},
      {"count wins over lines", {"grep", "-c", "-n", "fox", D}, D + ":1\n"},
      {"-l wins over lines and count", {"grep", "-l", "-c", "-n", "fox", D}, D + "\n"},
      {"context", {"grep", "-C", "1", "hound", C}, C + ":1:hound\n" + C + "-2-\n"},
      {"null after the path", {"grep", "-0", "-n", "cat", D}, D + std::string(1, '\0') + "1:cat\n"},
      {"null in a list", {"grep", "-0", "cat", D}, D + std::string(1, '\0')},
      {"colours", {"grep", "--color=always", "-n", "cat", D},
       "\033[35m" + D + "\033[m\033[36m:\033[m\033[32m1\033[m\033[36m:\033[m\033[01;31mcat\033[m\n"},
      {"colours off when not a terminal", {"grep", "--color", "auto", "-n", "cat", D}, D + ":1:cat\n"},
  };
  // Standard error must be empty too: settings that override each other, such as -l over -c and
  // -n, do so without a warning.
  for (const Row& Rw : Rows) {
    SCOPED_TRACE(Rw.Name);
    TResult R = Qel(InFolder(Rw.Args));
    EXPECT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(R.Out, Rw.Out);
    EXPECT_EQ(R.Err, "");
  }
}

TEST_F(QelGrepOutputTest, ContextJoinsGroupsAsGrepDoes) {
  Write("ctx/one.txt", "a\nb\nfox1\nc\nd\ne\nf\nfox2\ng\nfox3\n");
  const std::string F = Dir + "/ctx/one.txt";
  TResult R = Qel({"grep", "-C1", "fox", Dir + "/ctx"});
  EXPECT_EQ(R.Out, F + "-2-b\n" + F + ":3:fox1\n" + F + "-4-c\n--\n" + F + "-7-f\n" + F + ":8:fox2\n" + F +
                       "-9-g\n" + F + ":10:fox3\n");
  Write("ctx2/a.txt", "fox\n");
  Write("ctx2/b.txt", "fox\n");
  // A context of 3 is larger than either file, so the separator here comes from the change of file
  // and not from skipped lines. Sorting by path fixes which file is printed first.
  R = Qel({"grep", "-C", "3", "--sort", "path", "fox", Dir + "/ctx2"});
  EXPECT_EQ(R.Out, Dir + "/ctx2/a.txt:1:fox\n--\n" + Dir + "/ctx2/b.txt:1:fox\n") << "files are groups apart";
}

TEST_F(QelGrepOutputTest, JsonCarriesMatchesAndCounts) {
  TResult R = Qel(InFolder({"grep", "--json", "-n", "fox OR hound*", L + "/c.txt"}));
  ASSERT_EQ(R.Code, 0) << R.Err;
  json J = json::parse(R.Out);
  EXPECT_EQ(J["matches"], json::parse(R"([{"line":1,"column":1,"offset":0,"text":"hound","word":"HOUND*"},
                                         {"line":3,"column":1,"offset":7,"text":"fox","word":"FOX"}])"));
  R = Qel(InFolder({"grep", "--json", "-c", "fox OR hound OR NOT dog", L + "/a.txt"}));
  J = json::parse(R.Out);
  EXPECT_EQ(J["count"], 5);
  // The words add up to the count, 3 + 2 = 5, and dog has no entry because it stands under NOT.
  EXPECT_EQ(J["words"], json::parse(R"([{"word":"FOX","count":3},{"word":"HOUND","count":2}])"));
  EXPECT_EQ(J["path"], L + "/a.txt");
}

TEST_F(QelGrepOutputTest, ListsQuietAndSorting) {
  TResult R = Qel({"grep", "--files-without-match", "--sort", "path", "fox", L});
  EXPECT_EQ(R.Code, 0);
  // Of the six files b.txt alone lacks fox. A listed file counts as a result here, so the exit
  // code is 0 although the expression did not match it.
  EXPECT_EQ(R.Out, L + "/b.txt\n");
  R = Qel({"grep", "--files-without-match", "-l", "--sort", "path", "cat", L});
  EXPECT_EQ(R.Lines(), (std::vector<std::string>{L + "/b.txt", L + "/d.txt"})) << "the last of the two wins";
  // The expression matches every file, which leaves none to list, and an empty list exits with 1.
  EXPECT_EQ(Qel({"grep", "--files-without-match", "NOT unicorn", L}).Code, 1);
  for (const char* Quiet : {"-q", "--quiet"}) {
    R = Qel({"grep", Quiet, "-n", "fox", L});
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(Qel({"grep", Quiet, "unicorn", L}).Code, 1);
  }
  // A hit answers -q even when a file could not be read (which is still reported).
  Write("u/good.txt", "fox");
  // A link to a target that does not exist gives an entry that is found in the folder but cannot
  // be opened.
  fs::create_symlink(Dir + "/u/nowhere", Dir + "/u/bad.txt");
  // Three runs over one folder with an unreadable entry: without -q the error decides (2); with -q
  // a hit outranks it (0); with -q and no hit it decides again (2).
  EXPECT_EQ(Qel({"grep", "fox", Dir + "/u"}).Code, 2);
  EXPECT_EQ(Qel({"grep", "-q", "-j", "1", "fox", Dir + "/u"}).Code, 0);
  EXPECT_EQ(Qel({"grep", "-q", "unicorn", Dir + "/u"}).Code, 2);
  // The sizes are 15, 3 and 7 bytes. The middle one lies in the subfolder, so an order by size
  // must mix the folders and cannot be mistaken for the order by path.
  Write("s/b_big.txt", "fox fox fox fox");
  Write("s/a_small.txt", "fox");
  Write("s/sub/c_mid.txt", "fox fox");
  const std::string S_ = Dir + "/s";
  // The first element sets the access time and the second the modification time. A moment in 2001
  // makes c_mid.txt older than the two files just written.
  const timespec Old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (S_ + "/sub/c_mid.txt").c_str(), Old, 0), 0);
  struct Row { const char* By; std::vector<std::string> Order; };
  const Row Rows[] = {
      {"path", {S_ + "/a_small.txt", S_ + "/b_big.txt", S_ + "/sub/c_mid.txt"}},
      {"name", {S_ + "/a_small.txt", S_ + "/b_big.txt", S_ + "/sub/c_mid.txt"}},
      {"size", {S_ + "/a_small.txt", S_ + "/sub/c_mid.txt", S_ + "/b_big.txt"}},
  };
  for (const Row& Rw : Rows) {
    SCOPED_TRACE(Rw.By);
    EXPECT_EQ(Qel({"grep", "--sort", Rw.By, "fox", S_}).Lines(), Rw.Order);
  }
  // Just the first line is checked: the other two files were written moments apart, so their order
  // by time is not something to rely on.
  EXPECT_EQ(Qel({"find", "--sort", "modified", S_, "-m", "*.txt"}).Lines()[0], S_ + "/sub/c_mid.txt");
  EXPECT_EQ(Qel({"grep", "--sort", "size", "-c", "fox", S_}).Out,
            S_ + "/a_small.txt:1\n" + S_ + "/sub/c_mid.txt:2\n" + S_ + "/b_big.txt:4\n");
}

TEST_F(QelGrepOutputTest, BadOutputOptionsAreRefused) {
  struct Row { std::vector<std::string> Args; const char* Mentions; };
  // The values must be refused by option name and, where a fixed set exists, with the list of what
  // is accepted. A short spelling is reported under the long name, so -C appears as --context. In
  // the find rows no -e is given, and the output modes have no occurrences to show without one.
  const Row Rows[] = {
      {{"grep", "--color", "blue", "fox", L}, "--color: 'blue' is not one of auto, always, never"},
      {{"grep", "--color=", "fox", L}, "--color"},
      {{"grep", "--sort", "date", "fox", L}, "--sort: 'date' is not one of path, name, size, modified, none"},
      {{"grep", "-C", "x", "fox", L}, "--context: 'x' is not a whole number"},
      {{"grep", "-C", "-1", "fox", L}, "--context"},
      {{"find", L, "--lines"}, "--lines needs an expression"},
      {{"find", L, "-c"}, "--count needs an expression"},
      {{"find", L, "-o"}, "--only-matching needs an expression"},
      {{"find", L, "--files-without-match"}, "--files-without-match needs an expression"},
  };
  for (const Row& Rw : Rows) {
    SCOPED_TRACE(Rw.Mentions);
    ExpectBadInput(Qel(Rw.Args), Rw.Mentions);
  }
}

TEST_F(QelCliTest, GrepPrintsTheSampleHits) {
  TResult R = Qel({"grep", "(fox OR hound) AND NOT cat", QEL_SAMPLES});
  EXPECT_EQ(R.Code, 0) << R.Err;
  std::vector<std::string> Hits = R.Lines();
  // The folder is cut off so that the expected list does not depend on where the samples are
  // installed.
  for (std::string& H : Hits) H = fs::path(H).filename().string();
  std::sort(Hits.begin(), Hits.end());
  const std::vector<std::string> Expected = {
      "fox.txt", "fox_glacier_mints.txt", "fox_sightings.txt", "hound.txt", "hound_and_fox.txt",
      "hunting_party.txt", "quick_brown_fox.txt", "rabbit.txt", "the_miller.txt", "vet.txt"};
  EXPECT_EQ(Hits, Expected);
  // These comparisons use the unsorted output, so find with -e and grep with --threaded must give
  // the same files in the same order as plain grep.
  EXPECT_EQ(Qel({"find", QEL_SAMPLES, "-e", "(fox OR hound) AND NOT cat"}).Out, R.Out);
  EXPECT_EQ(Qel({"grep", "--threaded", "(fox OR hound) AND NOT cat", QEL_SAMPLES}).Out, R.Out);
  EXPECT_EQ(Qel({"grep", "unicorn", QEL_SAMPLES}).Code, 1);
}

TEST_F(QelCliTest, FindSelectsByMaskSizeAndRecursion) {
  // The sizes sit on both sides of one limit: 1k means 1024 bytes, and --min-size 1k keeps the
  // file of 1024 and drops the one of 1023. With --max-size 1023 one.txt is one byte too large,
  // and three.txt remains.
  Write("a/one.txt", std::string(1024, 'x'));
  Write("a/two.log", std::string(1023, 'x'));
  Write("a/sub/three.txt", "x");
  TResult R = Qel({"find", Dir + "/a", "-m", "*.log", "-m", "*.txt"});
  EXPECT_EQ(R.Code, 0);
  // The lines are not sorted first. The hit of the first mask, two.log, precedes those of the
  // second, and within a mask the folder's own file precedes the one in its subfolder.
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
  // The default json type keeps its keys sorted, so it could not show the order in which qel wrote
  // them; ordered_json keeps the order of the input.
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
}

// Dates come from the entry itself, in local time with the offset in force at that
// moment: after 2107 and before 1980 too, where the component's record holds none.
TEST_F(QelCliTest, FindJsonDatesAreLocalIsoWithOffset) {
  Write("d/f.txt", "x");
  // The two times are seconds since 1970 in UTC, and the texts are what qel must print for them in
  // Zone. In a POSIX zone string the sign is reversed: CET-1 is one hour ahead of UTC and EST5
  // five hours behind. So noon UTC becomes 13:00+01:00 in January and, with summer time,
  // 14:00+02:00 in July.
  struct Row { const char* Name; std::int64_t Accessed, Modified; const char* Zone;
               const char* AccessedText; const char* ModifiedText; };
  const Row Rows[] = {
      // 2150-01-15T12:00:00Z and 2150-07-15T12:00:00Z, winter and summer time
      {"after 2107", 5681534400, 5697172800, "CET-1CEST,M3.5.0,M10.5.0/3",
       "2150-01-15T13:00:00+01:00", "2150-07-15T14:00:00+02:00"},
      // 1975-03-01T00:00:00Z and 2024-05-01T10:12:31Z: an odd second is kept
      {"before 1980, west of Greenwich", 162864000, 1714558351, "EST5",
       "1975-02-28T19:00:00-05:00", "2024-05-01T05:12:31-05:00"},
      {"UTC", 1714558351, 1714558351, "UTC0", "2024-05-01T10:12:31+00:00", "2024-05-01T10:12:31+00:00"},
  };
  for (const Row& Rw : Rows) {
    SCOPED_TRACE(Rw.Name);
    // The order of the array is fixed by utimensat: access time first, modification time second.
    const timespec Times[2] = {{Rw.Accessed, 0}, {Rw.Modified, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (Dir + "/d/f.txt").c_str(), Times, 0), 0);
    TQelRun InZone;
    // The zone is handed to the run of qel, so the time zone of the test process itself stays as
    // it is.
    InZone.Env = {std::string("TZ=") + Rw.Zone};
    TResult R = Qel({"find", Dir + "/d", "-m", "f.txt", "--json"}, "", InZone);
    ASSERT_EQ(R.Code, 0) << R.Err;
    const json J = json::parse(R.Out);
    EXPECT_EQ(J["accessed"], Rw.AccessedText);
    EXPECT_EQ(J["modified"], Rw.ModifiedText);
    // Creation cannot be set; it is this run's local time, written the same way.
    const std::string Created = J["created"];
    // Just the form can be checked: date, T, time and a signed offset of hours and minutes.
    EXPECT_TRUE(std::regex_match(Created, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << Created;
  }
}

TEST_F(QelCliTest, UnreadableFilesAreReportedAndSkipped) {
  Write("u/good.txt", "fox");
  fs::create_symlink(Dir + "/u/nowhere", Dir + "/u/bad.txt");
  TResult R = Qel({"grep", "fox", Dir + "/u"});
  EXPECT_EQ(R.Code, 2) << "a file could not be read, though something was found";
  // The file that could be read is still listed, so an unreadable neighbour does not stop the
  // search.
  EXPECT_EQ(R.Lines(), (std::vector<std::string>{Dir + "/u/good.txt"}));
  EXPECT_NE(R.Err.find("bad.txt"), std::string::npos) << R.Err;
  // With the readable hit gone the exit code must stay 2. A 1 would claim that everything was
  // searched and nothing found.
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
  // The paths on standard output must be the same with and without the progress line, so that a
  // program reading them is not disturbed by it.
  EXPECT_EQ(Shown.Out, Plain.Out);
  EXPECT_EQ(Plain.Err, "");
  EXPECT_NE(Shown.Err.find("files examined"), std::string::npos) << Shown.Err;
}

// Takes its argument by value, so it sorts a copy and the caller's list is unchanged. The tests
// below use it on both sides of a comparison when they care about which files were found and not
// in which order.
std::vector<std::string> Sorted(std::vector<std::string> Lines) {
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

// A repeatable option takes one value per occurrence, so the arguments after it stay
// positionals; every value option, in every spelling, leaves the folder that follows
// it alone.
TEST_F(QelCliTest, OptionsTakeOneValueEachInAnyOrder) {
  Write("a/fox.txt", "the fox");
  Write("a/fox.md", "a fox");
  Write("a/hound.txt", "a hound");
  Write("b/fox.txt", "fox again");
  const std::string A = Dir + "/a", B = Dir + "/b";
  // The usual answer in the table. Folder A also holds fox.md and hound.txt, so a mask or an
  // expression that was dropped would add one of them to the hits.
  const std::vector<std::string> FoxTxt = {A + "/fox.txt"};
  struct Row { std::vector<std::string> Args; std::vector<std::string> Hits; };
  // If -m took several values, it would swallow the folder behind it as another mask and no PATH
  // would be left. The rows therefore put options before, between and after the positionals, and
  // spell them with a blank, with =, joined as in -mf*.txt, and with -- in front of the
  // positionals. The date and size limits are wide enough to let each file through.
  const Row Rows[] = {
      {{"find", "-m", "f*.txt", A}, FoxTxt},
      {{"find", A, "-m", "f*.txt"}, FoxTxt},
      {{"find", "--mask=f*.txt", A}, FoxTxt},
      {{"find", "-mf*.txt", A}, FoxTxt},
      {{"find", "-m", "f*.txt", "--", A}, FoxTxt},
      {{"find", A, "-m", "f*.txt", B}, {A + "/fox.txt", B + "/fox.txt"}},
      {{"find", "-m", "*.md", "-m", "f*.txt", A, B}, {A + "/fox.md", A + "/fox.txt", B + "/fox.txt"}},
      {{"find", "-e", "fox", "-m", "*.txt", A}, FoxTxt},
      {{"find", "--expr=fox", A, "--mask", "*.txt"}, FoxTxt},
      {{"grep", "-m", "*.txt", "fox", A}, FoxTxt},
      {{"grep", "fox", "-m", "*.txt", A}, FoxTxt},
      {{"grep", "fox", A, "-m", "*.txt"}, FoxTxt},
      {{"grep", "-m", "*.txt", "--", "fox", A}, FoxTxt},
      // Each value option of find and grep, then the folder.
      {{"grep", "--min-size", "1", "fox", A, "-m", "*.txt"}, FoxTxt},
      {{"grep", "--max-size", "1k", "fox", A, "-m", "*.txt"}, FoxTxt},
      {{"grep", "--attr", "archive", "fox", A, "-m", "*.txt"}, FoxTxt},
      {{"grep", "--code-page", "utf8", "fox", A, "-m", "*.txt"}, FoxTxt},
      {{"grep", "--near", "9", "fox", A, "-m", "*.txt"}, FoxTxt},
      {{"grep", "-j", "2", "fox", A, "-m", "*.txt"}, FoxTxt},
      {{"grep", "--jobs=1", "fox", A, "-m", "*.txt"}, FoxTxt},
      {{"find", "--created-after", "1990-01-01", A, "-m", "f*.txt"}, FoxTxt},
      {{"find", "--created-before", "2990-01-01", A, "-m", "f*.txt"}, FoxTxt},
      {{"find", "--accessed-after", "1990-01-01", A, "-m", "f*.txt"}, FoxTxt},
      {{"find", "--accessed-before", "2990-01-01", A, "-m", "f*.txt"}, FoxTxt},
      {{"find", "--modified-after", "1990-01-01", A, "-m", "f*.txt"}, FoxTxt},
      {{"find", "--modified-before", "2990-01-01T00:00:00", A, "-m", "f*.txt"}, FoxTxt},
  };
  for (const Row& Rw : Rows) {
    std::string Line;
    for (const std::string& Arg : Rw.Args) Line += " " + Arg;
    SCOPED_TRACE(Line);
    TResult R = Qel(Rw.Args);
    EXPECT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(Sorted(R.Lines()), Sorted(Rw.Hits));
  }
  // The same for the value options of match and compile: the expression stays EXPR.
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"match", "--near", "9", "fox", A + "/fox.txt"},
        {"match", "--code-page", "1252", "fox", "--text", "a fox"},
        {"match", "--text", "a fox", "fox"},
        {"compile", "--code-page", "utf8", "fox"},
        {"compile", "fox", "--code-page=utf8"}}) {
    SCOPED_TRACE(Args[1]);
    // The stored word FOX in the output shows that fox was taken as the expression. Had the option
    // before it swallowed the word, the run would have had no EXPR or a different one.
    TResult R = Qel(Args);
    EXPECT_EQ(R.Code, 0) << R.Err;
    EXPECT_NE(R.Out.find("\"FOX\""), std::string::npos) << R.Out;
  }
}

TEST_F(QelCliTest, TheManPageExampleFindsItsFiles) {
  Write("docs/fox.txt", "the fox ran");
  Write("docs/fox_and_cat.md", "the fox and the cat");
  Write("docs/foxes.txt", "foxes only");
  Write("docs/fox.log", "the fox, logged");
  Write("notes/fox.md", "a fox");
  TQelRun InDir;
  // Running inside the scratch folder allows relative folder names, and the paths come back
  // relative as well.
  InDir.Dir = Dir;
  TResult R = Qel({"grep", "--whole-words", "-m", "*.txt", "-m", "*.md", "fox - cat", "docs", "notes"}, "", InDir);
  EXPECT_EQ(R.Code, 0) << R.Err;
  // Each of the other files fails for one reason: fox_and_cat.md contains cat, foxes.txt has no
  // fox as a whole word, and fox.log fits neither mask.
  EXPECT_EQ(Sorted(R.Lines()), (std::vector<std::string>{"docs/fox.txt", "notes/fox.md"}));
}

// Given twice, a single-valued option keeps its last value, as in grep and rg.
TEST_F(QelCliTest, RepeatedOptionsKeepTheLastValue) {
  Write("r/small.txt", "fox");
  // This file is 3004 bytes long and small.txt 3, so the limits of 2k and 100 separate them.
  Write("r/large.txt", std::string(3000, 'x') + " fox");
  const std::string R_ = Dir + "/r";
  struct Row { std::vector<std::string> Args; std::vector<std::string> Hits; };
  // In most rows the first value alone would give another result: a minimum of 2k loses small.txt,
  // a maximum of 1 loses both files, and koi8 is refused when it stands by itself. Getting the
  // hits of the last value shows that the earlier one is dropped without even being reported.
  const Row Rows[] = {
      {{"find", R_, "--min-size", "2k", "--min-size", "1"}, {R_ + "/large.txt", R_ + "/small.txt"}},
      {{"find", R_, "--max-size", "1", "--max-size", "100"}, {R_ + "/small.txt"}},
      {{"find", R_, "--attr", "readonly", "--attr", "archive"}, {R_ + "/large.txt", R_ + "/small.txt"}},
      {{"find", R_, "-e", "cat", "-e", "fox", "--max-size", "100"}, {R_ + "/small.txt"}},
      {{"find", R_, "--modified-before", "2000-01-01", "--modified-before", "2999-01-01", "-m", "s*"},
       {R_ + "/small.txt"}},
      {{"grep", "--code-page", "koi8", "--code-page", "utf8", "fox", R_, "-m", "s*"}, {R_ + "/small.txt"}},
      {{"grep", "-j", "1", "-j", "3", "fox", R_, "-m", "s*"}, {R_ + "/small.txt"}},
      {{"grep", "--json", "--json", "fox", R_, "-m", "nothing*"}, {}},
      {{"grep", "--progress", "--no-progress", "fox", R_, "-m", "s*"}, {R_ + "/small.txt"}},
  };
  for (const Row& Rw : Rows) {
    std::string Line;
    for (const std::string& Arg : Rw.Args) Line += " " + Arg;
    SCOPED_TRACE(Line);
    TResult R = Qel(Rw.Args);
    // The row with the mask nothing* expects no hits, and a search without hits exits with 1;
    // repeating --json is still no error.
    EXPECT_EQ(R.Code, Rw.Hits.empty() ? 1 : 0) << R.Err;
    EXPECT_EQ(R.Err, "") << "no complaint, and --no-progress given last hides the progress line";
    EXPECT_EQ(Sorted(R.Lines()), Sorted(Rw.Hits));
  }
  EXPECT_NE(Qel({"grep", "--no-progress", "--progress", "fox", R_}).Err.find("files examined"), std::string::npos);
  // The words a and fox start 2 apart. The limit of 10 lets them match and the limit of 2 does
  // not, so swapping the two values must swap the exit code.
  EXPECT_EQ(Qel({"match", "--near", "2", "--near", "10", "--text", "a fox", "a NEAR fox"}).Code, 0);
  EXPECT_EQ(Qel({"match", "--near", "10", "--near", "2", "--text", "a fox", "a NEAR fox"}).Code, 1);
  EXPECT_EQ(Qel({"match", "--text", "a cat", "--text", "a fox", "fox"}).Code, 0);
  EXPECT_EQ(Qel({"compile", "--code-page", "utf8", "--code-page", "1252", "fox"}).Code, 0);
}

// An empty value is refused rather than read as "not given", and an expression with
// no word in it (which would list every entry, folders included) is refused too.
TEST_F(QelCliTest, EmptyValuesBlankExpressionsAndPathMasksAreRefused) {
  Write("e/fox.txt", "fox");
  const std::string E = Dir + "/e";
  struct Row { std::vector<std::string> Args; const char* Mentions; };
  // A vector rather than an array, because the date options are appended in the loop below.
  // Mentions is the part of the message that must appear; an empty -j is reported as --jobs, and
  // an empty positional by its name in the usage, such as FILE or PATH.
  std::vector<Row> Rows = {
      {{"find", E, "-m", ""}, "-m"},
      {{"find", E, "--mask="}, "--mask"},
      {{"find", E, "--min-size", ""}, "--min-size"},
      {{"find", E, "--max-size="}, "--max-size"},
      {{"find", E, "--attr", ""}, "--attr"},
      {{"grep", "--code-page", "", "fox", E}, "--code-page"},
      {{"compile", "--code-page", "", "fox"}, "--code-page"},
      {{"match", "--code-page=", "fox", "--text", "fox"}, "--code-page"},
      {{"match", "--near", "", "fox", "--text", "fox"}, "--near"},
      {{"grep", "--near", "", "fox", E}, "--near"},
      {{"grep", "-j", "", "fox", E}, "--jobs"},
      {{"grep", "", E}, "empty search expression"},
      {{"grep", " \t ", E}, "empty search expression"},
      {{"find", E, "-e", ""}, "empty search expression"},
      {{"find", E, "--expr="}, "empty search expression"},
      {{"find", E, "-e", "\n"}, "empty search expression"},
      {{"find", E, "-m", "e/*.txt"}, "a mask is one name pattern"},
      {{"grep", "fox", Dir, "-m", "*/fox.txt"}, "a mask is one name pattern"},
      {{"find", Dir, "--mask=./fox.txt"}, "a mask is one name pattern"},
      // An empty argument is no file, folder or command either (FILE '' read standard input).
      {{"match", "fox", ""}, "FILE"},
      {{"find", ""}, "PATH"},
      {{"grep", "fox", E, ""}, "PATH"},
      {{"help", ""}, "COMMAND"},
  };
  for (const char* Date : {"--created-after", "--created-before", "--accessed-after", "--accessed-before",
                           "--modified-after", "--modified-before"}) {
    // Both spellings of an empty value are tried, as a separate empty argument and as nothing
    // behind the equals sign.
    Rows.push_back({{"find", E, Date, ""}, Date});
    Rows.push_back({{"find", E, std::string(Date) + "="}, Date});
  }
  for (const Row& Rw : Rows) {
    std::string Line;
    // The brackets make an empty argument visible in the trace of a failure.
    for (const std::string& Arg : Rw.Args) Line += " [" + Arg + "]";
    SCOPED_TRACE(Line);
    ExpectBadInput(Qel(Rw.Args), Rw.Mentions);
  }
  // An empty text is still a text, and an empty expression still compiles.
  EXPECT_EQ(Qel({"match", "--text", "", "NOT fox"}).Code, 0);
  // The spelling with = also hands over an empty text. Fox is not in it, so the answer is "no
  // match" (1) and not an error (2).
  EXPECT_EQ(Qel({"match", "--text=", "fox"}).Code, 1);
}

TEST_F(QelCliTest, VersionAndHelpCommand) {
  for (const char* Flag : {"--version", "-V"}) {
    TResult R = Qel({Flag});
    EXPECT_EQ(R.Code, 0) << Flag;
    // QEL_VERSION comes from the build, so the test follows a new version number without being
    // edited.
    EXPECT_EQ(R.Out, std::string("qel ") + QEL_VERSION + "\n") << Flag;
    EXPECT_EQ(R.Err, "");
  }
  TResult General = Qel({"--help"});
  TResult R = Qel({"help"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Out, General.Out);
  EXPECT_NE(R.Out.find("help"), std::string::npos);
  for (const char* Cmd : {"compile", "match", "find", "grep", "help"}) {
    SCOPED_TRACE(Cmd);
    TResult Topic = Qel({"help", Cmd});
    EXPECT_EQ(Topic.Code, 0);
    // Both ways to ask for help must print the same text; the check after it makes sure that the
    // text is about this command, which two equal but wrong texts would not show.
    EXPECT_EQ(Topic.Out, Qel({Cmd, "--help"}).Out);
    EXPECT_NE(Topic.Out.find(std::string("qel ") + Cmd), std::string::npos) << Topic.Out;
  }
  // The commands of qel index have their help under qel help too.
  for (const char* Inner : {"build", "update", "status"}) {
    SCOPED_TRACE(Inner);
    TResult Topic = Qel({"help", "index", Inner});
    EXPECT_EQ(Topic.Code, 0);
    EXPECT_EQ(Topic.Out, Qel({"index", Inner, "--help"}).Out);
    EXPECT_NE(Topic.Out.find(std::string("qel index ") + Inner), std::string::npos) << Topic.Out;
  }
}

// The message names what is wrong, not what CLI11 happened to check first.
TEST_F(QelCliTest, MessagesNameTheRealProblem) {
  struct Row { std::vector<std::string> Args; const char* Mentions; };
  // Unknown options are reported as typed and whole: -name stays -name and is not split into
  // single letters. Where a required argument is missing as well, as in compile -x, the unknown
  // option is the one named. A number that is too large has its own message, apart from text that
  // is no whole number.
  const Row Rows[] = {
      {{"bogus"}, "unknown command 'bogus'"},
      {{"bogus", "fox"}, "unknown command 'bogus'"},
      {{"help", "bogus"}, "unknown command 'bogus'"},
      {{}, "no command given"},
      {{"-x"}, "unknown option '-x'"},
      {{"compile", "-x"}, "unknown option '-x' for qel compile"},
      {{"compile", "--frobnicate", "fox"}, "unknown option '--frobnicate'"},
      {{"match", "-q"}, "unknown option '-q' for qel match"},
      {{"grep", "--colour", "fox", "."}, "unknown option '--colour' for qel grep"},
      {{"find", ".", "-name", "x"}, "unknown option '-name' for qel find"},
      // The commands of qel index are named, and so is where their arguments go.
      {{"index"}, "no command given for qel index (expected build, update or status)"},
      {{"index", "rebuild"}, "unknown command 'rebuild' for qel index (expected build, update or status)"},
      {{"index", "build", "--bogus"}, "unknown option '--bogus' for qel index build (see qel index build --help)"},
      {{"index", "status", "extra"}, "unexpected argument 'extra' for qel index status"},
      {{"index", "update", "--db"}, "(see qel index update --help)"},
      {{"compile", "fox", "extra"}, "unexpected argument 'extra' for qel compile"},
      {{"help", "find", "extra"}, "unexpected argument 'extra'"},
      {{"help", "index", "rebuild"}, "unknown command 'rebuild' for qel index (expected build, update or status)"},
      {{"compile"}, "EXPR is required"},
      {{"grep"}, "EXPR is required"},
      {{"find", "-m"}, "-m"},
      {{"find", ".", "--near", "5", "--near", "x"}, "--near: 'x' is not a whole number"},
      {{"find", ".", "-j", "2k"}, "--jobs: '2k' is not a whole number"},
      {{"match", "--near", "12345678901", "--text", "fox", "fox"}, "too large"},
      // No NEAR could ever match at a distance below 1.
      {{"grep", "--near", "0", "fox", "."}, "--near"},
      {{"match", "--near", "-3", "--text", "fox", "fox"}, "--near"},
  };
  for (const Row& Rw : Rows) {
    SCOPED_TRACE(Rw.Mentions);
    ExpectBadInput(Qel(Rw.Args), Rw.Mentions);
  }
}

// A write that fails is an error: one line on standard error, exit 2, whether the
// output is small (found when it is flushed at the end) or large (found during the
// search, which then stops).
TEST_F(QelCliTest, FailedWritesAreReported) {
  Write("w/fox.txt", "fox");
  // The names alone are at least 27 characters long, so the 400 paths make over 14,000 bytes of
  // output. This is the large case; the folder w with its one file is the small one.
  for (int I = 0; I < 400; ++I) Write("many/file_with_a_long_name_" + std::to_string(I) + ".txt", "fox");
  // The runs cover each command that prints, help and version included, with results that would
  // otherwise exit with 0 or 1.
  const std::vector<std::vector<std::string>> Runs = {
      {"compile", "fox"},
      {"compile", "fox AND"},
      {"match", "--text", "a fox", "fox"},
      {"match", "--stream", "fox"},
      {"find", Dir + "/w"},
      {"find", Dir + "/w", "--json"},
      {"grep", "fox", Dir + "/w"},
      {"grep", "--threaded", "fox", Dir + "/w"},
      {"find", Dir + "/many"},
      {"grep", "-j", "1", "fox", Dir + "/many"},
      {"grep", "--threaded", "--json", "fox", Dir + "/many"},
      {"--help"},
      {"--version"},
      {"help", "grep"},
  };
  for (const std::vector<std::string>& Args : Runs) {
    std::string Line;
    for (const std::string& Arg : Args) Line += " " + Arg;
    SCOPED_TRACE(Line);
    TQelRun ToAFullDevice;
    // On Linux each write to this device fails with the error for a full disk, so no real disk has
    // to be filled.
    ToAFullDevice.Stdout = "/dev/full";
    // The text on standard input is there for match --stream, which has neither a file nor --text;
    // the other runs do not need it.
    TResult R = Qel(Args, "a fox", ToAFullDevice);
    EXPECT_EQ(R.Code, 2);
    // The whole of standard error is compared. For the expression "fox AND" this means that the
    // write error stands alone, without the caret drawing, and that exit code 2 replaces the usual
    // 1 of compile. The last part of the line is the system's own text for the error.
    EXPECT_EQ(R.Err, "qel: cannot write to standard output: No space left on device\n");
  }
}

}  // namespace
