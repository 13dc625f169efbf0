// The content test under the file search's parallel mode: the searcher against the
// refine component's stream search and the compile cache.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>
#include "filesearch/Qelsearchfilegrep.h"
#include "filesearch/content_search.h"
#include "runtime/filesearch/parallel_support.h"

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
