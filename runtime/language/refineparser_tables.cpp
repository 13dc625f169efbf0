// The parse tables of the search-expression grammar: 23 LALR(1) states, 13 rules.
// Interface: TQelREFINEParser::Tables() in Qelrefineparser.h. Tested by
// tests/runtime/language/refineparser_test.cpp (table check, grouping, oracle).
#include "language/Qelrefineparser.h"

namespace {

// Each state's actions in the order the look-up searches them. States 4, 5 and 9 to
// 13 (a position where an operand must begin) share the first four entries of state 0.
const TYYAction Actions[] = {
    /*  0 */ {'(', 4}, {tkNOT, 5}, {tkWord, 6}, {tkQuotedText, 7}, {tkEndOfInput, -1},
    /*  1 */ {tkEndOfInput, 0},
    /*  2 */ {tkNEAR, 8}, {tkEndOfInput, -11}, {')', -11}, {'+', -11}, {'-', -11}, {'|', -11},
             {tkAND, -11}, {tkOR, -11},
    /*  3 */ {'+', 9}, {'-', 10}, {'|', 11}, {tkAND, 12}, {tkOR, 13}, {tkEndOfInput, -2},
    /*  8 */ {tkWord, 6}, {tkQuotedText, 7},
    /* 14 */ {')', 22}, {'+', 9}, {'-', 10}, {'|', 11}, {tkAND, 12}, {tkOR, 13},
    /* 15 */ {'+', 9}, {'-', 10}, {'|', 11}, {tkEndOfInput, -8}, {')', -8}, {tkAND, -8}, {tkOR, -8},
    /* 17 */ {'+', 9}, {'-', 10}, {'|', 11}, {tkAND, 12}, {tkOR, 13}, {tkEndOfInput, -4}, {')', -4},
    /* 18 */ {'+', 9}, {'-', 10}, {'|', 11}, {tkAND, 12}, {tkOR, 13}, {tkEndOfInput, -9}, {')', -9},
    /* 19 */ {'+', 9}, {'-', 10}, {'|', 11}, {tkAND, 12}, {tkOR, 13}, {tkEndOfInput, -6}, {')', -6},
    /* 20 */ {'+', 9}, {'-', 10}, {'|', 11}, {tkEndOfInput, -3}, {')', -3}, {tkAND, -3}, {tkOR, -3},
    /* 21 */ {'+', 9}, {'-', 10}, {'|', 11}, {tkAND, 12}, {tkEndOfInput, -5}, {')', -5}, {tkOR, -5},
};

const TYYGoto Gotos[] = {
    /*  0 */ {ntQuery, 1}, {ntTerm, 2}, {ntExpression, 3},
    /*  4 */ {ntTerm, 2}, {ntExpression, 14},
    /*  5 */ {ntTerm, 2}, {ntExpression, 15},
    /*  8 */ {ntTerm, 16},
    /*  9 */ {ntTerm, 2}, {ntExpression, 17},
    /* 10 */ {ntTerm, 2}, {ntExpression, 18},
    /* 11 */ {ntTerm, 2}, {ntExpression, 19},
    /* 12 */ {ntTerm, 2}, {ntExpression, 20},
    /* 13 */ {ntTerm, 2}, {ntExpression, 21},
};

// Default, first and last action, first and last goto, and the symbol stacked with
// the state.
const TYYState States[] = {
    /*  0 */ {0, 1, 5, 1, 3, 0},
    /*  1 */ {0, 6, 6, 1, 0, ntQuery},
    /*  2 */ {0, 7, 14, 1, 0, ntTerm},
    /*  3 */ {0, 15, 20, 1, 0, ntExpression},
    /*  4 */ {0, 1, 4, 4, 5, '('},
    /*  5 */ {0, 1, 4, 6, 7, tkNOT},
    /*  6 */ {-13, 1, 0, 1, 0, tkWord},
    /*  7 */ {-12, 1, 0, 1, 0, tkQuotedText},
    /*  8 */ {0, 21, 22, 8, 8, tkNEAR},
    /*  9 */ {0, 1, 4, 9, 10, '+'},
    /* 10 */ {0, 1, 4, 11, 12, '-'},
    /* 11 */ {0, 1, 4, 13, 14, '|'},
    /* 12 */ {0, 1, 4, 15, 16, tkAND},
    /* 13 */ {0, 1, 4, 17, 18, tkOR},
    /* 14 */ {0, 23, 28, 1, 0, ntExpression},
    /* 15 */ {0, 29, 35, 1, 0, ntExpression},
    /* 16 */ {-7, 1, 0, 1, 0, ntTerm},
    /* 17 */ {0, 36, 42, 1, 0, ntExpression},
    /* 18 */ {0, 43, 49, 1, 0, ntExpression},
    /* 19 */ {0, 50, 56, 1, 0, ntExpression},
    /* 20 */ {0, 57, 63, 1, 0, ntExpression},
    /* 21 */ {0, 64, 70, 1, 0, ntExpression},
    /* 22 */ {-10, 1, 0, 1, 0, ')'},
};

const TYYRule Rules[] = {
    /*  1 */ {0, ntQuery, "query : (nothing)"},
    /*  2 */ {1, ntQuery, "query : expression"},
    /*  3 */ {3, ntExpression, "expression : expression AND expression"},
    /*  4 */ {3, ntExpression, "expression : expression '+' expression"},
    /*  5 */ {3, ntExpression, "expression : expression OR expression"},
    /*  6 */ {3, ntExpression, "expression : expression '|' expression"},
    /*  7 */ {3, ntExpression, "expression : term NEAR term"},
    /*  8 */ {2, ntExpression, "expression : NOT expression"},
    /*  9 */ {3, ntExpression, "expression : expression '-' expression"},
    /* 10 */ {3, ntExpression, "expression : '(' expression ')'"},
    /* 11 */ {1, ntExpression, "expression : term"},
    /* 12 */ {1, ntTerm, "term : quoted text"},
    /* 13 */ {1, ntTerm, "term : word"},
};

const TYYSymbolName SymbolNames[] = {
    {tkAND, "AND"}, {tkOR, "OR"}, {tkNOT, "NOT"}, {tkNEAR, "NEAR"},
    {tkWord, "word"}, {tkQuotedText, "quoted text"},
    {ntExpression, "expression"}, {ntTerm, "term"}, {ntQuery, "query"},
};

const TYYTables RefineTables{Actions, Gotos, States, Rules, SymbolNames};

}  // namespace

const TYYTables& TQelREFINEParser::Tables() { return RefineTables; }
