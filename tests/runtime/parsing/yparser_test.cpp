// Tests of the parser engine on small grammars of their own: messages, error
// recovery, action flags, the 1024-entry stacks, and the release of semantic values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "parsing/Qelyparser.h"
#include "rtl/TypInfo.h"

namespace {

// A scanner that hands out a fixed list of tokens; each token's value holds its
// 1-based position in the list.
class TListLex : public TYLex {
public:
  // The list needs no closing 0, because yylex supplies the end of input itself. Stream serves for
  // messages and positions; no token is read from it.
  TListLex(TYStream* Stream, std::vector<Integer> Tokens) : TYLex(Stream), FTokens(std::move(Tokens)) {}
  Integer yylex() override {
    // Once the list is used up, each further call returns 0 again and leaves FValue as the last
    // token set it.
    if (FNext >= FTokens.size()) return 0;
    // The first call moves FNext from 0 to 1, so it stores position 1 and returns FTokens[0].
    const Integer Position = Integer(++FNext);
    std::memcpy(FValue, &Position, sizeof Position);
    return FTokens[FNext - 1];
  }
  void* GetYYlvalPonter() override { return FValue; }

private:
  std::vector<Integer> FTokens;
  std::size_t FNext = 0;
  Byte FValue[256] = {};
};

// Each character's code becomes its token number, which is how the grammars below name their
// terminals. "ab" gives {'a', 'b'}, and the end of input comes from TListLex.
std::vector<Integer> Tokens(const std::string& Chars) { return {Chars.begin(), Chars.end()}; }

// A parser over any tables, with the actions and the destructor supplied by a test.
class TTableParser : public TYParser {
public:
  std::function<void(TTableParser&, Integer)> OnAction;
  std::function<void(Integer, YYSType&)> OnDestruct;
  // The rule is recorded before OnAction runs, so inside an action Reductions.size() is the
  // 1-based number of the current reduction. YParserOwnership::Parse picks its reduction by that
  // number.
  std::vector<Integer> Reductions;
  TYYStacks Stacks;

