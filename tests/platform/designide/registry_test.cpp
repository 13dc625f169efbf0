// Which editor a property gets: exact type identity, the precedence of registrations
// by name, component class and property class, later among equals, the platform's
// defaults, and property categories.
#include <gtest/gtest.h>
#include "designide/DesignEditors.h"
#include "registration_scope.h"
#include "test_classes.h"

using namespace designide_test;

namespace {

// Builds an editor class whose name is just a label and whose factory makes a plain
// TStringProperty. The lookup tests compare names and never run the factory, so labels such as
// "Near" need no editor type behind them.
TPropertyEditorClass Named(const char* Name) {
  return {Name, [](const TPropertyEditorArgs& A) -> TPropertyEditor* { return new TStringProperty(A); }};
}

// The arguments of one RegisterPropertyEditor call. A null Class leaves the registration open to
// every component class.
struct TRegistration {
  const TTypeInfo* Type;
  const TClassInfo* Class;
  const char* Prop;
  const char* Editor;
};
// One lookup: the component class asked about, the property, and the name the chosen editor class
// must carry.
struct TQuery {
  const TClassInfo* Class;
  const char* Prop;
  const char* Expected;
};
// The order of Registrations is part of the case, because it settles ties between equally specific
// entries.
struct TPrecedenceCase {
  const char* Name;
  std::vector<TRegistration> Registrations;
  std::vector<TQuery> Queries;
};

const TClassInfo* Gadget() { return TGadget::StaticClassInfo(); }
const TClassInfo* Special() { return TSpecialGadget::StaticClassInfo(); }
// Class-typed properties are matched by the type info of a class, so this lets a table row
// register for TFont or TPersistent just as it would for a string type.
const TTypeInfo* ClassType(const TClassInfo* C) { return C->TypeInfo(); }

TEST(EditorLookup, PrecedenceTable) {
  // Worked example: with "Named" on Gadget's Hint and "Class" on Special as a whole, Special's
  // Hint gets "Named", although the other entry is nearer and later. Asking for "hint" gives the
  // same, so case does not matter. For class types, Buddy's default yields to a TPersistent
  // registration, while Font keeps TFontProperty until TFont itself is registered.
  const TPrecedenceCase Cases[] = {
      {"nothing registered: the defaults by type and kind",
       {},
       {{Gadget(), "Text", "TStringProperty"}, {Gadget(), "Caption", "TStringProperty"},
        {Gadget(), "Template", "TStringProperty"}, {Gadget(), "Name", "TComponentNameProperty"},
        {Gadget(), "Count", "TIntegerProperty"}, {Gadget(), "Big", "TInt64Property"},
        {Gadget(), "Color", "TColorProperty"}, {Gadget(), "Flag", "TBoolProperty"},
        {Gadget(), "Wide", "TBoolProperty"}, {Gadget(), "Mode", "TEnumProperty"},
        {Gadget(), "Small", "TSetProperty"}, {Gadget(), "Letter", "TCharProperty"},
        {Gadget(), "Ratio", "TFloatProperty"}, {Gadget(), "Font", "TFontProperty"},
        {Gadget(), "Buddy", "TComponentProperty"}, {Gadget(), "OnPing", "TMethodProperty"}}},
      {"a string registration covers string only, not the named string types",
       {{&TypeInfoString, nullptr, "", "S"}},
       {{Gadget(), "Text", "S"}, {Gadget(), "Hint", "S"}, {Gadget(), "Caption", "TStringProperty"},
        {Gadget(), "Template", "TStringProperty"}, {Gadget(), "Name", "TComponentNameProperty"}}},
      {"each named type has its own registrations",
       {{&TypeInfoCaption, nullptr, "", "Cap"}, {&TypeInfoTemplate, nullptr, "", "Tpl"},
        {&TypeInfoComponentName, nullptr, "", "Nm"}},
       {{Gadget(), "Caption", "Cap"}, {Gadget(), "Template", "Tpl"}, {Gadget(), "Name", "Nm"},
        {Gadget(), "Text", "TStringProperty"}}},
      {"Boolean and the other boolean types are different types",
       {{&TypeInfoBoolean, nullptr, "", "B"}},
       {{Gadget(), "Flag", "B"}, {Gadget(), "Wide", "TBoolProperty"}}},
      {"a class beats none, whatever the order",
       {{&TypeInfoString, Gadget(), "", "C"}, {&TypeInfoString, nullptr, "", "T"}},
       {{Gadget(), "Text", "C"}, {Special(), "Text", "C"}, {TComponent::StaticClassInfo(), "Text", "T"}}},
      {"the nearer class wins",
       {{&TypeInfoString, Special(), "", "Near"}, {&TypeInfoString, Gadget(), "", "Far"}},
       {{Special(), "Text", "Near"}, {Gadget(), "Text", "Far"}}},
      {"a name beats a nearer class; the name applies to descendants",
       {{&TypeInfoString, Gadget(), "Hint", "Named"}, {&TypeInfoString, Special(), "", "Class"}},
       {{Special(), "Hint", "Named"}, {Special(), "hint", "Named"}, {Special(), "Text", "Class"},
        {Gadget(), "Text", "TStringProperty"}}},
      {"a name without a class applies to that name in every class",
       {{&TypeInfoString, Gadget(), "", "Class"}, {&TypeInfoString, nullptr, "Hint", "Name"}},
       {{Special(), "Hint", "Name"}, {Special(), "Text", "Class"}}},
      {"among equals the later wins",
       {{&TypeInfoString, nullptr, "", "First"}, {&TypeInfoString, nullptr, "", "Second"}},
       {{Gadget(), "Text", "Second"}}},
      {"a class unrelated to the component does not apply",
       {{&TypeInfoString, TGadgetForm::StaticClassInfo(), "", "Other"}},
       {{Gadget(), "Text", "TStringProperty"}}},
      {"class types: the property's class and its ancestors, the nearer first",
       {{ClassType(TPersistent::StaticClassInfo()), nullptr, "", "Persistent"}},
       {{Gadget(), "Font", "TFontProperty"}, {Gadget(), "Buddy", "Persistent"}}},
      {"class types: a later registration for the exact class beats the default",
       {{ClassType(TFont::StaticClassInfo()), nullptr, "", "Font"}},
       {{Gadget(), "Font", "Font"}}},
      {"the general class type stands for TObject",
       {{&TypeInfoClass, nullptr, "", "Any"}},
       {{Gadget(), "Buddy", "Any"}, {Gadget(), "Font", "TFontProperty"}}},
  };
  for (const TPrecedenceCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Must stay inside the loop: its destructor drops this case's entries before the next begins.
    // Otherwise the "S" editor for strings would still answer for Text in the following case,
    // which expects TStringProperty.
    TRegistrationScope Scope;
    // Everything is registered before the first query, in table order: "First" then "Second" must
    // yield "Second".
    for (const TRegistration& R : C.Registrations)
      RegisterPropertyEditor(R.Type, R.Class, R.Prop, Named(R.Editor));
    for (const TQuery& Q : C.Queries) {
      SCOPED_TRACE(Q.Prop);
      const TPropInfo* P = Q.Class->FindProperty(Q.Prop);
      // Only the property description is borrowed from the gadget; the lookup below still gets
      // Q.Class. For TComponent the Gadget entry "C" therefore does not apply and "T" is found.
      if (P == nullptr) P = Gadget()->FindProperty(Q.Prop);  // TComponent has no Text
      ASSERT_NE(P, nullptr);
      EXPECT_EQ(GetEditorClass(P, Q.Class).Name, Q.Expected);
    }
  }
}

TEST(EditorLookup, EditorsReportTheirClassName) {
  // Destruction runs in reverse, so the editor goes first, then the registration, the designer and
  // finally the gadget it edits.
  TGadget G(nullptr);
  TDesigner D(&G);
  TRegistrationScope Scope;
  // Hint is a plain string that gets TStringProperty by default, so a component name editor can
  // only come from this registration.
  RegisterPropertyEditor(&TypeInfoString, nullptr, "Hint", EditorClassOf<TComponentNameProperty>());
  auto E = CreatePropertyEditor(&D, {&G}, G.ClassInfo()->FindProperty("Hint"));
  ASSERT_NE(E, nullptr);
  // The reported name and the real C++ type are checked separately, since a class could report a
  // name that is not its own.
  EXPECT_STREQ(E->ClassName(), "TComponentNameProperty");
  EXPECT_NE(dynamic_cast<TComponentNameProperty*>(E.get()), nullptr);
}

TEST(EditorLookup, ScopeDropsItsRegistrations) {
  // The same property description serves both lookups, so a changed answer comes from the registry
  // alone.
  const TPropInfo* P = Gadget()->FindProperty("Text");
  {
    // The inner block ends the scope before the second lookup, which must then fall back to the
    // default.
    TRegistrationScope Scope;
    RegisterPropertyEditor(&TypeInfoString, nullptr, "", Named("Gone"));
    EXPECT_EQ(GetEditorClass(P, Gadget()).Name, "Gone");
  }
  EXPECT_EQ(GetEditorClass(P, Gadget()).Name, "TStringProperty");
}

TEST(PropertyCategories, ThreeShapesAndTheLatestMatch) {
  TRegistrationScope Scope;
  RegisterPropertiesInCategory("Looks", Gadget(), {"Color", "Font"});
  // With a type and no names, every property of that type matches, as Caption does.
  RegisterPropertiesInCategory("Words", &TypeInfoCaption, {});
  RegisterPropertiesInCategory("Events", {TPropertyFilter("On*")});
  // Type identity is exact here too: Flag matches, while Wide, another boolean type, stays without
  // a category.
  RegisterPropertiesInCategory("Flags", {TPropertyFilter(&TypeInfoBoolean)});
  // A class filter looks at the component's class: Count falls under it on Special but not on
  // Gadget.
  RegisterPropertiesInCategory("Special", {TPropertyFilter(Special())});
  // Type and mask must both match, so Hint, a string too, stays out. Registered last, this also
  // takes Text on Special from the class filter above.
  RegisterPropertiesInCategory("Named", &TypeInfoString, {"Te?t"});
  struct TRow { const TClassInfo* Class; const char* Prop; const char* Category; } Rows[] = {
      {Gadget(), "Color", "Looks"}, {Gadget(), "Font", "Looks"}, {Gadget(), "Caption", "Words"},
      {Gadget(), "OnPing", "Events"}, {Gadget(), "Flag", "Flags"}, {Gadget(), "Wide", ""},
      {Gadget(), "Text", "Named"}, {Gadget(), "Hint", ""}, {Gadget(), "Count", ""},
      {Special(), "Count", "Special"}, {Special(), "Text", "Named"},
      {TComponent::StaticClassInfo(), "Tag", ""},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Prop);
    // No fallback to the gadget here: each row must name a property its own class has, inherited
    // ones included.
    const TPropInfo* P = R.Class->FindProperty(R.Prop);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(GetPropertyCategory(R.Class, P), R.Category);
  }
  auto Names = GetPropertyCategoryNames();
  // Only membership is checked, so the order of the names and any others in the list do not
  // matter.
  EXPECT_NE(std::find(Names.begin(), Names.end(), "Looks"), Names.end());
}

}  // namespace
