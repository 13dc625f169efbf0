// Tests of TQelRefineExecuter: positions and details as tables, then random programs
// (malformed ones included) against a reference interpreter over byte-by-byte searches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include "matching/Qelstrsupp.h"
#include "rtl/CodePage.h"
#include "runtime/language/program_builder.h"
#include "runtime/matching/reference_search.h"
#include "support/code_page_scope.h"

namespace {
// The tables below fill this by position, so the order of the fields matters: {false} turns off
// MatchCase alone, {true, true} adds whole words, and {false, false, 9} also sets the NEAR
// distance to 9.
struct TOptions {
  bool MatchCase = true;
  bool WholeWords = false;
  Integer Near = 50;
};

// What one run leaves behind, in a form that the executer's and the reference's results can be
// compared in.
struct TRun {
  bool Match = false;
  AnsiString Value;  // DumpMatch of the final value
  TQelRefineDetail Details;
  Int64 FinalPosition = 0;
};

// Runs P on a new executer, so nothing carries over between runs. When Stream is given it alone is
// searched and Text is ignored; without it FinalPosition stays 0, so only stream runs can be
// compared by it.
TRun RunExecuter(const TSegment& P, const AnsiString& Text, TOptions O, TStream* Stream = nullptr) {
  TQelRefineExecuter E;
  E.SetMatchCase(O.MatchCase);
  E.SetWholeWordsOnly(O.WholeWords);
  E.SetNearestLength(O.Near);
  TRun R;
  if (Stream) {
    R.Match = E.ExecuteCodeByStream(&P, Stream);
    R.FinalPosition = Stream->Position();
  } else {
    R.Match = E.ExecuteCode(&P, Text);
  }
  // Copied into the result, because the executer is destroyed on return.
  R.Details = E.Details();
  R.Value = DumpMatch(E.Result());
  return R;
}

// The interpreter as a direct transcription of the byte-by-byte algorithm.
TRun RunReference(const TSegment& P, const AnsiString& Text, TOptions O) {
  TStringStream S(Text);
  std::vector<std::vector<Integer>> Stack;  // empty vector: no match
  // Popping an empty stack yields an empty vector, the same as an operand that did not match.
  // Malformed programs therefore need no special case: "!" on its own negates "no match" and
  // succeeds with position 0.
  auto Pop = [&] {
    if (Stack.empty()) return std::vector<Integer>();
    auto V = Stack.back();
    Stack.pop_back();
    return V;
  };
  TRun Run;
  for (Integer Pc = 0; Pc < P.Count(); ++Pc) {
    Integer Code = P.GetCode(Pc).AsInteger();
    if (Code == rcWord) {
      // Steps over the operand so that the loop does not take it for an opcode. An rcWord at the
      // end of the program finds an empty cell here and is searched as the empty word, which still
      // adds a record (":;").
      TCodeCell Op = P.GetCode(++Pc);
      AnsiString W = Op.IsEmpty() ? "" : Op.AsString();
      TQelRefineDetailItem Item{W, {}};
      bool Wild = W.find_first_of("*?") != AnsiString::npos;
      std::vector<Integer> M;
      AnsiString Found;
      // Each word is searched from the start of the text, so the position after the run is the one
      // left by the last word's search.
      S.SetPosition(0);
      auto Search = [&] {
        return Wild ? ReferenceFindWildcard(W, &S, Found, O.WholeWords, O.MatchCase)
                    : ReferenceFindInStream(&S, W, O.MatchCase, true);
      };
      for (Integer Pos = Search(); Pos >= 0; Pos = Search()) {
        bool Ok = true;
        // Whole words are checked here for plain words only; a wildcard search is given the option
        // itself. The bytes on both sides of the occurrence must be separators, and the start or
        // the end of the text counts as one.
        if (O.WholeWords && !Wild) {
          Byte C;
          if (Pos > 0) { S.SetPosition(Pos - 1); S.ReadBuffer(&C, 1); Ok = QelHxIsSpace(C); }
          if (Ok && Pos + Int64(W.size()) < S.Size()) {
            S.SetPosition(Pos + Int64(W.size()));
            S.ReadBuffer(&C, 1);
            Ok = QelHxIsSpace(C);
          }
          // The neighbour checks moved the stream. Without going back to the occurrence, the Seek
          // below would go on from the wrong byte and could skip overlapping occurrences.
          S.SetPosition(Pos);
        }
        if (Ok) {
          // The matched text is kept for wildcards only, since for a plain word it would add
          // nothing to the word itself.
          Item.Positions.push_back({Wild ? Found : AnsiString(), Pos});
          M.push_back(Pos);
        }
        // A plain word's search goes on one byte after the occurrence; a wildcard's
        // where the match left the stream, but always past the match's start.
        if (Wild) S.SetPosition(std::max(S.Position(), Int64(Pos) + 1));
        else S.Seek(1, soCurrent);
      }
      // Recorded even without any position, so an absent word still shows up in the details, as
      // "worm:;".
      Run.Details.push_back(Item);
      Stack.push_back(M);
    } else if (Code >= rcAnd && Code <= rcNear) {
      // The right operand was pushed last and so is popped first; swapping the two calls would
      // reverse the order of all combined positions. "apple pear &" on "pear apple pear" has R =
      // [0,11] and L = [5], which gives [0,11,5].
      auto R = Pop(), L = Pop(), Out = std::vector<Integer>();
      bool Both = !R.empty() && !L.empty();
      if ((Code == rcAnd && Both) || (Code == rcOr && Both)) {
        Out = R;
        Out.insert(Out.end(), L.begin(), L.end());
      } else if (Code == rcOr) {
        Out = R.empty() ? L : R;
      } else if (Code == rcNear && Both) {
        // Pairs are listed with the right operand in the outer loop, and a position is repeated
        // for each partner it has. For "a b ~" on "a b a b" with Near 3, R = [2,6] and L = [0,4]:
        // 2 pairs with 0 and 4, 6 only with 4, giving [2,0,2,4,6,4]. The comparison is strict, so
        // a distance equal to Near fails, and the widening to Int64 keeps the subtraction from
        // overflowing.
        for (Integer Rv : R)
          for (Integer Lv : L)
            if (std::abs(Int64(Rv) - Lv) < O.Near) { Out.push_back(Rv); Out.push_back(Lv); }
      }
      // Pushed even when empty: a failed operator must still leave one value for the operators
      // after it.
      Stack.push_back(Out);
    } else if (Code == rcNot) {
      // Success needs a non-empty value, so NOT of "no match" yields the single position 0, which
      // later operators treat like a real one. Any other opcode falls through without touching the
      // stack.
      Stack.push_back(Pop().empty() ? std::vector<Integer>{0} : std::vector<Integer>());
    }
  }
  // Only the top of the stack decides; values left below it are ignored.
  Run.Match = !Stack.empty() && !Stack.back().empty();
  Run.Value = DumpMatch(Run.Match ? TCodeCell::Array(Stack.back()) : TCodeCell());
  Run.FinalPosition = S.Position();
  return Run;
}

// Writes each record as the word, a colon, its positions and a semicolon, with "=text" after a
// position that carries matched text: "AP*: 3=ap 10=ap;". A word that was not found gives "APP:;",
// which differs from having no record at all.
AnsiString DumpDetails(const TQelRefineDetail& D) {
  AnsiString R;
  for (const auto& Item : D) {
    R += Item.Word + ":";
    for (const auto& P : Item.Positions) R += " " + std::to_string(P.Position) + (P.Text.empty() ? "" : "=" + P.Text);
    R += ";";
  }
  return R;
}

}  // namespace

