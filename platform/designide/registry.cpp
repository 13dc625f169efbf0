// The property editor registry and its lookup, the editor base class's value access,
// the designer, and property categories (DesignIntf.h).
// Tested by tests/platform/designide/registry_test.cpp and editors_test.cpp.
#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include "designide/DesignEditors.h"
#include "designide/VCLEditors.h"
#include "designide/designide_p.h"
#include "vcl/Controls.h"

namespace {
using designide_detail::TModule;

// ---- Modules and live editors

TModule& CurrentModuleRef() {
  // Null outside a package load, which marks a registration as belonging to no package. Being
  // local to the function, it is initialised on first use, so a static initialiser in another unit
  // can already reach it.
  static TModule M = nullptr;
  return M;
}
// Holds an entry only while its count is above zero; a module that is absent has no live editors.
std::map<TModule, Integer>& LiveEditorCounts() {
  static std::map<TModule, Integer> Counts;
  return Counts;
}
}  // namespace

TModule designide_detail::CurrentModule() { return CurrentModuleRef(); }
// Returns the module it replaces, so that the caller can put it back afterwards and recordings can
// nest.
TModule designide_detail::SetCurrentModule(TModule Module) {
  return std::exchange(CurrentModuleRef(), Module);
}
Integer designide_detail::LiveEditors(TModule Module) {
  // Looks the module up with find, since operator[] would leave a zero entry behind for each
  // module asked about.
  auto It = LiveEditorCounts().find(Module);
  return It == LiveEditorCounts().end() ? 0 : It->second;
}

// ---- TDesigner

void TDesigner::Modified() {
  if (OnModified) OnModified();
}

// Walks the ownership tree depth first from the root, each component before those it owns. If the
// root owns A and B, and A owns C, the result is root, A, C, B. Without a root it is empty.
std::vector<TComponent*> TDesigner::GetComponents(const TClassInfo* Class) const {
  std::vector<TComponent*> Result;
  std::function<void(TComponent*)> Visit = [&](TComponent* C) {
    const TClassInfo* Info = C->ClassInfo();
    // A component without class information can match only when Class is null, that is, when no
    // filter is asked for.
    if (Class == nullptr || (Info != nullptr && Info->InheritsFrom(Class))) Result.push_back(C);
    for (Integer I = 0; I < C->ComponentCount(); ++I) Visit(C->Components(I));
  };
  if (FRoot != nullptr) Visit(FRoot);
  return Result;
}

TComponent* TDesigner::GetComponent(const AnsiString& Name) const {
  // Without this test an empty name would find the first unnamed component. For a name that occurs
  // twice, the first in GetComponents order wins.
  if (Name.empty()) return nullptr;
  for (TComponent* C : GetComponents(nullptr))
    if (SameIdent(GetComponentName(C), Name)) return C;
  return nullptr;
}

AnsiString TDesigner::GetComponentName(const TComponent* Component) const {
  return Component != nullptr ? Component->Name() : AnsiString();
}

// ---- TPropertyEditor

// Counts the editors of each package, so that its code stays mapped while they live.
TPropertyEditor::TPropertyEditor(const TPropertyEditorArgs& Args)
    : FDesigner(Args.Designer), FComponents(Args.Components), FProp(Args.Prop), FModule(Args.Module) {
  // FModule comes from the registration that supplied the editor, not from the module current now,
  // so an editor made long after its package loaded still counts for it.
  if (FModule != nullptr) ++LiveEditorCounts()[FModule];
}

// Reaching zero closes nothing here, as the destructor of a package's editor may still be running
// in that library. The loader checks the count at its next load or unload and closes the library
// then.
TPropertyEditor::~TPropertyEditor() {
  if (FModule == nullptr) return;
  auto It = LiveEditorCounts().find(FModule);
  if (It != LiveEditorCounts().end() && --It->second == 0) LiveEditorCounts().erase(It);
}

