// The content test under the file search's parallel mode: the searcher against the
// refine component's stream search and the compile cache.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>
#include "filesearch/Qelsearchfilegrep.h"
#include "filesearch/content_search.h"
#include "runtime/filesearch/parallel_support.h"
#include "rtl/CodePage.h"
#include "support/code_page_scope.h"

namespace {

using namespace parallel_support;

struct TOptions {
  bool MatchCase, WholeWords;
  Integer Near;
};

const char* const Expressions[] = {
    "apple",        "apple AND pear",  "apple AND NOT pear", "apple OR quince",
    "pie NEAR lime", "ap*e",           "\"lemon lime\"",      "NOT (fig OR plum)",
    "quince",       "apple - (pear | lemon)", "xylofrond",
};
const TOptions Options[] = {{false, false, 50}, {true, false, 50}, {false, true, 8}};

// The searcher answers as the refine component's search of the same file stream does,
// for files read whole and files read in blocks, with the word at a block's edge, and
// whatever size the walk saw.
TEST(ContentSearcher, AnswersAsTheRefineComponent) {
  TScratch Scratch;
  std::mt19937 Rng(7);
  const Int64 Limit = TQelContentSearcher::WholeFileLimit;
  const std::vector<std::string> Files = {
      Scratch.File("empty", ""),
      Scratch.File("small", Text(Rng, 300)),
      Scratch.File("at-limit", Text(Rng, std::size_t(Limit), "xylofrond", std::size_t(Limit) - 9)),
      Scratch.File("large", Text(Rng, std::size_t(3 * Limit + 17), "lemon lime",
                                 std::size_t(2 * Limit) - 4)),
      Scratch.File("large-end", Text(Rng, std::size_t(Limit + 1), "xylofrond", std::size_t(Limit))),
  };
  TQelRefine Refine(nullptr);
  TQelContentCompiler Compiler;
  TQelContentSearcher Searcher;
  for (const TOptions& O : Options) {
    Refine.SetMatchCase(O.MatchCase);
    Refine.SetWholeWordsOnly(O.WholeWords);
    Refine.SetNearestLength(O.Near);
    for (const char* E : Expressions) {
      Refine.SetTemplate(E);
      for (const std::string& F : Files) {
        SCOPED_TRACE(std::string(E) + " in " + F + (O.MatchCase ? " case" : "") +
                     (O.WholeWords ? " words" : ""));
        TFileStream Stream(F, fmOpenRead);
        TQelRefineDetail Details;
        const bool Expected = Refine.SearchTemplateInStream(&Stream, Details);
        // The size hint only picks the way of reading, even when it is wrong.
        for (Int64 Hint : {Int64(-1), Int64(fs::file_size(F)), Int64(0), Limit + 1}) {
          const TQelContentResult R = Searcher.Search(F, Compiler.Current(&Refine), Hint);
          EXPECT_EQ(R.Verdict, Expected ? cvMatch : cvNoMatch) << "hint " << Hint;
        }
      }
    }
  }
}

TEST(ContentSearcher, OpenErrorCarriesTheFileStreamError) {
  TScratch Scratch;
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("apple");
  TQelContentCompiler Compiler;
  TQelContentSearcher Searcher;
  for (const std::string& Name : {Scratch.Path("missing"), Scratch.Dir()}) {
    std::string Expected;
    try {
      TFileStream Stream(Name, fmOpenRead);
    } catch (const EFOpenError& E) {
      Expected = E.Message();
    }
    for (Int64 Hint : {Int64(-1), TQelContentSearcher::WholeFileLimit + 1}) {
      SCOPED_TRACE(Name + " hint " + std::to_string(Hint));
      const TQelContentResult R = Searcher.Search(Name, Compiler.Current(&Refine), Hint);
      ASSERT_EQ(R.Verdict, cvOpenFailed);
      EXPECT_EQ(R.Message, Expected);
      EXPECT_THROW(std::rethrow_exception(R.Error), EFOpenError);
    }
  }
}

// A worker whose test was dropped stops reading a large file at once: its answer is
// no match, whatever the file holds; a small file is read in one go and answered.
TEST(ContentSearcher, AbortFlagStopsLargeFiles) {
  TScratch Scratch;
  std::mt19937 Rng(9);
  const Int64 Limit = TQelContentSearcher::WholeFileLimit;
  const std::string Large = Scratch.File("large", Text(Rng, std::size_t(4 * Limit), "quince", 0));
  const std::string Small = Scratch.File("small", "quince");
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("quince");
  TQelContentCompiler Compiler;
  TQelContentSearcher Searcher;
  std::atomic<bool> Abort{true};
  Searcher.SetAbortFlag(&Abort);
  EXPECT_EQ(Searcher.Search(Large, Compiler.Current(&Refine), 4 * Limit).Verdict, cvNoMatch);
  EXPECT_EQ(Searcher.Search(Small, Compiler.Current(&Refine), 6).Verdict, cvMatch);
  Abort = false;
  EXPECT_EQ(Searcher.Search(Large, Compiler.Current(&Refine), 4 * Limit).Verdict, cvMatch);
}

// A named pipe nobody writes to reads as empty instead of holding the search.
TEST(ContentSearcher, NamedPipeDoesNotBlock) {
  TScratch Scratch;
  const std::string Pipe = Scratch.Path("pipe");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("NOT apple");
  TQelContentCompiler Compiler;
  TQelContentSearcher Searcher;
  EXPECT_EQ(Searcher.Search(Pipe, Compiler.Current(&Refine), 0).Verdict, cvMatch);
}

// A search compiles once, and again only after the template or an option changed; the
// refine component's program is then the one of its own template, as after a search.
TEST(ContentCompiler, CompilesOncePerChange) {
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("apple AND pear");
  TQelContentCompiler Compiler;
  auto First = Compiler.Current(&Refine);
  Refine.ParseTemplate("something else");  // the walk's syntax check compiles the run's template
  EXPECT_EQ(Compiler.Current(&Refine), First);
  Refine.SetMatchCase(true);
  auto Second = Compiler.Current(&Refine);
  EXPECT_NE(Second, First);
  EXPECT_EQ(Dump(Second->Program), "word \"apple\", word \"pear\", and");
  EXPECT_EQ(Dump(*Refine.Program()), Dump(Second->Program));
  Refine.SetTemplate("plum");
  EXPECT_EQ(Dump(Compiler.Current(&Refine)->Program), "word \"plum\"");
  Refine.SetNearestLength(7);
  EXPECT_EQ(Compiler.Current(&Refine)->NearestLength, 7);
}

}  // namespace

