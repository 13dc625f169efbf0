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
  const TQelRefineDetail& Details() const { return FDetails; }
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
  void ExecuteBinary(Integer Code);
  void ExecuteNot();

  TQelRefineDetail FDetails;          // replaced at the start of each run
  TCodeCell FResult;                  // top of the stack after the last run
  std::unique_ptr<TSegment> FStack;   // match values (empty cell or position array)
  const TSegment* FProgram = nullptr; // not owned; set during a run only
  TStream* FStream = nullptr;         // not owned; set during a run only
  Integer FPc = 0;                    // index of the next program cell
  // Occurrences of the program's plain words, found for all of them in one pass over
  // the text before the run; a word's search then only filters them.
  std::unordered_map<AnsiString, std::vector<Int64>> FPrefound;
  Integer FNearestLength = 50;        // NEAR distance in bytes
  bool FWholeWordsOnly = false;
  bool FMatchCase = true;
  bool FDetailsNeeded = true;
};

// Every pair r, l (r first) of R and L with |r - l| < Distance, in the order of R and
// then of L: the positions of rcNear.
std::vector<Integer> QelHxNearPairs(const std::vector<Integer>& R, const std::vector<Integer>& L,
                                    Integer Distance);
