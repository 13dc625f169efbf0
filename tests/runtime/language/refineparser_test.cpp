// Tests of the search-expression parser: programs, grouping, error lines, nesting
// limits, hostile input, and agreement with the reference parser on random input.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "language/Qelrefineparser.h"
#include "language/grammar.h"
#include "support/compile_expression.h"
#include "support/reference_parser.h"

namespace {

AnsiString Repeat(const AnsiString& Piece, int Times) {
  AnsiString R;
  for (int i = 0; i < Times; ++i) R += Piece;
  return R;
}

TEST(RefineParserTables, AreConsistent) {
  const TYYTables& T = TQelREFINEParser::Tables();
  // Check returns a text, and an empty one means that it found nothing wrong.
  EXPECT_EQ(T.Check(), "");
  EXPECT_EQ(T.States.size(), 23u);
  EXPECT_EQ(T.Rules.size(), 13u);
}

// The tables against the grammar's productions (grammar.h): each rule's text names its
// left and right sides; a state's stacked symbol is the one every way into it reads;
// every reduction stands at the end of a path that reads the rule's right side from
// states that have a goto on its left side; no state has two actions on one symbol.
TEST(RefineParserTables, FollowTheGrammar) {
  const TYYTables& T = TQelREFINEParser::Tables();
  const auto Productions = QelRefineProductions();
  // Fatal, since the loops below use the rule numbers as indexes into Productions and would run
  // past its end if the counts differed.
  ASSERT_EQ(T.Rules.size(), Productions.size());
  ASSERT_EQ(T.States.size(), std::size_t(QelRefineStateCount));
  // Rules count from 1 while Productions is indexed from 0. Rule 0 is left out on purpose, because
  // a reduction is stored as a negated rule number and 0 could not be told from no reduction.
  for (Integer R = 1; R <= QelRefineRuleCount; ++R) {
    const TQelRefineProduction& P = Productions[std::size_t(R - 1)];
    SCOPED_TRACE("rule " + std::to_string(R));
    EXPECT_EQ(T.RuleAt(R).Length, P.Length);
    EXPECT_EQ(T.RuleAt(R).Nonterminal, P.LeftSide);
    // Rebuilds the rule's text from symbol names, the left side, a colon and each symbol of the
    // right side, so a text that no longer fits its production is noticed. An empty right side is
    // written as "(nothing)".
    AnsiString Text = T.SymbolName(P.LeftSide) + " :";
    for (Integer K = 0; K < P.Length; ++K) Text += " " + T.SymbolName(P.RightSide[std::size_t(K)]);
    EXPECT_EQ(T.RuleAt(R).Text, P.Length == 0 ? Text + " (nothing)" : Text);
  }

  // Edges: From reads Symbol (a shift or a goto) into To.
  struct TEdge {
    Integer From, Symbol, To;
  };
  // Holds the edges of all states before any reduction is checked, because CheckReduction follows
  // them backwards and may come to any state.
  std::vector<TEdge> Edges;
  for (Integer S = 0; S < Integer(T.States.size()); ++S) {
    const TYYState& State = T.StateAt(S);
    std::set<Integer> Seen;
    for (Integer I = State.FirstAction; I <= State.LastAction; ++I) {
      const TYYAction& A = T.Actions[std::size_t(I - 1)];
      // insert reports false in second when the symbol was already there, which means two actions
      // compete for it.
      EXPECT_TRUE(Seen.insert(A.Symbol).second) << "state " << S << " has two actions on " << T.SymbolName(A.Symbol);
      // A positive action shifts into the state of that number, a negative one reduces by the rule
      // of that number. Only shifts read a symbol, so only they become edges.
      if (A.Action > 0) Edges.push_back({S, A.Symbol, A.Action});
    }
    for (Integer I = State.FirstGoto; I <= State.LastGoto; ++I)
      Edges.push_back({S, T.Gotos[std::size_t(I - 1)].Nonterminal, T.Gotos[std::size_t(I - 1)].State});
  }
  for (const TEdge& E : Edges)
    EXPECT_EQ(T.StateAt(E.To).Symbol, E.Symbol) << "state " << E.From << " reads " << T.SymbolName(E.Symbol)
                                                << " into state " << E.To;

  // Starts with state S on top of the stack and walks the right side from its last symbol to its
  // first. At holds the states that can be on top at that point, and each step replaces them by
  // the states one edge earlier. After a rule of length 3 these are the states three entries down,
  // which the reduction uncovers. For an empty rule the loop does not run and S itself needs the
  // goto.
  auto CheckReduction = [&](Integer S, Integer R) {
    SCOPED_TRACE("state " + std::to_string(S) + " reduces by rule " + std::to_string(R));
    const TQelRefineProduction& P = Productions[std::size_t(R - 1)];
    std::set<Integer> At{S};
    for (Integer K = P.Length - 1; K >= 0; --K) {
      const Integer Symbol = P.RightSide[std::size_t(K)];
      std::set<Integer> Before;
      for (Integer Q : At) {
        EXPECT_EQ(T.StateAt(Q).Symbol, Symbol) << "state " << Q;
        for (const TEdge& E : Edges)
          if (E.To == Q && E.Symbol == Symbol) Before.insert(E.From);
      }
      At = Before;
    }
    // Once At is empty it stays empty through the remaining steps, and the loop below has nothing
    // to check, so the broken path must be reported here.
    EXPECT_FALSE(At.empty()) << "no path reads the right side";
    for (Integer Q : At) {
      // Only receives the target state. The test asks whether the goto exists, and the edge check
      // above has already looked at where it leads.
      Integer Next = 0;
      EXPECT_TRUE(T.FindGoto(Q, P.LeftSide, Next)) << "state " << Q << " has no goto on " << T.SymbolName(P.LeftSide);
    }
  };
  for (Integer S = 0; S < Integer(T.States.size()); ++S) {
    const TYYState& State = T.StateAt(S);
    // The default reduction is not in the action list, so it needs its own call; the listed
    // reductions follow.
    if (State.Default < 0) CheckReduction(S, -State.Default);
    for (Integer I = State.FirstAction; I <= State.LastAction; ++I)
      if (T.Actions[std::size_t(I - 1)].Action < 0) CheckReduction(S, -T.Actions[std::size_t(I - 1)].Action);
  }
}

TEST(RefineParser, CompilesPrograms) {
  // Programs are postfix: operands come first, then their operator. AND binds tighter than OR,
  // while +, - and | take all that follows as their right operand. Minus has no opcode of its own
  // and becomes not, and. So "x - y - z" is x - (y - z), which gives x, y, z, then not, and for
  // the inner minus and not, and for the outer one. An expression without tokens is accepted and
  // gives an empty program.
  struct {
    const char* Expression;
    const char* Program;
  } Rows[] = {
      {"", ""},
      {" \t\r\f ", ""},
      {"cat", "word \"cat\""},
      {"cat AND dog OR mouse", "word \"cat\", word \"dog\", and, word \"mouse\", or"},
      {"cat OR dog AND mouse", "word \"cat\", word \"dog\", word \"mouse\", and, or"},
      {"cat + dog OR mouse", "word \"cat\", word \"dog\", word \"mouse\", or, and"},
      {"cat - dog", "word \"cat\", word \"dog\", not, and"},
      {"NOT cat OR dog", "word \"cat\", not, word \"dog\", or"},
      {"cat NEAR dog", "word \"cat\", word \"dog\", near"},
      {"\"new york\" OR \"los angeles\"", "word \"new york\", word \"los angeles\", or"},
      {"(apple OR pear) AND NOT worm", "word \"apple\", word \"pear\", or, word \"worm\", not, and"},
      {"NOT NOT a", "word \"a\", not, not"},
      {"a + NOT b AND c", "word \"a\", word \"b\", not, word \"c\", and, and"},
      {"x - y - z", "word \"x\", word \"y\", word \"z\", not, and, not, and"},
      {"NOT a NEAR b", "word \"a\", word \"b\", near, not"},
      {"a | b", "word \"a\", word \"b\", or"},
      {"cat and dog Or 'mouse'", "word \"cat\", word \"dog\", and, word \"mouse\", or"},
      {"\"and\"", "word \"and\""},
      {"'say \"hi\"' near \"it's\"", "word \"say \\\"hi\\\"\", word \"it's\", near"},
      {"(((cat)))", "word \"cat\""},
      {"w*d AND ?at", "word \"w*d\", word \"?at\", and"},
      {"cat\nAND\ndog", "word \"cat\", word \"dog\", and"},
      {"\"two\nlines\"", "word \"two\\x0Alines\""},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Expression);
    const TCompileOutcome Out = CompileExpression(Row.Expression);
    EXPECT_EQ(Out.Result, 0);
    EXPECT_EQ(Out.Program, Row.Program);
    EXPECT_TRUE(Out.Log.empty());
  }
}