namespace {

// Letters outside ASCII in their two cases, as the code page spells them.
struct TLetterCases {
  std::string Lower, Upper;
};

// Words of ASCII letters and the digits 1 to 5, each digit standing for a letter of
// Letters; every letter of a word comes out in either case.
std::string RandomCase(std::mt19937& Rng, const std::string& Word,
                       const std::vector<TLetterCases>& Letters) {
  std::string S;
  for (char C : Word) {
    const bool Up = Rng() % 2;
    if (C >= '1' && C <= '5') S += Up ? Letters[C - '1'].Upper : Letters[C - '1'].Lower;
    else S += Up ? char(C - 32) : C;
  }
  return S;
}

}  // namespace

// Every way of searching gives one answer for texts with letters outside ASCII in
// both cases: the text upper-cased as a whole (SearchTemplateEx), the stream search,
// the file search's content test, and the file search with one worker or several.
// In UTF-8 a character is folded only where its capital has as many bytes (y with
// diaeresis has a capital with another lead byte, sharp s has none of the same length).
TEST(ContentSearcher, EveryModeAgreesOnLettersOutsideAscii) {
  const std::vector<TLetterCases> Utf8Letters = {{"\xC3\xA9", "\xC3\x89"}, {"\xC3\xAF", "\xC3\x8F"},
                                                 {"\xC3\xBF", "\xC5\xB8"}, {"\xD0\xB0", "\xD0\x90"},
                                                 {"\xC3\x9F", "\xC3\x9F"}};
  // (The scanner takes only bytes from 192 on for letters in Windows-1252, so the y
  // with diaeresis, whose capital is 0x9F, would make expressions invalid; the
  // division sign has no case, but the multiplication sign differs from it by the bit
  // that tells other capitals from small letters.)
  const std::vector<TLetterCases> Latin1Letters = {{"\xE9", "\xC9"}, {"\xEF", "\xCF"}, {"\xF7", "\xF7"},
                                                   {"\xF8", "\xD8"}, {"\xDF", "\xDF"}};
  const char* const Words[] = {"caf1", "na2ve", "3es", "1t1", "4r5", "s4a", "cafe", "fac1", "5"};
  const char* const Forms[] = {"W", "W AND W", "W OR W", "W NEAR W", "NOT W", "W AND NOT W",
                               "W*", "\"W W\"", "?W"};
  std::mt19937 Rng(1224);
  for (TAnsiCodePage CodePage : {cpUtf8, cpWindows1252}) {
    const CodePageScope Scope(CodePage);
    const auto& Letters = CodePage == cpUtf8 ? Utf8Letters : Latin1Letters;
    for (int Round = 0; Round < 40; ++Round) {
      SCOPED_TRACE(CodePageName(CodePage) + " round " + std::to_string(Round));
      TScratch Scratch;
      std::vector<std::string> Texts, Files;
      for (int F = 0; F < 8; ++F) {
        std::string T;
        for (int I = 1 + int(Rng() % 12); I > 0; --I)
          T += RandomCase(Rng, Words[Rng() % std::size(Words)], Letters) + " ,\n"[Rng() % 3];
        // One file read in blocks, the words at its end.
        if (F == 0) T = std::string(std::size_t(TQelContentSearcher::WholeFileLimit) + 5, 'x') + " " + T;
        Texts.push_back(T);
        Files.push_back(Scratch.File("f" + std::to_string(F) + ".txt", T));
      }
      for (int E = 0; E < 12; ++E) {
        std::string Expression = Forms[Rng() % std::size(Forms)];
        for (std::size_t At; (At = Expression.find('W')) != std::string::npos;)
          Expression.replace(At, 1, RandomCase(Rng, Words[Rng() % std::size(Words)], Letters));
        const TOptions O{Rng() % 4 == 0, Rng() % 3 == 0, 5};
        SCOPED_TRACE(Expression + (O.MatchCase ? " case" : "") + (O.WholeWords ? " words" : ""));
        TQelRefine Refine(nullptr);
        Refine.SetMatchCase(O.MatchCase);
        Refine.SetWholeWordsOnly(O.WholeWords);
        Refine.SetNearestLength(O.Near);
        Refine.SetTemplate(Expression);
        ASSERT_TRUE(Refine.ParseTemplate(Expression));
        TQelContentCompiler Compiler;
        TQelContentSearcher Searcher;
        std::vector<std::string> Expected;
        for (std::size_t F = 0; F < Files.size(); ++F) {
          TQelRefineDetail InText, InStream;
          const bool Matched = Refine.SearchTemplateEx(Texts[F], InText);
          TFileStream Stream(Files[F], fmOpenRead);
          ASSERT_EQ(Refine.SearchTemplateInStream(&Stream, InStream), Matched) << Texts[F];
          ASSERT_EQ(InStream.size(), InText.size());
          for (std::size_t W = 0; W < InText.size(); ++W) {
            ASSERT_EQ(InStream[W].Positions.size(), InText[W].Positions.size()) << Texts[F];
            for (std::size_t P = 0; P < InText[W].Positions.size(); ++P)
              ASSERT_EQ(InStream[W].Positions[P].Position, InText[W].Positions[P].Position);
          }
          const TQelContentResult R = Searcher.Search(Files[F], Compiler.Current(&Refine));
          ASSERT_EQ(R.Verdict, Matched ? cvMatch : cvNoMatch) << Texts[F];
          if (Matched) Expected.push_back(Files[F]);
        }
        for (Integer Workers : {1, 4}) {
          TQelSearchFileGrep Grep(nullptr);
          Grep.SearchOptions()->SetMatchCase(O.MatchCase);
          Grep.SearchOptions()->SetWholeWordsOnly(O.WholeWords);
          Grep.SearchOptions()->SetNearestLength(O.Near);
          Grep.SetThreadedSearch(false);
          Grep.SetWorkers(Workers);
          Grep.SetDirs(Scratch.Dir());
          Grep.SetFileMasks("*.txt");
          Grep.SetSearchString(Expression);
          Grep.Execute();
          std::vector<std::string> Found = Grep.FoundList()->Items();
          std::sort(Found.begin(), Found.end());
          ASSERT_EQ(Found, Expected) << "workers " << Workers;
        }
      }
    }
  }
}