  TTableParser(TYLex* Lex, const TYYTables& Tables) : TYParser(Lex), FTables(Tables) {}
  Integer yyparse() override { return yyrun(FTables, Stacks); }
  // Finds operand K, counted from 1, of the rule being reduced. This holds only inside an action,
  // while the operands are still on the stack: for a rule of length 2, K = 1 is the entry at yysp
  // - 1 and K = 2 the one at yysp.
  YYSType& Arg(Integer Rule, Integer K) {
    return Stacks.ValueAt(Stacks.yysp - FTables.RuleAt(Rule).Length + K);
  }

protected:
  void yyaction(Integer Rule) override {
    Reductions.push_back(Rule);
    if (OnAction) OnAction(*this, Rule);
  }
  void yydestruct(Integer Symbol, YYSType& Value) override {
    if (OnDestruct) OnDestruct(Symbol, Value);
  }

private:
  // Held by reference, so the tables must outlive the parser. The grammars below are namespace
  // constants and do.
  const TYYTables& FTables;
};

// Right recursion without error productions:  1: S -> 'a' S   2: S -> 'b'
// Each 'a' stays on the stack, so "a" x 1022 then "b" needs exactly 1024 entries.
namespace right {
constexpr Integer S = -1;
// States refer to these entries by 1-based index. A positive target is the state to shift to, a
// negative one the rule to reduce by, and {0, 0} accepts at the end of input.
const TYYAction Actions[] = {{'a', 2}, {'b', 3}, {0, 0}};
const TYYGoto Gotos[] = {{S, 1}, {S, 4}};
// The fields are the default action, first and last action, first and last goto, and the symbol
// that leads into the state. A default of -2 reduces by rule 2, and the range 1 to 0 is empty.
// States 0 and 2 share actions 1 to 2 but not their gotos: a finished S leads to state 1 from the
// former and to state 4 from the latter.
const TYYState States[] = {
    {0, 1, 2, 1, 1, 0}, {0, 3, 3, 1, 0, S}, {0, 1, 2, 2, 2, 'a'}, {-2, 1, 0, 1, 0, 'b'}, {-1, 1, 0, 1, 0, S},
};
const TYYRule Rules[] = {{2, S, "S : 'a' S"}, {1, S, "S : 'b'"}};
const TYYSymbolName Names[] = {{S, "S"}};
const TYYTables Tables{Actions, Gotos, States, Rules, Names};
}  // namespace right

// Statements with an error production:
//   1: L -> (nothing)   2: L -> L St   3: St -> 'x' ';'   4: St -> error ';'
namespace recovering {
constexpr Integer L = -1, St = -2;
const TYYAction Actions[] = {{0, 0}, {'x', 2}, {yyErrorToken, 3}, {';', 5}, {';', 6}};
const TYYGoto Gotos[] = {{L, 1}, {St, 4}};
// State 0 has no actions of its own, so its default builds the empty L before anything is shifted.
// State 1 is the one state that shifts yyErrorToken, so recovery has to return to it. After "xx",
// state 2 finds no action for the second x, the parser falls back to state 1 and shifts the error
// into state 3, which waits for ';'.
const TYYState States[] = {
    {-1, 1, 0, 1, 1, 0},   {0, 1, 3, 2, 2, L},     {0, 4, 4, 1, 0, 'x'},  {0, 5, 5, 1, 0, yyErrorToken},
    {-2, 1, 0, 1, 0, St},  {-3, 1, 0, 1, 0, ';'},  {-4, 1, 0, 1, 0, ';'},
};
const TYYRule Rules[] = {{0, L, "L :"}, {2, L, "L : L St"}, {2, St, "St : 'x' ';'"}, {2, St, "St : error ';'"}};
const TYYTables Tables{Actions, Gotos, States, Rules, {}};
}  // namespace recovering

// A reduction made on a lookahead:  1: S -> A 'b'   2: A -> 'a'
namespace lookahead {
constexpr Integer S = -1, A = -2;
const TYYAction Actions[] = {{'a', 2}, {0, 0}, {'b', -2}, {'b', 4}};
const TYYGoto Gotos[] = {{S, 1}, {A, 3}};
// State 2 has no default: it reduces by rule 2 through its action on 'b'. The 'b' has therefore
// been read when the action for A runs, which the yyclearin test depends on.
const TYYState States[] = {
    {0, 1, 1, 1, 2, 0}, {0, 2, 2, 1, 0, S}, {0, 3, 3, 1, 0, 'a'}, {0, 4, 4, 1, 0, A}, {-1, 1, 0, 1, 0, 'b'},
};
const TYYRule Rules[] = {{2, S, "S : A 'b'"}, {1, A, "A : 'a'"}};
const TYYTables Tables{Actions, Gotos, States, Rules, {}};
}  // namespace lookahead

// Values that own memory. Left recursion:  1: L -> L 'a'   2: L -> 'a'
// and right recursion ending in an empty rule:  1: R -> 'a' R   2: R -> (nothing)
namespace owning {
constexpr Integer L = -1;
const TYYAction LActions[] = {{'a', 2}, {0, 0}, {'a', 3}};
const TYYGoto LGotos[] = {{L, 1}};
// States 2 and 3 reduce by default, so the stack stays shallow however long the input is: state 0,
// L and one 'a' at most.
const TYYState LStates[] = {{0, 1, 1, 1, 1, 0}, {0, 2, 3, 1, 0, L}, {-2, 1, 0, 1, 0, 'a'}, {-1, 1, 0, 1, 0, 'a'}};
const TYYRule LRules[] = {{2, L, "L : L 'a'"}, {1, L, "L : 'a'"}};
const TYYTables Left{LActions, LGotos, LStates, LRules, {}};

constexpr Integer R = -1;
const TYYAction RActions[] = {{'a', 2}, {0, -2}, {0, 0}};
const TYYGoto RGotos[] = {{R, 1}, {R, 3}};
// Nothing is reduced until the end of input, where action 2 makes the empty R. Every 'a' is still
// on the stack then, so n of them need n + 2 entries including state 0 and that R.
const TYYState RStates[] = {{0, 1, 2, 1, 1, 0}, {0, 3, 3, 1, 0, R}, {0, 1, 2, 2, 2, 'a'}, {-1, 1, 0, 1, 0, R}};
const TYYRule RRules[] = {{2, R, "R : 'a' R"}, {0, R, "R :"}};
const TYYTables Right{RActions, RGotos, RStates, RRules, {}};
}  // namespace owning

struct TParseRun {
  Integer Result;
  std::vector<AnsiString> Log;
  Integer Errors;
};

// Stream must be the one the parser's scanner was given, since the messages are read back from its
// output. Log and Errors are kept apart because they can differ: a stack overflow is logged but
// not counted, and yyerrlab is counted but not logged.
TParseRun ParseAndCollect(TTableParser& Parser, TYVCLStream& Stream) {
  TParseRun R;
  R.Result = Parser.yyparse();
  TStringList Lines;
  Stream.SaveToStrings(&Lines);
  R.Log = Lines.Items();
  R.Errors = Parser.ErrorCount();
  return R;
}

// The tables are written by hand, so a slip in one would otherwise show up as a puzzling failure
// in the driver tests.
TEST(YParserTables, TestGrammarsAreConsistent) {
  EXPECT_EQ(right::Tables.Check(), "");
  EXPECT_EQ(recovering::Tables.Check(), "");
  EXPECT_EQ(lookahead::Tables.Check(), "");
  EXPECT_EQ(owning::Left.Check(), "");
  EXPECT_EQ(owning::Right.Check(), "");
}

TEST(YParserTables, CheckFindsBrokenTables) {
  // Target 7 names a state that does not exist, as the table has state 0 alone.
  const TYYAction BadTarget[] = {{'a', 7}};
  const TYYState States[] = {{0, 1, 1, 1, 0, 0}};
  const TYYRule Rules[] = {{1, -1, "S : 'a'"}};
  EXPECT_NE((TYYTables{BadTarget, {}, States, Rules, {}}.Check()), "");
  // The action range 1 to 2 runs past the single action supplied.
  const TYYState OutOfRange[] = {{0, 1, 2, 1, 0, 0}};
  const TYYAction One[] = {{'a', 0}};
  EXPECT_NE((TYYTables{One, {}, OutOfRange, Rules, {}}.Check()), "");
  // Default -2 asks for rule 2 where there is one rule.
  const TYYState BadDefault[] = {{-2, 1, 0, 1, 0, 0}};
  EXPECT_NE((TYYTables{{}, {}, BadDefault, Rules, {}}.Check()), "");
}

TEST(YParserMessages, YyerrorAppendsTheLineAfterTheLineCounter) {
  struct {
    const char* Input;  // characters read from the stream before the message
    const char* Expected;
  } Rows[] = {{"", "boom at line 1"}, {"a\n", "boom at line 2"}, {"\n\n\nb", "boom at line 4"}};
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Input);
    TYVCLStream Stream;
    Stream.InputStream()->WriteBuffer(Row.Input, Int64(std::strlen(Row.Input)));
    Stream.InputStream()->SetPosition(0);
    while (Stream.get_char() != 0) {}
    TListLex Lex(&Stream, {});
    TTableParser Parser(&Lex, right::Tables);
    Parser.yyerror("boom");
    TStringList Lines;
    Stream.SaveToStrings(&Lines);
    EXPECT_EQ(Lines.Items(), std::vector<AnsiString>{Row.Expected});
  }
}

