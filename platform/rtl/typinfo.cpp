// Published type information: property records, class tables and the class registry.
// External interface: rtl/TypInfo.h; the root classes' tables (TObject, TPersistent,
// TComponent). Tested by tests/platform/rtl/typinfo_test.cpp.
#include "rtl/TypInfo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>

// ---- Types

TTypeInfo::TTypeInfo(TTypeKind AKind, AnsiString AName, std::vector<AnsiString> ANames, Int64 AMin)
    : Kind(AKind), Name(std::move(AName)), Names(std::move(ANames)), MinValue(AMin) {
  if (Kind == tkEnumeration) {
    // Three names from MinValue 0 give MaxValue 2; with no names the maximum falls below the
    // minimum, an empty range.
    MaxValue = MinValue + Int64(Names.size()) - 1;
  } else if (Kind == tkSet && !Names.empty()) {
    // A set built from names makes its own element type, named without the plural s: TStyles gets
    // the element type TStyle. Shared ownership keeps CompType valid in copies of this record.
    AnsiString ElementName = Name;
    if (!ElementName.empty() && ElementName.back() == 's') ElementName.pop_back();
    FOwnedCompType = std::make_shared<const TTypeInfo>(tkEnumeration, ElementName, Names);
    CompType = FOwnedCompType.get();
  }
}

// The bounds are set after construction because the constructor derives a maximum only for
// enumerations, from their names.
TTypeInfo TTypeInfo::Range(TTypeKind AKind, AnsiString AName, Int64 AMin, Int64 AMax) {
  TTypeInfo T(AKind, std::move(AName));
  T.MinValue = AMin;
  T.MaxValue = AMax;
  return T;
}

// No names are passed, so the constructor makes no element type of its own. AElement is referred
// to, not owned, and must outlive the result.
TTypeInfo TTypeInfo::SetType(AnsiString AName, const TTypeInfo* AElement) {
  TTypeInfo T(tkSet, std::move(AName));
  T.CompType = AElement;
  return T;
}

const TTypeInfo TypeInfoInteger = TTypeInfo::Range(tkInteger, "Integer", INT32_MIN, INT32_MAX);
const TTypeInfo TypeInfoInt64 = TTypeInfo::Range(tkInt64, "Int64", INT64_MIN, INT64_MAX);
const TTypeInfo TypeInfoChar = TTypeInfo::Range(tkChar, "Char", 0, 255);
// GetEnumName reads the names of the four boolean types by position, so False must stay first and
// True second.
const TTypeInfo TypeInfoBoolean{tkEnumeration, "Boolean", {"False", "True"}};
const TTypeInfo TypeInfoByteBool{tkEnumeration, "ByteBool", {"False", "True"}};
const TTypeInfo TypeInfoWordBool{tkEnumeration, "WordBool", {"False", "True"}};
const TTypeInfo TypeInfoLongBool{tkEnumeration, "LongBool", {"False", "True"}};
const TTypeInfo TypeInfoExtended{tkFloat, "Extended"};
const TTypeInfo TypeInfoString{tkString, "AnsiString"};
const TTypeInfo TypeInfoComponentName{tkString, "TComponentName"};
const TTypeInfo TypeInfoClass{tkClass, "TObject"};
const TTypeInfo TypeInfoMethod{tkMethod, "TMethod"};

// Compares addresses, so only these four objects count; a copy, or another enumeration with the
// same two names, does not.
bool IsBoolType(const TTypeInfo* Type) {
  return Type == &TypeInfoBoolean || Type == &TypeInfoByteBool || Type == &TypeInfoWordBool ||
         Type == &TypeInfoLongBool;
}

// Folds only A to Z; other bytes must match exactly. Property, class and enumeration names are all
// compared this way.
bool SameIdent(const AnsiString& A, const AnsiString& B) {
  auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [&](char X, char Y) { return Lower(X) == Lower(Y); });
}

void typinfo_detail::RaiseMethodMismatch(const AnsiString& Method, const AnsiString& Prop) {
  throw EReadError("Method " + Method + " does not fit the event " + Prop);
}

// ---- TPropInfo

const TTypeInfo* TPropInfo::PropType() const {
  // A class property reports the type record of its class table when it has one, and the declared
  // Type otherwise.
  const TClassInfo* C = Kind == tkClass ? ClassType() : nullptr;
  return C != nullptr ? C->TypeInfo() : Type;
}