TPropertyAttributes TPropertyEditor::GetAttributes() { return paMultiSelect | paRevertable; }
AnsiString TPropertyEditor::GetName() const { return FProp->Name; }
AnsiString TPropertyEditor::GetValue() { return "(unknown)"; }
// The base class has no text form to parse, so any text is refused; an editor for a concrete type
// has to override this.
void TPropertyEditor::SetValue(const AnsiString& Value) {
  (void)Value;
  throw EPropertyError("Property " + GetName() + " cannot be set from text");
}
void TPropertyEditor::GetValues(const TGetStrProc& Proc) { (void)Proc; }
void TPropertyEditor::GetProperties(const TGetPropProc& Proc) { (void)Proc; }

// Steps to the value after the current one and wraps round at the end. With values Left, Right and
// Center, Right becomes Center and Center becomes Left; a current value that is not in the list
// gives Left. Editors without paValueList, or with an empty list, do nothing.
void TPropertyEditor::Edit() {
  if ((GetAttributes() & paValueList) == 0) return;
  std::vector<AnsiString> Values;
  GetValues([&](const AnsiString& S) { Values.push_back(S); });
  if (Values.empty()) return;
  AnsiString Current = GetValue();
  auto It = std::find_if(Values.begin(), Values.end(), [&](const AnsiString& S) { return SameIdent(S, Current); });
  SetValue(It == Values.end() || It + 1 == Values.end() ? Values.front() : *(It + 1));
}

// The base class cannot compare values of an unknown type, so it claims equality only for a single
// component. GetVisualValue therefore shows a blank for a larger selection unless an editor
// overrides this.
bool TPropertyEditor::AllEqual() { return PropCount() <= 1; }

bool TPropertyEditor::CanRevert() {
  if (!IsWritable()) return false;
  switch (FProp->Kind) {
    case tkInteger: case tkChar: case tkInt64: case tkEnumeration: case tkSet:
      // An ordinal has no implied default: without a declared one there is nothing to go back to.
      // Floats, strings and events fall back to zero or empty in Revert instead.
      return FProp->OrdDefault.has_value();
    case tkFloat: case tkString: case tkMethod: return true;
    case tkClass: case tkUnknown: break;
  }
  return false;
}

// The CanRevert test must come first: it guarantees a setter, and for the ordinal kinds that
// OrdDefault holds a value before it is dereferenced. The Set functions below write to each
// selected component and notify the designer.
void TPropertyEditor::Revert() {
  if (!CanRevert()) return;
  switch (FProp->Kind) {
    case tkInteger: case tkChar: case tkInt64: case tkEnumeration: case tkSet:
      SetOrdValue(*FProp->OrdDefault);
      break;
    case tkFloat: SetFloatValue(FProp->FloatDefault.value_or(0)); break;
    case tkString: SetStrValue(AnsiString()); break;
    case tkMethod: SetMethodValue(AnsiString()); break;
    case tkClass: case tkUnknown: break;
  }
}

AnsiString TPropertyEditor::GetVisualValue() { return AllEqual() ? GetValue() : AnsiString(); }
const TTypeInfo* TPropertyEditor::GetPropType() const { return FProp->PropType(); }
bool TPropertyEditor::IsWritable() const { return FProp->HasSetter(); }

Int64 TPropertyEditor::GetOrdValueAt(Integer Index) const { return GetOrdProp(GetComponent(Index), FProp); }
Extended TPropertyEditor::GetFloatValueAt(Integer Index) const { return GetFloatProp(GetComponent(Index), FProp); }
AnsiString TPropertyEditor::GetStrValueAt(Integer Index) const { return GetStrProp(GetComponent(Index), FProp); }
TObject* TPropertyEditor::GetObjectValueAt(Integer Index) const { return GetObjectProp(GetComponent(Index), FProp); }

TMethodRef TPropertyEditor::GetMethodValueAt(Integer Index) const {
  if (!FProp->GetMethod) throw EPropertyError("Property " + FProp->Name + " is not an event");
  return FProp->GetMethod(GetComponent(Index));
}

