// The readable text form of form files, converted to and from the binary form.
// External interface: ObjectBinaryToText, ObjectTextToBinary, ComponentToText,
// ReadComponentResText, ReadComponentRes. Tested by tests/platform/rtl/formfile_test.cpp.
#include "rtl/Filer.h"

#include <cerrno>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Converts a component tree between its binary form and indented text, in both directions, and
// loads components from text or from resources. TTextWriter walks the binary through a TReader and
// appends text as it goes; TTextReader splits text into tokens and passes what it recognises
// straight to a TWriter. Both recurse over the same grammar: an object holds its properties first,
// then its child objects, and each of these two runs is closed by a list end. The two sides must
// change together, since text made by one is read back by the other. The functions at the end join
// these classes to streams, resources and components.
constexpr int kMaxDepth = 512;  // nesting bound against hostile input

// ---- Binary to text

class TTextWriter {
public:
  TTextWriter(TReader& Reader, AnsiString& Out) : R(Reader), Text(Out) {}
  void Object(int Depth);

private:
  void Value(int Depth);
  void List(int Depth);
  void Binary(int Depth);
  void Indent(int Depth) { Text.append(std::size_t(Depth) * 2, ' '); }
  // Both are references, so the reader and the string must outlive the writer. Nested calls share
  // them, and the output is simply the order in which the calls append.
  TReader& R;
  AnsiString& Text;
};

// Printable ASCII goes inside quotes and every other byte becomes a decimal #NN outside them, so
// quotes open and close as the text changes kind: a, line feed, b gives 'a'#10'b'. A quote
// character is doubled. Bytes are coded one by one, so the UTF-8 pair C3 A9 gives #195#169 and the
// result is plain ASCII in whatever code page the string was.
AnsiString QuoteString(const AnsiString& S) {
  AnsiString Out;
  bool Quoted = false;
  for (char C : S) {
    const Byte B = Byte(C);
    if (B >= 32 && B < 127) {
      if (!Quoted) Out += '\'';
      Quoted = true;
      Out += C;
      if (C == '\'') Out += '\'';
    } else {
      if (Quoted) Out += '\'';
      Quoted = false;
      Out += '#' + std::to_string(B);
    }
  }
  if (Quoted) Out += '\'';
  // An empty string still needs a token after the '=', or the reader would take whatever follows
  // as the value.
  return Out.empty() ? AnsiString("''") : Out;
}

// The shortest decimal form that reads back to the same value. Independent of the C
// locale, which a GUI application may have set to a decimal comma.
AnsiString FloatText(Extended Value) {
  if (std::isnan(Value)) throw EReadError("A NaN float has no text form");
  // No finite Extended reaches this exponent, so ParseFloat gets an out-of-range result for it and
  // turns it back into the infinity of the same sign.
  if (std::isinf(Value)) return Value < 0 ? "-1E99999" : "1E99999";
  char Buffer[64];
  auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value).ptr;
  AnsiString Result(Buffer, End);
  // Keeps a whole number a float: 5 is printed as "5" and becomes "5.0". Without the point
  // ScanNumber would leave Float unset and Number would write an integer.
  if (Result.find_first_of(".e") == AnsiString::npos) Result += ".0";
  return Result;
}

// Reads a float spelled as FloatText writes it (a leading '+' allowed); a value too
// large or too small for Extended becomes an infinity or a zero of its sign.
bool ParseFloat(const AnsiString& Text, Extended& Value) {
  const char* First = Text.c_str();
  const char* Last = First + Text.size();
  const bool Negative = *First == '-';
  // std::from_chars takes a leading '-' but no '+', so the plus is stepped over here.
  if (*First == '+') ++First;
  auto [Ptr, Error] = std::from_chars(First, Last, Value);
  if (Ptr != Last) return false;
  // On this error from_chars leaves Value untouched, so the result is built from the spelling: the
  // sign after the 'e' tells too small from too large, and the minus is put back by hand.
  // "-1E99999" gives minus infinity, "1e-99999" gives 0.
  if (Error == std::errc::result_out_of_range) {
    std::size_t E = Text.find_first_of("eE");
    const bool Tiny = E != AnsiString::npos && E + 1 < Text.size() && Text[E + 1] == '-';
    Value = Tiny ? Extended(0) : std::numeric_limits<Extended>::infinity();
    if (Negative) Value = -Value;
    return true;
  }
  return Error == std::errc();
}

