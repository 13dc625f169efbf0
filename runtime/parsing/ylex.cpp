// TYLex, the scanner engine: token state, the match stack and mark table, and the
// routines the table driver and the generated actions call. Interface: parsing/ylex.h.
// Tested by tests/runtime/parsing/ylex_test.cpp (small scanners with their own tables).
#include "parsing/ylex.h"

#include <algorithm>
#include <cassert>

namespace {
constexpr char kLineEnd = '\n';

bool RangeInside(Integer First, Integer Last, std::size_t TableSize) {
  return First > Last || (First >= 1 && std::size_t(Last) <= TableSize);
}
}  // namespace

bool TYLexTables::Valid() const {
  const std::size_t States = StateCount();
  for (auto Range : {Ranges.FirstMark, Ranges.LastMark, Ranges.FirstMatch, Ranges.LastMatch,
                     Ranges.FirstTransition, Ranges.LastTransition})
    if (Range.size() != States) return false;
  for (std::size_t s = 0; s < States; ++s) {
    if (!RangeInside(Ranges.FirstMark[s], Ranges.LastMark[s], Marks.size()) ||
        !RangeInside(Ranges.FirstMatch[s], Ranges.LastMatch[s], Matches.size()) ||
        !RangeInside(Ranges.FirstTransition[s], Ranges.LastTransition[s], Transitions.size()))
      return false;
  }
  return std::all_of(Transitions.begin(), Transitions.end(), [States](const TYTransition& T) {
    return T.NextState >= 0 && std::size_t(T.NextState) < States;
  });
}

TYLex::TYLex(TYStream* Stream) : FStream(Stream) {}

// ---- Forwarding to the stream

void TYLex::fatal(const AnsiString& Msg) { if (FStream) FStream->fatal(Msg); }
void TYLex::message(const AnsiString& Msg) { if (FStream) FStream->message(Msg); }
char TYLex::get_char() { return FStream ? FStream->get_char() : char(0); }
void TYLex::unget_char(char c) { if (FStream) FStream->unget_char(c); }
void TYLex::put_char(char c) { if (FStream) FStream->put_char(c); }

// ---- Routines of the actions

void TYLex::echo() {
  for (char c : FText) put_char(c);
}

void TYLex::yymore() { FPendingText = FText; }

void TYLex::yyless(Integer n) {
  n = std::clamp<Integer>(n, 0, TextLength());
  for (Integer i = TextLength(); i > n; --i) unget_char(FText[std::size_t(i - 1)]);
  FText.resize(std::size_t(n));
}

void TYLex::reject() {
  FReject = true;
  while (TextLength() < FSavedLength) FText += get_char();
  if (FMatchCount > 0) --FMatchCount;
}

void TYLex::returnn(Integer n) {
  FReturnValue = n;
  FDone = true;
}

void TYLex::returnc(char c) { returnn(Integer(Byte(c))); }

void TYLex::start(Integer s) { FStartState = s; }

bool TYLex::yywrap() {
  if (FStream) FStream->yywrap();
  return true;
}

// ---- Routines of the driver

void TYLex::yynew() {
  if (FLastChar != 0) FLineStart = FLastChar == kLineEnd ? 1 : 0;
  FState = FStartState + FLineStart;
  FText = std::move(FPendingText);
  FPendingText.clear();
  FMatchCount = 0;
  FMatchOverflowReported = false;
  FDone = false;
}

void TYLex::yyscan() {
  char c = get_char();
  FScannedChar = c;
  FText += c;
}

void TYLex::yymark(Integer n) {
  if (n > MaxRules) {
    fatal("too many rules");
    return;  // the stream let us go on: the mark is dropped
  }
  if (n < 1) return;  // defensive: rule numbers start at 1
  FMarks[std::size_t(n - 1)] = TextLength();
}

void TYLex::yymatch(Integer n) {
  if (FMatchCount >= MaxMatches) {
    // A repeat of the top entry adds nothing: yyfind takes a rule's longest mark once
    // and then skips the rule's other entries. Dropping it lets a word of any length
    // scan without filling the stack with one rule.
    if (FMatchStack[std::size_t(FMatchCount - 1)] == n) return;
    // A stream whose fatal returns gets one message per token, not one per
    // character of an overlong token; the match itself is dropped.
    if (!FMatchOverflowReported) {
      FMatchOverflowReported = true;
      fatal("match stack overflow");
    }
    return;
  }
  FMatchStack[std::size_t(FMatchCount++)] = n;
}

bool TYLex::yyfind(Integer& n) {
  FReject = false;
  while (FMatchCount > 0 && Mark(FMatchStack[std::size_t(FMatchCount - 1)]) == 0) --FMatchCount;
  if (FMatchCount > 0) {
    FSavedLength = TextLength();
    n = FMatchStack[std::size_t(FMatchCount - 1)];
    yyless(Mark(n));
    FMarks[std::size_t(n - 1)] = 0;
    FLastChar = FText.empty() ? char(0) : FText.back();
    return true;
  }
  yyless(0);
  FLastChar = 0;
  return false;
}

bool TYLex::yydefault() {
  FReject = false;
  char c = get_char();
  FScannedChar = c;
  FLastChar = c;
  if (c != 0) {
    put_char(c);
    return true;
  }
  FLineStart = 1;
  return false;
}

void TYLex::yyclear() {
  if (FStream) FStream->yyclear();
  FStartState = 0;
  FLineStart = 1;
  FLastChar = 0;
  FText.clear();
  FPendingText.clear();
}

void TYLex::yyscanstate(const TYLexTables& Tables) {
  assert(Tables.Valid());
  const TYStateRanges& R = Tables.Ranges;
  for (;;) {
    // Defensive: a start state beyond the tables scans nothing, so the driver falls
    // back to echoing the input.
    if (FState < 0 || std::size_t(FState) >= Tables.StateCount()) return;
    const std::size_t s = std::size_t(FState);
    for (Integer k = R.FirstMark[s]; k <= R.LastMark[s]; ++k) yymark(Tables.Marks[std::size_t(k - 1)]);
    for (Integer k = R.LastMatch[s]; k >= R.FirstMatch[s]; --k) yymatch(Tables.Matches[std::size_t(k - 1)]);
    if (R.FirstTransition[s] > R.LastTransition[s]) return;
    yyscan();
    Integer k = R.FirstTransition[s];
    while (k <= R.LastTransition[s] && !Tables.Transitions[std::size_t(k - 1)].CharSet.Contains(Byte(FScannedChar))) ++k;
    if (k > R.LastTransition[s]) return;  // the unusable character stays in the text; yyfind pushes it back
    FState = Tables.Transitions[std::size_t(k - 1)].NextState;
  }
}
