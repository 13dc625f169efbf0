// The parser engine: TYParser's error reporting and lookahead handling, the table
// look-ups, and the LALR driver that every generated parser runs over its tables.
// Interface: yparser.h. Tested by tests/runtime/parsing/yparser_test.cpp (small
// grammars of its own) and tests/runtime/language/refineparser_test.cpp.
#include "parsing/Qelyparser.h"
#include <cstring>
#include <ostream>
#include <string>
#include "rtl/TypInfo.h"

// Runs an LALR parse as a small state machine: yyrun binds a parser, its tables and its stacks
// into a TYYDriver, whose Run calls one step at a time, each step naming its successor. DoNext
// picks an action through FindAction, DoShift and DoReduce set the next state and value, and
// DoPush stacks both. The steps share the stacks' registers and the parser's lookahead, flag and
// recovery counter. Values dropped by recovery or left at the end go to yydestruct, while operands
// popped by a reduction are left to its action.
bool TYYTables::FindAction(Integer State, Integer Symbol, Integer& Action) const {
  const TYYState& S = StateAt(State);
  for (Integer k = S.FirstAction; k <= S.LastAction; ++k) {
    const TYYAction& Entry = Actions[std::size_t(k - 1)];
    if (Entry.Symbol == Symbol) {
      Action = Entry.Action;
      return true;
    }
  }
  return false;
}

bool TYYTables::FindGoto(Integer State, Integer Nonterminal, Integer& Next) const {
  const TYYState& S = StateAt(State);
  for (Integer k = S.FirstGoto; k <= S.LastGoto; ++k) {
    const TYYGoto& Entry = Gotos[std::size_t(k - 1)];
    if (Entry.Nonterminal == Nonterminal) {
      Next = Entry.State;
      return true;
    }
  }
  return false;
}

AnsiString TYYTables::SymbolName(Integer Symbol) const {
  // The grammar's own names come first, so they also win over the built-in names for 0 and 256.
  for (const TYYSymbolName& Entry : SymbolNames)
    if (Entry.Symbol == Symbol) return Entry.Name;
  if (Symbol == yyEndOfInput) return "end of input";
  if (Symbol == yyErrorToken) return "error";
  // Space and control characters fall through to their number: 40 gives '(' in quotes, 10 gives
  // 10.
  if (Symbol > 32 && Symbol < 127) return AnsiString("'") + char(Symbol) + "'";
  return std::to_string(Symbol);
}

namespace {

bool InRange(Integer First, Integer Last, std::size_t Size) {
  // An empty range passes whatever its bounds. Testing First >= 1 before the cast keeps Last
  // positive, so the conversion cannot wrap.
  return First > Last || (First >= 1 && std::size_t(Last) <= Size);
}

}  // namespace

AnsiString TYYTables::Check() const {
  const auto NState = States.size(), NRule = Rules.size();
  if (NState == 0) return "no states";
  for (std::size_t s = 0; s < NState; ++s) {
    const TYYState& S = States[s];
    const AnsiString Where = "state " + std::to_string(s) + ": ";
    // Both ranges must pass before the loops below use them as indices.
    if (!InRange(S.FirstAction, S.LastAction, Actions.size())) return Where + "action range";
    if (!InRange(S.FirstGoto, S.LastGoto, Gotos.size())) return Where + "goto range";
    if (S.Default > 0 || std::size_t(-Integer(S.Default)) > NRule) return Where + "default rule";
    for (Integer k = S.FirstAction; k <= S.LastAction; ++k) {
      const Integer A = Actions[std::size_t(k - 1)].Action;
      // States count from 0 and rules from 1, so the bounds differ: with 10 states and 4 rules, 9
      // and -4 pass, 10 and -5 fail.
      if ((A > 0 && std::size_t(A) >= NState) || (A < 0 && std::size_t(-A) > NRule))
        return Where + "action target";
    }
    for (Integer k = S.FirstGoto; k <= S.LastGoto; ++k) {
      const TYYGoto& G = Gotos[std::size_t(k - 1)];
      if (G.Nonterminal >= 0 || G.State < 0 || std::size_t(G.State) >= NState)
        return Where + "goto entry";
    }
  }
  // State 0 keeps the bottom position, so at most yymaxdepth - 1 entries can ever be popped by one
  // rule.
  for (const TYYRule& R : Rules)
    if (R.Length < 0 || R.Length >= yymaxdepth || R.Nonterminal >= 0) return "rule entry";
  return "";
}

TYParser::TYParser(TYLex* ALex) : FYLex(ALex) {}

