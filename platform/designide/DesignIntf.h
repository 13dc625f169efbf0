// The design interface: property editors over the published properties of the
// components a designer has selected, their registry (RegisterPropertyEditor and its
// lookup) and property categories (RegisterPropertiesInCategory).
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "rtl/Classes.h"

class TPropertyEditor;
using TPropertyEditorPtr = std::shared_ptr<TPropertyEditor>;

// ---- Attributes: what an editor offers the Object Inspector.
enum TPropertyAttribute : Cardinal {
  paValueList = 1,       // GetValues gives a drop-down list
  paSubProperties = 2,   // GetProperties gives rows below this one
  paDialog = 4,          // an ellipsis button calls Edit
  paMultiSelect = 8,     // shown when several components are selected
  paAutoUpdate = 16,     // SetValue on every keystroke
  paSortList = 32,       // the value list is shown sorted
  paReadOnly = 64,       // the value text cannot be edited
  paRevertable = 128,    // Revert resets the property to its default
};
using TPropertyAttributes = Cardinal;  // a set of TPropertyAttribute bits

QELHX_DECLARE_EXCEPTION(EPropertyError, Exception);

// The designer an editor works for: the root component (a form or the component
// itself) whose components references and event handlers are looked up in, and the
// notification that a property changed. A host subclasses it to refresh its view.
class TDesigner {
public:
  explicit TDesigner(TComponent* ARoot = nullptr) : FRoot(ARoot) {}
  virtual ~TDesigner() = default;
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value) { FRoot = Value; }
  // Called after an editor wrote a value; runs OnModified.
  virtual void Modified();
  std::function<void()> OnModified;
  // The root itself and the components it owns (recursively) that inherit from Class.
  virtual std::vector<TComponent*> GetComponents(const TClassInfo* Class) const;
  // A component by the name GetComponentName gives it, or null.
  virtual TComponent* GetComponent(const AnsiString& Name) const;
  virtual AnsiString GetComponentName(const TComponent* Component) const;
private:
  TComponent* FRoot;
};

// What a new editor is made for: the designer, the selected objects (components, or
// the sub-objects of a class property) and the property they all have. Module is the
// design package whose registration made the editor (null: the host's); an editor that
// makes editors itself (set element rows) passes its own Args() on, so that the
// package stays mapped while they live.
struct TPropertyEditorArgs {
  TDesigner* Designer = nullptr;
  std::vector<TPersistent*> Components;
  const TPropInfo* Prop = nullptr;
  const void* Module = nullptr;
};

// An editor class as the registry keeps it: its name (as its instances' ClassName
// gives it) and a way to make one. EditorClassOf<E>() describes a class E that has
// StaticClassName() and a constructor taking TPropertyEditorArgs.
struct TPropertyEditorClass {
  AnsiString Name;
  std::function<TPropertyEditor*(const TPropertyEditorArgs&)> Create;
  explicit operator bool() const { return bool(Create); }
};
template <class E>
TPropertyEditorClass EditorClassOf() {
  return {E::StaticClassName(), [](const TPropertyEditorArgs& A) -> TPropertyEditor* { return new E(A); }};
}

using TGetStrProc = std::function<void(const AnsiString& S)>;
using TGetPropProc = std::function<void(const TPropertyEditorPtr& Prop)>;

// A property of one or more selected objects. Value access reads the first object
// (index 0) unless given an index, and writes every selected object, then tells the
// designer (Modified). Editors are shared: the Object Inspector holds the rows it
// shows, and sub-property editors handed to GetProperties' callback belong to it.
class TPropertyEditor : public std::enable_shared_from_this<TPropertyEditor> {
public:
  explicit TPropertyEditor(const TPropertyEditorArgs& Args);
  virtual ~TPropertyEditor();
  static const char* StaticClassName() { return "TPropertyEditor"; }
  virtual const char* ClassName() const { return StaticClassName(); }

  // ---- Overridable behaviour, in the order the inspector uses it.
  // Called once after the editor is made, before anything else.
  virtual void Initialize() {}
  virtual TPropertyAttributes GetAttributes();
  // The row's name: the property's (a set element's name for element rows).
  virtual AnsiString GetName() const;
  // The value as text, of the first object.
  virtual AnsiString GetValue();
  // Writes Value (text) to every selected object; EPropertyError for text that does
  // not fit the property.
  virtual void SetValue(const AnsiString& Value);
  // Every value the drop-down offers, in order.
  virtual void GetValues(const TGetStrProc& Proc);
  // One new editor per sub-property row, in order.
  virtual void GetProperties(const TGetPropProc& Proc);
  // The ellipsis button or a double click: by default a value-list editor steps to
  // the next value of its list.
  virtual void Edit();
  // True when every selected object has the same value.
  virtual bool AllEqual();
  // The most characters the cell accepts.
  virtual Integer GetEditLimit() { return 255; }
  // Whether the property has a default to revert to, and reverting to it.
  virtual bool CanRevert();
  virtual void Revert();

  // ---- Non-virtual access.
  // The value text when all selected objects agree (GetValue), else "".
  AnsiString GetVisualValue();
  const TPropInfo* GetPropInfo() const { return FProp; }
  // The property's type (a class property: its class's type).
  const TTypeInfo* GetPropType() const;
  Integer PropCount() const { return Integer(FComponents.size()); }
  TPersistent* GetComponent(Integer Index) const { return FComponents.at(std::size_t(Index)); }
  const std::vector<TPersistent*>& Components() const { return FComponents; }
  TDesigner* Designer() const { return FDesigner; }
  // What this editor was made with: the way to make editors of the same selection.
  TPropertyEditorArgs Args() const { return {FDesigner, FComponents, FProp, FModule}; }
  // True when the property can be written (it has a setter).
  bool IsWritable() const;

