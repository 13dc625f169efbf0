// Internal to the scanner and parser framework; include "parsing/Qelyparser.h".
// TYLex, the engine of table-driven scanners, and the table types a generated
// scanner hands to its driver.
#pragma once
#include <array>
#include <span>
#include "parsing/ystreams.h"

// A set of the 256 characters: bit c mod 8 of byte c div 8 stands for character c.
struct TYCharSet {
  std::array<Byte, 32> Bits{};

  constexpr bool Contains(Byte c) const { return (Bits[c >> 3] >> (c & 7)) & 1; }
  constexpr TYCharSet& Add(Byte c) { Bits[c >> 3] = Byte(Bits[c >> 3] | (1 << (c & 7))); return *this; }
  constexpr TYCharSet& Add(Byte First, Byte Last) {
    for (unsigned c = First; c <= Last; ++c) Add(Byte(c));
    return *this;
  }
  constexpr TYCharSet& Remove(Byte c) { Bits[c >> 3] = Byte(Bits[c >> 3] & ~(1 << (c & 7))); return *this; }
  constexpr TYCharSet& Add(const TYCharSet& Other) {
    for (std::size_t i = 0; i < Bits.size(); ++i) Bits[i] = Byte(Bits[i] | Other.Bits[i]);
    return *this;
  }
};

// An edge of the automaton: on a character of CharSet go to NextState.
struct TYTransition {
  TYCharSet CharSet;
  Integer NextState;
};

// Per state (indexed by state number from 0), the ranges of its marks, matches and
// transitions: 1-based indices into those tables, empty when First > Last. A state
// without transitions is final.
struct TYStateRanges {
  std::span<const Integer> FirstMark, LastMark;
  std::span<const Integer> FirstMatch, LastMatch;
  std::span<const Integer> FirstTransition, LastTransition;
};

// The automaton of a generated scanner. Marks, Matches and Transitions are indexed
// from 1 in the ranges, so entry k lives at [k - 1]. Matches list each state's rules
// in ascending order. The first state of a token is the start state plus the
// line-start flag.
struct TYLexTables {
  std::span<const Integer> Marks;                 // rule numbers to mark on entering a state
  std::span<const Integer> Matches;               // rule numbers that accept in a state
  std::span<const TYTransition> Transitions;
  TYStateRanges Ranges;

  std::size_t StateCount() const { return Ranges.FirstMark.size(); }
  // Every range array has StateCount entries, every range lies inside its table and
  // every next state exists. The driver asserts it; tests check their tables with it.
  bool Valid() const;
};

// The scanner engine. A generated scanner derives from it, supplies its tables, an
// action routine and a 256-byte semantic value cell, and implements yylex as
//   return yydriver(Tables, [this](Integer Rule) { yyaction(Rule); });
// The scanner reads and writes through Stream, which it does not own and which
// must outlive it; a scanner without a stream reads NUL and writes nothing.
class TYLex : public TObject {
public:
  static constexpr Integer MaxRules = 256;        // size of the mark table
  static constexpr Integer MaxMatches = 1024;     // size of the match stack

  explicit TYLex(TYStream* Stream);
  const char* ClassName() const override { return "TYLex"; }

  // The next token; 0 at the end of the input.
  virtual Integer yylex() = 0;
  virtual void echo();                            // writes the text out
  virtual void yymore();                          // the next token's text begins with this one
  virtual void yyless(Integer n);                 // keeps n characters, pushes back the rest
  virtual void reject();                          // the driver offers the next-best match
  virtual void returnn(Integer n);                // yylex returns n
  virtual void returnc(char c);                   // yylex returns c's code, 0 to 255
  virtual void start(Integer s);                  // start state from the next token on
  virtual bool yywrap();                          // true: the end of input ends the scan
  // Address of the generated scanner's 256-byte semantic value cell.
  virtual void* GetYYlvalPonter() = 0;

  // The text length modulo 256, as an 8-bit count. The engine itself measures the
  // text in full, so that a token of any length keeps all its characters.
  Byte GetTextLen() const { return Byte(FText.size()); }
  Integer TextLength() const { return Integer(FText.size()); }
  void yynew();
  void yyscan();
  void yymark(Integer n);
  void yymatch(Integer n);
  bool yyfind(Integer& n);
  bool yydefault();
  void yyclear();

  void fatal(const AnsiString& Msg);
  void message(const AnsiString& Msg);
  char get_char();
  void unget_char(char c);
  void put_char(char c);

  TYStream* Stream() const { return FStream; }
  const AnsiString& Text() const { return FText; }
  const AnsiString& PendingText() const { return FPendingText; }
  Integer StartState() const { return FStartState; }
  Integer LineStart() const { return FLineStart; }
  Integer MatchCount() const { return FMatchCount; }
  // The mark of rule n; 0 for numbers outside 1 to MaxRules.
  Integer Mark(Integer n) const { return n >= 1 && n <= MaxRules ? FMarks[std::size_t(n - 1)] : 0; }
  Integer SavedLength() const { return FSavedLength; }
  Integer State() const { return FState; }
  char ScannedChar() const { return FScannedChar; }
  char LastChar() const { return FLastChar; }
  Integer Rule() const { return FRule; }
  bool RejectFlag() const { return FReject; }
  bool Done() const { return FDone; }
  Integer ReturnValue() const { return FReturnValue; }

protected:
  // The driver: runs the automaton of Tables token by token, handing each found
  // rule to Action(Integer Rule), until an action returns a token or the input ends.
  template <class TAction>
  Integer yydriver(const TYLexTables& Tables, TAction&& Action) {
    do {
      yynew();
      yyscanstate(Tables);
      for (;;) {
        if (yyfind(FRule)) {
          Action(FRule);
          if (FReject) continue;
        } else if (!yydefault() && yywrap()) {
          yyclear();
          returnn(0);
        }
        break;
      }
    } while (!FDone);
    return FReturnValue;
  }

private:
  // Marks and matches the rules of each state entered and follows the automaton's
  // edges until a state has no edge for the scanned character, or none at all.
  void yyscanstate(const TYLexTables& Tables);

  TYStream* FStream;                              // not owned; may be null
  AnsiString FPendingText;                        // set by yymore
  Integer FStartState = 0;                        // set by start
  Integer FLineStart = 0;                         // 1 when the previous token ended a line
  Integer FMatchCount = 0;                        // entries in use on FMatchStack
  bool FMatchOverflowReported = false;            // one overflow message per token
  std::array<Integer, MaxMatches> FMatchStack{};  // position k at [k - 1]
  std::array<Integer, MaxRules> FMarks{};         // rule n at [n - 1]; 0: no match
  Integer FSavedLength = 0;                       // text length before yyfind cut it
  AnsiString FText;                               // the current token's characters
  Integer FState = 0;                             // current automaton state
  char FScannedChar = 0;                          // last read by yyscan or yydefault
  char FLastChar = 0;                             // end of the previous matched text
  Integer FRule = 0;                              // found by yyfind
  bool FReject = false;                           // set by reject
  bool FDone = false;                             // set by returnn and returnc
  Integer FReturnValue = 0;                       // what yylex returns
};