void TTextWriter::Object(int Depth) {
  if (Depth > kMaxDepth) throw EReadError("Components nested too deeply");
  // The binary holds the class before the name, while the text shows "Name: Class", or the class
  // alone when the name is empty.
  AnsiString Class = R.ReadStr();
  AnsiString Name = R.ReadStr();
  Indent(Depth);
  Text += "object " + (Name.empty() ? Class : Name + ": " + Class) + "\n";
  while (!R.EndOfList()) {
    Indent(Depth + 1);
    Text += R.ReadStr() + " = ";
    Value(Depth + 1);
    Text += "\n";
  }
  // Ends the properties. The children follow as a second run with its own end, so both ends have
  // to be read even when a run is empty.
  R.ReadListEnd();
  while (!R.EndOfList()) Object(Depth + 1);
  R.ReadListEnd();
  Indent(Depth);
  Text += "end\n";
}

void TTextWriter::Value(int Depth) {
  // NextValue only tells the kind; the Read call in the chosen case takes the value. Each case
  // must consume its value whole, or the next property name is read from the wrong place.
  switch (R.NextValue()) {
    case vaList: List(Depth); break;
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: Text += std::to_string(R.ReadInt64()); break;
    case vaExtended: Text += FloatText(R.ReadFloat()); break;
    case vaString: case vaLString: Text += QuoteString(R.ReadString()); break;
    case vaIdent: case vaFalse: case vaTrue: case vaNil: Text += R.ReadIdent(); break;
    case vaBinary: Binary(Depth); break;
    case vaSet: {
      AnsiString Items;
      for (const AnsiString& N : R.ReadSet()) Items += (Items.empty() ? "" : ", ") + N;
      Text += "[" + Items + "]";
      break;
    }
    default: throw EReadError("Invalid value type " + std::to_string(int(R.NextValue())));
  }
}

// Items stand on lines of their own, one level deeper, with no separator between them; the closing
// parenthesis follows the last item directly. An empty list gives "()".
void TTextWriter::List(int Depth) {
  if (Depth > kMaxDepth) throw EReadError("Lists nested too deeply");
  R.ReadListBegin();
  Text += "(";
  while (!R.EndOfList()) {
    Text += "\n";
    Indent(Depth + 1);
    Value(Depth + 1);
  }
  R.ReadListEnd();
  Text += ")";
}

void TTextWriter::Binary(int Depth) {
  static const char Hex[] = "0123456789ABCDEF";
  AnsiString Bytes = R.ReadBinary();
  Text += "{";
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    // Breaks the line before every 32nd byte, the first included, which makes 64 digits a line.
    // Empty data stays "{}".
    if (I % 32 == 0) {
      Text += "\n";
      Indent(Depth + 1);
    }
    // The cast to Byte matters where char is signed: a byte such as AF would otherwise be negative
    // and index outside Hex.
    Text += Hex[Byte(Bytes[I]) >> 4];
    Text += Hex[Byte(Bytes[I]) & 15];
  }
  Text += "}";
}

// ---- Text to binary

enum TTokenKind { tokEnd, tokName, tokText, tokNumber, tokSymbol };

struct TToken {
  TTokenKind Kind = tokEnd;
  AnsiString Text;  // a name, the decoded string, the number's spelling, the symbol
  bool Float = false;
};

// A recursive-descent parser with one token of look-ahead. T is the current token, not yet
// consumed, and P stands just behind it in S. A parsing method expects T to be the first token of
// its construct and leaves T on the first token after it. Output goes to W while parsing, so after
// a failure W holds a partial result.
class TTextReader {
public:
  TTextReader(AnsiString Source, TWriter& Writer) : S(std::move(Source)), W(Writer) { Next(); }
  void Object(int Depth);
  void ExpectEnd() {
    if (T.Kind != tokEnd) Fail("end of text expected");
  }

private:
  // Line counts the line breaks scanned so far. As T is read ahead, the reported line is where
  // scanning stands, which can be below the last accepted token.
  [[noreturn]] void Fail(const AnsiString& What) const {
    throw EParserError(What + " on line " + std::to_string(Line));
  }
  void Next();
  void ScanString();
  void ScanNumber();
  bool IsSymbol(char C) const { return T.Kind == tokSymbol && T.Text[0] == C; }
  bool IsWord(const char* Word) const { return T.Kind == tokName && SameIdent(T.Text, Word); }
  void Expect(char C);
  AnsiString Name(bool Dotted);
  void Value(int Depth);
  void Number();
  void Set();
  void Binary();
  AnsiString S;
  std::size_t P = 0;
  int Line = 1;
  TToken T;
  TWriter& W;
};

