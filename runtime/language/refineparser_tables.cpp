// The parse tables of the search-expression grammar (grammar.h): 23 LALR(1) states,
// 13 rules, one row of actions and one of gotos per state, read against the state's
// items in TQelRefineState. Interface: TQelREFINEParser::Tables() in Qelrefineparser.h.
// Tested by tests/runtime/language/refineparser_test.cpp (the tables against the
// grammar, grouping, the reference parser).
#include "language/Qelrefineparser.h"

#include "language/grammar.h"
#include "language/table_rows.h"

namespace {

constexpr Integer Shift(TQelRefineState State) { return State; }
constexpr Integer Reduce(TQelRefineRule Rule) { return -Rule; }
constexpr Integer Accept = 0;

// Reduce by Rule on each of Lookaheads, in their order.
template <std::size_t N>
consteval std::array<TYYAction, N> ReduceOn(TQelRefineRule Rule, const Integer (&Lookaheads)[N]) {
  std::array<TYYAction, N> Row{};
  for (std::size_t I = 0; I < N; ++I) Row[I] = {Lookaheads[I], Reduce(Rule)};
  return Row;
}

// ---- Actions, in the order the look-up searches them

// Where an operand begins: at the start, after '(', NOT and each binary operator.
constexpr std::array<TYYAction, 4> OperandBegins{
    {{'(', Shift(stOpenGroup)}, {tkNOT, Shift(stNot)}, {tkWord, Shift(stWord)}, {tkQuotedText, Shift(stQuotedText)}}};
// After a complete operand: '+', '-' and '|' are always shifted (they take the rest of
// the group), AND and OR where their precedence says so.
constexpr std::array<TYYAction, 3> RestOfGroupShifts{
    {{'+', Shift(stPlus)}, {'-', Shift(stMinus)}, {'|', Shift(stBar)}}};
constexpr std::array<TYYAction, 1> AndShift{{{tkAND, Shift(stAnd)}}};
constexpr std::array<TYYAction, 1> OrShift{{{tkOR, Shift(stOr)}}};

constexpr auto StartActions = QelJoinRows(OperandBegins, ReduceOn(rlEmptyQuery, {tkEndOfInput}));
constexpr std::array<TYYAction, 1> QueryActions{{{tkEndOfInput, Accept}}};
constexpr auto TermActions = QelJoinRows(std::array<TYYAction, 1>{{{tkNEAR, Shift(stNear)}}},
                                         ReduceOn(rlTerm, {tkEndOfInput, ')', '+', '-', '|', tkAND, tkOR}));
constexpr auto ExpressionActions =
    QelJoinRows(RestOfGroupShifts, AndShift, OrShift, ReduceOn(rlQuery, {tkEndOfInput}));
constexpr std::array<TYYAction, 2> NearActions{{{tkWord, Shift(stWord)}, {tkQuotedText, Shift(stQuotedText)}}};
constexpr auto GroupExpressionActions = QelJoinRows(std::array<TYYAction, 1>{{{')', Shift(stCloseGroup)}}},
                                                    RestOfGroupShifts, AndShift, OrShift);
// NOT binds tighter than AND and OR, and lets '+', '-' and '|' take the rest.
constexpr auto NotExpressionActions =
    QelJoinRows(RestOfGroupShifts, ReduceOn(rlNot, {tkEndOfInput, ')', tkAND, tkOR}));
// '+', '-' and '|' end only where the group ends.
constexpr auto PlusExpressionActions =
    QelJoinRows(RestOfGroupShifts, AndShift, OrShift, ReduceOn(rlPlus, {tkEndOfInput, ')'}));
constexpr auto MinusExpressionActions =
    QelJoinRows(RestOfGroupShifts, AndShift, OrShift, ReduceOn(rlMinus, {tkEndOfInput, ')'}));
constexpr auto BarExpressionActions =
    QelJoinRows(RestOfGroupShifts, AndShift, OrShift, ReduceOn(rlBar, {tkEndOfInput, ')'}));
// AND groups from the left and binds tighter than OR.
constexpr auto AndExpressionActions =
    QelJoinRows(RestOfGroupShifts, ReduceOn(rlAnd, {tkEndOfInput, ')', tkAND, tkOR}));
// OR groups from the left and lets AND take its right operand.
constexpr auto OrExpressionActions =
    QelJoinRows(RestOfGroupShifts, AndShift, ReduceOn(rlOr, {tkEndOfInput, ')', tkOR}));

// Every row once; the states that begin an operand share the start's first entries.
constexpr auto Actions = QelJoinRows(StartActions, QueryActions, TermActions, ExpressionActions, NearActions,
                                     GroupExpressionActions, NotExpressionActions, PlusExpressionActions,
                                     MinusExpressionActions, BarExpressionActions, AndExpressionActions,
                                     OrExpressionActions);

// ---- Gotos

constexpr std::array<TYYGoto, 2> OperandGotos(TQelRefineState Expression) {
  return {{{ntTerm, stTerm}, {ntExpression, Expression}}};
}
constexpr std::array<TYYGoto, 3> StartGotos{{{ntQuery, stQuery}, {ntTerm, stTerm}, {ntExpression, stExpression}}};
constexpr std::array<TYYGoto, 1> NearGotos{{{ntTerm, stNearTerm}}};
constexpr auto GroupGotos = OperandGotos(stGroupExpression);
constexpr auto NotGotos = OperandGotos(stNotExpression);
constexpr auto PlusGotos = OperandGotos(stPlusExpression);
constexpr auto MinusGotos = OperandGotos(stMinusExpression);
constexpr auto BarGotos = OperandGotos(stBarExpression);
constexpr auto AndGotos = OperandGotos(stAndExpression);
constexpr auto OrGotos = OperandGotos(stOrExpression);

constexpr auto Gotos =
    QelJoinRows(StartGotos, GroupGotos, NotGotos, NearGotos, PlusGotos, MinusGotos, BarGotos, AndGotos, OrGotos);

// ---- States

constexpr TQelTableRange None{};

// Default (0, or a reduction without reading a token), the state's actions and gotos,
// and the symbol stacked with it.
consteval TYYState State(Integer Default, TQelTableRange A, TQelTableRange G, Integer Symbol) {
  return {Default, A.First, A.Last, G.First, G.Last, Symbol};
}

consteval std::array<TYYState, QelRefineStateCount> MakeStates() {
  constexpr auto Operand = QelRowRange(Actions, OperandBegins);
  std::array<TYYState, QelRefineStateCount> S{};
  S[stStart] = State(0, QelRowRange(Actions, StartActions), QelRowRange(Gotos, StartGotos), 0);
  S[stQuery] = State(0, QelRowRange(Actions, QueryActions), None, ntQuery);
  S[stTerm] = State(0, QelRowRange(Actions, TermActions), None, ntTerm);
  S[stExpression] = State(0, QelRowRange(Actions, ExpressionActions), None, ntExpression);
  S[stOpenGroup] = State(0, Operand, QelRowRange(Gotos, GroupGotos), '(');
  S[stNot] = State(0, Operand, QelRowRange(Gotos, NotGotos), tkNOT);
  S[stWord] = State(Reduce(rlWord), None, None, tkWord);
  S[stQuotedText] = State(Reduce(rlQuotedText), None, None, tkQuotedText);
  S[stNear] = State(0, QelRowRange(Actions, NearActions), QelRowRange(Gotos, NearGotos), tkNEAR);
  S[stPlus] = State(0, Operand, QelRowRange(Gotos, PlusGotos), '+');
  S[stMinus] = State(0, Operand, QelRowRange(Gotos, MinusGotos), '-');
  S[stBar] = State(0, Operand, QelRowRange(Gotos, BarGotos), '|');
  S[stAnd] = State(0, Operand, QelRowRange(Gotos, AndGotos), tkAND);
  S[stOr] = State(0, Operand, QelRowRange(Gotos, OrGotos), tkOR);
  S[stGroupExpression] = State(0, QelRowRange(Actions, GroupExpressionActions), None, ntExpression);
  S[stNotExpression] = State(0, QelRowRange(Actions, NotExpressionActions), None, ntExpression);
  S[stNearTerm] = State(Reduce(rlNear), None, None, ntTerm);
  S[stPlusExpression] = State(0, QelRowRange(Actions, PlusExpressionActions), None, ntExpression);
  S[stMinusExpression] = State(0, QelRowRange(Actions, MinusExpressionActions), None, ntExpression);
  S[stBarExpression] = State(0, QelRowRange(Actions, BarExpressionActions), None, ntExpression);
  S[stAndExpression] = State(0, QelRowRange(Actions, AndExpressionActions), None, ntExpression);
  S[stOrExpression] = State(0, QelRowRange(Actions, OrExpressionActions), None, ntExpression);
  S[stCloseGroup] = State(Reduce(rlGroup), None, None, ')');
  return S;
}

constexpr auto States = MakeStates();

// ---- Rules, from the grammar's productions

consteval std::array<TYYRule, QelRefineRuleCount> MakeRules() {
  std::array<TYYRule, QelRefineRuleCount> R{};
  const auto Productions = QelRefineProductions();
  for (std::size_t I = 0; I < R.size(); ++I)
    R[I] = {Productions[I].Length, Productions[I].LeftSide, Productions[I].Text};
  return R;
}

constexpr auto Rules = MakeRules();

const TYYSymbolName SymbolNames[] = {
    {tkAND, "AND"}, {tkOR, "OR"}, {tkNOT, "NOT"}, {tkNEAR, "NEAR"},
    {tkWord, "word"}, {tkQuotedText, "quoted text"},
    {ntExpression, "expression"}, {ntTerm, "term"}, {ntQuery, "query"},
};

const TYYTables RefineTables{Actions, Gotos, States, Rules, SymbolNames};

}  // namespace

const TYYTables& TQelREFINEParser::Tables() { return RefineTables; }