// Only the setter that belongs to Kind counts; one filled in for another kind does not make the
// property writable.
bool TPropInfo::HasSetter() const {
  switch (Kind) {
    case tkChar: case tkInteger: case tkInt64: case tkEnumeration: case tkSet: return bool(SetOrd);
    case tkFloat: return bool(SetFloat);
    case tkString: return bool(SetStr);
    case tkClass: return bool(SetObject);
    case tkMethod: return bool(SetMethod);
    case tkUnknown: break;
  }
  return false;
}

// A property without a Stored predicate counts as stored.
bool TPropInfo::IsStored(TObject* Instance) const { return !Stored || Stored(Instance); }

// Compares the current value with the default for the property's kind. Strings, objects and events
// have a fixed default: empty, null and unassigned.
bool TPropInfo::IsDefault(TObject* Instance) const {
  switch (Kind) {
    case tkChar: case tkInteger: case tkInt64: case tkEnumeration: case tkSet:
      // An ordinal without a declared default is never at its default, not even when it is 0. A
      // float without one is compared with 0 instead.
      return OrdDefault.has_value() && GetOrd(Instance) == *OrdDefault;
    case tkFloat: return GetFloat(Instance) == FloatDefault.value_or(0);
    case tkString: return GetStr(Instance).empty();
    case tkClass: return GetObject(Instance) == nullptr;
    case tkMethod: return !GetMethod(Instance).Assigned;
    case tkUnknown: break;
  }
  return true;
}

// ---- TClassInfo

namespace {
// One lock serves all class tables, and guards only the late creation of their type records.
std::mutex& TypeInfoLock() {
  static std::mutex M;
  return M;
}
}  // namespace

// The cached type record is not taken over, because its ClassType points at Other. TypeInfo makes
// a new one for the new address on demand.
TClassInfo::TClassInfo(TClassInfo&& Other) noexcept
    : Name(std::move(Other.Name)), Parent(Other.Parent), Factory(Other.Factory),
      Properties(std::move(Other.Properties)), Methods(std::move(Other.Methods)),
      Fields(std::move(Other.Fields)) {}

TClassInfo& TClassInfo::operator=(TClassInfo&& Other) noexcept {
  Name = std::move(Other.Name);
  Parent = Other.Parent;
  Factory = Other.Factory;
  Properties = std::move(Other.Properties);
  Methods = std::move(Other.Methods);
  Fields = std::move(Other.Fields);
  FTypeInfo.reset();  // it named the old place of the table
  return *this;
}

TClassInfo::~TClassInfo() = default;

// Made on the first call and owned by this table, so the pointer is good until the table is
// destroyed or assigned to.
const TTypeInfo* TClassInfo::TypeInfo() const {
  std::lock_guard<std::mutex> Guard(TypeInfoLock());
  if (FTypeInfo == nullptr) {
    FTypeInfo = std::make_unique<TTypeInfo>(tkClass, Name);
    FTypeInfo->ClassType = this;
  }
  return FTypeInfo.get();
}

// A class inherits from itself here. A null Other gives false, since the loop ends before C could
// match it.
bool TClassInfo::InheritsFrom(const TClassInfo* Other) const {
  for (const TClassInfo* C = this; C != nullptr; C = C->Parent)
    if (C == Other) return true;
  return false;
}

namespace {
// Shared search for properties, methods and fields; List selects which vector to read. It starts
// at the class itself and climbs, so a redeclared member hides the inherited one. The result
// points into the table's vector and is valid only while that vector is unchanged.
template <class Item>
const Item* FindNamed(const TClassInfo* Info, std::vector<Item> TClassInfo::*List, const AnsiString& Name) {
  for (const TClassInfo* C = Info; C != nullptr; C = C->Parent)
    for (const Item& I : C->*List)
      if (SameIdent(I.Name, Name)) return &I;
  return nullptr;
}
}  // namespace

const TPropInfo* TClassInfo::FindProperty(const AnsiString& AName) const {
  return FindNamed(this, &TClassInfo::Properties, AName);
}
const TMethodInfo* TClassInfo::FindMethod(const AnsiString& AName) const {
  return FindNamed(this, &TClassInfo::Methods, AName);
}
const TFieldInfo* TClassInfo::FindField(const AnsiString& AName) const {
  return FindNamed(this, &TClassInfo::Fields, AName);
}