bool IsNameStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsHexDigit(char C) { return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }

void TTextReader::Next() {
  while (P < S.size() && (S[P] == ' ' || S[P] == '\t' || S[P] == '\r' || S[P] == '\n')) {
    if (S[P] == '\n') ++Line;
    ++P;
  }
  // The fresh token has the kind tokEnd, so at the end of the text this returns an end token, and
  // does so again on every further call.
  T = TToken();
  if (P >= S.size()) return;
  const char C = S[P];
  if (IsNameStart(C)) {
    std::size_t Start = P;
    while (P < S.size() && (IsNameStart(S[P]) || IsDigit(S[P]))) ++P;
    T.Kind = tokName;
    T.Text = S.substr(Start, P - Start);
  } else if (C == '\'' || C == '#') {
    ScanString();
  } else if (IsDigit(C) || C == '-' || C == '+' || C == '$') {
    ScanNumber();
  } else if (std::strchr("=:[](){},.", C) != nullptr) {
    T.Kind = tokSymbol;
    T.Text = AnsiString(1, C);
    ++P;
  } else {
    Fail("invalid character #" + std::to_string(Byte(C)));
  }
}

// Quoted runs and #NN bytes, glued together, and joined across lines by '+'.
void TTextReader::ScanString() {
  T.Kind = tokText;
  for (;;) {
    if (P < S.size() && S[P] == '\'') {
      for (++P;; ++P) {
        if (P >= S.size() || S[P] == '\n') Fail("unterminated string");
        if (S[P] == '\'') {
          // A doubled quote stands for one: both are stepped over and the string goes on, so
          // 'It''s' reads as It's.
          if (P + 1 < S.size() && S[P + 1] == '\'') { T.Text += '\''; ++P; continue; }
          ++P;
          break;
        }
        T.Text += S[P];
      }
    } else if (P < S.size() && S[P] == '#') {
      ++P;
      const bool Hex = P < S.size() && S[P] == '$';
      if (Hex) ++P;
      // At most 8 digits are taken, which cannot overflow strtoul, and the range check then
      // rejects whatever is above one byte. #10 and #$0A give the same byte.
      std::size_t Start = P;
      while (P < S.size() && (Hex ? IsHexDigit(S[P]) : IsDigit(S[P])) && P - Start < 8) ++P;
      if (P == Start) Fail("character code expected");
      unsigned long Code = std::strtoul(S.substr(Start, P - Start).c_str(), nullptr, Hex ? 16 : 10);
      if (Code > 255) Fail("character code out of range");
      T.Text += char(Code);
    } else {
      // Looks ahead without moving P. If no string follows the '+', the blanks and the sign stay
      // for the next token, so 'a' +5 in a list is a string and a number. Line is advanced only
      // once the join is certain; otherwise Next would count the same breaks again.
      std::size_t Ahead = P;  // a '+' followed by more string continues it
      while (Ahead < S.size() && std::strchr(" \t\r\n", S[Ahead]) != nullptr) ++Ahead;
      if (Ahead >= S.size() || S[Ahead] != '+') return;
      std::size_t After = Ahead + 1;
      while (After < S.size() && std::strchr(" \t\r\n", S[After]) != nullptr) ++After;
      if (After >= S.size() || (S[After] != '\'' && S[After] != '#')) return;
      for (std::size_t I = P; I < After; ++I) Line += S[I] == '\n';
      P = After;
    }
  }
}

// Only marks out the spelling and whether it is a float; Number converts it and rejects leftovers
// such as a lone "-" or "1e". A point belongs to the number only when a digit follows it.
void TTextReader::ScanNumber() {
  std::size_t Start = P;
  T.Kind = tokNumber;
  if (S[P] == '-' || S[P] == '+') ++P;
  if (P < S.size() && S[P] == '$') {
    ++P;
    while (P < S.size() && IsHexDigit(S[P])) ++P;
  } else {
    while (P < S.size() && IsDigit(S[P])) ++P;
    if (P + 1 < S.size() && S[P] == '.' && IsDigit(S[P + 1])) {
      T.Float = true;
      for (++P; P < S.size() && IsDigit(S[P]);) ++P;
    }
    if (P < S.size() && (S[P] == 'e' || S[P] == 'E')) {
      T.Float = true;
      ++P;
      if (P < S.size() && (S[P] == '-' || S[P] == '+')) ++P;
      while (P < S.size() && IsDigit(S[P])) ++P;
    }
  }
  T.Text = S.substr(Start, P - Start);
}

