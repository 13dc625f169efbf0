// Reading components from binary form files: creation by class name, properties by
// name, child fields, event binding, component references and Loaded.
// External interface: TReader::ReadRootComponent/ReadProperties and ReadComponent().
// Tested by tests/platform/rtl/filer_test.cpp and formfile_test.cpp.
#include "rtl/Filer.h"

#include <algorithm>

namespace {
constexpr int kMaxDepth = 512;  // component nesting bound against hostile input

AnsiString ClassNameOf(const TObject* Instance) { return Instance->ClassName(); }

// The file may name the instance's class or an ancestor of it. ClassName is compared apart from
// the ClassInfo chain, so it can match even where ClassInfo is null.
bool HasClassName(const TComponent* Instance, const AnsiString& Name) {
  if (SameIdent(Instance->ClassName(), Name)) return true;
  for (const TClassInfo* C = Instance->ClassInfo(); C != nullptr; C = C->Parent)
    if (SameIdent(C->Name, Name)) return true;
  return false;
}

[[noreturn]] void NoProperty(const AnsiString& Name, const TObject* Instance) {
  throw EReadError("Property " + Name + " does not exist in " + ClassNameOf(Instance));
}
}  // namespace

// Reads the whole tree first, with component references queued in FFixups, then resolves them and
// calls Loaded. A null Root is created from the class named in the file; a given one must have
// that class or descend from it. A failure goes through Unwind and on to the caller.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
  FLoaded.clear();
  FCreated.clear();
  FFixups.clear();
  FBoundFields.clear();
  // An earlier read leaves its root set. Should this one fail before its own root is known, Unwind
  // must not touch the old one.
  SetRoot(nullptr);
  try {
    ReadSignature();
    AnsiString Class = ReadStr();
    AnsiString Name = ReadStr();
    if (Root == nullptr) {
      const TClassInfo* Info = FindClass(Class);
      if (Info->Factory == nullptr) throw EReadError("Class " + Class + " cannot be created");
      Root = Info->Factory(nullptr);
      FCreated.push_back(Root);
    } else if (!HasClassName(Root, Class)) {
      throw EReadError("Form file of a " + Class + " read into a " + ClassNameOf(Root));
    }
    SetRoot(Root);
    Root->SetLoading(true);
    FLoaded.push_back(Root);
    if (!Name.empty()) Root->SetName(Name);
    ReadProperties(Root);
    while (!EndOfList()) ReadComponent(Root, 1);
    ReadListEnd();
    ResolveFixups();
    // Runs after ResolveFixups, so that Loaded finds the references in place. The root comes
    // first, then the others in the order the file names them. If one of these calls throws, the
    // read is undone as a whole.
    for (TComponent* C : FLoaded) {
      C->FComponentState &= ~unsigned(csReading);
      C->Loaded();
      C->SetLoading(false);  // also for overrides of Loaded that skip the inherited one
    }
  } catch (...) {
    Unwind();
    throw;
  }
  FCreated.clear();
  FLoaded.clear();
  return Root;
}

// After a failure: free what this read created, so that the caller gets its root
// back as it was (bar the properties already set) and no field points at freed memory.
void TReader::Unwind() {
  TComponent* RootNow = Root();
  for (const TFieldInfo* F : FBoundFields)
    if (RootNow != nullptr) F->Set(RootNow, nullptr);
  const bool RootCreated = !FCreated.empty() && FCreated.front() == RootNow;
  // FLoaded also lists components that are freed below, so this loop has to run before the
  // deletes.
  for (TComponent* C : FLoaded)
    if (!RootCreated) C->SetLoading(false);
  if (RootCreated) {
    delete RootNow;  // owns every child created after it
  } else {
    for (auto It = FCreated.rbegin(); It != FCreated.rend(); ++It) delete *It;
  }
  FCreated.clear();
  FLoaded.clear();
  FFixups.clear();
  FBoundFields.clear();
  SetRoot(nullptr);
}