TEST(YParserMessages, WithoutAScannerNothingIsReportedAndTheEndIsRead) {
  auto Parser = std::make_unique<TTableParser>(nullptr, right::Tables);
  Parser->yyerror("ignored");  // must not crash
  EXPECT_EQ(Parser->Getyylineno(), 0);
  EXPECT_EQ(Parser->Getyycolno(), 0);
  EXPECT_EQ(Parser->yylex(), 0);
  EXPECT_EQ(Parser->yyparse(), 1);  // "S" cannot be empty
  // A scanner without a stream still delivers tokens, while the line number reads as 0. The same
  // parser runs a second time after a failed parse, so yyparse must start afresh from state 0.
  TListLex StreamlessLex(nullptr, {'b'});
  Parser->SetYLex(&StreamlessLex);
  EXPECT_EQ(Parser->Getyylineno(), 0);
  EXPECT_EQ(Parser->yyparse(), 0);
}

TEST(YParserMessages, YLexIsPublishedOverTheField) {
  TYVCLStream Stream;
  TListLex First(&Stream, {}), Second(&Stream, {});
  auto Parser = std::make_unique<TTableParser>(&First, right::Tables);
  const TPropInfo* Prop = GetPropInfo(Parser.get(), "YLex");
  ASSERT_NE(Prop, nullptr);
  EXPECT_EQ(Prop->GetObject(Parser.get()), &First);
  // The write goes through the property and is read back through YLex(), so both must reach the
  // same field.
  Prop->SetObject(Parser.get(), &Second);
  EXPECT_EQ(Parser->YLex(), &Second);
}