// Each row is checked against the executer and the reference alike, so that the reference the
// random tests rely on is itself held to results written out by hand.
TEST(Executer, WordPositionsAndDetails) {
  struct Row {
    const char* Name; const char* Program; const char* Text; TOptions O; bool Match; const char* Details;
  };
  const Row Rows[] = {
      {"overlapping occurrences", "AA", "AAA", {}, true, "AA: 0 1;"},
      {"word at offset 0", "APPLE", "APPLE PIE", {}, true, "APPLE: 0;"},
      {"whole word at start", "APPLE", "APPLE PIE", {true, true}, true, "APPLE: 0;"},
      {"whole word at end", "PIE", "APPLE PIE", {true, true}, true, "PIE: 6;"},
      {"whole word before full stop", "PIE", "APPLE PIE.", {true, true}, true, "PIE: 6;"},
      {"prefix is no whole word", "APP", "APPLE PIE", {true, true}, false, "APP:;"},
      {"case folding", "APPLE", "an Apple apple", {false}, true, "APPLE: 3 9;"},
      {"lower-case operand never matches folded", "apple", "apple", {false}, false, "apple:;"},
      {"phrase with blank", "'red apple'", "a red apple", {}, true, "red apple: 2;"},
      {"repeated word repeats its item", "apple apple |", "apple", {}, true, "apple: 0;apple: 0;"},
      {"NOT of an absent word", "worm !", "apple", {}, true, "worm:;"},
      {"NOT of a present word", "worm !", "a worm", {}, false, "worm: 2;"},
      {"AND NOT", "apple worm ! &", "apple", {}, true, "apple: 0;worm:;"},
      {"wildcard words carry matched text", "AP*", "an apple, ape", {false}, true, "AP*: 3=ap 10=ap;"},
      {"wildcard whole words", "AP*", "an apple, ape.", {false, true}, true, "AP*: 3=apple 10=ape;"},
      {"wildcard at the text's start, each match once", "APP*", "apple app apply", {false}, true,
       "APP*: 0=app 6=app 10=app;"},
      {"wildcard whole words from the start to the end", "APP*", "apple app apply", {false, true},
       true, "APP*: 0=apple 6=app 10=apply;"},
      {"wildcard whole word ending the text", "APP*", "an apple", {false, true}, true, "APP*: 3=apple;"},
      {"wildcard not inside a word", "PP*", "apple", {false}, false, "PP*:;"},
      {"empty program", "", "apple", {}, false, ""},
      {"empty word", "''", "apple", {}, false, ":;"},
      {"operators without operands", "& | ~", "apple", {}, false, ""},
      {"NOT without operand", "!", "apple", {}, true, ""},
      {"unknown opcodes skipped", "#9 apple #-3", "apple", {}, true, "apple: 0;"},
      {"rcWord without operand", "apple @", "apple", {}, false, "apple: 0;:;"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // The program text is in postfix order: operands first, then & for AND, | for OR, ~ for NEAR
    // and ! for NOT. Quotes hold a word with blanks or an empty one, # gives a raw opcode, and @
    // an rcWord without its operand.
    TSegment P = BuildProgram(R.Program);
    TRun Got = RunExecuter(P, R.Text, R.O);
    EXPECT_EQ(Got.Match, R.Match);
    EXPECT_EQ(DumpDetails(Got.Details), R.Details);
    TRun Ref = RunReference(P, R.Text, R.O);
    EXPECT_EQ(Ref.Match, R.Match);
    EXPECT_EQ(DumpDetails(Ref.Details), R.Details);
  }
}

// A sink takes the records in place of Details(), the same ones in the same order, and
// the match value is the one of a run without it; folded texts change only the bytes
// reported for wildcard words, and only without MatchCase.
TEST(Executer, SinkTakesTheRecordsAndFoldedTextsUpperCaseWildcardMatches) {
  // Folded is the expected dump with folded texts on. The value ":" marks a row whose records must
  // equal those of the plain run; no real dump can look like that, as every record ends in a
  // semicolon.
  struct Row {
    const char* Program; const char* Text; TOptions O; const char* Folded;
  };
  const Row Rows[] = {
      {"apple pear & apple |", "pear apple, Apple", {false}, "apple:;pear:;apple:;"},
      {"APPLE PEAR ~", "pear apple, Apple", {false, false, 9}, "APPLE: 5 12;PEAR: 0;"},
      {"AP*", "an apple, Ape", {false}, "AP*: 3=AP 10=AP;"},
      {"AP*", "an apple, Ape.", {false, true}, "AP*: 3=APPLE 10=APE;"},
      {"AP*", "an apple, Ape.", {true, true}, ":"},  // case kept: nothing folded, no match
      {"CAF?", "caf\xC3\xA9 CAF\xC3\xA9", {false}, "CAF?: 0=CAF\xC3 6=CAF\xC3;"},
      {"CAF*", "caf\xC3\xA9 x", {false, true}, "CAF*: 0=CAF\xC3\x89;"},
      {"worm ! APPLE* &", "Apples", {false}, "worm:;APPLE*: 0=APPLE;"},
  };
  // Rebuilds a TQelRefineDetail from the calls. Position adds to the latest record, so it relies
  // on Word having been called first, also for words that are then not found.
  struct TKeep : TQelRefineDetailSink {
    TQelRefineDetail Got;
    void Word(const AnsiString& W) override { Got.push_back({W, {}}); }
    void Position(Integer P, const AnsiString& T) override { Got.back().Positions.push_back({T, P}); }
  };
  // Needed for the rows with e acute: upper-casing turns C3 A9 into C3 89 only when the two bytes
  // are read as one UTF-8 character. The ? wildcard still takes a single byte, so CAF? reports
  // just the C3.
  const CodePageScope Utf8(cpUtf8);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Program + AnsiString(" in ") + R.Text);
    const TSegment P = BuildProgram(R.Program);
    const TRun Plain = RunExecuter(P, R.Text, R.O);
    for (bool Folded : {false, true}) {
      TQelRefineExecuter E;
      E.SetMatchCase(R.O.MatchCase);
      E.SetWholeWordsOnly(R.O.WholeWords);
      E.SetNearestLength(R.O.Near);
      E.SetFoldedTexts(Folded);
      TKeep Sink;
      E.SetDetailSink(&Sink);
      EXPECT_EQ(E.ExecuteCode(&P, R.Text), Plain.Match);
      EXPECT_TRUE(E.Details().empty());
      EXPECT_EQ(DumpMatch(E.Result()), Plain.Value);
      if (!Folded) {
        EXPECT_EQ(DumpDetails(Sink.Got), DumpDetails(Plain.Details));
        continue;
      }
      if (std::string(R.Folded) != ":") EXPECT_EQ(DumpDetails(Sink.Got), R.Folded);
      else EXPECT_EQ(DumpDetails(Sink.Got), DumpDetails(Plain.Details));
      // As a run over the upper-cased text reports them.
      const TRun Upper = RunExecuter(P, R.O.MatchCase ? AnsiString(R.Text) : AnsiUpperCase(R.Text), R.O);
      // Positions can be compared too, because upper-casing keeps the byte length of these texts.
      EXPECT_EQ(DumpDetails(Sink.Got), DumpDetails(Upper.Details));
    }
  }
}