// Reads one component and, by recursion, its children. The name is looked up in the root first,
// and a component already there is filled in rather than created again. New ones are owned by the
// root at whatever depth they stand; Parent is the component they are nested in.
TComponent* TReader::ReadComponent(TComponent* Parent, int Depth) {
  if (Depth > kMaxDepth) throw EReadError("Components nested too deeply");
  AnsiString Class = ReadStr();
  AnsiString Name = ReadStr();
  TComponent* C = Name.empty() ? nullptr : Root()->FindComponent(Name);
  if (C != nullptr && !HasClassName(C, Class))
    throw EReadError("A component named " + Name + " already exists");
  if (C == nullptr) {
    const TClassInfo* Info = FindClass(Class);
    if (Info->Factory == nullptr) throw EReadError("Class " + Class + " cannot be created");
    C = Info->Factory(Root());
    // Recorded at once, since the steps that follow can throw and Unwind then has to find the
    // component.
    FCreated.push_back(C);
    if (C->Owner() != Root()) Root()->InsertComponent(C);
    if (!Name.empty()) C->SetName(Name);
    if (const TFieldInfo* Field = Root()->ClassInfo()->FindField(Name)) {
      if (!Field->Set(Root(), C)) throw EReadError("Field " + Name + " cannot hold a " + Class);
      FBoundFields.push_back(Field);
    }
  }
  C->SetLoading(true);
  // A component named twice in the file is listed once, so that Loaded runs once for it.
  if (std::find(FLoaded.begin(), FLoaded.end(), C) == FLoaded.end()) FLoaded.push_back(C);
  // Set before the properties, so that their setters run with the parent in place.
  C->SetParentComponent(Parent);
  ReadProperties(C);
  while (!EndOfList()) ReadComponent(C, Depth + 1);
  ReadListEnd();
  return C;
}

void TReader::ReadProperties(TPersistent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
}

// A property name may be a path through sub-objects ("Options.MatchCase").
void TReader::ReadProperty(TPersistent* Instance) {
  const AnsiString FullName = ReadStr();
  TPersistent* Target = Instance;
  std::size_t Start = 0;
  // For "Options.MatchCase" the dot is at 7: "Options" is looked up, Target moves to its object
  // and Start becomes 8, which leaves "MatchCase" as the last part.
  for (std::size_t Dot = FullName.find('.'); Dot != AnsiString::npos; Dot = FullName.find('.', Start)) {
    const TClassInfo* Info = Target->ClassInfo();
    const TPropInfo* Prop = Info != nullptr ? Info->FindProperty(FullName.substr(Start, Dot - Start)) : nullptr;
    if (Prop == nullptr || Prop->Kind != tkClass) NoProperty(FullName, Instance);
    Target = dynamic_cast<TPersistent*>(Prop->GetObject(Target));
    if (Target == nullptr) throw EReadError("Property " + FullName + " has no object to read into");
    Start = Dot + 1;
  }
  const AnsiString Last = FullName.substr(Start);
  const TClassInfo* Info = Target->ClassInfo();
  const TPropInfo* Prop = Info != nullptr ? Info->FindProperty(Last) : nullptr;
  if (Prop != nullptr) {
    ReadPropValue(Target, Prop, FullName);
    return;
  }
  // Not a property of the class info, so it is tried as a defined one. DefinePropertiesOf leads
  // back to DefineProperty below; FDefinedName carries the wanted name there and FDefinedFound the
  // success back. The name goes without its path, as the sub-object defines it that way.
  FDefinedName = Last;
  FDefinedFound = false;
  DefinePropertiesOf(Target);
  if (!FDefinedFound) NoProperty(FullName, Instance);
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* Prop, const AnsiString& FullName) {
  if (Prop->Kind == tkClass) return ReadObjectValue(Instance, Prop);
  if (!Prop->HasSetter()) throw EReadError("Property " + FullName + " is read-only");
  switch (Prop->Kind) {
    case tkChar:
    case tkInteger: {
      // 32 bits either way: unsigned properties (colours with the top bit) go out as
      // positive values beyond the signed range.
      Int64 Value = ReadInt64();
      if (Value < INT32_MIN || Value > Int64(UINT32_MAX)) throw EReadError("Integer out of range");
      Prop->SetOrd(Instance, Value);
      break;
    }
    case tkInt64: Prop->SetOrd(Instance, ReadInt64()); break;
    case tkEnumeration: {
      TValueType Tag = NextValue();
      Int64 Value;
      // vaFalse and vaTrue come back as "False" and "True" and are looked up like other names. A
      // number is what WriteOrdValue writes for a value without a name; it is held to the type's
      // range.
      if (Tag == vaIdent || Tag == vaFalse || Tag == vaTrue) {
        AnsiString Ident = ReadIdent();
        Value = GetEnumValue(Prop->Type, Ident);
        if (Value < 0) throw EReadError("Invalid property value " + Ident + " for " + FullName);
      } else {
        Value = ReadInt64();
        if (Value < Prop->Type->MinValue || Value > Prop->Type->MaxValue)
          throw EReadError("Invalid property value for " + FullName);
      }
      Prop->SetOrd(Instance, Value);
      break;
    }
    case tkSet: {
      Int64 Value = 0;
      for (const AnsiString& Element : ReadSet()) {
        Int64 Bit = GetSetElementValue(Prop->Type, Element);
        if (Bit < 0 || Bit >= 64) throw EReadError("Invalid set element " + Element + " for " + FullName);
        // A repeated element does no harm: elements 0, 2 and 2 give 5. An empty set leaves 0. The
        // bound of 64 above keeps the shift defined.
        Value |= Int64(1) << Bit;
      }
      Prop->SetOrd(Instance, Value);
      break;
    }
    case tkFloat: Prop->SetFloat(Instance, ReadFloat()); break;
    case tkString: Prop->SetStr(Instance, ReadString()); break;
    case tkMethod: ReadMethodValue(Instance, Prop); break;
    case tkClass: case tkUnknown: throw EReadError("Property " + FullName + " cannot be read");
  }
}