const TClassInfo* TYParser::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TYParser>("TYParser", TPersistent::StaticClassInfo())
                                     .Object("YLex", &TYParser::FYLex, &TYParser::FYLex)
                                     .Build();
  return &Info;
}

Integer TYParser::yylex() { return FYLex ? FYLex->yylex() : 0; }

void TYParser::yyerror(const AnsiString& Msg) {
  if (FYLex) FYLex->message(Msg + " at line " + std::to_string(Getyylineno() + 1));
}

void TYParser::yyclearin() { yychar = -1; }
// This and the next two only record a request. DoReduce clears the flag before the action and
// obeys it after popping the operands, so the action still runs to its end.
void TYParser::yyaccept() { yyflag = yyfaccept; }
void TYParser::yyabort() { yyflag = yyfabort; }
void TYParser::yyerrlab() { yyflag = yyferror; }
// With the counter at 0, the next syntax error is reported and counted again.
void TYParser::yyerrok() { yyerrflag = 0; }

Integer TYParser::Getyylineno() const {
  return FYLex && FYLex->Stream() ? FYLex->Stream()->yylineno() : 0;
}

Integer TYParser::Getyycolno() const {
  return FYLex && FYLex->Stream() ? FYLex->Stream()->yycolno() : 0;
}

void TYParser::Getyylval(YYSType& Value) {
  const void* Cell = FYLex ? FYLex->GetYYlvalPonter() : nullptr;
  if (Cell)
    std::memcpy(Value.Bytes, Cell, sizeof Value.Bytes);
  else
    Value = YYSType{};
}

void TYParser::yydestruct(Integer, YYSType&) {}

// The driver. Table encoding: in state s with lookahead t, a nonzero Default of s is
// the action without reading t; otherwise the first entry of s's actions whose Symbol
// is t gives it, and no entry is a syntax error. An action a > 0 shifts t and goes to
// state a, a < 0 reduces by rule -a (pop Rules[-a].Length entries, then the goto of
// the uncovered state on the rule's nonterminal is the next state), a == 0 accepts.
struct TYYDriver {
  enum TStep { Push, Next, Error, Recover, Shift, Reduce, Accept, Abort };

  TYParser& P;
  const TYYTables& T;
  TYYStacks& S;

  Integer Run();
  TStep DoPush();
  TStep DoNext();
  TStep DoError();
  TStep DoRecover();
  TStep DoShift();
  TStep DoReduce();
  void Release(Integer Symbol, YYSType& Value) { P.yydestruct(Symbol, Value); }
  void ReleaseStack();
  std::ostream* Trace() const { return P.FTrace; }
  AnsiString Name(Integer Symbol) const { return T.SymbolName(Symbol); }
};

Integer TYYDriver::Run() {
  S.yystate = 0;
  P.yychar = -1;
  P.yynerrs = 0;
  P.yyerrflag = 0;
  S.yysp = 0;
  S.yyval = YYSType{};
  // Starting with Push puts state 0 and an empty value at position 1, the entry that the first
  // goto will look at.
  TStep Step = Push;
  try {
    while (Step != Accept && Step != Abort) {
      switch (Step) {
        case Push: Step = DoPush(); break;
        case Next: Step = DoNext(); break;
        case Error: Step = DoError(); break;
        case Recover: Step = DoRecover(); break;
        case Shift: Step = DoShift(); break;
        case Reduce: Step = DoReduce(); break;
        default: break;
      }
    }
  } catch (...) {
    // DoReduce pops only after the action returns, so if an action throws, its operands are still
    // on the stack and are released here too.
    ReleaseStack();
    throw;
  }
  if (Trace()) *Trace() << (Step == Accept ? "accept\n" : "abort\n");
  ReleaseStack();
  return Step == Accept ? 0 : 1;
}

TYYDriver::TStep TYYDriver::DoPush() {
  if (++S.yysp > yymaxdepth) {
    // Back from 1025 to 1024, so that ReleaseStack starts at an entry that exists.
    S.yysp = yymaxdepth;
    Release(T.StateAt(S.yystate).Symbol, S.yyval);  // the value that found no room
    P.yyerror("yyparse stack overflow");
    return Abort;
  }
  S.StateAt(S.yysp) = S.yystate;
  S.ValueAt(S.yysp) = S.yyval;
  return Next;
}

