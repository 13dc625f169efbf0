// Internal to the scanner and parser framework; include "parsing/Qelyparser.h".
// Code cells and TSegment, the growable array of cells that programs and value
// stacks are made of.
#pragma once
#include <variant>
#include <vector>
#include "rtl/Classes.h"

class TWriter;
class TReader;

enum TCodeCellKind { ckEmpty, ckInteger, ckFloat, ckString, ckArray };

// A tagged value, copied by value. Arrays have lower bound 1 in the system's terms;
// AsArray() holds element 1 at index 0.
class TCodeCell {
public:
  TCodeCell() = default;  // empty
  static TCodeCell Int(Integer Value) { TCodeCell C; C.FValue = Value; return C; }
  static TCodeCell Float(Extended Value) { TCodeCell C; C.FValue = Value; return C; }
  static TCodeCell Str(AnsiString Value) { TCodeCell C; C.FValue = std::move(Value); return C; }
  static TCodeCell Array(std::vector<Integer> Value) { TCodeCell C; C.FValue = std::move(Value); return C; }

  TCodeCellKind Kind() const { return TCodeCellKind(FValue.index()); }
  bool IsEmpty() const { return Kind() == ckEmpty; }
  bool IsInteger() const { return Kind() == ckInteger; }
  bool IsString() const { return Kind() == ckString; }
  bool IsArray() const { return Kind() == ckArray; }
  // Conversions raise EConvertError when the cell holds another kind.
  Integer AsInteger() const;
  Extended AsFloat() const;
  const AnsiString& AsString() const;
  const std::vector<Integer>& AsArray() const;
  std::vector<Integer>& AsArray();

  bool operator==(const TCodeCell& Other) const { return FValue == Other.FValue; }

private:
  std::variant<std::monostate, Integer, Extended, AnsiString, std::vector<Integer>> FValue;
};

class TSegment : public TObject {
public:
  static constexpr Integer MaxCount = 0x7FFFFFF;
  static constexpr Integer ParamMarker = Integer(0x80000000u);

  TSegment() = default;
  ~TSegment() override;
  const char* ClassName() const override { return "TSegment"; }

  // Raises EListError when the segment already holds MaxCount cells.
  void AddCode(const TCodeCell& Cell);
  void AddCode(TCodeCell&& Cell);
  void AddCodes(const std::vector<TCodeCell>& Cells);
  virtual void AddSegment(const TSegment* Other);  // null: nothing appended
  TCodeCell GetCode(Integer Index) const;
  void SetCode(Integer Index, const TCodeCell& Cell);
  TCodeCell GetLastCode() const;
  void SetLastCode(const TCodeCell& Cell);
  TCodeCell Pop();
  void Delete(Integer Index);
  void Clear();
  Integer Count() const { return FCount; }
  void SetCount(Integer NewCount);
  Integer Capacity() const { return FCapacity; }
  void SetCapacity(Integer NewCapacity);
  virtual void Grow();
  Integer ParamsCount() const;
  TCodeCell GetParam(Integer Index, const TCodeCell& Default) const;
  // Writes the cells as one filer list; false (list maybe unfinished) when a cell is
  // empty or an array, or the writer fails.
  bool Save(TWriter* Writer) const;
  // Replaces the cells by a list read from Reader; false on any malformed input, with
  // the cells read so far kept.
  bool Load(TReader* Reader);

private:
  template <class Cell> void Append(Cell&& C);

  std::vector<TCodeCell> FCode;  // size() == FCapacity; cells at FCount.. are empty
  Integer FCount = 0;
  Integer FCapacity = 0;
};