TEST(Executer, CombinedPositions) {
  // "pear" starts at 5 + 44 = 49, just inside the default distance of 50. The reversed texts need
  // one blank more for the same distance, because "pear" is a byte shorter than "apple": 4 + 45 =
  // 49.
  const AnsiString At49 = "apple" + AnsiString(44, ' ') + "pear";  // starts 49 apart
  const AnsiString At50 = "apple" + AnsiString(45, ' ') + "pear";
  const AnsiString Rev49 = "pear" + AnsiString(45, ' ') + "apple";
  const AnsiString Rev50 = "pear" + AnsiString(46, ' ') + "apple";
  struct TextRow { const char* Name; const char* Program; AnsiString Text; Integer Near; const char* Value; };
  const TextRow Rows[] = {
      {"AND lists right then left", "apple pear &", "pear apple pear", 50, "[0,11,5]"},
      {"AND needs both", "apple pear &", "apple", 50, "none"},
      {"OR both", "apple pear |", "pear apple", 50, "[0,5]"},
      {"OR left only copies it", "apple pear |", "apple apple", 50, "[0,6]"},
      {"OR right only", "apple pear |", "pear", 50, "[0]"},
      {"NOT gives position 0", "worm !", "apple", 50, "[0]"},
      {"AND NOT", "apple worm ! &", "an apple", 50, "[0,3]"},
      {"NEAR 49 apart", "apple pear ~", At49, 50, "[49,0]"},
      {"NEAR 50 apart", "apple pear ~", At50, 50, "none"},
      {"NEAR 49 reversed", "apple pear ~", Rev49, 50, "[0,49]"},
      {"NEAR 50 reversed", "apple pear ~", Rev50, 50, "none"},
      {"NEAR pairs in order", "a b ~", "a b a b", 3, "[2,0,2,4,6,4]"},
      {"NEAR distance 0", "a b ~", "ab", 0, "none"},
      {"NEAR over unsorted AND", "a a & b ~", "a b a", 3, "[2,0,2,4,2,0,2,4]"},
  };
  // The expected values pin the order and the repeats as well as the positions, for instance [0,3]
  // for "apple worm ! &", where the 0 comes from NOT and not from the text.
  for (const TextRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    TSegment P = BuildProgram(R.Program);
    TOptions O;
    O.Near = R.Near;
    EXPECT_EQ(RunExecuter(P, R.Text, O).Value, R.Value);
    EXPECT_EQ(RunReference(P, R.Text, O).Value, R.Value);
  }
}

