// The base property editors, one per kind of property: ordinals (integers, chars,
// enumerations, booleans, sets and their elements), floats, strings, component names,
// sub-objects, component references and events.
#pragma once
#include "designide/DesignIntf.h"

// Declares the class name an editor class reports and that registration records.
#define QELHX_PROPERTY_EDITOR(Name)                          \
  static const char* StaticClassName() { return #Name; }    \
  const char* ClassName() const override { return #Name; }

class TOrdinalProperty : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  QELHX_PROPERTY_EDITOR(TOrdinalProperty)
  bool AllEqual() override;
  Integer GetEditLimit() override { return 63; }
};

// Decimal text within the type's range.
class TIntegerProperty : public TOrdinalProperty {
public:
  using TOrdinalProperty::TOrdinalProperty;
  QELHX_PROPERTY_EDITOR(TIntegerProperty)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paRevertable; }
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
protected:
  // Value as a number within the type's range; EPropertyError otherwise.
  Int64 ParseInRange(const AnsiString& Value) const;
};

// A character itself when printable, else "#" and its code.
class TCharProperty : public TOrdinalProperty {
public:
  using TOrdinalProperty::TOrdinalProperty;
  QELHX_PROPERTY_EDITOR(TCharProperty)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paRevertable; }
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
};

// An enumeration member's name; the list offers every member in ordinal order.
class TEnumProperty : public TOrdinalProperty {
public:
  using TOrdinalProperty::TOrdinalProperty;
  QELHX_PROPERTY_EDITOR(TEnumProperty)
  TPropertyAttributes GetAttributes() override;
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
};

// "False" or "True" for the four boolean types (any value but 0 reads as True; True
// writes 1 to a Boolean and -1, every bit, to ByteBool, WordBool and LongBool).
class TBoolProperty : public TEnumProperty {
public:
  using TEnumProperty::TEnumProperty;
  QELHX_PROPERTY_EDITOR(TBoolProperty)
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
};

class TInt64Property : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  QELHX_PROPERTY_EDITOR(TInt64Property)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paRevertable; }
  bool AllEqual() override;
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
};

// The shortest decimal text that reads back as the same value.
class TFloatProperty : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  QELHX_PROPERTY_EDITOR(TFloatProperty)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paRevertable; }
  bool AllEqual() override;
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
};

class TStringProperty : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  QELHX_PROPERTY_EDITOR(TStringProperty)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paRevertable; }
  bool AllEqual() override;
  AnsiString GetValue() override { return GetStrValue(); }
  void SetValue(const AnsiString& Value) override { SetStrValue(Value); }
};

// A component's Name: one component at a time, and no blank or duplicate names.
class TComponentNameProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TComponentNameProperty)
  TPropertyAttributes GetAttributes() override { return 0; }
  Integer GetEditLimit() override { return 63; }
  void SetValue(const AnsiString& Value) override;
};

class TSetProperty;

// One element of a set as a row of its own: "True" when the element is in the set.
// Elements beyond the 64 bits a set value holds read "False" and cannot be set.
class TSetElementProperty : public TPropertyEditor {
public:
  TSetElementProperty(const TPropertyEditorArgs& Args, Int64 AElement);
  QELHX_PROPERTY_EDITOR(TSetElementProperty)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paValueList | paSortList; }
  AnsiString GetName() const override;
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
  bool AllEqual() override;
  bool CanRevert() override { return false; }
  Int64 Element() const { return FElement; }
private:
  bool HasElement(Integer Index) const;
  Int64 FElement;
};

// "[a,b]"; one TSetElementProperty row per element of the element type's range.
class TSetProperty : public TOrdinalProperty {
public:
  using TOrdinalProperty::TOrdinalProperty;
  QELHX_PROPERTY_EDITOR(TSetProperty)
  TPropertyAttributes GetAttributes() override {
    return paMultiSelect | paSubProperties | paReadOnly | paRevertable;
  }
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
  void GetProperties(const TGetPropProc& Proc) override;
  // The element type's lowest and highest ordinals.
  Int64 ElementMin() const;
  Int64 ElementMax() const;
};

// A persistent sub-object (a font, a brush, options): "(TFont)", its published
// properties as sub-rows.
class TClassProperty : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  QELHX_PROPERTY_EDITOR(TClassProperty)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paSubProperties | paReadOnly; }
  AnsiString GetValue() override;
  void GetProperties(const TGetPropProc& Proc) override;
  bool AllEqual() override { return true; }
  bool CanRevert() override { return false; }
};

// A reference to another component, by the name the designer gives it; the list
// offers the root's components of the property's class.
class TComponentProperty : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  QELHX_PROPERTY_EDITOR(TComponentProperty)
  TPropertyAttributes GetAttributes() override;
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
  bool AllEqual() override;
};

// An event: the name of the root's method bound to it; the list offers the root's
// published methods.
class TMethodProperty : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  QELHX_PROPERTY_EDITOR(TMethodProperty)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paValueList | paSortList | paRevertable; }
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override { SetMethodValue(Value); }
  void GetValues(const TGetStrProc& Proc) override;
  bool AllEqual() override;
};
