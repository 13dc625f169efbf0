// Code cells and TSegment: the growable cell array of programs and value stacks,
// with its parameter block and its persistence through the filer.
// Tested by tests/runtime/parsing/segment_test.cpp.
#include "parsing/segment.h"

#include <utility>
#include "rtl/Filer.h"

namespace {
[[noreturn]] void RaiseKind(const char* Wanted) {
  throw EConvertError(AnsiString("Code cell is not ") + Wanted);
}
}  // namespace

// ---- TCodeCell

Integer TCodeCell::AsInteger() const {
  if (auto* P = std::get_if<Integer>(&FValue)) return *P;
  RaiseKind("an integer");
}

Extended TCodeCell::AsFloat() const {
  if (auto* P = std::get_if<Extended>(&FValue)) return *P;
  if (auto* P = std::get_if<Integer>(&FValue)) return Extended(*P);
  RaiseKind("a number");
}

const AnsiString& TCodeCell::AsString() const {
  if (auto* P = std::get_if<AnsiString>(&FValue)) return *P;
  RaiseKind("a string");
}

const std::vector<Integer>& TCodeCell::AsArray() const {
  if (auto* P = std::get_if<std::vector<Integer>>(&FValue)) return *P;
  RaiseKind("an array");
}

std::vector<Integer>& TCodeCell::AsArray() {
  if (auto* P = std::get_if<std::vector<Integer>>(&FValue)) return *P;
  RaiseKind("an array");
}

// ---- TSegment: cells

TSegment::~TSegment() { Clear(); }

template <class Cell>
void TSegment::Append(Cell&& C) {
  // Grow may reallocate the array, so a cell that lives in it must be copied first;
  // the public interface hands out copies only, but a subclass might not.
  TCodeCell Value(std::forward<Cell>(C));
  if (FCount == FCapacity) Grow();
  if (FCount >= FCapacity) throw EListError("Segment capacity out of bounds");
  FCode[std::size_t(FCount)] = std::move(Value);
  ++FCount;
}

void TSegment::AddCode(const TCodeCell& Cell) { Append(Cell); }
void TSegment::AddCode(TCodeCell&& Cell) { Append(std::move(Cell)); }

void TSegment::AddCodes(const std::vector<TCodeCell>& Cells) {
  for (const TCodeCell& C : Cells) AddCode(C);
}

void TSegment::AddSegment(const TSegment* Other) {
  if (!Other) return;
  // Count fixed up front: appending a segment to itself doubles it once.
  const Integer N = Other->FCount;
  for (Integer I = 0; I < N; ++I) AddCode(Other->GetCode(I));
}

TCodeCell TSegment::GetCode(Integer Index) const {
  if (Index < 0 || Index >= FCount) return TCodeCell();
  return FCode[std::size_t(Index)];
}

void TSegment::SetCode(Integer Index, const TCodeCell& Cell) {
  if (Index < 0 || Index >= FCount) return;
  FCode[std::size_t(Index)] = Cell;
}

TCodeCell TSegment::GetLastCode() const { return GetCode(FCount - 1); }

void TSegment::SetLastCode(const TCodeCell& Cell) { SetCode(FCount - 1, Cell); }

TCodeCell TSegment::Pop() {
  if (FCount == 0) return TCodeCell();
  // Same as GetLastCode followed by Delete, without copying the value.
  TCodeCell Result = std::move(FCode[std::size_t(FCount - 1)]);
  FCode[std::size_t(FCount - 1)] = TCodeCell();
  --FCount;
  return Result;
}

void TSegment::Delete(Integer Index) {
  if (Index < 0 || Index >= FCount) return;
  for (Integer I = Index; I + 1 < FCount; ++I)
    FCode[std::size_t(I)] = std::move(FCode[std::size_t(I + 1)]);
  FCode[std::size_t(FCount - 1)] = TCodeCell();
  --FCount;
}

void TSegment::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TSegment::SetCount(Integer NewCount) {
  if (NewCount < 0 || NewCount > MaxCount) return;
  if (NewCount > FCapacity) SetCapacity(NewCount);
  for (Integer I = NewCount; I < FCount; ++I) FCode[std::size_t(I)] = TCodeCell();
  FCount = NewCount;
}

void TSegment::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < FCount || NewCapacity > MaxCount || NewCapacity == FCapacity) return;
  if (NewCapacity == 0) {
    std::vector<TCodeCell>().swap(FCode);
  } else {
    FCode.resize(std::size_t(NewCapacity));
    // Shrinking keeps the allocation of std::vector; give it back as the array would.
    if (NewCapacity < FCapacity) FCode.shrink_to_fit();
  }
  FCapacity = NewCapacity;
}

void TSegment::Grow() {
  Integer Step = FCapacity > 128 ? FCapacity / 4 : FCapacity > 16 ? 32 : 8;
  // Near the bound the last step is cut short rather than refused.
  Integer NewCapacity = FCapacity > MaxCount - Step ? MaxCount : FCapacity + Step;
  SetCapacity(NewCapacity);
}

// ---- TSegment: parameter block

Integer TSegment::ParamsCount() const {
  for (Integer I = FCount - 1; I >= 0; --I) {
    const TCodeCell& C = FCode[std::size_t(I)];
    if (C.IsInteger() && C.AsInteger() == ParamMarker) return FCount - I - 1;
  }
  return -1;
}

TCodeCell TSegment::GetParam(Integer Index, const TCodeCell& Default) const {
  Integer N = ParamsCount();
  if (Index < 1 || Index > N) return Default;
  return FCode[std::size_t(FCount - N - 1 + Index)];
}

// ---- TSegment: persistence

bool TSegment::Save(TWriter* Writer) const {
  try {
    Writer->WriteListBegin();
    for (Integer I = 0; I < FCount; ++I) {
      const TCodeCell& C = FCode[std::size_t(I)];
      switch (C.Kind()) {
        case ckInteger: Writer->WriteInteger(C.AsInteger()); break;
        case ckFloat: Writer->WriteFloat(C.AsFloat()); break;
        case ckString: Writer->WriteString(C.AsString()); break;
        case ckEmpty:
        case ckArray: throw EWriteError("Code cell cannot be saved");
      }
    }
    Writer->WriteListEnd();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TSegment::Load(TReader* Reader) {
  try {
    Clear();
    Reader->ReadListBegin();
    // Every pass consumes a value or raises, so malformed input ends the loop.
    while (!Reader->EndOfList()) {
      switch (Reader->NextValue()) {
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:  // accepted when it fits 32 bits; ReadInteger raises otherwise
          AddCode(TCodeCell::Int(Reader->ReadInteger()));
          break;
        case vaExtended: AddCode(TCodeCell::Float(Reader->ReadFloat())); break;
        case vaString:
        case vaLString: AddCode(TCodeCell::Str(Reader->ReadString())); break;
        default:
          // Save never writes other kinds: such a list is not a segment's.
          throw EReadError("Invalid code cell in segment stream");
      }
    }
    Reader->ReadListEnd();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
