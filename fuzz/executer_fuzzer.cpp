// Fuzz target: the executer on random programs and texts.
// Input: a flag byte (bit 0 MatchCase, bit 1 WholeWordsOnly), a NEAR-distance byte,
// the program (see ParseProgram) up to a zero byte, then the text. Checks every
// reported position against the text, and a text run against a stream run.
#include <algorithm>
#include "fuzz_check.h"
#include "language/Qelbaserefine.h"
#include "matching/Qelstrsupp.h"
#include "rtl/CodePage.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

namespace {

// rcNear pairs every position with every other, and its result can feed another NEAR;
// one NEAR over a short text keeps an input within milliseconds, as intended.
// Wildcard backtracking grows with the text length to the power of the stars, as
// documented; the star limit keeps such words fast too.
constexpr std::size_t kMaxText = 256;
constexpr int kMaxNear = 1;
constexpr std::ptrdiff_t kMaxStars = 2;
// An opcode cell outside TQelRefineCode: skipped when run.
constexpr Integer kUnknownCode = 7;

// Program bytes: '"' opens and closes a word (rcWord and its operand); & | ~ ! are
// rcAnd, rcOr, rcNear and rcNot; '#' an unknown opcode; '@' an rcWord without its
// operand; '$' '%' '^' a string, a float or an empty cell where an opcode belongs.
// Other bytes are skipped. False for an input outside the limits above.
bool ParseProgram(const std::string& Source, TSegment& Program) {
  int Nears = 0;
  for (std::size_t I = 0; I < Source.size(); ++I) {
    switch (Source[I]) {
      case '"': {
        const std::size_t End = Source.find('"', I + 1);
        if (End == std::string::npos) return false;
        if (std::count(Source.begin() + std::ptrdiff_t(I), Source.begin() + std::ptrdiff_t(End), '*') > kMaxStars) return false;
        Program.AddCode(TCodeCell::Int(rcWord));
        Program.AddCode(TCodeCell::Str(Source.substr(I + 1, End - I - 1)));
        I = End;
        break;
      }
      case '&': Program.AddCode(TCodeCell::Int(rcAnd)); break;
      case '|': Program.AddCode(TCodeCell::Int(rcOr)); break;
      case '~':
        if (++Nears > kMaxNear) return false;
        Program.AddCode(TCodeCell::Int(rcNear));
        break;
      case '!': Program.AddCode(TCodeCell::Int(rcNot)); break;
      case '#': Program.AddCode(TCodeCell::Int(kUnknownCode)); break;
      case '@': Program.AddCode(TCodeCell::Int(rcWord)); break;
      case '$': Program.AddCode(TCodeCell::Str("1")); break;
      case '%': Program.AddCode(TCodeCell::Float(1)); break;
      case '^': Program.AddCode(TCodeCell()); break;
      default: break;
    }
  }
  return true;
}

bool IsWildcard(const AnsiString& Word) { return Word.find_first_of("*?") != AnsiString::npos; }

// The word of the single byte 1 stands for any one separator. Compared is the text as
// the search sees it: without MatchCase, upper-cased as a whole by the code page, so
// that a byte inside a UTF-8 character takes its byte of the character's upper case.
bool SameAt(const std::string& Text, const std::string& Seen, std::size_t At, const AnsiString& Word) {
  if (At + Word.size() > Text.size()) return false;
  if (Word == "\x01") return QelHxIsSpace(Byte(Text[At]));
  return Seen.compare(At, Word.size(), Word) == 0;
}

// Every reported position is a real occurrence, in text order.
void CheckDetails(const TQelRefineExecuter& Executer, const std::string& Text, bool MatchCase) {
  std::string Seen = Text;
  if (!MatchCase) AnsiUpperCaseBuffer(Seen.data(), Seen.size(), GetAnsiCodePage());
  for (const TQelRefineDetailItem& Item : Executer.Details()) {
    Integer Last = -1;
    for (const TQelRefineDetailPositionItem& P : Item.Positions) {
      FUZZ_CHECK(P.Position > Last && std::size_t(P.Position) < Text.size() + 1, "positions rise inside the text");
      Last = P.Position;
      if (IsWildcard(Item.Word))
        FUZZ_CHECK(Text.compare(std::size_t(P.Position), P.Text.size(), P.Text) == 0, "a wildcard's Text is the text there");
      else
        FUZZ_CHECK(SameAt(Text, Seen, std::size_t(P.Position), Item.Word), "a word occurs where reported");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2) return 0;
  const bool MatchCase = Data[0] & 1, WholeWords = Data[0] & 2;
  const Integer Near = Integer(Data[1]) - 64;  // negative distances too
  auto [Source, Text] = SplitAtZero(std::string_view(reinterpret_cast<const char*>(Data) + 2, Size - 2));
  TSegment Program;
  if (Text.size() > kMaxText || !ParseProgram(Source, Program)) return 0;

  TQelRefineExecuter Executer;
  Executer.SetMatchCase(MatchCase);
  Executer.SetWholeWordsOnly(WholeWords);
  Executer.SetNearestLength(Near);
  bool ByText = false, Raised = false;
  try {
    ByText = Executer.ExecuteCode(&Program, Text);
  } catch (const EConvertError&) {
    Raised = true;  // a non-integer opcode cell: the documented failure of a malformed program
  }
  if (!Raised) CheckDetails(Executer, Text, MatchCase);

  TMemoryStream Stream;
  Stream.Write(Text.data(), Int64(Text.size()));
  Stream.Seek(Int64(Text.size() / 2), soBeginning);  // a run starts from the beginning anyway
  bool ByStream = false, StreamRaised = false;
  try {
    ByStream = Executer.ExecuteCodeByStream(&Program, &Stream);
  } catch (const EConvertError&) {
    StreamRaised = true;
  }
  FUZZ_CHECK(Raised == StreamRaised && ByText == ByStream, "a text and a stream of it give the same answer");
  return 0;
}
