// The base property editors by kind (DesignEditors.h).
// Tested by tests/platform/designide/editors_test.cpp.
#include "designide/DesignEditors.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Turns property values into the inspector's text and back, with one editor class per kind of
// property. GetValue formats the first selected object's value. SetValue parses and checks the
// text, raises EPropertyError when it does not fit, and otherwise stores the result through the
// base class's setters, which write to the whole selection and notify the designer. AllEqual
// compares the selected objects on the kind's own value, and GetVisualValue relies on it to decide
// whether a common text can be shown. Sets and class properties also hand out editors for the rows
// below them.
[[noreturn]] void InvalidValue(const AnsiString& Value) {
  throw EPropertyError("Invalid property value '" + Value + "'");
}

// Every selected object gives the same answer to Get.
template <class F>
bool AllSame(const TPropertyEditor& E, F Get) {
  // Comparing with object 0 is enough to prove them all equal; a single object passes without a
  // read.
  for (Integer I = 1; I < E.PropCount(); ++I)
    if (!(Get(I) == Get(0))) return false;
  return true;
}

// Value is written only on success. "$1F" is read as hexadecimal 31; other text goes through base
// 0, so "0x1F" is also 31 and a leading zero means octal ("010" gives 8).
bool ParseInt64(const AnsiString& Text, Int64& Value) {
  AnsiString T = Trim(Text);
  if (T.empty()) return false;
  char* End = nullptr;
  // strtoll reports overflow only through errno and does not reset it, so a stale error would
  // otherwise reject good text.
  errno = 0;
  long long V = T[0] == '$' ? std::strtoll(T.c_str() + 1, &End, 16) : std::strtoll(T.c_str(), &End, 0);
  // A lone "$" leaves an empty string that ends at its terminator like a complete number, hence
  // the separate size test.
  if (errno != 0 || End == nullptr || *End != '\0' || (T[0] == '$' && T.size() == 1)) return false;
  Value = V;
  return true;
}
}  // namespace

// ---- Ordinals

bool TOrdinalProperty::AllEqual() {
  return AllSame(*this, [this](Integer I) { return GetOrdValueAt(I); });
}

AnsiString TIntegerProperty::GetValue() { return IntToStr(GetOrdValue()); }

Int64 TIntegerProperty::ParseInRange(const AnsiString& Value) const {
  Int64 V = 0;
  if (!ParseInt64(Value, V)) throw EPropertyError("'" + Value + "' is not a valid integer value");
  const TTypeInfo* T = GetPropType();
  // A type whose MinValue is above its MaxValue carries no usable range, so the check is skipped
  // for it.
  if (T->MinValue <= T->MaxValue && (V < T->MinValue || V > T->MaxValue))
    throw EPropertyError("Value must be between " + IntToStr(T->MinValue) + " and " + IntToStr(T->MaxValue));
  return V;
}

void TIntegerProperty::SetValue(const AnsiString& Value) { SetOrdValue(ParseInRange(Value)); }

AnsiString TCharProperty::GetValue() {
  Int64 C = GetOrdValue();
  // Space and control characters would be invisible in the cell, so they appear as codes: a space
  // reads "#32", while 65 reads "A".
  if (C > 32 && C < 127) return AnsiString(1, char(C));
  return "#" + IntToStr(C);
}

void TCharProperty::SetValue(const AnsiString& Value) {
  Int64 C = 0;
  // One character stands for itself, even a digit or "#": "7" stores 55. Longer text must be "#"
  // and a number, so "#65" stores "A".
  if (Value.size() == 1) C = Byte(Value[0]);
  else if (Value.size() > 1 && Value[0] == '#' && ParseInt64(Value.substr(1), C)) {}
  else InvalidValue(Value);
  const TTypeInfo* T = GetPropType();
  if (C < T->MinValue || C > T->MaxValue) InvalidValue(Value);
  SetOrdValue(C);
}

TPropertyAttributes TEnumProperty::GetAttributes() {
  return paMultiSelect | paValueList | paSortList | paRevertable;
}

AnsiString TEnumProperty::GetValue() {
  Int64 V = GetOrdValue();
  AnsiString Name = GetEnumName(GetPropType(), V);
  // An ordinal without a name is shown as a number, which SetValue takes back if it is in the
  // type's range.
  return Name.empty() ? IntToStr(V) : Name;
}

void TEnumProperty::SetValue(const AnsiString& Value) {
  const TTypeInfo* T = GetPropType();
  Int64 V = GetEnumValue(T, Value);
  // A negative result means that no name matched; the text is then tried as a number within the
  // type's bounds.
  if (V < 0 && !(ParseInt64(Value, V) && V >= T->MinValue && V <= T->MaxValue)) InvalidValue(Value);
  SetOrdValue(V);
}

void TEnumProperty::GetValues(const TGetStrProc& Proc) {
  for (const AnsiString& Name : GetPropType()->Names) Proc(Name);
}

AnsiString TBoolProperty::GetValue() { return GetOrdValue() != 0 ? "True" : "False"; }

