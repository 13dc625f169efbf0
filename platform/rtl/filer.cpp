// The filer: tagged values, and components written to and read from binary form files.
// External interface: TWriter, TReader and the stream conveniences of rtl/Filer.h.
// Tested by tests/platform/rtl/filer_test.cpp and formfile_test.cpp.
#include "rtl/Filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "rtl/StringList.h"

namespace {
const char kSignature[4] = {'Q', 'X', 'F', '0'};
constexpr int kMaxDepth = 512;  // nesting bound, so that hostile input cannot exhaust the stack

// 10-byte x87 extended real from and to the host's long double, by value rather than
// by memory image, so that hosts whose long double is narrower read and write it too.
void EncodeExtended(Extended Value, Byte Out[10]) {
  // Zero passes through the branches below with exponent and mantissa still 0. Its sign comes from
  // signbit, so -0.0 survives the round trip.
  std::uint64_t Mantissa = 0;
  unsigned Exponent = 0;
  const bool Negative = std::signbit(Value);
  if (std::isnan(Value)) {
    Exponent = 0x7FFF;
    // The format keeps the leading 1 of the mantissa as an explicit top bit. With just that bit
    // set, exponent 0x7FFF means infinity; a further bit makes it a NaN. DecodeExtended tells the
    // two apart by shifting the top bit out.
    Mantissa = 0xC000000000000000ull;
  } else if (std::isinf(Value)) {
    Exponent = 0x7FFF;
    Mantissa = 0x8000000000000000ull;
  } else if (Value != 0) {
    int E = 0;
    Extended M = std::frexp(std::fabs(Value), &E);  // |Value| = M * 2^E, M in [0.5, 1)
    // frexp gives a fraction below 1 while the format counts from a leading 1, hence E - 1; 16383
    // is the exponent bias. For 1.0, M is 0.5 and E is 1, so Biased is 16383 and the mantissa
    // 2^63.
    int Biased = E - 1 + 16383;
    if (Biased <= 0) {  // denormal: the exponent field 0 stands for 2^-16382
      Mantissa = std::uint64_t(std::ldexp(std::fabs(Value), 16382 + 63));
    } else {
      Exponent = unsigned(Biased);
      Mantissa = std::uint64_t(std::ldexp(M, 64));
    }
  }
  for (int I = 0; I < 8; ++I) Out[I] = Byte(Mantissa >> (8 * I));
  const unsigned Top = Exponent | (Negative ? 0x8000u : 0u);
  Out[8] = Byte(Top);
  Out[9] = Byte(Top >> 8);
}

// Takes the mantissa as a whole number with 63 fraction bits, so the scale is the unbiased
// exponent less 63: exponent 16383 with mantissa 2^63 gives 2^63 * 2^-63 = 1. Exponent field 0 has
// the same scale as field 1. The payload of a NaN is not kept.
Extended DecodeExtended(const Byte In[10]) {
  std::uint64_t Mantissa = 0;
  for (int I = 0; I < 8; ++I) Mantissa |= std::uint64_t(In[I]) << (8 * I);
  const unsigned Top = unsigned(In[8]) | (unsigned(In[9]) << 8);
  const int Exponent = int(Top & 0x7FFF);
  Extended Result;
  if (Exponent == 0x7FFF)
    Result = (Mantissa << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                                  : std::numeric_limits<Extended>::quiet_NaN();
  else if (Exponent == 0)
    Result = std::ldexp(Extended(Mantissa), -16382 - 63);
  else
    Result = std::ldexp(Extended(Mantissa), Exponent - 16383 - 63);
  return (Top & 0x8000) != 0 ? -Result : Result;
}

// Restores the dotted prefix of nested properties on every way out.
struct TPathGuard {
  AnsiString& Path;
  AnsiString Saved;
  // Path refers to the writer's own prefix, Saved is a copy of it. Adding "Options" to an empty
  // prefix gives "Options.", and WritePropName then turns "MatchCase" into "Options.MatchCase".
  // Guards have to end in reverse order, as scoped locals do, since each puts back the whole
  // string.
  TPathGuard(AnsiString& P, const AnsiString& Add) : Path(P), Saved(P) { Path += Add + "."; }
  ~TPathGuard() { Path = Saved; }
};

// String lists carry their lines as the defined property "Strings", a list of strings.
void DefineStrings(TFiler* Filer, TPersistent* Instance) {
  auto* Lines = dynamic_cast<TStrings*>(Instance);
  if (Lines == nullptr) return;
  Filer->DefineProperty(
      "Strings",
      [Lines](TReader* R) {
        R->ReadListBegin();
        // The old lines go once the list tag has been accepted, so a value of the wrong type
        // leaves them as they were.
        Lines->Clear();
        while (!R->EndOfList()) Lines->Add(R->ReadString());
        R->ReadListEnd();
      },
      [Lines](TWriter* W) {
        W->WriteListBegin();
        for (Integer I = 0; I < Lines->Count(); ++I) W->WriteString(Lines->Get(I));
        W->WriteListEnd();
      },
      Lines->Count() > 0);
}

}  // namespace

// Serves both directions: the writer's DefineProperty puts the data out, the reader's compares the
// name with the one it has just read. "Strings" is offered before the instance's own definitions,
// and as the reader takes the first match, it wins over a definition of the same name there.
void TFiler::DefinePropertiesOf(TPersistent* Instance) {
  DefineStrings(this, Instance);
  Instance->DefineProperties(this);
}

// ---- TWriter: values

void TWriter::Write(const void* Buffer, Int64 Count) { FStream->WriteBuffer(Buffer, Count); }

void TWriter::WriteValue(TValueType Value) {
  Byte Tag = Value;
  Write(&Tag, 1);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }
void TWriter::WriteListEnd() { WriteValue(vaNull); }

// Picks the narrowest width that holds the value and lets the tag tell which: 127 takes one byte,
// 128 two and 40000 four. The bytes go out lowest first, and ReadInt64 restores the sign from the
// last one.
void TWriter::WriteInteger(Int64 Value) {
  Byte Bytes[8];
  int Width;
  if (Value >= -128 && Value <= 127) { WriteValue(vaInt8); Width = 1; }
  else if (Value >= -32768 && Value <= 32767) { WriteValue(vaInt16); Width = 2; }
  else if (Value >= INT32_MIN && Value <= INT32_MAX) { WriteValue(vaInt32); Width = 4; }
  else { WriteValue(vaInt64); Width = 8; }
  for (int I = 0; I < Width; ++I) Bytes[I] = Byte(std::uint64_t(Value) >> (8 * I));
  Write(Bytes, Width);
}

void TWriter::WriteFloat(Extended Value) {
  Byte Bytes[10];
  EncodeExtended(Value, Bytes);
  WriteValue(vaExtended);
  Write(Bytes, 10);
}

void TWriter::WriteString(const AnsiString& Value) {
  // Up to 255 bytes fit the short form with its one-byte length. Longer strings get four length
  // bytes, lowest first, so a length of 256 goes out as 00 01 00 00.
  if (Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
    return;
  }
  if (Value.size() > 0xFFFFFFFFull) throw EWriteError("String too long for the filer");
  WriteValue(vaLString);
  const std::uint32_t Length = std::uint32_t(Value.size());
  Byte Bytes[4] = {Byte(Length), Byte(Length >> 8), Byte(Length >> 16), Byte(Length >> 24)};
  Write(Bytes, 4);
  Write(Value.data(), Int64(Value.size()));
}

void TWriter::WriteIdent(const AnsiString& Value) {
  // These three names have tags of their own and carry no text. ReadIdent gives them back in a
  // fixed spelling, whatever spelling SameIdent accepted here.
  if (SameIdent(Value, "False")) WriteValue(vaFalse);
  else if (SameIdent(Value, "True")) WriteValue(vaTrue);
  else if (SameIdent(Value, "nil")) WriteValue(vaNil);
  else {
    if (Value.size() > 255) throw EWriteError("Identifier too long: " + Value.substr(0, 40) + "...");
    WriteValue(vaIdent);
    WriteStr(Value);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteSet(const std::vector<AnsiString>& Names) {
  WriteValue(vaSet);
  for (const AnsiString& N : Names) {
    // An empty name is the terminator at which ReadSet stops, so an empty element would cut the
    // set short and leave the rest to be read as something else.
    if (N.empty()) throw EWriteError("Empty set element");
    WriteStr(N);
  }
  WriteStr(AnsiString());
}

void TWriter::WriteBinary(const void* Data, Int64 Count) {
  if (Count < 0 || std::uint64_t(Count) > 0xFFFFFFFFull) throw EWriteError("Binary value too long");
  WriteValue(vaBinary);
  const std::uint32_t Length = std::uint32_t(Count);
  Byte Bytes[4] = {Byte(Length), Byte(Length >> 8), Byte(Length >> 16), Byte(Length >> 24)};
  Write(Bytes, 4);
  Write(Data, Count);
}

void TWriter::WriteNil() { WriteValue(vaNil); }

void TWriter::WriteStr(const AnsiString& Value) {
  // The length field is a single byte; without this check a name of 256 bytes would go out with
  // length 0. For a property the limit covers the whole dotted path, because WritePropName adds
  // the prefix first.
  if (Value.size() > 255) throw EWriteError("Name too long: " + Value.substr(0, 40) + "...");
  Byte Length = Byte(Value.size());
  Write(&Length, 1);
  Write(Value.data(), Int64(Value.size()));
}

void TWriter::WriteSignature() { Write(kSignature, 4); }

// ---- TWriter: components

void TWriter::WriteRootComponent(TComponent* Root) {
  // Has to come before the properties, since method properties and component references are judged
  // against the root.
  SetRoot(Root);
  WriteSignature();
  WriteComponent(Root);
}

// Writes class name, name, properties up to a vaNull, then the children in the same layout up to
// another vaNull. Names carry no tag, so the reader looks for vaNull where the length byte of the
// next name would stand. The recursion follows the child tree, of which the reader accepts 512
// levels below the root.
void TWriter::WriteComponent(TComponent* Component) {
  struct TWritingGuard {
    TComponent* C;
    bool Was;
    // Runs also when a write throws. A flag that was already set on entry is left alone.
    ~TWritingGuard() { if (!Was) C->FComponentState &= ~unsigned(csWriting); }
  } Guard{Component, Component->HasState(csWriting)};
  Component->FComponentState |= csWriting;
  WriteStr(Component->ClassName());
  WriteStr(Component->Name());
  WriteProperties(Component);
  WriteListEnd();
  Component->GetChildren([this](TComponent* Child) { WriteComponent(Child); },
                         Root() != nullptr ? Root() : Component);
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* Instance) {
  const TClassInfo* Info = Instance->ClassInfo();
  if (Info != nullptr)
    for (const TPropInfo* Prop : Info->PropertyList()) WriteProperty(Instance, Prop);
  DefinePropertiesOf(Instance);
}

void TWriter::WritePropName(const AnsiString& Name) { WriteStr(FPropPath + Name); }

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* Prop) {
  if (!Prop->IsStored(Instance)) return;
  // Comes before the setter test, because an object held by a property without a setter is still
  // written, property by property.
  if (Prop->Kind == tkClass) {
    WriteObjectProp(Instance, Prop);
    return;
  }
  // A value at its default is left out, so on reading the property keeps what the object started
  // with. One without a setter must not go out, as ReadPropValue refuses it.
  if (!Prop->HasSetter() || Prop->IsDefault(Instance)) return;
  switch (Prop->Kind) {
    case tkInteger: case tkChar: case tkInt64: case tkEnumeration: case tkSet:
      WritePropName(Prop->Name);
      WriteOrdValue(Prop, Prop->GetOrd(Instance));
      break;
    case tkFloat:
      WritePropName(Prop->Name);
      WriteFloat(Prop->GetFloat(Instance));
      break;
    case tkString:
      WritePropName(Prop->Name);
      WriteString(Prop->GetStr(Instance));
      break;
    case tkMethod: {
      // Only a handler that is a named method of the root can be found again on reading.
      TMethodRef Ref = Prop->GetMethod(Instance);
      if (Ref.Name == nullptr || Root() == nullptr || Ref.Data != Root()) break;
      WritePropName(Prop->Name);
      WriteIdent(Ref.Name);
      break;
    }
    case tkClass: case tkUnknown: break;
  }
}

void TWriter::WriteOrdValue(const TPropInfo* Prop, Int64 Value) {
  if (Prop->Kind == tkSet) {
    std::vector<AnsiString> Names;
    // Each set bit becomes an element name: value 5 gives the names of elements 0 and 2.
    // ReadPropValue turns the names back into bits.
    for (int I = 0; I < 64; ++I)
      if ((Value >> I) & 1) Names.push_back(GetSetElementName(Prop->Type, I));
    WriteSet(Names);
  } else if (Prop->Kind == tkEnumeration && IsBoolType(Prop->Type)) {
    WriteBoolean(Value != 0);
  } else if (Prop->Kind == tkEnumeration && !GetEnumName(Prop->Type, Value).empty()) {
    WriteIdent(GetEnumName(Prop->Type, Value));
  } else {
    WriteInteger(Value);  // integers, and an enumeration value without a name
  }
}

void TWriter::WriteObjectProp(TPersistent* Instance, const TPropInfo* Prop) {
  TObject* Value = Prop->GetObject(Instance);
  if (Value == nullptr) return;
  auto* Component = dynamic_cast<TComponent*>(Value);
  // The setter decides between two forms: a component that can be assigned is a reference, while
  // one behind a property without a setter is written further down as a sub-object.
  if (Component != nullptr && Prop->SetObject) {
    // A reference to another component goes out by name.
    if (Component->Name().empty()) return;
    AnsiString Name = Component->Name();
    if (Component != Root() && Component->Owner() != Root() && Component->Owner() != nullptr)
      Name = Component->Owner()->Name() + "." + Name;
    WritePropName(Prop->Name);
    WriteIdent(Name);
    return;
  }
  if (auto* Nested = dynamic_cast<TPersistent*>(Value)) {
    // A sub-object that leads back to its holder would otherwise recurse for ever.
    if (std::count(FPropPath.begin(), FPropPath.end(), '.') >= 32)
      throw EWriteError("Properties nested too deeply at " + FPropPath + Prop->Name);
    TPathGuard Guard(FPropPath, Prop->Name);
    WriteProperties(Nested);
  }
}

void TWriter::DefineProperty(const AnsiString& Name, const TReaderProc&, const TWriterProc& WriteData,
                             bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  // Collected in memory first, because WriteBinary needs the length ahead of the bytes. If
  // WriteData throws, no property name has gone out yet.
  TMemoryStream Bytes;
  WriteData(&Bytes);
  WritePropName(Name);
  WriteBinary(Bytes.Memory(), Bytes.Size());
}

// ---- TReader: values

TReader::~TReader() = default;

void TReader::Read(void* Buffer, Int64 Count) { FStream->ReadBuffer(Buffer, Count); }

Int64 TReader::Remaining() { return FStream->Size() - FStream->Position(); }

// Peeks at the tag by reading it and stepping back one byte, so the stream must be able to seek.
TValueType TReader::NextValue() {
  Byte Tag = 0;
  Read(&Tag, 1);
  FStream->Seek(-1, soCurrent);
  return TValueType(Tag);
}

TValueType TReader::ReadValue() {
  Byte Tag = 0;
  Read(&Tag, 1);
  return TValueType(Tag);
}

bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) throw EReadError("List expected");
}