// Like the other Set functions, writes the whole selection and then reports one change, however
// many components there are. An exception from a setter leaves the loop before Modified, with the
// components before it already written.
void TPropertyEditor::SetOrdValue(Int64 Value) {
  for (TPersistent* C : FComponents) SetOrdProp(C, FProp, Value);
  Modified();
}
void TPropertyEditor::SetFloatValue(Extended Value) {
  for (TPersistent* C : FComponents) SetFloatProp(C, FProp, Value);
  Modified();
}
void TPropertyEditor::SetStrValue(const AnsiString& Value) {
  for (TPersistent* C : FComponents) SetStrProp(C, FProp, Value);
  Modified();
}
void TPropertyEditor::SetObjectValue(TObject* Value) {
  for (TPersistent* C : FComponents) SetObjectProp(C, FProp, Value);
  Modified();
}

// Turns the name into a published method of the designer's root and binds the event of each
// selected component to it. An empty name leaves Method null, which clears the event.
void TPropertyEditor::SetMethodValue(const AnsiString& Name) {
  if (!FProp->SetMethod) throw EPropertyError("Property " + FProp->Name + " is read-only");
  TComponent* Root = FDesigner != nullptr ? FDesigner->Root() : nullptr;
  const TMethodInfo* Method = nullptr;
  if (!Name.empty()) {
    const TClassInfo* Info = Root != nullptr ? Root->ClassInfo() : nullptr;
    Method = Info != nullptr ? Info->FindMethod(Name) : nullptr;
    // Thrown before the loop, so an unknown name changes no component. A missing designer or root
    // ends here too, for any name that is not empty.
    if (Method == nullptr) throw EPropertyError("Method " + Name + " not found");
  }
  // The setter reports a failure as a reading error; it is rethrown as the error type the other
  // property edits use, so callers need to catch only that one.
  try {
    for (TPersistent* C : FComponents) FProp->SetMethod(C, Root, Method);
  } catch (const EReadError& E) {
    throw EPropertyError(E.Message());
  }
  Modified();
}

void TPropertyEditor::Modified() {
  if (FDesigner != nullptr) FDesigner->Modified();
}

// Finds the editor anew for Prop and Objects, so the sub-editor may come from another package than
// this one and is counted under its own module.
TPropertyEditorPtr TPropertyEditor::CreateSubEditor(const std::vector<TPersistent*>& Objects,
                                                    const TPropInfo* Prop) const {
  return CreatePropertyEditor(FDesigner, Objects, Prop);
}

// ---- The registry