TEST(Executer, StreamIsSearchedFromItsStartAndLeftAtItsEnd) {
  const AnsiString Text = "apple pie";
  TSegment P = BuildProgram("apple pie &");
  TTrickleStream S(Text, 3);
  // Starts past "apple" at offset 0, so a search from the current position would miss it and the
  // AND would fail.
  S.SetPosition(5);
  TRun R = RunExecuter(P, Text, {}, &S);
  EXPECT_TRUE(R.Match);
  EXPECT_EQ(R.Value, "[6,0]");
  EXPECT_EQ(R.FinalPosition, Int64(Text.size()));
}

TEST(Executer, ErrorsPassAndLeaveNoStream) {
  TSegment P;
  // A string in the place of an opcode makes the conversion to a number throw in the middle of a
  // run. The ExecuteCommand call below then shows that the run's program and stream were let go
  // despite the exception.
  P.AddCode(TCodeCell::Str("not an opcode"));
  TQelRefineExecuter E;
  EXPECT_THROW(E.ExecuteCode(&P, "x"), EConvertError);
  EXPECT_FALSE(E.ExecuteCommand());  // no program or stream outside a run
  EXPECT_FALSE(E.ExecuteCode(nullptr, "x"));
}

TEST(Executer, ReadsTheTextOncePerWord) {
  AnsiString Text;
  while (Text.size() < (1u << 20)) Text += "some words and apple pie ";
  TTrickleStream S(Text, Int64(1) << 30);
  RunExecuter(BuildProgram("apple pie & worm |"), Text, {}, &S);
  // Allows one pass over the text and 64 KiB of slack for each of the three words. "apple" and
  // "pie" occur every 25 bytes, so reading a block again after each occurrence would go far beyond
  // this.
  EXPECT_LE(S.BytesRead(), 3 * Int64(Text.size()) + 3 * 65536);
}