// Lists ancestors' properties first. If the parent has A and B, and this class redeclares B and
// adds C, the result is A, this class's B, C.
std::vector<const TPropInfo*> TClassInfo::PropertyList() const {
  std::vector<const TPropInfo*> Result = Parent != nullptr ? Parent->PropertyList()
                                                           : std::vector<const TPropInfo*>();
  for (const TPropInfo& P : Properties) {
    auto Same = [&](const TPropInfo* Q) { return SameIdent(Q->Name, P.Name); };
    auto It = std::find_if(Result.begin(), Result.end(), Same);
    // A redeclared property takes over its ancestor's slot, so the order stays stable and each
    // name appears once.
    if (It != Result.end()) *It = &P;
    else Result.push_back(&P);
  }
  return Result;
}

// ---- Registry

namespace {
// Name is kept as a bare pointer, so the text must live until the entry is built or dropped.
struct TPendingClass {
  const char* Name;
  const TClassInfo* (*Info)();
  TModuleTag Module;
};
struct TRegistry {
  std::mutex Lock;
  std::vector<const TClassInfo*> Classes;
  std::vector<TModuleTag> Modules;  // parallel to Classes
  std::vector<TPendingClass> Pending;  // registered by name, their tables not built yet
  TModuleTag Current = nullptr;
};
// A function-local static, so classes can be registered from other files' static initialisers,
// whatever order those run in.
TRegistry& Registry() {
  static TRegistry R;
  return R;
}
// Under R.Lock.
void Add(TRegistry& R, const TClassInfo* Info, TModuleTag Module);
// Under R.Lock: builds and registers the pending classes called Name, so that every
// question about that name (a lookup, a clash) sees them.
void BuildPending(TRegistry& R, const AnsiString& Name) {
  for (std::size_t I = 0; I < R.Pending.size();) {
    if (!SameIdent(R.Pending[I].Name, Name)) {
      ++I;
      continue;
    }
    // Copied and erased before the build, so the nested run cannot meet this entry again and
    // recurse without end.
    const TPendingClass P = R.Pending[I];
    R.Pending.erase(R.Pending.begin() + std::ptrdiff_t(I));
    // Runs with R.Lock held, and the mutex is not recursive: a table function must not itself call
    // the registry's public functions.
    const TClassInfo* Info = P.Info();
    if (Info == nullptr || !SameIdent(Info->Name, Name))
      throw EFilerError("The class registered as " + Name + " is " + (Info ? Info->Name : AnsiString("missing")));
    Add(R, Info, P.Module);
  }
}
const TClassInfo* Lookup(TRegistry& R, const AnsiString& Name) {
  // Must come before the search, or a class registered only by name would seem to be absent.
  BuildPending(R, Name);
  for (const TClassInfo* C : R.Classes)
    if (SameIdent(C->Name, Name)) return C;
  return nullptr;
}
void Add(TRegistry& R, const TClassInfo* Info, TModuleTag Module) {
  // This lookup may itself register Info, if the same table was also pending by name; the next
  // test then ends the call quietly.
  const TClassInfo* Known = Lookup(R, Info->Name);
  if (Known == Info) return;
  if (Known != nullptr) throw EFilerError("A class named " + Info->Name + " already exists");
  // Both vectors grow together, as the unregister functions rely on equal indexes.
  R.Classes.push_back(Info);
  R.Modules.push_back(Module);
}
}  // namespace

void RegisterClass(const TClassInfo* Info) {
  if (Info == nullptr) return;
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  // The class belongs to whichever module tag is current at this moment.
  Add(R, Info, R.Current);
}

// Only queues the class. A clash of names, or a table whose own name differs from Name, therefore
// shows up as EFilerError when that name is next looked up, not here.
void RegisterClass(const char* Name, const TClassInfo* (*Info)()) {
  if (Name == nullptr || Info == nullptr) return;
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  for (const TPendingClass& P : R.Pending)
    if (P.Info == Info) return;  // again: as registering the same table again
  R.Pending.push_back({Name, Info, R.Current});
}

// Returns the previous tag so that the caller can restore it. The tag is shared by all threads and
// applies to every registration until it is changed.
TModuleTag SetClassRegistrationModule(TModuleTag Module) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  return std::exchange(R.Current, Module);
}

// A null Module matches the classes registered while no tag was set.
void UnRegisterModuleClasses(TModuleTag Module) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  // Their tables are built by the module's code, which is about to go.
  std::erase_if(R.Pending, [&](const TPendingClass& P) { return P.Module == Module; });
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (std::size_t I = R.Classes.size(); I-- > 0;)
    if (R.Modules[I] == Module) {
      R.Classes.erase(R.Classes.begin() + std::ptrdiff_t(I));
      R.Modules.erase(R.Modules.begin() + std::ptrdiff_t(I));
    }
}

void RegisterClasses(std::initializer_list<const TClassInfo*> Infos) {
  for (const TClassInfo* I : Infos) RegisterClass(I);
}