TEST(YParserDriver, WithoutErrorProductionsTheFirstErrorAborts) {
  // State 0, 1022 entries for 'a' and one for 'b' make 1024; one more 'a' is one too many.
  const std::string Deep(1022, 'a');
  struct {
    const char* Name;
    std::string Input;
    Integer Result;
    std::vector<AnsiString> Log;
    Integer Errors;
    std::vector<Integer> Reductions;
  } Rows[] = {
      {"b", "b", 0, {}, 0, {2}},
      {"aab", "aab", 0, {}, 0, {2, 1, 1}},
      {"empty", "", 1, {"syntax error at line 1"}, 1, {}},
      {"unknown token", "aac", 1, {"syntax error at line 1"}, 1, {}},
      {"after the start symbol", "bb", 1, {"syntax error at line 1"}, 1, {2}},
      {"1024 entries", Deep + "b", 0, {}, 0, {}},
      {"1025 entries", Deep + "ab", 1, {"yyparse stack overflow at line 1"}, 0, {}},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TYVCLStream Stream;
    TListLex Lex(&Stream, Tokens(Row.Input));
    auto Parser = std::make_unique<TTableParser>(&Lex, right::Tables);
    const TParseRun R = ParseAndCollect(*Parser, Stream);
    EXPECT_EQ(R.Result, Row.Result);
    EXPECT_EQ(R.Log, Row.Log);
    EXPECT_EQ(R.Errors, Row.Errors);
    // An empty list in a row means that the reductions are not compared.
    if (!Row.Reductions.empty()) {
      EXPECT_EQ(Parser->Reductions, Row.Reductions);
    }
    // Every character brings one reduction: 1022 by rule 1 and one by rule 2 for an input of 1023.
    if (Row.Result == 0 && Row.Input.size() > 1000) {
      EXPECT_EQ(Parser->Reductions.size(), Row.Input.size());
    }
  }
}

TEST(YParserDriver, ErrorProductionRecovers) {
  struct {
    const char* Input;
    bool ErrokInErrorRule;
    Integer Result;
    std::size_t Messages;
    Integer Errors;
  } Rows[] = {
      {"x;x;", false, 0, 0, 0},
      {"xx;x;", false, 0, 1, 1},     // the second x is dropped until ';'
      {"xx;xx;", false, 0, 1, 1},    // a second error within three tokens is silent
      {"xx;x;xx;", false, 0, 2, 2},  // three tokens later errors count again
      {"xx;xx;", true, 0, 2, 2},     // yyerrok ends recovery at once
      {";x;", false, 0, 1, 1},
      {"x", false, 1, 1, 1},         // the end of input cannot be dropped
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(testing::Message() << Row.Input << (Row.ErrokInErrorRule ? " with yyerrok" : ""));
    TYVCLStream Stream;
    TListLex Lex(&Stream, Tokens(Row.Input));
    auto Parser = std::make_unique<TTableParser>(&Lex, recovering::Tables);
    // State 6 reduces by rule 4 as soon as the ';' is shifted, so the flag is set before the next
    // token is examined. In "xx;xx;" the second error then counts again, instead of falling within
    // three tokens of the first.
    if (Row.ErrokInErrorRule)
      Parser->OnAction = [](TTableParser& P, Integer Rule) { if (Rule == 4) P.yyerrok(); };
    const TParseRun R = ParseAndCollect(*Parser, Stream);
    EXPECT_EQ(R.Result, Row.Result);
    EXPECT_EQ(R.Log.size(), Row.Messages);
    for (const AnsiString& Line : R.Log) EXPECT_EQ(Line, "syntax error at line 1");
    EXPECT_EQ(R.Errors, Row.Errors);
  }
}