void TBoolProperty::SetValue(const AnsiString& Value) {
  Int64 V = 0;
  if (SameIdent(Value, "False")) V = 0;
  else if (SameIdent(Value, "True")) V = GetPropType() == &TypeInfoBoolean ? 1 : -1;
  else if (!ParseInt64(Value, V)) InvalidValue(Value);
  SetOrdValue(V);
}

void TBoolProperty::GetValues(const TGetStrProc& Proc) {
  Proc("False");
  Proc("True");
}

// ---- Int64 and floats

bool TInt64Property::AllEqual() {
  return AllSame(*this, [this](Integer I) { return GetInt64ValueAt(I); });
}
AnsiString TInt64Property::GetValue() { return IntToStr(GetInt64Value()); }
void TInt64Property::SetValue(const AnsiString& Value) {
  Int64 V = 0;
  if (!ParseInt64(Value, V)) throw EPropertyError("'" + Value + "' is not a valid integer value");
  SetInt64Value(V);
}

bool TFloatProperty::AllEqual() {
  return AllSame(*this, [this](Integer I) { return GetFloatValueAt(I); });
}

AnsiString TFloatProperty::GetValue() {
  Extended V = GetFloatValue();
  char Buffer[64];
  // The fewest digits that read back as the same value.
  for (int Digits = 1; Digits <= 21; ++Digits) {
    // For 2.75 the tries are "3", "2.8" and "2.75"; the third reads back equal and ends the loop.
    std::snprintf(Buffer, sizeof Buffer, "%.*Lg", Digits, V);
    if (std::strtold(Buffer, nullptr) == V) break;
  }
  return Buffer;
}

void TFloatProperty::SetValue(const AnsiString& Value) {
  AnsiString T = Trim(Value);
  char* End = nullptr;
  Extended V = T.empty() ? 0 : std::strtold(T.c_str(), &End);
  // The finite test turns away "inf", "nan" and numbers too large for Extended, which strtold
  // itself accepts.
  if (T.empty() || End == nullptr || *End != '\0' || !std::isfinite(V))
    throw EPropertyError("'" + Value + "' is not a valid floating point value");
  SetFloatValue(V);
}

// ---- Strings

bool TStringProperty::AllEqual() {
  return AllSame(*this, [this](Integer I) { return GetStrValueAt(I); });
}

void TComponentNameProperty::SetValue(const AnsiString& Value) {
  auto IsIdentChar = [](char C, bool First) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || (!First && C >= '0' && C <= '9');
  };
  bool Valid = !Value.empty();
  // Digits are allowed after the first character only: "Button1" passes, "1Button" does not.
  for (std::size_t I = 0; Valid && I < Value.size(); ++I) Valid = IsIdentChar(Value[I], I == 0);
  if (!Valid) throw EPropertyError("'" + Value + "' is not a valid component name");
  auto* Self = dynamic_cast<TComponent*>(GetComponent(0));
  TComponent* Owner = Self != nullptr ? Self->Owner() : nullptr;
  TComponent* Other = Owner != nullptr ? Owner->FindComponent(Value) : nullptr;
  // Finding the component itself is no clash, so entering its present name again succeeds. Without
  // an owner there are no siblings to check.
  if (Other != nullptr && Other != Self) throw EPropertyError("A component named " + Value + " already exists");
  SetStrValue(Value);
}

// ---- Sets

Int64 TSetProperty::ElementMin() const {
  const TTypeInfo* E = GetSetElementType(GetPropType());
  return E != nullptr ? E->MinValue : 0;
}
Int64 TSetProperty::ElementMax() const {
  const TTypeInfo* E = GetSetElementType(GetPropType());
  // With no element type the bounds are 0 and -1, an empty range, so GetProperties makes no rows.
  return E != nullptr ? E->MaxValue : -1;
}

AnsiString TSetProperty::GetValue() { return SetToString(GetPropType(), GetOrdValue(), true); }

void TSetProperty::SetValue(const AnsiString& Value) {
  try {
    SetOrdValue(StringToSet(GetPropType(), Value));
  } catch (const EConvertError& E) {
    // Callers expect EPropertyError from an editor, so the conversion error is passed on as one
    // with its message.
    throw EPropertyError(E.Message());
  }
}

void TSetProperty::GetProperties(const TGetPropProc& Proc) {
  // Each row edits the same set property as this editor. Args() carries the module along, which
  // keeps a package mapped while its rows live.
  for (Int64 Ord = ElementMin(); Ord <= ElementMax(); ++Ord)
    Proc(std::make_shared<TSetElementProperty>(Args(), Ord));
}

TSetElementProperty::TSetElementProperty(const TPropertyEditorArgs& Args, Int64 AElement)
    : TPropertyEditor(Args), FElement(AElement) {}

AnsiString TSetElementProperty::GetName() const { return GetSetElementName(GetPropType(), FElement); }

bool TSetElementProperty::HasElement(Integer Index) const {
  // The element's ordinal is its bit number. The bounds come first because shifting a 64-bit value
  // by a negative count or by 64 or more is undefined.
  return FElement >= 0 && FElement < 64 && ((GetOrdValueAt(Index) >> FElement) & 1) != 0;
}