void UnRegisterClass(const TClassInfo* Info) {
  if (Info == nullptr) return;
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  try {
    // The entries are compared by table address, which a pending class does not have yet. Left
    // pending, it would come back at the next lookup.
    BuildPending(R, Info->Name);  // the table asked for may be one of them
  } catch (const EFilerError&) {
    // A pending table that clashes is dropped by the build: nothing left to drop.
  }
  for (std::size_t I = R.Classes.size(); I-- > 0;)
    if (R.Classes[I] == Info) {
      R.Classes.erase(R.Classes.begin() + std::ptrdiff_t(I));
      R.Modules.erase(R.Modules.begin() + std::ptrdiff_t(I));
    }
}

// Returns null for an unknown name, but can still throw EFilerError when a pending class of that
// name fails to build.
const TClassInfo* GetClass(const AnsiString& Name) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  return Lookup(R, Name);
}

const TClassInfo* FindClass(const AnsiString& Name) {
  const TClassInfo* Info = GetClass(Name);
  if (Info == nullptr) throw EClassNotFound("Class " + Name + " not found");
  return Info;
}

// ---- Access by record

const TPropInfo* GetPropInfo(const TObject* Instance, const AnsiString& Name) {
  // A null instance, or one without a class table, gives null rather than an error.
  const TClassInfo* Info = Instance != nullptr ? Instance->ClassInfo() : nullptr;
  return Info != nullptr ? Info->FindProperty(Name) : nullptr;
}

std::vector<const TPropInfo*> GetPropList(const TObject* Instance) {
  const TClassInfo* Info = Instance != nullptr ? Instance->ClassInfo() : nullptr;
  return Info != nullptr ? Info->PropertyList() : std::vector<const TPropInfo*>();
}

namespace {
// Turns a missing accessor, such as the setter of a read-only property, into an EConvertError that
// names the property. Prop must not be null.
template <class F>
const F& Need(const F& Accessor, const TPropInfo* Prop) {
  if (!Accessor) throw EConvertError("Property " + Prop->Name + " has no such accessor");
  return Accessor;
}
}  // namespace

// Neither this nor the functions below check the property's Kind; having the matching accessor is
// what decides.
Int64 GetOrdProp(TObject* Instance, const TPropInfo* Prop) { return Need(Prop->GetOrd, Prop)(Instance); }
void SetOrdProp(TObject* Instance, const TPropInfo* Prop, Int64 Value) {
  Need(Prop->SetOrd, Prop)(Instance, Value);
}
Extended GetFloatProp(TObject* Instance, const TPropInfo* Prop) {
  return Need(Prop->GetFloat, Prop)(Instance);
}
void SetFloatProp(TObject* Instance, const TPropInfo* Prop, Extended Value) {
  Need(Prop->SetFloat, Prop)(Instance, Value);
}
AnsiString GetStrProp(TObject* Instance, const TPropInfo* Prop) { return Need(Prop->GetStr, Prop)(Instance); }
void SetStrProp(TObject* Instance, const TPropInfo* Prop, const AnsiString& Value) {
  Need(Prop->SetStr, Prop)(Instance, Value);
}
TObject* GetObjectProp(TObject* Instance, const TPropInfo* Prop) {
  return Need(Prop->GetObject, Prop)(Instance);
}
void SetObjectProp(TObject* Instance, const TPropInfo* Prop, TObject* Value) {
  Need(Prop->SetObject, Prop)(Instance, Value);
}

AnsiString GetEnumName(const TTypeInfo* Type, Int64 Value) {
  // Any nonzero value is True, so a boolean holding -1 gets a name instead of failing the range
  // test below.
  if (IsBoolType(Type)) return Type->Names[Value != 0 ? 1 : 0];
  // With MinValue 1 and three names, 1 to 3 have names, while 0 and 4 give an empty string. A type
  // without names always does.
  if (Value < Type->MinValue || Value - Type->MinValue >= Int64(Type->Names.size())) return AnsiString();
  return Type->Names[std::size_t(Value - Type->MinValue)];
}

// Returns the ordinal, not the position: the second name of a type that starts at 1 gives 2.
// Unknown names give -1.
Integer GetEnumValue(const TTypeInfo* Type, const AnsiString& Name) {
  for (std::size_t I = 0; I < Type->Names.size(); ++I)
    if (SameIdent(Type->Names[I], Name)) return Integer(Type->MinValue + Int64(I));
  return -1;
}

