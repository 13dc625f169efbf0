// Internal to the scanner and parser framework; include "parsing/Qelyparser.h".
// TYParser, the engine of table-driven LALR(1) parsers, and the table types that a
// generated parser hands to its driver.
#pragma once
#include <array>
#include <iosfwd>
#include <span>
#include "rtl/Classes.h"

class TYLex;

// Symbols: 0 end of input, 1..255 single characters, 256 the error token, 257 and up
// the grammar's named tokens; nonterminals are negative.
constexpr Integer yyEndOfInput = 0;
constexpr Integer yyErrorToken = 256;

// A semantic value: 256 bytes whose meaning is the grammar's (a token's text, a
// reference to something the grammar's actions built). The driver copies values
// byte for byte and never looks inside.
struct YYSType {
  Byte Bytes[256];
};
static_assert(sizeof(YYSType) == 256, "values are exchanged with the scanner's 256-byte cell");

// What a semantic action asks the driver to do once its reduction is complete.
enum YYSFlag : Byte { yyfnone = 0, yyfaccept = 1, yyfabort = 2, yyferror = 3 };

// One parse action: in the state that owns this entry, lookahead Symbol leads to Action.
struct TYYAction {
  Integer Symbol;
  Integer Action;  // > 0 shift to that state, < 0 reduce by rule -Action, 0 accept
};

// One goto: in the state that owns this entry, after reducing to Nonterminal go to State.
struct TYYGoto {
  Integer Nonterminal;
  Integer State;
};

// One production: how many stack entries its right side takes, and its left side.
struct TYYRule {
  Integer Length;
  Integer Nonterminal;
  const char* Text;  // "expression : expression AND expression", for the trace
};

// One parser state. The index ranges are 1-based positions in TYYTables::Actions and
// TYYTables::Gotos, inclusive, empty when First > Last; searched in order.
struct TYYState {
  Integer Default;      // 0, or -r: reduce by rule r without reading a token
  Integer FirstAction, LastAction;
  Integer FirstGoto, LastGoto;
  Integer Symbol;       // the symbol whose value is stacked with this state (0 for state 0)
};

// A printable name for a named token or a nonterminal, for the trace.
struct TYYSymbolName {
  Integer Symbol;
  const char* Name;
};

// The complete tables of one grammar. States are numbered from 0, rules from 1.
struct TYYTables {
  std::span<const TYYAction> Actions;
  std::span<const TYYGoto> Gotos;
  std::span<const TYYState> States;
  std::span<const TYYRule> Rules;
  std::span<const TYYSymbolName> SymbolNames;

  // Action lookup: the first entry of State's actions whose symbol is Symbol.
  bool FindAction(Integer State, Integer Symbol, Integer& Action) const;
  // Goto lookup: the first entry of State's gotos whose nonterminal is Nonterminal.
  bool FindGoto(Integer State, Integer Nonterminal, Integer& Next) const;
  const TYYState& StateAt(Integer State) const { return States[std::size_t(State)]; }
  const TYYRule& RuleAt(Integer Rule) const { return Rules[std::size_t(Rule - 1)]; }
  // "AND", "expression", "'('", "end of input", "error", or the number.
  AnsiString SymbolName(Integer Symbol) const;
  // Empty when the tables are consistent (ranges in bounds, targets existing states
  // and rules); otherwise a description of the first fault found.
  AnsiString Check() const;
};

constexpr Integer yymaxdepth = 1024;

// The driver's working state, held by each generated parser: about 266 KB, so a
// parser belongs on the heap. Stack positions run from 1 to yymaxdepth; only the
// positions up to yysp are ever read, each written by its push, so the stacks are
// left as allocated: zeroing them cost every compile 266 KB of fresh pages, most of
// which a query never reaches.
struct TYYStacks {
  Integer yystate = 0;                     // current state
  Integer yysp = 0;                        // stack pointer: entries in use
  Integer yyn = 0;                         // current action
  std::array<Integer, yymaxdepth> yys;     // state stack
  std::array<YYSType, yymaxdepth> yyv;     // value stack, parallel to yys
  YYSType yyval{};                         // result value of the last shift or reduction

  Integer& StateAt(Integer Position) { return yys[std::size_t(Position - 1)]; }
  YYSType& ValueAt(Integer Position) { return yyv[std::size_t(Position - 1)]; }
};

class TYParser : public TPersistent {
public:
  // The scanner is not owned. Create the stream, the scanner and the parser in that
  // order and free them in the reverse order.
  explicit TYParser(TYLex* ALex);
  const char* ClassName() const override { return "TYParser"; }
  // Publishes YLex, read and written straight through the field.
  static const TClassInfo* StaticClassInfo();
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }

  TYLex* YLex() const { return FYLex; }
  void SetYLex(TYLex* Value) { FYLex = Value; }

  virtual Integer yylex();           // the scanner's next token, 0 without a scanner
  virtual Integer yyparse() = 0;     // 0 when the input was accepted, 1 when aborted
  // Sends Msg + " at line " + (Getyylineno() + 1) through the scanner's message;
  // nothing without a scanner.
  virtual void yyerror(const AnsiString& Msg);
  virtual void yyclearin();          // drops the lookahead token
  virtual void yyaccept();           // from an action: accept after this reduction
  virtual void yyabort();            // from an action: abort after this reduction
  virtual void yyerrlab();           // from an action: recover, without a message
  virtual void yyerrok();            // ends error recovery at once

  Integer Getyylineno() const;       // line counter of the scanner's stream, or 0
  Integer Getyycolno() const;        // column counter of the scanner's stream, or 0

  Integer Lookahead() const { return yychar; }
  Integer ErrorCount() const { return yynerrs; }
  YYSFlag ActionFlag() const { return yyflag; }
  Integer RecoveryCounter() const { return yyerrflag; }

  // Debug trace of shifts, reductions and errors with token and rule names; off
  // (null) by default. The stream is not owned.
  void SetTrace(std::ostream* Out) { FTrace = Out; }
  std::ostream* Trace() const { return FTrace; }

protected:
  // The LALR driver over a grammar's tables. Every value still on the stack when it
  // returns (or when an exception passes through it) is handed to yydestruct, and so
  // is a value it never pushes (a result dropped by an action's flag or by overflow).
  Integer yyrun(const TYYTables& Tables, TYYStacks& Stacks);
  // The semantic action of Rule. For a rule of n symbols the value of the k-th is
  // Stacks.ValueAt(Stacks.yysp - n + k); the action sets Stacks.yyval, which the
  // driver clears before the call. Operands it consumes are its own to release.
  virtual void yyaction(Integer Rule) = 0;
  // Copies the scanner's 256-byte semantic value cell (zeros without a scanner).
  virtual void Getyylval(YYSType& Value);
  // Releases what Value owns; Symbol is the token or nonterminal it belongs to. The
  // default owns nothing.
  virtual void yydestruct(Integer Symbol, YYSType& Value);

  TYLex* FYLex;                  // the scanner, not owned
  Integer yychar = -1;           // lookahead token, -1 when none has been read
  Integer yynerrs = 0;           // syntax errors counted in this parse
  YYSFlag yyflag = yyfnone;      // set by yyaccept / yyabort / yyerrlab in an action
  Integer yyerrflag = 0;         // 3 after an error, one less per shifted token
  std::ostream* FTrace = nullptr;

private:
  friend struct TYYDriver;        // the driver's steps, in yparser.cpp
};