// Each operator pair against both explicit groupings: "first" means the operators
// read so far are grouped before the next one, "shift" that the right operand
// becomes the next operator's left operand.
// QelHxCompile: one run gives the program, the log and the description; upper-casing
// follows MatchCase; the program is appended to what the segment holds and the log
// replaces what the list held.
TEST(RefineCompile, GivesProgramLogAndDescriptionInOneRun) {
  struct {
    const char* Expression;
    bool MatchCase;
    Integer Result;
    const char* Program;  // after the segment's own cell
    const char* Log;      // "" for none
    Integer Column;       // of the description; 0 when none
  } Rows[] = {
      {"fox and 'red hen'", false, 0, "word \"FOX\", word \"RED HEN\", and", "", 0},
      {"fox and 'red hen'", true, 0, "word \"fox\", word \"red hen\", and", "", 0},
      {"fox AND", false, 1, "", "syntax error at line 2", 8},
      {"fox\nAND\n(dog", true, 1, "", "syntax error at line 4", 5},
      {"fox hound", true, 1, "", "syntax error at line 1", 5},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Expression);
    TSegment Program;
    // The segment and the list both start with content, so that appending to the one and replacing
    // the other can be told apart.
    Program.AddCode(TCodeCell::Int(rcOr));
    TStringList Log;
    Log.Add("from before");
    const TQelHxCompileResult R = QelHxCompile(Row.Expression, {Row.MatchCase}, &Program, &Log);
    EXPECT_EQ(R.Result, Row.Result);
    EXPECT_EQ(R.Correct(), Row.Result == 0);
    // After an error the segment must hold just the cell it came with, without any part of the
    // rejected program.
    EXPECT_EQ(Dump(Program), *Row.Program ? AnsiString("or, ") + Row.Program : AnsiString("or"));
    EXPECT_EQ(Log.Items(), *Row.Log ? std::vector<AnsiString>{Row.Log} : std::vector<AnsiString>{});
    EXPECT_EQ(R.Error.Failed, Row.Column != 0);
    EXPECT_EQ(R.Error.Column, Row.Column);
    const TQelHxSyntaxError Described = QelHxDescribeSyntaxError(Row.Expression, {Row.MatchCase});
    EXPECT_EQ(R.Error.Message, Described.Message);
    EXPECT_EQ(R.Error.Hint, Described.Hint);
    // Without a program or a log to fill, the result is the same.
    const TQelHxCompileResult Bare = QelHxCompile(Row.Expression, {Row.MatchCase}, nullptr, nullptr);
    EXPECT_EQ(Bare.Result, R.Result);
    EXPECT_EQ(Bare.Error.Message, R.Error.Message);
  }
}

