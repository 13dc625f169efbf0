// Internal to the search language; include "language/Qelbaserefine.h".
// TQelRefineExecuter runs a search program against one text or stream and records,
// per word instruction, where the word occurred.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>
#include "language/program.h"
#include "rtl/Streams.h"

// One accepted occurrence of a word.
struct TQelRefineDetailPositionItem {
  AnsiString Text;       // the matched bytes, for wildcard words only; empty otherwise
  Integer Position = 0;  // 0-based offset of the occurrence in the text
};

// One rcWord instruction as run: its operand and its accepted occurrences in text order.
struct TQelRefineDetailItem {
  AnsiString Word;
  std::vector<TQelRefineDetailPositionItem> Positions;
};

// One item per rcWord instruction executed, in program order (repeated words repeat).
using TQelRefineDetail = std::vector<TQelRefineDetailItem>;

// Takes the detail records of a run as they are made, in place of Details(): for each
// rcWord instruction executed, in program order, Word once and then Position for each
// accepted occurrence in text order. A caller that writes them out or keeps them in
// its own form then holds them once, not once in the records and once in its copy.
class TQelRefineDetailSink {
public:
  virtual ~TQelRefineDetailSink() = default;
  virtual void Word(const AnsiString& Word) = 0;
  // Text: the matched bytes of a wildcard word, empty for any other word.
  virtual void Position(Integer Position, const AnsiString& Text) = 0;
  // Told by the callers that turn a raising run into "no match" (the refine
  // component's searches): the records given so far do not stand.
  virtual void Failed() {}
};

// A sink that collects the records as Details() holds them.
class TQelRefineDetailCollector : public TQelRefineDetailSink {
public:
  explicit TQelRefineDetailCollector(TQelRefineDetail& Into) : FInto(Into) {}
  void Word(const AnsiString& Word) override { FInto.push_back({Word, {}}); }
  void Position(Integer Position, const AnsiString& Text) override {
    FInto.back().Positions.push_back({Text, Position});
  }

private:
  TQelRefineDetail& FInto;
};

class TQelRefineExecuter : public TObject {
public:
  TQelRefineExecuter();
  ~TQelRefineExecuter() override;
  const char* ClassName() const override { return "TQelRefineExecuter"; }

  // Runs Program over the bytes of Text; true when the program matched. A null
  // program runs as the empty one. Stream errors and EConvertError for a non-integer
  // opcode cell pass to the caller.
  bool ExecuteCode(const TSegment* Program, const AnsiString& Text);
  // Runs Program over Stream from its beginning; the executer keeps no reference to
  // the stream afterwards, and its position is left where the last word search left it.
  bool ExecuteCodeByStream(const TSegment* Program, TStream* Stream);
  // Runs the instruction at the program counter; false when the program has ended.
  bool ExecuteCommand();

  // The detail records of the last run; copy them out before freeing the executer.
  // Empty while a sink takes them.
  const TQelRefineDetail& Details() const { return FDetails; }
  // Where the detail records of the runs go from now on (not owned; it must outlive
  // them); null, the default: Details().
  void SetDetailSink(TQelRefineDetailSink* Sink) { FSink = Sink; }
  // With MatchCase false: report the matched bytes of wildcard words as the code page
  // upper-cases them, as a run over a text upper-cased first would (default false:
  // the bytes as they stand in the text).
  bool FoldedTexts() const { return FFoldedTexts; }
  void SetFoldedTexts(bool Value) { FFoldedTexts = Value; }
  // The match value the last run ended with: the empty cell for no match, else the
  // positions (see program.h). Not in the original interface; tests and callers that
  // want the combined positions read it.
  const TCodeCell& Result() const { return FResult; }

  Integer NearestLength() const { return FNearestLength; }
  void SetNearestLength(Integer Value) { FNearestLength = Value; }
  bool WholeWordsOnly() const { return FWholeWordsOnly; }
  void SetWholeWordsOnly(bool Value) { FWholeWordsOnly = Value; }
  // When false, the text is compared as the code page upper-cases it (by whole
  // characters in UTF-8) and the program's operands are expected upper-case already.
  bool MatchCase() const { return FMatchCase; }
  void SetMatchCase(bool Value) { FMatchCase = Value; }
  // True by default. False is for callers that throw the details away (the file
  // search): a run then only answers match or no match. Details stay empty and
  // Result() is some non-empty array for a match; an operand that cannot change the
  // answer is not searched (the right side of an AND whose left side failed, of an OR
  // whose left side matched), and a word whose positions nothing combines stops at its
  // first occurrence. The answer is the one of a full run.
  bool DetailsNeeded() const { return FDetailsNeeded; }
  void SetDetailsNeeded(bool Value) { FDetailsNeeded = Value; }

private:
  bool Run(const TSegment* Program, TStream* Stream);
  void PrefindWords();
  void ExecuteWord(const AnsiString& Word);
  // Searches Word over the whole text and hands each accepted occurrence (offset,
  // matched bytes for a wildcard word) to Accept in text order, until Accept answers
  // false; leaves the stream where a full search would.
  void SearchWord(const AnsiString& Word, const std::function<bool(Int64, AnsiString&&)>& Accept);
  // The run without details (executer_verdict.cpp); nothing for a program nested too
  // deeply to be evaluated that way, which then runs in full.
  std::optional<bool> RunVerdict();
  class TVerdict;
  // The occurrences of a word without wildcards in a window, one at a time from the
  // start of the text, as SearchWord finds them.
  class TWordCursor;
  // Whether the words Left and Right (neither with a wildcard) occur less than the
  // NEAR distance apart, as a run finds it: the two searched side by side from the
  // start, up to the first such pair. Nothing for a text too long for the program's
  // 32-bit positions, whose run compares them as it does.
  std::optional<bool> WordsNear(const AnsiString& Left, const AnsiString& Right);
  void ExecuteBinary(Integer Code);
  void ExecuteNot();

  TQelRefineDetail FDetails;          // replaced at the start of each run
  TCodeCell FResult;                  // top of the stack after the last run
  std::unique_ptr<TSegment> FStack;   // match values (empty cell or position array)
  const TSegment* FProgram = nullptr; // not owned; set during a run only
  TStream* FStream = nullptr;         // not owned; set during a run only
  Integer FPc = 0;                    // index of the next program cell
  // Occurrences of the program's plain words, found for all of them in one pass over
  // the text before the run; a word's search then only filters them, and the last of
  // its instructions lets them go.
  struct TPrefound {
    std::vector<Int64> At;
    Integer Uses = 0;  // instructions of the word still to run
  };
  std::unordered_map<AnsiString, TPrefound> FPrefound;
  Integer FNearestLength = 50;        // NEAR distance in bytes
  bool FWholeWordsOnly = false;
  bool FMatchCase = true;
  bool FDetailsNeeded = true;
  bool FFoldedTexts = false;
  TQelRefineDetailSink* FSink = nullptr;  // not owned
};

// Every pair r, l (r first) of R and L with |r - l| < Distance, in the order of R and
// then of L: the positions of rcNear.
std::vector<Integer> QelHxNearPairs(const std::vector<Integer>& R, const std::vector<Integer>& L,
                                    Integer Distance);