TEST(Executer, RandomProgramsMatchReference) {
  // The fixed seed makes every run draw the same programs and texts, so a failure can be repeated.
  std::mt19937 Rng(4242);
  // With the bytes of e acute (C3 A9) and E acute (C3 89) in UTF-8, which are A tilde,
  // the copyright sign and the per mille sign in Windows-1252, and E9, C9 there.
  const char* const Words[] = {"a", "ab", "A", "B", "b a", "a*", "?b", "*", "A?", "*B", "",
                               "\xC3\x89", "A\xC3\x89", "\xC9*", "\x89"};
  // Bytes are drawn one at a time, so texts also hold broken UTF-8, such as a lone C3 or A9,
  // besides whole characters.
  const AnsiString Bytes = "aAbB .\xA6\xC3\xA9\x89\xE9\xC9";
  for (int Round = 0; Round < 3000; ++Round) {
    const CodePageScope Scope(Round % 2 ? cpUtf8 : cpWindows1252);
    AnsiString Text;
    for (std::size_t I = Rng() % 24; I > 0; --I) Text += Bytes[Rng() % Bytes.size()];
    TSegment P = RandomProgram(Rng, Words, 9);
    // Near is 0 to 5, small against texts of at most 23 bytes, so that pairs fall on both sides of
    // the limit. Braces evaluate the draws from left to right, which keeps the sequence the same
    // everywhere.
    TOptions O{bool(Rng() % 2), bool(Rng() % 2), Integer(Rng() % 6)};
    TRun Ref = RunReference(P, Text, O);
    TTrickleStream S(Text, 1 + Rng() % 5);
    TRun Got = RunExecuter(P, Text, O, &S);
    const AnsiString Where = Dump(P) + " on '" + Text + "'";
    ASSERT_EQ(Got.Value, Ref.Value) << Where;
    ASSERT_EQ(DumpDetails(Got.Details), DumpDetails(Ref.Details)) << Where;
    // The position is compared as well, since equal matches could hide a last search that stopped
    // elsewhere.
    ASSERT_EQ(Got.FinalPosition, Ref.FinalPosition) << Where;
    ASSERT_EQ(RunExecuter(P, Text, O).Value, Ref.Value) << Where;
  }
}