TEST(YParserDriver, ActionFlagsTakeEffectAfterTheReduction) {
  struct {
    const char* Name;
    const TYYTables& Tables;
    const char* Input;
    Integer FlagRule;
    void (TYParser::*Flag)();
    Integer Result;
    std::size_t Messages;
    Integer Errors;
    std::size_t Reductions;
  } Rows[] = {
      {"yyabort", right::Tables, "ab", 2, &TYParser::yyabort, 1, 0, 0, 1},
      {"yyaccept before the rest", right::Tables, "abbb", 2, &TYParser::yyaccept, 0, 0, 0, 1},
      {"yyerrlab without a message", recovering::Tables, "x;", 3, &TYParser::yyerrlab, 1, 0, 1, 2},
      {"yyerrlab then recovery", recovering::Tables, "x;;", 3, &TYParser::yyerrlab, 0, 0, 1, 4},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TYVCLStream Stream;
    TListLex Lex(&Stream, Tokens(Row.Input));
    auto Parser = std::make_unique<TTableParser>(&Lex, Row.Tables);
    // The Reductions column shows where each flag stops the run. With yyabort on "ab", rule 1
    // never runs. With yyerrlab on "x;;", rules 1 and 3 are followed by recovery over the second
    // ';', which adds rules 4 and 2 and makes four; on "x;" the end of input arrives instead and
    // the parse fails after two.
    Parser->OnAction = [&Row](TTableParser& P, Integer Rule) {
      if (Rule == Row.FlagRule) (P.*Row.Flag)();
    };
    const TParseRun R = ParseAndCollect(*Parser, Stream);
    EXPECT_EQ(R.Result, Row.Result);
    EXPECT_EQ(R.Log.size(), Row.Messages);
    EXPECT_EQ(R.Errors, Row.Errors);
    EXPECT_EQ(Parser->Reductions.size(), Row.Reductions);
  }
}

TEST(YParserDriver, YyclearinInAnActionDropsTheLookahead) {
  // The reduction of A is made on the lookahead 'b'; dropping it there leaves "S : A . 'b'"
  // facing the end of input.
  for (bool Clear : {false, true}) {
    SCOPED_TRACE(Clear ? "yyclearin" : "plain");
    TYVCLStream Stream;
    TListLex Lex(&Stream, Tokens("ab"));
    auto Parser = std::make_unique<TTableParser>(&Lex, lookahead::Tables);
    // With 'b' dropped, the next yylex call returns 0. State 3 accepts nothing but 'b', so the
    // parse ends with one syntax error.
    if (Clear) Parser->OnAction = [](TTableParser& P, Integer Rule) { if (Rule == 2) P.yyclearin(); };
    const TParseRun R = ParseAndCollect(*Parser, Stream);
    EXPECT_EQ(R.Result, Clear ? 1 : 0);
    EXPECT_EQ(R.Log.size(), Clear ? 1u : 0u);
  }
}

// Values of the owning grammars: the first bytes hold an int* made by the actions.
class YParserOwnership : public testing::Test {
protected:
  // Counts the values made and not yet freed. It must be back at 0 after every parse, however that
  // parse ended.
  int Live = 0;

  // Overwrites Value without freeing what it held, so an owned pointer must be released first. The
  // other bytes are zeroed.
  void Make(YYSType& Value, int Count) {
    int* P = new int(Count);
    ++Live;
    Value = YYSType{};
    std::memcpy(Value.Bytes, &P, sizeof P);
  }
  int* Get(const YYSType& Value) {
    int* P = nullptr;
    std::memcpy(&P, Value.Bytes, sizeof P);
    return P;
  }
  // Clearing the value makes a second call harmless. That matters because rule 1 frees its operand
  // while it is still on the stack, where OnDestruct may meet it again.
  void Free(YYSType& Value) {
    if (int* P = Get(Value)) {
      delete P;
      --Live;
    }
    Value = YYSType{};
  }