TYYDriver::TStep TYYDriver::DoNext() {
  S.yyn = T.StateAt(S.yystate).Default;
  if (S.yyn != 0) return Reduce;
  if (P.yychar == -1) {
    P.yychar = P.yylex();
    // A negative token must not stay in yychar, where -1 means that no lookahead has been read.
    if (P.yychar < 0) P.yychar = yyEndOfInput;
    if (Trace()) *Trace() << "state " << S.yystate << ", token " << Name(P.yychar) << "\n";
  }
  if (!T.FindAction(S.yystate, P.yychar, S.yyn)) return Error;
  return S.yyn > 0 ? Shift : S.yyn < 0 ? Reduce : Accept;
}

TYYDriver::TStep TYYDriver::DoError() {
  if (Trace()) *Trace() << "syntax error in state " << S.yystate << " at " << Name(P.yychar) << "\n";
  // While the counter is above 0 the parser is still recovering, and further errors stay silent.
  if (P.yyerrflag == 0) P.yyerror("syntax error");
  return Recover;
}

TYYDriver::TStep TYYDriver::DoRecover() {
  if (P.yyerrflag == 0) ++P.yynerrs;
  // A counter of 3 means nothing was shifted since the last error, so the lookahead itself is
  // dropped below. With 2 or less, the stack is searched again for a state that shifts the error
  // token, and the lookahead is kept.
  if (P.yyerrflag <= 2) {
    P.yyerrflag = 3;
    Integer Target = 0;
    // Target > 0 accepts only a shift; a reduction on the error token does not stop the popping.
    while (S.yysp > 0 && !(T.FindAction(S.StateAt(S.yysp), yyErrorToken, Target) && Target > 0)) {
      if (Trace()) *Trace() << "recovery pops state " << S.StateAt(S.yysp) << "\n";
      Release(T.StateAt(S.StateAt(S.yysp)).Symbol, S.ValueAt(S.yysp));
      --S.yysp;
    }
    if (S.yysp == 0) return Abort;
    if (Trace()) *Trace() << "shift error, go to state " << Target << "\n";
    S.yystate = Target;
    return Push;
  }
  // The end of input cannot be skipped, so recovery gives up here instead of asking for more
  // tokens.
  if (P.yychar == yyEndOfInput) return Abort;
  if (Trace()) *Trace() << "recovery drops " << Name(P.yychar) << "\n";
  P.yychar = -1;
  return Next;
}

TYYDriver::TStep TYYDriver::DoShift() {
  if (Trace()) *Trace() << "shift " << Name(P.yychar) << ", go to state " << S.yyn << "\n";
  S.yystate = S.yyn;
  P.yychar = -1;
  // The scanner has a single value cell, so it is copied before DoNext can call yylex again.
  P.Getyylval(S.yyval);
  if (P.yyerrflag > 0) --P.yyerrflag;
  return Push;
}

TYYDriver::TStep TYYDriver::DoReduce() {
  const Integer Rule = -S.yyn;
  const TYYRule& R = T.RuleAt(Rule);
  P.yyflag = yyfnone;
  S.yyval = YYSType{};  // an action that sets nothing leaves a value owning nothing
  // The action runs before the pop so that it can reach its operands. With yysp 7 and a length of
  // 3 they sit at 5 to 7; then yysp becomes 4, the state there selects the goto, and the result is
  // pushed at 5. A rule of length 0 pops nothing.
  P.yyaction(Rule);
  S.yysp -= R.Length;
  if (S.yysp < 1) {  // defensive: consistent tables never pop state 0
    S.yysp = 0;
    Release(R.Nonterminal, S.yyval);
    return Abort;
  }
  Integer Next = 0;
  if (T.FindGoto(S.StateAt(S.yysp), R.Nonterminal, Next)) S.yystate = Next;
  if (Trace())
    *Trace() << "reduce by rule " << Rule << " (" << (R.Text ? R.Text : "") << "), go to state "
             << S.yystate << "\n";
  if (P.yyflag == yyfnone) return Push;
  // The result will never be pushed: release it here, as the stack's values are.
  Release(R.Nonterminal, S.yyval);
  // Recovery may go on to push yyval with the error state, so the value just released must not
  // remain in it.
  S.yyval = YYSType{};
  return P.yyflag == yyfaccept ? Accept : P.yyflag == yyfabort ? Abort : Recover;
}

void TYYDriver::ReleaseStack() {
  // The state stacked beside each value tells which symbol the value belongs to. Counting yysp
  // down to 0 leaves the stack empty.
  for (; S.yysp > 0; --S.yysp) Release(T.StateAt(S.StateAt(S.yysp)).Symbol, S.ValueAt(S.yysp));
}

Integer TYParser::yyrun(const TYYTables& Tables, TYYStacks& Stacks) {
  TYYDriver Driver{*this, Tables, Stacks};
  return Driver.Run();
}
