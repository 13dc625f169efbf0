// Stable text of search programs and match values, for tests and logs.
// Interface: Dump, DumpMatch (program.h). Tested by tests/runtime/language/program_test.cpp.
#include "language/program.h"

#include <cstdio>

namespace {
AnsiString Quote(const AnsiString& S) {
  AnsiString R = "\"";
  // Read as unsigned, byte 0xE9 prints as \xE9; a negative char would widen to FFFFFFE9 and be cut
  // off by Buf.
  for (unsigned char C : S) {
    if (C == '"' || C == '\\') {
      R += '\\';
      R += char(C);
    } else if (C < 0x20 || C >= 0x7F) {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\x%02X", unsigned(C));
      R += Buf;
    } else {
      R += char(C);
    }
  }
  return R + "\"";
}

AnsiString Positions(const std::vector<Integer>& A) {
  AnsiString R;
  // No comma before the first element, so {0, 5, 5} gives 0,5,5 and an empty array gives nothing.
  for (std::size_t I = 0; I < A.size(); ++I) R += (I ? "," : "") + std::to_string(A[I]);
  return R;
}

// A cell that stands where an opcode should.
AnsiString Stray(const TCodeCell& C) {
  switch (C.Kind()) {
    case ckEmpty: return "?empty";
    case ckFloat: {
      char Buf[64];
      std::snprintf(Buf, sizeof Buf, "?float(%Lg)", C.AsFloat());
      return Buf;
    }
    case ckString: return "?" + Quote(C.AsString());
    case ckArray: return "?array(" + Positions(C.AsArray()) + ")";
    case ckInteger: break;
  }
  // Only integer cells get here, since the other kinds return inside the switch.
  return "op(" + std::to_string(C.AsInteger()) + ")";
}
}  // namespace

AnsiString Dump(const TSegment& Program) {
  // Indexed by opcode value, so the order must follow TQelRefineCode.
  static const char* const Names[] = {"word", "and", "or", "near", "not"};
  AnsiString R;
  for (Integer Pc = 0; Pc < Program.Count(); ++Pc) {
    if (Pc) R += ", ";
    TCodeCell C = Program.GetCode(Pc);
    // The kind is tested before the value is read, and IsRefineCode keeps the index into Names
    // within 0 to 4.
    if (!C.IsInteger() || !IsRefineCode(C.AsInteger())) {
      R += Stray(C);
      continue;
    }
    R += Names[C.AsInteger()];
    if (C.AsInteger() != rcWord) continue;
    // Stepping onto the operand here keeps the loop from reading it as an opcode.
    if (++Pc >= Program.Count()) {
      R += " <missing>";
      break;
    }
    TCodeCell Operand = Program.GetCode(Pc);
    // A non-string operand goes through Stray, so integer 1 after rcWord shows as: word op(1).
    R += " " + (Operand.IsString() ? Quote(Operand.AsString()) : Stray(Operand));
  }
  return R;
}

AnsiString DumpMatch(const TCodeCell& Value) {
  if (!Value.IsArray()) return Value.IsEmpty() ? "none" : Stray(Value);
  return "[" + Positions(Value.AsArray()) + "]";
}