namespace {
// One rule for choosing an editor. A null ComponentClass stands for any class and an empty
// PropertyName for any name; a null Module means it was registered outside a package load.
struct TEditorRegistration {
  const TTypeInfo* Type;
  const TClassInfo* ComponentClass;
  AnsiString PropertyName;
  TPropertyEditorClass EditorClass;
  TModule Module;
};

struct TEditorRegistry {
  // Recursive because the lookups nest: GetEditorClass holds it while FindRegistration calls
  // Editors(), which locks it, and then locks it again itself.
  std::recursive_mutex Lock;
  std::vector<TEditorRegistration> Items;  // in registration order
  bool DefaultsDone = false;
};

void RegisterDefaults(TEditorRegistry& R);

// Adds the built-in editors on first use, ahead of any other registration. They thus have the
// lowest order, and a later registration that is equally specific wins over them.
TEditorRegistry& Editors() {
  static TEditorRegistry R;
  std::lock_guard<std::recursive_mutex> Guard(R.Lock);
  if (!R.DefaultsDone) {
    // Set before the call, so that a nested Editors() on this thread, which the recursive lock
    // lets through, would not add the defaults twice.
    R.DefaultsDone = true;
    RegisterDefaults(R);
  }
  return R;
}

// Steps from Class up to Ancestor, or -1 when Class does not descend from it.
Integer ClassDistance(const TClassInfo* Class, const TClassInfo* Ancestor) {
  // With TC derived from TB and TB from TA, the distance from TC is 0 to TC itself, 1 to TB and 2
  // to TA.
  Integer D = 0;
  for (const TClassInfo* C = Class; C != nullptr; C = C->Parent, ++D)
    if (C == Ancestor) return D;
  return -1;
}

// How far the registered type is from the property's: 0 for the same type, the class
// distance for class types, -1 when it does not apply.
Integer TypeDistance(const TTypeInfo* Registered, const TTypeInfo* PropType) {
  if (Registered == PropType) return 0;
  // Types other than classes must be the very same record. An editor registered for one integer
  // type is not offered for another, such as TypeInfoColor, even though their kinds may agree.
  if (Registered->Kind != tkClass || PropType->Kind != tkClass) return -1;
  // The general class type stands for TObject, the root of every class.
  const TClassInfo* Want = Registered == &TypeInfoClass ? TObject::StaticClassInfo() : Registered->ClassType;
  if (Want == nullptr || PropType->ClassType == nullptr) return -1;
  return ClassDistance(PropType->ClassType, Want);
}

// Lexicographic specificity; larger wins.
struct TScore {
  // Most important: an entry that names the property beats one that does not, even if the latter
  // was made for the component's exact class.
  bool Named;
  Integer ClassCloseness;  // INT_MIN for no class
  Integer TypeCloseness;
  // Position in the registry. It differs between any two entries, so there are no ties and the
  // later of two equal rules wins.
  std::size_t Order;
  // Compares the fields in the order they are declared, so moving a field changes which editor is
  // chosen.
  auto operator<=>(const TScore&) const = default;
};

// Requires an object setter as well as a component type: a component property that cannot be
// assigned is edited as a plain class property instead of being offered other components to refer
// to.
bool IsComponentReference(const TPropInfo* Prop) {
  const TClassInfo* C = Prop->ClassType();
  return Prop->SetObject && C != nullptr && C->InheritsFrom(TComponent::StaticClassInfo());
}

// The fallback when no registration applies, chosen from the kind of the property's type alone.
TPropertyEditorClass DefaultForKind(const TPropInfo* Prop) {
  switch (Prop->PropType()->Kind) {
    case tkInteger: return EditorClassOf<TIntegerProperty>();
    case tkChar: return EditorClassOf<TCharProperty>();
    case tkInt64: return EditorClassOf<TInt64Property>();
    case tkEnumeration:
      return IsBoolType(Prop->Type) ? EditorClassOf<TBoolProperty>() : EditorClassOf<TEnumProperty>();
    case tkSet: return EditorClassOf<TSetProperty>();
    case tkFloat: return EditorClassOf<TFloatProperty>();
    case tkString: return EditorClassOf<TStringProperty>();
    case tkClass:
      return IsComponentReference(Prop) ? EditorClassOf<TComponentProperty>() : EditorClassOf<TClassProperty>();
    case tkMethod: return EditorClassOf<TMethodProperty>();
    case tkUnknown: break;
  }
  return EditorClassOf<TPropertyEditor>();
}

void RegisterDefaults(TEditorRegistry& R) {
  auto Add = [&R](const TTypeInfo* Type, TPropertyEditorClass Editor) {
    // Added directly, with a null module, rather than through RegisterPropertyEditor. If the
    // registry is first used while a package loads, that function would record the defaults under
    // the package, and unloading it would take them away.
    R.Items.push_back({Type, nullptr, AnsiString(), std::move(Editor), nullptr});
  };
  for (const TTypeInfo* T : {&TypeInfoBoolean, &TypeInfoByteBool, &TypeInfoWordBool, &TypeInfoLongBool})
    Add(T, EditorClassOf<TBoolProperty>());
  Add(&TypeInfoString, EditorClassOf<TStringProperty>());
  Add(&TypeInfoCaption, EditorClassOf<TStringProperty>());
  Add(&TypeInfoComponentName, EditorClassOf<TComponentNameProperty>());
  Add(&TypeInfoColor, EditorClassOf<TColorProperty>());
  Add(TFont::StaticClassInfo()->TypeInfo(), EditorClassOf<TFontProperty>());
}
}  // namespace