  Int64 GetOrdValue() const { return GetOrdValueAt(0); }
  Int64 GetOrdValueAt(Integer Index) const;
  void SetOrdValue(Int64 Value);
  Int64 GetInt64Value() const { return GetOrdValueAt(0); }
  Int64 GetInt64ValueAt(Integer Index) const { return GetOrdValueAt(Index); }
  void SetInt64Value(Int64 Value) { SetOrdValue(Value); }
  Extended GetFloatValue() const { return GetFloatValueAt(0); }
  Extended GetFloatValueAt(Integer Index) const;
  void SetFloatValue(Extended Value);
  AnsiString GetStrValue() const { return GetStrValueAt(0); }
  AnsiString GetStrValueAt(Integer Index) const;
  void SetStrValue(const AnsiString& Value);
  TObject* GetObjectValue() const { return GetObjectValueAt(0); }
  TObject* GetObjectValueAt(Integer Index) const;
  void SetObjectValue(TObject* Value);
  TMethodRef GetMethodValue() const { return GetMethodValueAt(0); }
  TMethodRef GetMethodValueAt(Integer Index) const;
  // Binds the root's published method Name to the event of every selected object
  // ("" clears it); EPropertyError when the root has no such method or it does not fit.
  void SetMethodValue(const AnsiString& Name);

  // Tells the designer that a value changed.
  void Modified();

protected:
  // Sub-property editors of Prop over the given objects, made through the registry.
  TPropertyEditorPtr CreateSubEditor(const std::vector<TPersistent*>& Objects, const TPropInfo* Prop) const;

private:
  TDesigner* FDesigner;
  std::vector<TPersistent*> FComponents;
  const TPropInfo* FProp;
  const void* FModule = nullptr;  // the package whose registration made it, if any
};

// ---- The registry.
// Registers EditorClass for properties of PropertyType (exactly that type; for a class
// type, that class and its descendants). With a ComponentClass, only properties of that
// class and its descendants; with a PropertyName, only the property of that name. The
// more specific registration wins: a name beats none, then a component class nearer to
// the component's own class (none is farthest), then a property class nearer to the
// property's own class; among equals the later. Registrations made while a design
// package loads belong to it and go when it is unloaded.
void RegisterPropertyEditor(const TTypeInfo* PropertyType, const TClassInfo* ComponentClass,
                            const AnsiString& PropertyName, const TPropertyEditorClass& EditorClass);
// The registrations in force, in registration order (the platform's defaults first),
// for hosts that list them and tests that check what a package registered.
struct TPropertyEditorRegistration {
  const TTypeInfo* PropertyType;
  const TClassInfo* ComponentClass;  // null: any
  AnsiString PropertyName;           // empty: any
  AnsiString EditorClassName;
  bool FromPackage;                  // made while a design package loaded
};
std::vector<TPropertyEditorRegistration> GetPropertyEditorRegistrations();
// The editor class for Prop of a component of ComponentClass: the registration that
// wins, else the platform's default for the property's kind.
TPropertyEditorClass GetEditorClass(const TPropInfo* Prop, const TClassInfo* ComponentClass);
// A new editor for Prop over the selected objects (of which the first decides the
// class), initialised; null for a property no editor can show.
TPropertyEditorPtr CreatePropertyEditor(TDesigner* Designer, const std::vector<TPersistent*>& Selection,
                                        const TPropInfo* Prop);
// One editor per published property that every selected object has, in published
// order; with several objects, only editors that allow multi-selection.
void GetComponentProperties(TDesigner* Designer, const std::vector<TPersistent*>& Selection,
                            const TGetPropProc& Proc);

// ---- Property categories.
// A filter of the first shape: a property name (wildcards * and ?), a property type
// or a component class, told apart by the member set.
struct TPropertyFilter {
  AnsiString Name;
  const TTypeInfo* Type = nullptr;
  const TClassInfo* Class = nullptr;
  TPropertyFilter(const char* AName) : Name(AName) {}
  TPropertyFilter(const AnsiString& AName) : Name(AName) {}
  TPropertyFilter(const TTypeInfo* AType) : Type(AType) {}
  TPropertyFilter(const TClassInfo* AClass) : Class(AClass) {}
};

// A category: its name and how many filters put properties into it. Categories live
// for the rest of the process; the filters of an unloaded package go with it.
struct TPropertyCategory {
  AnsiString Name;
};

// Properties matching any filter (by name, by type, or every property of components
// of the class and its descendants).
const TPropertyCategory* RegisterPropertiesInCategory(const AnsiString& Category,
                                                      const std::vector<TPropertyFilter>& Filters);
// Properties of ComponentClass (and descendants) with one of the names.
const TPropertyCategory* RegisterPropertiesInCategory(const AnsiString& Category,
                                                      const TClassInfo* ComponentClass,
                                                      const std::vector<AnsiString>& Filters);
// Properties of PropertyType with one of the names (every property of that type when
// Filters is empty).
const TPropertyCategory* RegisterPropertiesInCategory(const AnsiString& Category,
                                                      const TTypeInfo* PropertyType,
                                                      const std::vector<AnsiString>& Filters);
// The category of Prop for a component of ComponentClass: the latest registration
// whose filter matches, "" when none does (the inspector then groups by kind).
AnsiString GetPropertyCategory(const TClassInfo* ComponentClass, const TPropInfo* Prop);
// Every registered category's name, in order of first registration.
std::vector<AnsiString> GetPropertyCategoryNames();