const TTypeInfo* GetSetElementType(const TTypeInfo* SetType) {
  return SetType != nullptr ? SetType->CompType : nullptr;
}

AnsiString GetSetElementName(const TTypeInfo* SetType, Int64 Ord) {
  const TTypeInfo* E = GetSetElementType(SetType);
  AnsiString Name = E != nullptr ? GetEnumName(E, Ord) : AnsiString();
  // Elements without a name, such as those of a set of integers, are written as their number.
  return Name.empty() ? IntToStr(Ord) : Name;
}

Int64 GetSetElementValue(const TTypeInfo* SetType, const AnsiString& Name) {
  const TTypeInfo* E = GetSetElementType(SetType);
  if (E == nullptr) return -1;
  // Enumeration elements are accepted by name only; numbers are read just for other element types.
  Int64 Ord = E->Kind == tkEnumeration ? GetEnumValue(E, Name) : -1;
  Integer Number = 0;
  if (Ord < 0 && E->Kind != tkEnumeration && TryStrToInt(Name, Number)) Ord = Number;
  // Also rejects numbers outside the element type: with a range of 0 to 31, $1F gives 31 but 32
  // gives -1.
  return Ord >= E->MinValue && Ord <= E->MaxValue ? Ord : -1;
}

// Each set bit is the ordinal of an element, lowest first. With elements a, b, c the value 5 has
// bits 0 and 2 set and becomes a,c.
AnsiString SetToString(const TTypeInfo* Type, Int64 Value, bool Brackets) {
  AnsiString Result;
  for (int I = 0; I < 64; ++I)
    if ((Value >> I) & 1) Result += (Result.empty() ? "" : ",") + GetSetElementName(Type, I);
  return Brackets ? "[" + Result + "]" : Result;
}

// Reverses SetToString for named elements. Brackets are optional, but an opening one needs its
// closing one; empty text and [] both give 0.
Int64 StringToSet(const TTypeInfo* Type, const AnsiString& Value) {
  auto IsBlank = [](char C) { return C == ' ' || C == '\t'; };
  AnsiString Text = Value;
  // Spaces and tabs are removed everywhere, even inside a name, before the text is split.
  Text.erase(std::remove_if(Text.begin(), Text.end(), IsBlank), Text.end());
  if (!Text.empty() && Text.front() == '[') {
    if (Text.back() != ']') throw EConvertError("Invalid set '" + Value + "'");
    Text = Text.substr(1, Text.size() - 2);
  }
  Int64 Result = 0;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    // Without a further comma, find returns the largest size value, which min cuts down to the end
    // of the text.
    std::size_t End = std::min(Text.find(',', Start), Text.size());
    Int64 Bit = GetSetElementValue(Type, Text.substr(Start, End - Start));
    // Bit becomes a shift count below, so it must lie in 0 to 63. An empty piece, as in a,,b, has
    // no value and fails here too.
    if (Bit < 0 || Bit >= 64)
      throw EConvertError("Invalid set element '" + Text.substr(Start, End - Start) + "'");
    // For a,c this gives 1 | 4 = 5; a repeated element changes nothing.
    Result |= Int64(1) << Bit;
    // Steps over the comma. After a trailing comma Start equals the size and the loop ends, so a,
    // is accepted.
    Start = End + 1;
  }
  return Result;
}

// ---- The root classes' tables

const TClassInfo* TObject::StaticClassInfo() {
  // Built once, on first use, and never moved afterwards. Its address is the identity of the class
  // that InheritsFrom and the registry compare.
  static const TClassInfo Info = TClassBuilder<TObject>("TObject", nullptr).Build();
  return &Info;
}
const TClassInfo* TObject::ClassInfo() const { return StaticClassInfo(); }

// Asking for the parent's table inside the initialiser builds the ancestors first, so Parent is
// valid however early this is called.
const TClassInfo* TPersistent::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TPersistent>("TPersistent", TObject::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TPersistent::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TComponent::StaticClassInfo() {
  using T = TComponent;
  // The name goes into the object header of a form file, not into the property list.
  static const TClassInfo Info =
      TClassBuilder<T>("TComponent", TPersistent::StaticClassInfo())
          .String("Name", &T::Name, &T::SetName).OfType(&TypeInfoComponentName).Stored(false)
          .Int("Tag", &T::Tag, &T::SetTag, 0)
          .Build();
  return &Info;
}
// Virtual, so an instance reports the table of its nearest class that overrides this; a descendant
// without an override is seen as a TComponent.
const TClassInfo* TComponent::ClassInfo() const { return StaticClassInfo(); }