void RegisterPropertyEditor(const TTypeInfo* PropertyType, const TClassInfo* ComponentClass,
                            const AnsiString& PropertyName, const TPropertyEditorClass& EditorClass) {
  if (PropertyType == nullptr || !EditorClass) throw EPropertyError("RegisterPropertyEditor: no type or no editor");
  TEditorRegistry& R = Editors();
  std::lock_guard<std::recursive_mutex> Guard(R.Lock);
  // Duplicates are kept. A package can thus override an existing rule, and once its entries are
  // dropped the earlier rule applies again.
  R.Items.push_back({PropertyType, ComponentClass, PropertyName, EditorClass, designide_detail::CurrentModule()});
}

// Returns copies, so the caller can go through them without the lock. The last field tells whether
// a package made the registration.
std::vector<TPropertyEditorRegistration> GetPropertyEditorRegistrations() {
  TEditorRegistry& R = Editors();
  std::lock_guard<std::recursive_mutex> Guard(R.Lock);
  std::vector<TPropertyEditorRegistration> List;
  for (const TEditorRegistration& E : R.Items)
    List.push_back({E.Type, E.ComponentClass, E.PropertyName, E.EditorClass.Name, E.Module != nullptr});
  return List;
}

namespace {
// Scores each entry that applies and keeps the best. The result points into R.Items, where adding
// or dropping an entry may move it, so callers hold R.Lock for as long as they use it; the lock
// taken here ends on return.
const TEditorRegistration* FindRegistration(const TPropInfo* Prop, const TClassInfo* ComponentClass) {
  TEditorRegistry& R = Editors();
  std::lock_guard<std::recursive_mutex> Guard(R.Lock);
  const TTypeInfo* PropType = Prop->PropType();
  const TEditorRegistration* Best = nullptr;
  TScore BestScore{};
  for (std::size_t I = 0; I < R.Items.size(); ++I) {
    const TEditorRegistration& E = R.Items[I];
    Integer TypeD = TypeDistance(E.Type, PropType);
    if (TypeD < 0) continue;
    if (!E.PropertyName.empty() && !SameIdent(E.PropertyName, Prop->Name)) continue;
    // INT_MAX marks an entry for any class; it becomes INT_MIN in the score, below the negated
    // distance of any entry that names a class.
    Integer ClassD = INT_MAX;
    if (E.ComponentClass != nullptr) {
      // Without a component class, only entries that are open to any class can apply.
      ClassD = ComponentClass != nullptr ? ClassDistance(ComponentClass, E.ComponentClass) : -1;
      if (ClassD < 0) continue;
    }
    // Distances are negated so that nearer is larger: an entry for the parent class scores -1 and
    // beats one for the grandparent at -2. An entry with a property name for any class, {true,
    // INT_MIN, 0, 3}, still beats {false, 0, 0, 9}, since the name is compared first.
    TScore Score{!E.PropertyName.empty(), ClassD == INT_MAX ? INT_MIN : -ClassD, -TypeD, I};
    if (Best == nullptr || Score > BestScore) {
      Best = &E;
      BestScore = Score;
    }
  }
  return Best;
}
}  // namespace

// Copies the editor class while the lock is held, so the result stays usable when the registration
// is dropped. A null property gives an empty class.
TPropertyEditorClass GetEditorClass(const TPropInfo* Prop, const TClassInfo* ComponentClass) {
  if (Prop == nullptr) return {};
  TEditorRegistry& R = Editors();
  std::lock_guard<std::recursive_mutex> Guard(R.Lock);
  const TEditorRegistration* E = FindRegistration(Prop, ComponentClass);
  return E != nullptr ? E->EditorClass : DefaultForKind(Prop);
}

// The first selected component's class decides the editor for the whole selection. Returns null
// for no property, an empty selection or an unknown kind, which callers must test for.
TPropertyEditorPtr CreatePropertyEditor(TDesigner* Designer, const std::vector<TPersistent*>& Selection,
                                        const TPropInfo* Prop) {
  if (Prop == nullptr || Selection.empty() || Prop->Kind == tkUnknown) return nullptr;
  TEditorRegistry& R = Editors();
  TPropertyEditorPtr Editor;
  {
    // Held across the creation too: E must stay valid until its module has been passed on, and the
    // constructor counts the editor under that module before anything can drop the registration.
    std::lock_guard<std::recursive_mutex> Guard(R.Lock);
    const TEditorRegistration* E = FindRegistration(Prop, Selection.front()->ClassInfo());
    TPropertyEditorClass Class = E != nullptr ? E->EditorClass : DefaultForKind(Prop);
    Editor.reset(Class.Create(TPropertyEditorArgs{Designer, Selection, Prop, E != nullptr ? E->Module : nullptr}));
  }
  // Called once the object is complete and the registry lock is released, so the editor's set-up
  // does not hold up other users of the registry.
  Editor->Initialize();
  return Editor;
}

