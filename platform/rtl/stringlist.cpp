// String lists: line splitting for text loading, and the vector-backed list.
// Tested by tests/platform/rtl/stringlist_test.cpp.
#include "rtl/StringList.h"

#include "rtl/Streams.h"

// Strings must not be this same list: Count is read on every turn and would grow with each Add.
void TStrings::AddStrings(const TStrings* Strings) {
  for (Integer I = 0; I < Strings->Count(); ++I) Add(Strings->Get(I));
}

Integer TStrings::IndexOf(const AnsiString& S) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Get(I) == S) return I;
  return -1;
}

// Every entry gets a line end, the last one too. SetText restores the same list unless an entry
// holds a line break or ends in a carriage return.
AnsiString TStrings::Text() const {
  AnsiString Result;
  for (Integer I = 0; I < Count(); ++I) {
    Result += Get(I);
    Result += '\n';
  }
  return Result;
}

// "a\r\n\nb" gives "a", an empty entry and "b". Empty text gives no entries, and a final line
// break adds none.
void TStrings::SetText(const AnsiString& Value) {
  BeginUpdate();
  Clear();
  std::size_t Start = 0;
  while (Start < Value.size()) {
    std::size_t End = Value.find('\n', Start);
    if (End == AnsiString::npos) {
      Add(Value.substr(Start));  // a last entry without a line end counts
      break;
    }
    std::size_t Len = End - Start;
    if (Len > 0 && Value[End - 1] == '\r') --Len;
    Add(Value.substr(Start, Len));
    Start = End + 1;
  }
  EndUpdate();
}

// Takes the text from the current position to the end; a short read simply shortens it.
void TStrings::LoadFromStream(TStream* Stream) {
  Int64 Count = Stream->Size() - Stream->Position();
  AnsiString Data(std::size_t(std::max<Int64>(Count, 0)), '\0');
  Data.resize(std::size_t(Stream->Read(Data.data(), Int64(Data.size()))));
  SetText(Data);
}

void TStrings::SaveToStream(TStream* Stream) const {
  AnsiString Data = Text();
  Stream->WriteBuffer(Data.data(), Int64(Data.size()));
}

void TStrings::LoadFromFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

void TStrings::SaveToFile(const AnsiString& FileName) const {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TStrings*>(Source)) {
    // Clearing would empty the source as well.
    if (Other == this) return;
    BeginUpdate();
    Clear();
    AddStrings(Other);
    EndUpdate();
    return;
  }
  // Null and classes that are not string lists go the general way.
  TPersistent::Assign(Source);
}

// Limit is the highest index allowed, itself included. In an empty list Count() - 1 is -1, so
// every index is refused.
void TStringList::CheckIndex(Integer Index, Integer Limit) const {
  if (Index < 0 || Index > Limit)
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

AnsiString TStringList::Get(Integer Index) const {
  CheckIndex(Index, Count() - 1);
  return FItems[std::size_t(Index)];
}

void TStringList::Put(Integer Index, const AnsiString& S) {
  CheckIndex(Index, Count() - 1);
  FItems[std::size_t(Index)] = S;
}

void TStringList::Insert(Integer Index, const AnsiString& S) {
  // Count itself is allowed here and appends.
  CheckIndex(Index, Count());
  FItems.insert(FItems.begin() + Index, S);
}

void TStringList::Delete(Integer Index) {
  CheckIndex(Index, Count() - 1);
  FItems.erase(FItems.begin() + Index);
}