void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) throw EReadError("End of list expected");
}

Int64 TReader::ReadInt64() {
  Byte Bytes[8] = {};
  int Width;
  switch (ReadValue()) {
    case vaInt8: Width = 1; break;
    case vaInt16: Width = 2; break;
    case vaInt32: Width = 4; break;
    case vaInt64: Width = 8; break;
    default: throw EReadError("Integer expected");
  }
  Read(Bytes, Width);
  std::uint64_t Raw = 0;
  for (int I = 0; I < Width; ++I) Raw |= std::uint64_t(Bytes[I]) << (8 * I);
  // Narrow values are sign-extended: 0xFE read as vaInt8 becomes -2 once the upper 56 bits are
  // set. Width 8 is left out, as it has nothing to fill and a shift by 64 bits is undefined.
  if (Width < 8 && (Bytes[Width - 1] & 0x80) != 0) Raw |= ~std::uint64_t(0) << (8 * Width);  // sign
  return Int64(Raw);
}

Integer TReader::ReadInteger() {
  Int64 Value = ReadInt64();
  if (Value < INT32_MIN || Value > INT32_MAX) throw EReadError("Integer out of range");
  return Integer(Value);
}

Extended TReader::ReadFloat() {
  TValueType Tag = NextValue();
  // Whole numbers are accepted for a float and converted. The tag is peeked at because ReadInt64
  // takes it itself.
  if (Tag == vaInt8 || Tag == vaInt16 || Tag == vaInt32 || Tag == vaInt64) return Extended(ReadInt64());
  if (ReadValue() != vaExtended) throw EReadError("Float expected");
  Byte Bytes[10];
  Read(Bytes, 10);
  return DecodeExtended(Bytes);
}