AnsiString TSetElementProperty::GetValue() { return HasElement(0) ? "True" : "False"; }

void TSetElementProperty::SetValue(const AnsiString& Value) {
  bool On = SameIdent(Value, "True");
  if (!On && !SameIdent(Value, "False")) InvalidValue(Value);
  if (FElement < 0 || FElement >= 64) throw EPropertyError("Element " + GetName() + " is beyond the set's 64 bits");
  // Each selected object keeps its other elements.
  Int64 Bit = Int64(1) << FElement;
  // SetOrdValue would give every object the same whole set, so each one is read and written
  // separately. With element 3 (bit value 8), True turns 5 into 13 and False turns 13 back into 5.
  for (TPersistent* C : Components()) {
    Int64 V = GetOrdProp(C, GetPropInfo());
    SetOrdProp(C, GetPropInfo(), On ? (V | Bit) : (V & ~Bit));
  }
  // The direct writes bypass the notifying setters, so the designer is told here, once for the
  // whole selection.
  Modified();
}

void TSetElementProperty::GetValues(const TGetStrProc& Proc) {
  Proc("False");
  Proc("True");
}

bool TSetElementProperty::AllEqual() {
  // Only this element's bit is compared, so the row can show a common value while the sets differ
  // elsewhere.
  return AllSame(*this, [this](Integer I) { return HasElement(I); });
}

// ---- Classes

AnsiString TClassProperty::GetValue() { return "(" + GetPropType()->Name + ")"; }

void TClassProperty::GetProperties(const TGetPropProc& Proc) {
  std::vector<TPersistent*> Objects;
  for (Integer I = 0; I < PropCount(); ++I) {
    auto* P = dynamic_cast<TPersistent*>(GetObjectValueAt(I));
    if (P == nullptr) return;  // a selected object without one: no common sub-rows
    Objects.push_back(P);
  }
  // The sub-objects become the selection of the new rows, so editing one of them writes to the
  // sub-object of every selected component.
  GetComponentProperties(Designer(), Objects, Proc);
}

TPropertyAttributes TComponentProperty::GetAttributes() {
  TPropertyAttributes A = paMultiSelect | paRevertable;
  if (IsWritable()) A |= paValueList | paSortList;
  else A |= paReadOnly;
  return A;
}

AnsiString TComponentProperty::GetValue() {
  auto* C = dynamic_cast<TComponent*>(GetObjectValue());
  if (C == nullptr) return AnsiString();
  return Designer() != nullptr ? Designer()->GetComponentName(C) : C->Name();
}

void TComponentProperty::SetValue(const AnsiString& Value) {
  // Blank text clears the reference; it is not looked up as a name.
  if (Trim(Value).empty()) {
    SetObjectValue(nullptr);
    return;
  }
  TComponent* C = Designer() != nullptr ? Designer()->GetComponent(Trim(Value)) : nullptr;
  const TClassInfo* Want = GetPropInfo()->ClassType();
  // Without a designer no name can be resolved, so any non-blank text is refused. A component that
  // is found must also inherit from the property's class, if one is given.
  if (C == nullptr || (Want != nullptr && (C->ClassInfo() == nullptr || !C->ClassInfo()->InheritsFrom(Want))))
    InvalidValue(Value);
  try {
    SetObjectValue(C);
  } catch (const EConvertError& E) {
    throw EPropertyError(E.Message());
  }
}

void TComponentProperty::GetValues(const TGetStrProc& Proc) {
  if (Designer() == nullptr) return;
  for (TComponent* C : Designer()->GetComponents(GetPropInfo()->ClassType())) {
    AnsiString Name = Designer()->GetComponentName(C);
    // An empty entry would clear the reference when picked, so unnamed components are left out.
    if (!Name.empty()) Proc(Name);
  }
}

bool TComponentProperty::AllEqual() {
  // References are compared by object, not by displayed name.
  return AllSame(*this, [this](Integer I) { return GetObjectValueAt(I); });
}

// ---- Events

AnsiString TMethodProperty::GetValue() {
  TMethodRef M = GetMethodValue();
  // A handler that is assigned but has no name shows as empty text.
  return M.Assigned && M.Name != nullptr ? AnsiString(M.Name) : AnsiString();
}

void TMethodProperty::GetValues(const TGetStrProc& Proc) {
  TComponent* Root = Designer() != nullptr ? Designer()->Root() : nullptr;
  // Walks from the root's own class up through its ancestors, so inherited published methods
  // follow the class's own.
  for (const TClassInfo* C = Root != nullptr ? Root->ClassInfo() : nullptr; C != nullptr; C = C->Parent)
    for (const TMethodInfo& M : C->Methods) Proc(M.Name);
}

bool TMethodProperty::AllEqual() {
  return AllSame(*this, [this](Integer I) {
    TMethodRef M = GetMethodValueAt(I);
    // The name is copied into a string so that the text is compared, not the pointers; the same
    // method name on two different objects counts as different.
    return std::make_pair(M.Data, AnsiString(M.Name != nullptr ? M.Name : ""));
  });
}