TEST(RefineParser, GroupsOperatorPairs) {
  const char* Ops[] = {"AND", "OR", "+", "-", "|"};
  // Tells whether First closes its group before Next is read. "a AND b OR c" is (a AND b) OR c,
  // but "a OR b AND c" is a OR (b AND c). A following +, - or | never closes the group, so "a AND
  // b + c" is a AND (b + c) and "NOT a + b" is NOT (a + b).
  auto GroupsFirst = [](const AnsiString& First, const AnsiString& Next) {
    if (First == "AND") return Next == "AND" || Next == "OR";
    if (First == "OR") return Next == "OR";
    if (First == "NOT") return Next == "AND" || Next == "OR";
    return false;  // +, - and | take everything up to ')' or the end
  };
  for (const AnsiString First : {"AND", "OR", "+", "-", "|", "NOT"}) {
    for (const AnsiString Next : Ops) {
      const bool Unary = First == "NOT";
      const AnsiString Plain = Unary ? "NOT a " + Next + " b" : "a " + First + " b " + Next + " c";
      const AnsiString Grouped = GroupsFirst(First, Next)
          ? (Unary ? "(NOT a) " + Next + " b" : "(a " + First + " b) " + Next + " c")
          : (Unary ? "NOT (a " + Next + " b)" : "a " + First + " (b " + Next + " c)");
      SCOPED_TRACE(Plain + "  as  " + Grouped);
      // The explicit parentheses serve as the expected result. If the grouped form were rejected,
      // its program would be empty and could not equal that of the accepted plain form.
      const TCompileOutcome P = CompileExpression(Plain), G = CompileExpression(Grouped);
      EXPECT_EQ(P.Result, 0);
      EXPECT_EQ(P.Program, G.Program);
    }
  }
}