// Offers the properties in the order of the first component's list, and only those that the whole
// selection shares.
void GetComponentProperties(TDesigner* Designer, const std::vector<TPersistent*>& Selection,
                            const TGetPropProc& Proc) {
  if (Selection.empty()) return;
  for (const TPropInfo* P : GetPropList(Selection.front())) {
    // The same record, not just the same name: its accessors cast to the declaring class.
    bool Everywhere = std::all_of(Selection.begin() + 1, Selection.end(),
                                  [P](TPersistent* C) { return GetPropInfo(C, P->Name) == P; });
    if (!Everywhere) continue;
    TPropertyEditorPtr Editor = CreatePropertyEditor(Designer, Selection, P);
    if (Editor == nullptr) continue;
    // The attributes can be asked only of an existing editor, so one is created first and let go
    // if it cannot handle several components. A single selection is not filtered.
    if (Selection.size() > 1 && (Editor->GetAttributes() & paMultiSelect) == 0) continue;
    Proc(Editor);
  }
}

// Must run before the package's library is closed, because the entries carry what is needed to
// create its editors. Module must not be null: that would match the built-in entries too, and
// DefaultsDone keeps them from being added again.
void designide_detail::DropModuleEditors(TModule Module) {
  TEditorRegistry& R = Editors();
  std::lock_guard<std::recursive_mutex> Guard(R.Lock);
  std::erase_if(R.Items, [Module](const TEditorRegistration& E) { return E.Module == Module; });
}

// ---- Categories

namespace {
// Assigns matching properties to a category. The name, type and class conditions that are set must
// all hold.
struct TCategoryFilter {
  // Stays valid as the registry grows: each category is allocated on its own and is not removed.
  const TPropertyCategory* Category;
  AnsiString Name;                        // empty: any name
  const TTypeInfo* Type = nullptr;        // null: any type
  const TClassInfo* Class = nullptr;      // null: any class
  TModule Module;
};

struct TCategoryRegistry {
  // Not recursive, unlike the editor registry's lock, so code that holds it must not call another
  // function that takes it. CategoryNamed and NameMatches take none.
  std::mutex Lock;
  std::vector<std::unique_ptr<TPropertyCategory>> Categories;
  std::vector<TCategoryFilter> Filters;
};
TCategoryRegistry& Categories() {
  static TCategoryRegistry R;
  return R;
}

// Finds the category or creates it; the caller must hold R.Lock. Unlike property names, category
// names are compared with case.
const TPropertyCategory* CategoryNamed(TCategoryRegistry& R, const AnsiString& Name) {
  for (const auto& C : R.Categories)
    if (C->Name == Name) return C.get();
  R.Categories.push_back(std::make_unique<TPropertyCategory>(TPropertyCategory{Name}));
  return R.Categories.back().get();
}

// Case-insensitive name match with * (any run) and ? (one character).
bool NameMatches(const AnsiString& Pattern, const AnsiString& Name) {
  auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
  // Star and Mark remember the last * and where its run ends, for going back after a mismatch. For
  // "*or" against "Color", the "o" at index 1 matches but "r" fails on "l", so the run grows until
  // "or" matches at index 3.
  std::size_t P = 0, N = 0, Star = AnsiString::npos, Mark = 0;
  while (N < Name.size()) {
    if (P < Pattern.size() && (Pattern[P] == '?' || Lower(Pattern[P]) == Lower(Name[N]))) { ++P; ++N; }
    else if (P < Pattern.size() && Pattern[P] == '*') { Star = P++; Mark = N; }
    else if (Star != AnsiString::npos) { P = Star + 1; N = ++Mark; }
    else return false;
  }
  while (P < Pattern.size() && Pattern[P] == '*') ++P;
  // The name is used up here, so it matches only if the pattern is too, apart from trailing stars,
  // which stand for empty runs.
  return P == Pattern.size();
}

// Fills in the category and module that the callers below leave null. The category is created even
// when Filters is empty.
const TPropertyCategory* AddFilters(const AnsiString& Category, std::vector<TCategoryFilter> Filters) {
  TCategoryRegistry& R = Categories();
  std::lock_guard<std::mutex> Guard(R.Lock);
  const TPropertyCategory* C = CategoryNamed(R, Category);
  for (TCategoryFilter& F : Filters) {
    F.Category = C;
    F.Module = designide_detail::CurrentModule();
    R.Filters.push_back(std::move(F));
  }
  return C;
}
}  // namespace