  // Rule 2 makes a value, rule 1 makes a new one from its nonterminal operand and
  // frees that operand. ThrowAt / AbortAt pick a reduction (1-based) to misbehave in.
  Integer Parse(const TYYTables& Tables, Integer Operand, const std::string& Input,
                std::size_t ThrowAt = 0, std::size_t AbortAt = 0) {
    TYVCLStream Stream;
    TListLex Lex(&Stream, Tokens(Input));
    auto Parser = std::make_unique<TTableParser>(&Lex, Tables);
    Parser->OnAction = [&](TTableParser& P, Integer Rule) {
      // Throws before any value is touched, so everything the earlier reductions made is still on
      // the stack. The count is at least 1 here, so the default 0 never matches.
      if (P.Reductions.size() == ThrowAt) throw std::runtime_error("action failed");
      YYSType& Result = P.Stacks.yyval;
      if (Rule == 2) {
        Make(Result, 0);
      } else {
        YYSType& Inner = P.Arg(Rule, Operand);
        // The new count is read from the operand, so this has to come before Free.
        Make(Result, *Get(Inner) + 1);
        Free(Inner);
      }
      // The abort comes after Make, so the result exists in yyval at that moment and must be
      // released as well.
      if (P.Reductions.size() == AbortAt) P.yyabort();
    };
    Parser->OnDestruct = [&](Integer Symbol, YYSType& Value) {
      // Nonterminals are negative. A token's value holds its list position from TListLex, not a
      // pointer, and freeing it would delete a meaningless address.
      if (Symbol < 0) Free(Value);
    };
    return Parser->yyparse();
  }
};

TEST_F(YParserOwnership, ValuesLeftOnTheStackAreReleased) {
  // In the right-recursive grammar, state 0, 1022 entries for 'a' and the empty R make 1024. With
  // one more 'a' the stack is already full when rule 2 makes its value, which then has no entry to
  // go to and must still be freed.
  const std::string Deep(1022, 'a');
  struct {
    const char* Name;
    const TYYTables& Tables;
    Integer Operand;
    std::string Input;
    Integer Result;
    std::size_t AbortAt;
  } Rows[] = {
      {"accepted", owning::Left, 1, "aaa", 0, 0},
      {"syntax error after values", owning::Left, 1, "aa!", 1, 0},
      {"yyabort after making a result", owning::Left, 1, "aaaa", 1, 2},
      {"1024 entries", owning::Right, 2, Deep, 0, 0},
      {"the empty rule's result overflows", owning::Right, 2, Deep + "a", 1, 0},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // Starts each row from 0 so that a leak in one does not fail the next.
    Live = 0;
    EXPECT_EQ(Parse(Row.Tables, Row.Operand, Row.Input, 0, Row.AbortAt), Row.Result);
    EXPECT_EQ(Live, 0);
  }
}

TEST_F(YParserOwnership, AnExceptionInAnActionReleasesTheStack) {
  // The third reduction throws with L and 'a' on the stack, and that L owns the value made by the
  // second.
  EXPECT_THROW(Parse(owning::Left, 1, "aaaa", 3), std::runtime_error);
  EXPECT_EQ(Live, 0);
  // Reductions start at the end of input here: the first makes the empty R, and the second throws
  // while that R is on top.
  EXPECT_THROW(Parse(owning::Right, 2, "aaaa", 2), std::runtime_error);
  EXPECT_EQ(Live, 0);
}

TEST(YParserTrace, NamesTokensAndRules) {
  TYVCLStream Stream;
  TListLex Lex(&Stream, Tokens("ab"));
  auto Parser = std::make_unique<TTableParser>(&Lex, right::Tables);
  std::ostringstream Out;
  Parser->SetTrace(&Out);
  ASSERT_EQ(Parser->yyparse(), 0);
  // States 3 and 4 reduce by default, so no token is fetched or traced for them; the end of input
  // first appears in state 1.
  EXPECT_EQ(Out.str(),
            "state 0, token 'a'\n"
            "shift 'a', go to state 2\n"
            "state 2, token 'b'\n"
            "shift 'b', go to state 3\n"
            "reduce by rule 2 (S : 'b'), go to state 4\n"
            "reduce by rule 1 (S : 'a' S), go to state 1\n"
            "state 1, token end of input\n"
            "accept\n");
}

}  // namespace