AnsiString TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: return ReadStr();
    case vaLString: return ReadLengthAndBytes();
    default: throw EReadError("String expected");
  }
}

AnsiString TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    default: throw EReadError("Identifier expected");
  }
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaFalse: return false;
    case vaTrue: return true;
    default: throw EReadError("Boolean expected");
  }
}

std::vector<AnsiString> TReader::ReadSet() {
  if (ReadValue() != vaSet) throw EReadError("Set expected");
  std::vector<AnsiString> Names;
  for (AnsiString Name = ReadStr(); !Name.empty(); Name = ReadStr()) Names.push_back(Name);
  return Names;
}

AnsiString TReader::ReadBinary() {
  if (ReadValue() != vaBinary) throw EReadError("Binary value expected");
  return ReadLengthAndBytes();
}

AnsiString TReader::ReadLengthAndBytes() {
  Byte Bytes[4];
  Read(Bytes, 4);
  const Int64 Length = Int64(Bytes[0]) | Int64(Bytes[1]) << 8 | Int64(Bytes[2]) << 16 | Int64(Bytes[3]) << 24;
  // Checked before the allocation, so that a false length in a short file cannot ask for up to 4
  // GB.
  if (Length > Remaining()) throw EReadError("Stream read error");
  AnsiString Result(std::size_t(Length), '\0');
  Read(Result.data(), Length);
  return Result;
}