const TPropertyCategory* RegisterPropertiesInCategory(const AnsiString& Category,
                                                      const std::vector<TPropertyFilter>& Filters) {
  std::vector<TCategoryFilter> List;
  for (const TPropertyFilter& F : Filters) List.push_back({nullptr, F.Name, F.Type, F.Class, nullptr});
  return AddFilters(Category, std::move(List));
}

// Ties each name pattern to ComponentClass. An empty list adds no filter, so it only makes sure
// that the category exists.
const TPropertyCategory* RegisterPropertiesInCategory(const AnsiString& Category,
                                                      const TClassInfo* ComponentClass,
                                                      const std::vector<AnsiString>& Filters) {
  std::vector<TCategoryFilter> List;
  for (const AnsiString& N : Filters) List.push_back({nullptr, N, nullptr, ComponentClass, nullptr});
  return AddFilters(Category, std::move(List));
}

const TPropertyCategory* RegisterPropertiesInCategory(const AnsiString& Category,
                                                      const TTypeInfo* PropertyType,
                                                      const std::vector<AnsiString>& Filters) {
  std::vector<TCategoryFilter> List;
  for (const AnsiString& N : Filters) List.push_back({nullptr, N, PropertyType, nullptr, nullptr});
  // Here an empty list means every property of the type, through one filter without a name.
  if (Filters.empty()) List.push_back({nullptr, AnsiString(), PropertyType, nullptr, nullptr});
  return AddFilters(Category, std::move(List));
}

// Searches from the newest filter back, so a later registration overrides an earlier one, which
// counts again once the later one is dropped. Returns an empty string when no filter matches.
AnsiString GetPropertyCategory(const TClassInfo* ComponentClass, const TPropInfo* Prop) {
  TCategoryRegistry& R = Categories();
  std::lock_guard<std::mutex> Guard(R.Lock);
  for (auto It = R.Filters.rbegin(); It != R.Filters.rend(); ++It) {
    const TCategoryFilter& F = *It;
    if (!F.Name.empty() && !NameMatches(F.Name, Prop->Name)) continue;
    // Uses the same rule as the editors: a filter for a class type covers its descendants too, any
    // other type only itself.
    if (F.Type != nullptr && TypeDistance(F.Type, Prop->PropType()) < 0) continue;
    if (F.Class != nullptr && (ComponentClass == nullptr || !ComponentClass->InheritsFrom(F.Class))) continue;
    return F.Category->Name;
  }
  return AnsiString();
}

std::vector<AnsiString> GetPropertyCategoryNames() {
  TCategoryRegistry& R = Categories();
  std::lock_guard<std::mutex> Guard(R.Lock);
  std::vector<AnsiString> Names;
  for (const auto& C : R.Categories) Names.push_back(C->Name);
  return Names;
}

// Removes only the filters. The categories stay, so pointers handed out by the register functions
// remain valid and the names are still listed.
void designide_detail::DropModuleCategories(TModule Module) {
  TCategoryRegistry& R = Categories();
  std::lock_guard<std::mutex> Guard(R.Lock);
  std::erase_if(R.Filters, [Module](const TCategoryFilter& F) { return F.Module == Module; });
}