void TTextReader::Expect(char C) {
  if (!IsSymbol(C)) Fail(AnsiString("'") + C + "' expected");
  Next();
}

// Dots arrive as tokens of their own, so a property path such as Font.Size is put together here.
// With Dotted false a following dot is left as the current token.
AnsiString TTextReader::Name(bool Dotted) {
  if (T.Kind != tokName) Fail("identifier expected");
  AnsiString Result = T.Text;
  Next();
  while (Dotted && IsSymbol('.')) {
    Next();
    if (T.Kind != tokName) Fail("identifier expected");
    Result += "." + T.Text;
    Next();
  }
  return Result;
}

void TTextReader::Object(int Depth) {
  if (Depth > kMaxDepth) Fail("objects nested too deeply");
  if (!IsWord("object") && !IsWord("inherited") && !IsWord("inline")) Fail("'object' expected");
  Next();
  // The first identifier is the class unless a colon follows, in which case it was the name. Only
  // then can both be written, class first, the order in which TTextWriter::Object reads them.
  AnsiString First = Name(false), Class = First, ObjName;
  if (IsSymbol(':')) {
    Next();
    ObjName = First;
    Class = Name(false);
  }
  W.WriteStr(Class);
  W.WriteStr(ObjName);
  while (!IsWord("object") && !IsWord("inherited") && !IsWord("inline") && !IsWord("end")) {
    if (T.Kind == tokEnd) Fail("'end' expected");
    W.WriteStr(Name(true));
    Expect('=');
    Value(Depth);
  }
  W.WriteListEnd();
  // Once the first child has begun, only further objects may come before "end": Object fails on a
  // property placed after a child.
  while (!IsWord("end")) {
    if (T.Kind == tokEnd) Fail("'end' expected");
    Object(Depth + 1);
  }
  Next();
  W.WriteListEnd();
}

void TTextReader::Value(int Depth) {
  if (Depth > kMaxDepth) Fail("values nested too deeply");
  switch (T.Kind) {
    case tokNumber: Number(); return;
    case tokText: W.WriteString(T.Text); Next(); return;
    case tokName:
      // The words that frame objects are reserved, so a missing value is caught here.
      if (IsWord("end") || IsWord("object") || IsWord("inherited") || IsWord("inline")) Fail("value expected");
      W.WriteIdent(Name(true));
      return;
    case tokEnd: Fail("value expected");
    case tokSymbol: break;
  }
  if (IsSymbol('[')) return Set();
  if (IsSymbol('{')) return Binary();
  if (!IsSymbol('(')) Fail("value expected");
  // List items follow each other without commas. A missing ')' cannot loop forever, because Value
  // fails on the end token.
  Next();
  W.WriteListBegin();
  while (!IsSymbol(')')) Value(Depth + 1);
  Next();
  W.WriteListEnd();
}

void TTextReader::Number() {
  const AnsiString& N = T.Text;
  // strtoull sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  char* End = nullptr;
  if (T.Float) {
    Extended X = 0;
    if (!ParseFloat(N, X)) Fail("invalid number " + N);
    W.WriteFloat(X);
  } else {
    const std::size_t Sign = (N[0] == '-' || N[0] == '+') ? 1 : 0;
    const bool Hex = N.size() > Sign && N[Sign] == '$';
    AnsiString Digits = N.substr(Sign + (Hex ? 1 : 0));
    if (Digits.empty()) Fail("invalid number " + N);
    // Sign and '$' are already stripped, so "-$80" is converted from "80" to 128 and written as
    // -128. The magnitude may reach 2^63 for a negative number but only 2^63 - 1 for a positive
    // one.
    unsigned long long Magnitude = std::strtoull(Digits.c_str(), &End, Hex ? 16 : 10);
    const bool Negative = N[0] == '-';
    if (*End != '\0' || errno == ERANGE || Magnitude > (Negative ? 1ull << 63 : (1ull << 63) - 1))
      Fail("integer out of range: " + N);
    // The negation is done unsigned, since the lowest Int64 has no positive counterpart to negate.
    W.WriteInteger(Negative ? Int64(0 - Magnitude) : Int64(Magnitude));
  }
  // Has to come last: N refers to T.Text, which Next replaces.
  Next();
}