// A component reference: resolved by name once the whole form file is read.
void TReader::ReadObjectValue(TPersistent* Instance, const TPropInfo* Prop) {
  if (!Prop->SetObject) throw EReadError("Property " + Prop->Name + " is read-only");
  if (NextValue() == vaNil) {
    ReadValue();
    Prop->SetObject(Instance, nullptr);
    return;
  }
  if (NextValue() != vaIdent) throw EReadError("Component name expected for " + Prop->Name);
  // The target may stand later in the file than the reference to it. Instance has to stay alive
  // until ResolveFixups uses it.
  FFixups.push_back(TFixup{Instance, Prop, ReadIdent()});
}

void TReader::ReadMethodValue(TPersistent* Instance, const TPropInfo* Prop) {
  AnsiString Name = ReadIdent();
  if (Name == "nil") {
    Prop->SetMethod(Instance, nullptr, nullptr);
    return;
  }
  const TClassInfo* RootInfo = Root() != nullptr ? Root()->ClassInfo() : nullptr;
  // Handlers are sought in the root's class and bound to the root, which matches WriteProperty: it
  // leaves out a method whose data is another object.
  const TMethodInfo* Method = RootInfo != nullptr ? RootInfo->FindMethod(Name) : nullptr;
  if (Method == nullptr)
    throw EReadError("Method " + Name + " not found in " + (Root() ? ClassNameOf(Root()) : AnsiString("nil")));
  Prop->SetMethod(Instance, Root(), Method);
}

void TReader::ResolveFixups() {
  for (const TFixup& F : FFixups) {
    TComponent* Target = nullptr;
    std::size_t Dot = F.Name.find('.');
    AnsiString Head = Dot == AnsiString::npos ? F.Name : F.Name.substr(0, Dot);
    if (Dot == AnsiString::npos)
      Target = SameIdent(F.Name, Root()->Name()) ? Root() : Root()->FindComponent(F.Name);
    else if (SameIdent(Head, Root()->Name()))
      Target = Root()->FindComponent(F.Name.substr(Dot + 1));
    if (Target == nullptr) throw EReadError("Unresolved component reference " + F.Name);
    try {
      F.Prop->SetObject(F.Instance, Target);
    } catch (const EConvertError& E) {
      // Turned into EReadError, so that a reference the setter refuses reaches the caller as a
      // reading failure.
      throw EReadError(E.Message());
    }
  }
  FFixups.clear();
}

void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  // Called for one definition after another. Once a name has matched, the rest are passed over,
  // because the value is consumed and the stream stands at the next name.
  if (FDefinedFound || !ReadData || !SameIdent(Name, FDefinedName)) return;
  FDefinedFound = true;
  ReadData(this);
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&,
                                   bool) {
  if (FDefinedFound || !ReadData || !SameIdent(Name, FDefinedName)) return;
  FDefinedFound = true;
  AnsiString Bytes = ReadBinary();
  TMemoryStream Data;
  // ReadData gets a copy wound back to its start, so however much of it is read, the filer's
  // stream stands right after the value.
  Data.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  Data.SetPosition(0);
  ReadData(&Data);
}

// ---- Stream conveniences

void WriteComponent(TStream* Stream, TComponent* Instance) {
  TWriter Writer(Stream);
  Writer.WriteRootComponent(Instance);
}

// With a null Instance the root is created without an owner and passes to the caller; if reading
// fails, Unwind has already freed it.
TComponent* ReadComponent(TStream* Stream, TComponent* Instance) {
  TReader Reader(Stream);
  return Reader.ReadRootComponent(Instance);
}