TEST(RefineParser, RejectsWithOneErrorLine) {
  // NEAR joins just two single words or quoted texts, so a chain of NEAR, a parenthesis beside it
  // and NOT after it are all errors. An unclosed quote reaches the parser as a character token,
  // which no rule accepts. The line is the one the scanner has reached when the error is noticed.
  struct {
    const char* Expression;
    const char* Line;
  } Rows[] = {
      {"cat dog", "syntax error at line 1"},
      {"cat NEAR dog NEAR mouse", "syntax error at line 1"},
      {"(cat OR dog) NEAR mouse", "syntax error at line 1"},
      {"cat NEAR NOT dog", "syntax error at line 1"},
      {"cat )", "syntax error at line 1"},
      {"cat & dog", "syntax error at line 1"},
      {"don't", "syntax error at line 1"},
      {"\"unclosed", "syntax error at line 1"},
      {"a NOT b", "syntax error at line 1"},
      {"- a", "syntax error at line 1"},
      {"()", "syntax error at line 1"},
      {"a || b", "syntax error at line 1"},
      {"cat AND", "syntax error at line 2"},   // found at the end, past the line end
      {"( cat", "syntax error at line 2"},
      {"NOT", "syntax error at line 2"},
      {"cat\nAND\ndog dog", "syntax error at line 3"},
      {"cat\n\n)", "syntax error at line 3"},
      {"cat\nAND", "syntax error at line 3"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Expression);
    const TCompileOutcome Out = CompileExpression(Row.Expression);
    EXPECT_EQ(Out.Result, 1);
    // Compares the whole list, so a second message after the first error would fail too.
    EXPECT_EQ(Out.Log, std::vector<AnsiString>{Row.Line});
    EXPECT_EQ(Out.Program, "");  // nothing reaches the output segment
  }
}

TEST(RefineParser, NestingLimits) {
  const AnsiString Overflow = "yyparse stack overflow at line 1";
  // The limits fit a stack of 1024 entries with the start state as the first. 1021 parentheses add
  // 1021 entries, plus the inner expression and its closing parenthesis: 1 + 1021 + 2. 1022 NOT
  // add one each, plus the word: 1 + 1022 + 1. A plus sign keeps its left operand on the stack as
  // well and costs two, so 511 of them give 1 + 1022 + 1.
  struct {
    const char* Name;
    AnsiString Expression;
    Integer Result;
  } Rows[] = {
      {"1021 parentheses", Repeat("(", 1021) + "w" + Repeat(")", 1021), 0},
      {"1022 parentheses", Repeat("(", 1022) + "w" + Repeat(")", 1022), 1},
      {"1022 NOT", Repeat("NOT ", 1022) + "w", 0},
      {"1023 NOT", Repeat("NOT ", 1023) + "w", 1},
      {"511 plus signs", "w" + Repeat(" + w", 511), 0},
      {"512 plus signs", "w" + Repeat(" + w", 512), 1},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const TCompileOutcome Out = CompileExpression(Row.Expression);
    EXPECT_EQ(Out.Result, Row.Result);
    if (Row.Result == 0) {
      EXPECT_TRUE(Out.Log.empty());
      EXPECT_FALSE(Out.Program.empty());
    } else {
      EXPECT_EQ(Out.Log, std::vector<AnsiString>{Overflow});
      EXPECT_EQ(Out.Program, "");
    }
  }
  EXPECT_EQ(CompileExpression(Repeat("NOT ", 1022) + "w").Program,
            "word \"w\"" + Repeat(", not", 1022));
  // Each plus waits for everything to its right, so all 512 words come first and the 511 operators
  // follow together: one "and" and 510 more with a comma.
  EXPECT_EQ(CompileExpression("w" + Repeat(" + w", 511)).Program,
            Repeat("word \"w\", ", 512) + "and" + Repeat(", and", 510));
}