void TTextReader::Set() {
  Next();
  std::vector<AnsiString> Names;
  while (!IsSymbol(']')) {
    // A comma is required before each name but the first, so "[a b]" and "[a,]" both fail, while
    // "[]" is an empty set.
    if (!Names.empty()) Expect(',');
    Names.push_back(Name(false));
  }
  Next();
  W.WriteSet(Names);
}

// Hex digits up to the closing brace, read straight from the text.
void TTextReader::Binary() {
  AnsiString Bytes;
  // The pending high digit, or -1 when none waits. "4F" sets it to 4, then adds the byte 4 * 16 +
  // 15 = 79. Blanks may fall between the two digits.
  int Half = -1;
  for (;; ++P) {
    if (P >= S.size()) Fail("'}' expected");
    const char C = S[P];
    if (C == '}') break;
    if (C == '\n') ++Line;
    if (C == ' ' || C == '\t' || C == '\r' || C == '\n') continue;
    if (!IsHexDigit(C)) Fail("hex digit expected");
    const int Digit = IsDigit(C) ? C - '0' : (C | 0x20) - 'a' + 10;
    if (Half < 0) Half = Digit;
    else { Bytes += char(Half * 16 + Digit); Half = -1; }
  }
  if (Half >= 0) Fail("odd number of hex digits");
  // P is still on the brace; it must be passed before tokens are scanned again.
  ++P;
  Next();
  W.WriteBinary(Bytes.data(), Int64(Bytes.size()));
}

AnsiString ReadAll(TStream* Input) {
  AnsiString Text;
  char Buffer[4096];
  // A read may return fewer bytes than asked for; only a result of zero or less ends the loop.
  for (Int64 N; (N = Input->Read(Buffer, sizeof Buffer)) > 0;) Text.append(Buffer, std::size_t(N));
  return Text;
}
}  // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output) {
  TReader Reader(Input);
  Reader.ReadSignature();
  // The text is gathered in full first, so an error while reading leaves Output untouched.
  AnsiString Text;
  TTextWriter(Reader, Text).Object(0);
  Output->WriteBuffer(Text.data(), Int64(Text.size()));
}

void ObjectTextToBinary(TStream* Input, TStream* Output) {
  TMemoryStream Bytes;  // the output is written only when the whole text is sound
  TWriter Writer(&Bytes);
  TTextReader Reader(ReadAll(Input), Writer);
  // The signature has to precede the first object. Reader has scanned its first token by now, but
  // writes nothing before Object is called.
  Writer.WriteSignature();
  Reader.Object(0);
  Reader.ExpectEnd();
  Output->WriteBuffer(Bytes.Memory(), Bytes.Size());
}

AnsiString ComponentToText(TComponent* Instance) {
  TMemoryStream Binary;
  WriteComponent(&Binary, Instance);
  // Writing left the position at the end; without the rewind the conversion would find nothing to
  // read.
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(&Binary, &Text);
  return Text.DataString();
}

TComponent* ReadComponentResText(const AnsiString& Text, TComponent* Root) {
  TStringStream Input(Text);
  TMemoryStream Binary;
  ObjectTextToBinary(&Input, &Binary);
  Binary.SetPosition(0);
  return ReadComponent(&Binary, Root);
}

TComponent* ReadComponentRes(const AnsiString& ResName, TComponent* Root) {
  // The module that holds the class info of Root is tried first, so a resource name used in
  // several modules resolves to the one belonging to the class. Only when it has no such resource
  // is the wider search asked.
  HINSTANCE Module = Root != nullptr ? FindHInstance(Root->ClassInfo()) : nullptr;
  if (Module == nullptr || !FindResource(Module, ResName, RT_RCDATA)) {
    const HINSTANCE Any = FindResourceHInstance(ResName, RT_RCDATA);
    if (Any != nullptr) Module = Any;
  }
  TResourceStream Resource(Module, ResName, RT_RCDATA);
  char Head[4] = {};
  // The first four bytes decide the form; anything else, a resource shorter than that included, is
  // parsed as text. The rewind below serves both paths, as each needs the resource from its first
  // byte.
  const bool IsBinary = Resource.Read(Head, 4) == 4 && std::memcmp(Head, "QXF0", 4) == 0;
  Resource.SetPosition(0);
  if (IsBinary) return ReadComponent(&Resource, Root);
  return ReadComponentResText(ReadAll(&Resource), Root);
}
