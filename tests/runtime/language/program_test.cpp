// Tests of the program dump, the stable text that tests and logs compare.
#include <gtest/gtest.h>

#include "runtime/language/program_builder.h"

// #7 and #-1 name no operator, so the dump must show them by number. The last row ends in an
// rcWord with nothing after it, and the dump has to say so instead of reading on.
TEST(ProgramDump, Table) {
  struct Row { const char* Source; const char* Dump; };
  const Row Rows[] = {
      {"", ""},
      {"apple pear | worm ! &", "word \"apple\", word \"pear\", or, word \"worm\", not, and"},
      {"'red apple' pie ~", "word \"red apple\", word \"pie\", near"},
      {"#7 a #-1", "op(7), word \"a\", op(-1)"},
      {"a @", "word \"a\", word <missing>"},
  };
  for (const Row& R : Rows) EXPECT_EQ(Dump(BuildProgram(R.Source)), R.Dump) << R.Source;
}

TEST(ProgramDump, QuotesOperandsAndShowsStrayCells) {
  TSegment P;
  // The four cells after the first operand stand where an opcode belongs, so each is shown with a
  // question mark.
  P.AddCodes({TCodeCell::Int(rcWord), TCodeCell::Str("a\"b\\c\n\xE9"), TCodeCell(),
              TCodeCell::Float(1.5L), TCodeCell::Str("s"), TCodeCell::Array({1, 2}),
              TCodeCell::Int(rcWord), TCodeCell::Int(3)});
  EXPECT_EQ(Dump(P),
            "word \"a\\\"b\\\\c\\x0A\\xE9\", ?empty, ?float(1.5), ?\"s\", ?array(1,2), word op(3)");
  EXPECT_EQ(DumpMatch(TCodeCell()), "none");
  EXPECT_EQ(DumpMatch(TCodeCell::Array({0, 5, 5})), "[0,5,5]");
}