// Whatever the bytes, the result is a program or one error line without a program.
// The sanitizer build checks that aborted parses leak nothing.
TEST(RefineParser, HostileInput) {
  // NUL is left out because it would end the expression before the other bytes were read.
  AnsiString AllBytes;
  for (int c = 1; c < 256; ++c) AllBytes += char(c);
  const AnsiString Long255 = "word \"" + AnsiString(255, 'w') + "\"";
  // The first row passes its length, 6, since a plain literal would stop at the NUL and never hand
  // over the bytes behind it. The 600 repetitions of "a AND (" stack three entries each and
  // overflow about halfway through, with operands and open groups still waiting to be released.
  struct {
    const char* Name;
    AnsiString Expression;
    Integer Result;
    AnsiString Program;
  } Rows[] = {
      {"NUL ends the expression", AnsiString("a\0b OR", 6), 0, "word \"a\""},
      {"0xFF is a word", "\xFF", 0, "word \"\\xFF\""},
      {"every byte", AllBytes, 1, ""},
      {"10,000 parentheses", Repeat("(", 10000) + "a" + Repeat(")", 10000), 1, ""},
      {"overflow with code on the stack", Repeat("a AND (", 600) + "b", 1, ""},
      {"error with code on the stack", Repeat("a OR (b AND ", 100) + "c) c", 1, ""},
      {"100,000-byte word", AnsiString(100000, 'w'), 0, Long255},
      {"100,000-byte quoted text", "\"" + AnsiString(100000, 'w') + "\" AND x", 0, Long255 + ", word \"x\", and"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const TCompileOutcome Out = CompileExpression(Row.Expression);
    EXPECT_EQ(Out.Result, Row.Result);
    EXPECT_EQ(Out.Program, Row.Program);
    // Only the number of lines is checked, as these rows fail in different ways, some by a syntax
    // error and some by stack overflow.
    if (Row.Result == 1) {
      EXPECT_EQ(Out.Log.size(), 1u);
    } else {
      // Accepted input logs nothing, however long its words are.
      EXPECT_TRUE(Out.Log.empty()) << Out.Log.front();
    }
  }
}

TEST(RefineParser, LongWordsAreCutToTheTokenValue) {
  const TCompileOutcome Out = CompileExpression(AnsiString(300, 'w') + " OR " + AnsiString(255, 'v'));
  EXPECT_EQ(Out.Result, 0);
  // The operand holds what the scanner's value cell held: at most 255 bytes.
  const AnsiString Second = "word \"" + AnsiString(255, 'v') + "\"";
  EXPECT_NE(Out.Program.find(", " + Second + ", or"), AnsiString::npos);
  // The first comma ends the first instruction, so its position is the length of that instruction:
  // 6 for word, blank and opening quote, at most 255 for the text, 1 for the closing quote.
  EXPECT_LE(Out.Program.find(','), 6u + 255u + 1u);
}

// Random expressions: mostly well-formed ones built from the grammar, some mutated
// by a token, some token soup. Table parser and reference parser must agree on the
// program, the result and the error line.
class TExpressionGenerator {
public:
  explicit TExpressionGenerator(unsigned Seed) : FRandom(Seed) {}

  AnsiString Next() {
    std::vector<AnsiString> Tokens;
    // One expression in five is token soup of 1 to 8 tokens. Of the others one in three is
    // mutated, so 8 in 15 leave here as the grammar built them.
    if (Chance(5)) {
      for (int n = Pick(1, 8); n > 0; --n) Tokens.push_back(AnyToken());
    } else {
      Expression(Tokens, Pick(0, 4));
      if (Chance(3)) Mutate(Tokens);
    }
    AnsiString Text;
    // The separator can be empty, and neighbours may then merge: cat and AND become the word
    // catAND. Even an unmutated expression can therefore be rejected, which is fine because both
    // parsers get the same text.
    for (const AnsiString& T : Tokens) Text += Separator() + T;
    return Text + Separator();
  }

private:
  // Both ends are included. The standard does not fix how the distribution uses the generator, so
  // the same seed may give other expressions with another standard library.
  int Pick(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(FRandom); }
  bool Chance(int OneIn) { return Pick(1, OneIn) == 1; }
  template <std::size_t N>
  AnsiString OneOf(const char* const (&Items)[N]) { return Items[std::size_t(Pick(0, int(N) - 1))]; }

  // Lowers about half of the letters to test that keywords ignore case. The arithmetic holds for
  // capital letters only, so Word must contain nothing else.
  AnsiString Keyword(const char* Word) {
    AnsiString K = Word;
    for (char& c : K)
      if (Chance(2)) c = char(c - 'A' + 'a');
    return K;
  }
  AnsiString Term() {
    // NEARBY and ORDER begin like keywords but must stay words, as must the quoted "and" below.
    static const char* const Words[] = {"cat", "dog", "a", "x1", "w*", "?o", "NEARBY", "ORDER",
                                        "e.mail", "\xC4pfel", "_"};
    static const char* const Quoted[] = {"\"new york\"", "'say \"hi\"'", "\"and\"", "\"a-b (c)\""};
    return Chance(4) ? OneOf(Quoted) : OneOf(Words);
  }
  AnsiString Operator() {
    static const char* const Ops[] = {"AND", "OR", "+", "-", "|"};
    AnsiString Op = OneOf(Ops);
    // Single-character operators skip Keyword, which would turn a plus sign into some other
    // character.
    return Op.size() > 1 ? Keyword(Op.c_str()) : Op;
  }
  AnsiString AnyToken() {
    // A lone quote can pair up with a later one and swallow the tokens between them, so one junk
    // token may change the whole expression.
    static const char* const Junk[] = {"&", "!", "\"", "'", ",", "\x01", "~", "\x80", "("};
    switch (Pick(0, 4)) {
      case 0: return Term();
      case 1: return Operator();
      case 2: return Keyword(Chance(2) ? "NOT" : "NEAR");
      case 3: return Chance(2) ? "(" : ")";
      default: return OneOf(Junk);
    }
  }
  AnsiString Separator() {
    static const char* const Seps[] = {" ", " ", " ", "", "\n", "\t", " \r\n "};
    return OneOf(Seps);
  }

  void Expression(std::vector<AnsiString>& Out, int Depth) {
    // At depth 0 only the two forms without recursion can be drawn, which ends the recursion.
    // Above it, 4 and 5 both fall to the default, so a third of the draws make a binary operator.
    // Its operands get no parentheses, which leaves the grouping to the parsers.
    switch (Depth == 0 ? Pick(0, 1) : Pick(0, 5)) {
      case 0: Out.push_back(Term()); return;
      case 1: Out.push_back(Term()); Out.push_back(Keyword("NEAR")); Out.push_back(Term()); return;
      case 2: Out.push_back(Keyword("NOT")); Expression(Out, Depth - 1); return;
      case 3: Out.push_back("("); Expression(Out, Depth - 1); Out.push_back(")"); return;
      default:
        Expression(Out, Depth - 1);
        Out.push_back(Operator());
        Expression(Out, Depth - 1);
    }
  }
  void Mutate(std::vector<AnsiString>& Tokens) {
    // At may equal the size. Inserting there appends a token, while erasing and replacing must
    // leave the list alone.
    const std::size_t At = std::size_t(Pick(0, int(Tokens.size())));
    switch (Pick(0, 2)) {
      case 0: Tokens.insert(Tokens.begin() + std::ptrdiff_t(At), AnyToken()); break;
      case 1: if (At < Tokens.size()) Tokens.erase(Tokens.begin() + std::ptrdiff_t(At)); break;
      default: if (At < Tokens.size()) Tokens[At] = AnyToken(); break;
    }
  }

  // Every choice draws from this one generator, so an added or removed draw changes all
  // expressions after it.
  std::mt19937 FRandom;
};

TEST(RefineParser, AgreesWithTheReferenceParser) {
  TExpressionGenerator Generator(20261222);
  int Accepted = 0, Rejected = 0;
  for (int i = 0; i < 4000; ++i) {
    const AnsiString Expression = Generator.Next();
    const TCompileOutcome Table = CompileExpression(Expression), Reference = CompileWithReference(Expression);
    // Compares the whole outcome and stops at the first difference, whose message names both
    // results. The counts below then cover fewer expressions and may fail as well.
    if (Table != Reference) {
      ADD_FAILURE() << "expression #" << i << ": [" << Expression << "]\n  table:     " << Table.Result
                    << " {" << Table.Program << "} " << (Table.Log.empty() ? "" : Table.Log[0])
                    << "\n  reference: " << Reference.Result << " {" << Reference.Program << "} "
                    << (Reference.Log.empty() ? "" : Reference.Log[0]);
      break;
    }
    (Table.Result == 0 ? Accepted : Rejected) += 1;
  }
  // Both outcomes must be well represented for the comparison to mean anything.
  EXPECT_GT(Accepted, 1000);
  EXPECT_GT(Rejected, 1000);
}

}  // namespace
