// Fuzz target: random bytes through the compile pipeline of the refine component.
// Input: a flag byte (bit 0 MatchCase), then the expression. Checks that the compile
// log holds nothing but the two known error lines, one of them exactly when the
// expression is rejected, and that an accepted expression is a well-formed program.
#include <regex>
#include "components/Qelrefineunit.h"
#include "fuzz_check.h"
#include "parsing/Qelyparser.h"

namespace {

bool KnownErrorLine(const AnsiString& Line) {
  static const std::regex Known("(syntax error|yyparse stack overflow) at line [0-9]+");
  return std::regex_match(Line, Known);
}

// Postfix shape: a word pushes one value, AND, OR and NEAR take two, NOT takes one,
// and the whole program leaves exactly one value (none for an empty program).
void CheckProgram(const TSegment& Program) {
  Integer Depth = 0;
  for (Integer I = 0; I < Program.Count(); ++I) {
    const TCodeCell Cell = Program.GetCode(I);
    FUZZ_CHECK(Cell.IsInteger(), "an opcode cell is an integer");
    switch (Cell.AsInteger()) {
      case rcWord:
        FUZZ_CHECK(Program.GetCode(I + 1).IsString(), "a word's operand is a string");
        FUZZ_CHECK(Program.GetCode(I + 1).AsString().size() <= 255, "a word's operand fits its token");
        ++I;
        ++Depth;
        break;
      case rcAnd: case rcOr: case rcNear:
        FUZZ_CHECK(Depth >= 2, "a binary operator has two operands");
        --Depth;
        break;
      case rcNot: FUZZ_CHECK(Depth >= 1, "NOT has an operand"); break;
      default: FUZZ_CHECK(false, "opcodes are those of TQelRefineCode");
    }
  }
  FUZZ_CHECK(Depth == (Program.Count() ? 1 : 0), "a program leaves one value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  TQelRefine Refine(nullptr);
  Refine.SetMatchCase(Data[0] & 1);
  const AnsiString Expression(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const bool Accepted = Refine.ParseTemplate(Expression);
  const TStringList* Log = Refine.CompileLog();
  for (Integer I = 0; I < Log->Count(); ++I)
    FUZZ_CHECK(KnownErrorLine(Log->Strings(I)), "the log holds only the known error lines");
  if (Accepted) {
    FUZZ_CHECK(Log->Count() == 0, "an accepted expression logs nothing");
    CheckProgram(*Refine.Program());
  } else {
    FUZZ_CHECK(Log->Count() == 1, "a rejected expression logs one line");
    FUZZ_CHECK(Refine.Program()->Count() == 0, "a rejected expression leaves no program");
  }
  return 0;
}