// The single length byte bounds the result to 255 bytes. Length 0 gives an empty string, which
// ends a set and marks a component without a name.
AnsiString TReader::ReadStr() {
  Byte Length = 0;
  Read(&Length, 1);
  AnsiString Result(Length, '\0');
  Read(Result.data(), Length);
  return Result;
}

void TReader::SkipValue() { SkipDepth(0); }

// Peeks at the tag and leaves the value to the matching Read method, which takes the tag again and
// checks the form. The outermost list has depth 0, so 512 nested lists pass and one more is
// refused.
void TReader::SkipDepth(int Depth) {
  switch (NextValue()) {
    case vaList:
      if (Depth >= kMaxDepth) throw EReadError("Lists nested too deeply");
      ReadValue();
      while (!EndOfList()) SkipDepth(Depth + 1);
      ReadValue();
      break;
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: ReadInt64(); break;
    case vaExtended: ReadFloat(); break;
    case vaString: case vaLString: ReadString(); break;
    case vaIdent: case vaFalse: case vaTrue: case vaNil: ReadIdent(); break;
    case vaBinary: ReadBinary(); break;
    case vaSet: ReadSet(); break;
    // The tag was peeked at and not consumed, so NextValue yields it again for the message.
    default: throw EReadError("Invalid value type " + std::to_string(int(NextValue())));
  }
}

void TReader::ReadSignature() {
  char Bytes[4];
  Read(Bytes, 4);
  if (std::memcmp(Bytes, kSignature, 4) != 0) throw EReadError("Invalid stream format");
}