// Several words found in one pass over a text longer than the scan chunks and read
// blocks, with occurrences on the boundaries, against the reference.
TEST(Executer, WordsAcrossChunkBoundaries) {
  // The replacements below keep the length, so the cuts stay where they are: NEEDLE is split 1 +
  // 5, 3 + 3 and 5 + 1 bytes around the boundaries, and the last one ends the text.
  std::mt19937 Rng(5);
  AnsiString Text;
  while (Text.size() < 300 * 1024) Text += "ab "[Rng() % 3];
  // Straddling the 64 KiB chunks by 1, 3 and 5 bytes, and the end of the text.
  for (std::size_t Cut : {std::size_t(65536 - 1), std::size_t(131072 - 3), std::size_t(262144 - 5), Text.size() - 6})
    Text.replace(Cut, 6, "NEEDLE");
  // The programs mix words whose occurrences can overlap (aba, bab), a phrase with a blank, and
  // lower-case "needle", which is absent because case is kept.
  const char* const Programs[] = {"NEEDLE ab & 'b a' |", "ab NEEDLE ~ needle !", "aba bab | NEEDLE &"};
  for (const char* Source : Programs) {
    SCOPED_TRACE(Source);
    TSegment P = BuildProgram(Source);
    for (bool Whole : {false, true}) {
      TOptions O{true, Whole, 5};
      TRun Ref = RunReference(P, Text, O);
      TTrickleStream S(Text, 4099);
      TRun Got = RunExecuter(P, Text, O, &S);
      EXPECT_EQ(Got.Value, Ref.Value);
      EXPECT_EQ(DumpDetails(Got.Details), DumpDetails(Ref.Details));
      EXPECT_EQ(Got.FinalPosition, Ref.FinalPosition);
      EXPECT_EQ(RunExecuter(P, Text, O).Value, Ref.Value);
    }
  }
}

// 0xA6 separates words in Windows-1252 only; in UTF-8 it is inside a character ("æ").
TEST(Executer, CodePageDecidesWhetherA6SeparatesWords) {
  // Details expects byte offsets: the leading A6 takes offset 0, so PIE is at 1 where A6 separates
  // words, and is no whole word where it does not.
  struct Row { TAnsiCodePage Cp; const char* Program; const char* Details; };
  const Row Rows[] = {
      {cpWindows1252, "PIE", "PIE: 1;"},
      {cpUtf8, "PIE", "PIE:;"},
      {cpWindows1252, "PI*", "PI*: 1=PIE;"},
      {cpUtf8, "PI*", "PI*:;"},
  };
  for (const Row& R : Rows) {
    const CodePageScope Scope(R.Cp);
    TOptions O{true, true};
    EXPECT_EQ(DumpDetails(RunExecuter(BuildProgram(R.Program), "\xA6PIE\xA6 ", O).Details), R.Details)
        << R.Program << " under " << CodePageName(R.Cp);
  }
}

TEST(Executer, FileStreamGivesTheSameAnswer) {
  AnsiString Text;
  std::mt19937 Rng(11);
  while (Text.size() < 700 * 1024) Text += "ab. "[Rng() % 4];
  // Puts two bytes of ABBA on each side of the 256 KiB offset. The rest of the text is lower-case,
  // so this is the word's only occurrence.
  Text.replace(262144 - 2, 4, "ABBA");
  // The process id keeps test processes running at the same time from sharing the file.
  const std::string Path = ::testing::TempDir() + "executer_file_test_" + std::to_string(::getpid()) + ".txt";
  {
    // The inner block destroys the writing stream, and so closes the file, before it is opened for
    // reading.
    TFileStream Out(Path, fmCreate);
    Out.WriteBuffer(Text.data(), Int64(Text.size()));
  }
  TSegment P = BuildProgram("ABBA 'ab.' & b* |");
  for (bool Whole : {false, true}) {
    TOptions O{true, Whole};
    TFileStream In(Path, fmOpenRead);
    TRun Got = RunExecuter(P, Text, O, &In);
    TRun Mem = RunExecuter(P, Text, O);
    EXPECT_EQ(Got.Value, Mem.Value);
    EXPECT_EQ(DumpDetails(Got.Details), DumpDetails(Mem.Details));
    // Where the last search leaves the stream, also after a match that ends the text.
    EXPECT_EQ(Got.FinalPosition, RunReference(P, Text, O).FinalPosition);
  }
  std::remove(Path.c_str());
}
