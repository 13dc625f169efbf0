// Internal to the search language: the grammar of search expressions, the names of its
// rules and of its parser's states, for the parse tables (refineparser_tables.cpp),
// the rule actions (refineparser.cpp) and the tests that check one against the other.
#pragma once
#include <array>
#include <initializer_list>
#include "language/Qelrefineparser.h"
#include "language/tokens.h"

// ---- The grammar
//
// In the notation of a parser generator; the rule names are TQelRefineRule's. Lower
// precedence lines bind tighter.
//
//   %token AND OR NOT NEAR word "quoted text"     (tokens.h; '(' ')' '+' '-' '|' as bytes)
//   %right REST_OF_GROUP     the rules of '+', '-' and '|' (by %prec): below everything
//   %left  OR
//   %left  AND
//   %right NOT
//   %right '+' '-' '|'       as the next token: above everything
//   %start query
//
//   query      : (nothing)                                        rlEmptyQuery
//              | expression                                       rlQuery
//   expression : expression AND expression                        rlAnd
//              | expression '+' expression   %prec REST_OF_GROUP  rlPlus
//              | expression OR expression                         rlOr
//              | expression '|' expression   %prec REST_OF_GROUP  rlBar
//              | term NEAR term                                   rlNear
//              | NOT expression                                   rlNot
//              | expression '-' expression   %prec REST_OF_GROUP  rlMinus
//              | '(' expression ')'                               rlGroup
//              | term                                             rlTerm
//   term       : "quoted text"                                    rlQuotedText
//              | word                                             rlWord
//
// In words: AND binds tighter than OR, both group from the left, and NOT binds tighter
// than either (NOT a AND b is (NOT a) AND b). '+' (AND), '-' (AND NOT) and '|' (OR)
// take the rest of their group as their right operand, whatever operators it holds,
// and an operator before them stops at their left operand: a OR b + c AND d is
// a OR (b + (c AND d)), and NOT a + b is NOT (a + b). NEAR joins two terms only, so
// it neither chains nor takes NOT or a group. The rules keep the numbers the tables
// have always used.

enum TQelRefineRule : Integer {
  rlEmptyQuery = 1,
  rlQuery = 2,
  rlAnd = 3,
  rlPlus = 4,
  rlOr = 5,
  rlBar = 6,
  rlNear = 7,
  rlNot = 8,
  rlMinus = 9,
  rlGroup = 10,
  rlTerm = 11,
  rlQuotedText = 12,
  rlWord = 13,
};
constexpr Integer QelRefineRuleCount = rlWord;

// One rule: its left side, its right side (the first Length symbols) and its text for
// the parser's trace.
struct TQelRefineProduction {
  Integer LeftSide = 0;
  std::array<Integer, 3> RightSide{};
  Integer Length = 0;
  const char* Text = "";
};

consteval TQelRefineProduction QelRefineProduction(Integer LeftSide, std::initializer_list<Integer> RightSide,
                                                  const char* Text) {
  TQelRefineProduction P;
  P.LeftSide = LeftSide;
  for (Integer Symbol : RightSide) P.RightSide[std::size_t(P.Length++)] = Symbol;
  P.Text = Text;
  return P;
}

// The rules above as data, rule r at [r - 1].
consteval std::array<TQelRefineProduction, QelRefineRuleCount> QelRefineProductions() {
  std::array<TQelRefineProduction, QelRefineRuleCount> P{};
  auto Rule = [&](TQelRefineRule R) -> TQelRefineProduction& { return P[std::size_t(R - 1)]; };
  Rule(rlEmptyQuery) = QelRefineProduction(ntQuery, {}, "query : (nothing)");
  Rule(rlQuery) = QelRefineProduction(ntQuery, {ntExpression}, "query : expression");
  Rule(rlAnd) = QelRefineProduction(ntExpression, {ntExpression, tkAND, ntExpression},
                                    "expression : expression AND expression");
  Rule(rlPlus) = QelRefineProduction(ntExpression, {ntExpression, '+', ntExpression},
                                     "expression : expression '+' expression");
  Rule(rlOr) = QelRefineProduction(ntExpression, {ntExpression, tkOR, ntExpression},
                                   "expression : expression OR expression");
  Rule(rlBar) = QelRefineProduction(ntExpression, {ntExpression, '|', ntExpression},
                                    "expression : expression '|' expression");
  Rule(rlNear) = QelRefineProduction(ntExpression, {ntTerm, tkNEAR, ntTerm}, "expression : term NEAR term");
  Rule(rlNot) = QelRefineProduction(ntExpression, {tkNOT, ntExpression}, "expression : NOT expression");
  Rule(rlMinus) = QelRefineProduction(ntExpression, {ntExpression, '-', ntExpression},
                                      "expression : expression '-' expression");
  Rule(rlGroup) = QelRefineProduction(ntExpression, {'(', ntExpression, ')'}, "expression : '(' expression ')'");
  Rule(rlTerm) = QelRefineProduction(ntExpression, {ntTerm}, "expression : term");
  Rule(rlQuotedText) = QelRefineProduction(ntTerm, {tkQuotedText}, "term : quoted text");
  Rule(rlWord) = QelRefineProduction(ntTerm, {tkWord}, "term : word");
  return P;
}

// ---- The parser's states
//
// Each named after what it has read, with its items (a dot marks the position).
enum TQelRefineState : Integer {
  stStart = 0,             // query : . (nothing) | . expression; an operand begins
  stQuery = 1,             // the query is read; the end of input accepts it
  stTerm = 2,              // expression : term . | term . NEAR term
  stExpression = 3,        // query : expression . ; expression : expression . operator expression
  stOpenGroup = 4,         // expression : '(' . expression ')'
  stNot = 5,               // expression : NOT . expression
  stWord = 6,              // term : word .
  stQuotedText = 7,        // term : "quoted text" .
  stNear = 8,              // expression : term NEAR . term
  stPlus = 9,              // expression : expression '+' . expression
  stMinus = 10,            // expression : expression '-' . expression
  stBar = 11,              // expression : expression '|' . expression
  stAnd = 12,              // expression : expression AND . expression
  stOr = 13,               // expression : expression OR . expression
  stGroupExpression = 14,  // expression : '(' expression . ')' ; expression : expression . operator expression
  stNotExpression = 15,    // expression : NOT expression . ; expression : expression . operator expression
  stNearTerm = 16,         // expression : term NEAR term .
  stPlusExpression = 17,   // expression : expression '+' expression . ; ... . operator expression
  stMinusExpression = 18,  // expression : expression '-' expression . ; ... . operator expression
  stBarExpression = 19,    // expression : expression '|' expression . ; ... . operator expression
  stAndExpression = 20,    // expression : expression AND expression . ; ... . operator expression
  stOrExpression = 21,     // expression : expression OR expression . ; ... . operator expression
  stCloseGroup = 22,       // expression : '(' expression ')' .
};
constexpr Integer QelRefineStateCount = stCloseGroup + 1;
