// Published type information and the class registry.
#include <gtest/gtest.h>

#include "test_components.h"

namespace {

// Reduces a property list to its names in list order, so one vector comparison checks content and
// order together. Each pointer is dereferenced, so the list must hold no nulls.
std::vector<AnsiString> Names(const std::vector<const TPropInfo*>& List) {
  std::vector<AnsiString> Result;
  for (const TPropInfo* P : List) Result.push_back(P->Name);
  return Result;
}

// The two lookups that differ only in case are compared as pointers: both must return the very
// same record, not two equal ones. An unknown name gives null rather than an exception.
TEST(TypeInfo, PropertiesKeepRegistrationOrderAncestorsFirst) {
  TTestItem Item(nullptr);
  EXPECT_EQ(Names(GetPropList(&Item)), (std::vector<AnsiString>{"Name", "Tag", "Value", "Caption", "Buddy", "OnPing", "Color"}));
  EXPECT_EQ(GetPropInfo(&Item, "caption"), GetPropInfo(&Item, "Caption"));
  EXPECT_EQ(GetPropInfo(&Item, "Missing"), nullptr);
}

// A descendant that adds one property and redeclares an inherited one. ClassInfo is overridden
// along with StaticClassInfo because a lookup through an object starts from the table its virtual
// ClassInfo returns; without the override the new entries would not be reached.
class TRedeclared : public TTestItem {
public:
  using TTestItem::TTestItem;
  const char* ClassName() const override { return "TRedeclared"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    using T = TRedeclared;
    // The function-local static is built on the first call and keeps one address afterwards, which
    // matters because class tables are compared by address. Asking for the ancestor's table here
    // also makes sure that it is built first.
    static const TClassInfo Info = TClassBuilder<T>("TRedeclared", TTestItem::StaticClassInfo())
                                       .Int("Extra", &T::FExtra, &T::FExtra)
                                       .Int("Value", &T::FValue, &T::FValue, 5)
                                       .Build();
    return &Info;
  }
  Integer FExtra = 0;
};

// Value stays third, where the ancestor put it, while Extra goes to the end. Setting the field to
// 5 must then count as the default, which shows that the lookup finds the redeclared entry.
TEST(TypeInfo, RedeclaredPropertyKeepsItsPlaceWithTheNewDefault) {
  TRedeclared R(nullptr);
  EXPECT_EQ(Names(GetPropList(&R)),
            (std::vector<AnsiString>{"Name", "Tag", "Value", "Caption", "Buddy", "OnPing", "Color", "Extra"}));
  R.FValue = 5;
  EXPECT_TRUE(GetPropInfo(&R, "Value")->IsDefault(&R));
  EXPECT_TRUE(R.ClassInfo()->InheritsFrom(TComponent::StaticClassInfo()));
  EXPECT_FALSE(TComponent::StaticClassInfo()->InheritsFrom(R.ClassInfo()));
}

TEST(TypeInfo, AccessorsOfEveryKindReachTheObject) {
  TTestRoot Root(nullptr);
  SetOrdProp(&Root, GetPropInfo(&Root, "Count"), 12);
  SetOrdProp(&Root, GetPropInfo(&Root, "Enabled"), 0);
  SetOrdProp(&Root, GetPropInfo(&Root, "Shape"), tsTriangle);
  // A set travels as a bit mask with one bit per element ordinal: bits 0 and 2 give 1 + 4 = 5, the
  // value checked in FFlags below.
  SetOrdProp(&Root, GetPropInfo(&Root, "Flags"), (1 << tfBold) | (1 << tfUnderline));
  // Needs more than 32 bits, so a setter that narrowed the value would lose it. The cast comes
  // before the shift because shifting a plain int by 50 is undefined.
  SetOrdProp(&Root, GetPropInfo(&Root, "Big"), Int64(1) << 50);
  SetOrdProp(&Root, GetPropInfo(&Root, "Step"), 9);
  // 0.25 is exact in binary floating point, so the later comparison can use plain equality.
  SetFloatProp(&Root, GetPropInfo(&Root, "Ratio"), 0.25L);
  SetStrProp(&Root, GetPropInfo(&Root, "Title"), "T");
  EXPECT_EQ(Root.FCount, 12);
  EXPECT_FALSE(Root.FEnabled);
  EXPECT_EQ(Root.FShape, tsTriangle);
  EXPECT_EQ(Root.FFlags, 5u);
  EXPECT_EQ(Root.FBig, Int64(1) << 50);
  EXPECT_EQ(Root.GetIndexed(0), 9);
  EXPECT_EQ(Root.FRatio, 0.25L);
  EXPECT_EQ(Root.FTitle, "T");
  EXPECT_EQ(GetPropInfo(&Root, "Big")->Kind, tkInt64);
  EXPECT_EQ(GetPropInfo(&Root, "Enabled")->Type, &TypeInfoBoolean);
  EXPECT_EQ(GetObjectProp(&Root, GetPropInfo(&Root, "Options")), Root.FOptions);
  EXPECT_EQ(GetPropInfo(&Root, "Options")->ClassType(), TTestOptions::StaticClassInfo());
  EXPECT_THROW(GetStrProp(&Root, GetPropInfo(&Root, "Count")), EConvertError);
  EXPECT_THROW(SetObjectProp(&Root, GetPropInfo(&Root, "Options"), nullptr), EConvertError);  // read-only
}

TEST(TypeInfo, DefaultsAndStoredRules) {
  TTestRoot Root(nullptr);
  // Captures Root by reference, so each call judges the object's current fields. The name must
  // exist, as the looked-up pointer is used unchecked.
  auto IsDefault = [&](const char* Name) { return GetPropInfo(&Root, Name)->IsDefault(&Root); };
  EXPECT_TRUE(IsDefault("Count"));
  EXPECT_TRUE(IsDefault("Title"));   // an empty string is a string's default
  EXPECT_TRUE(IsDefault("Ratio"));   // and 0 a float's
  EXPECT_FALSE(IsDefault("Big"));    // no default given: always written
  Root.FCount = 8;
  EXPECT_FALSE(IsDefault("Count"));
  // Whether a property is stored is a separate question from whether it holds its default.
  EXPECT_FALSE(GetPropInfo(&Root, "Secret")->IsStored(&Root));
  EXPECT_FALSE(GetPropInfo(&Root, "Name")->IsStored(&Root));
}

TEST(TypeInfo, EventsBindPublishedMethodsByName) {
  TTestRoot Root(nullptr);
  TTestItem Item(nullptr);
  const TPropInfo* OnPing = GetPropInfo(&Item, "OnPing");
  // The lookup ignores case, yet GetMethod below reports the name as declared, HandlePing. Binding
  // takes both the object and the method entry, and the object comes back as Data.
  OnPing->SetMethod(&Item, &Root, Root.ClassInfo()->FindMethod("handleping"));
  ASSERT_TRUE(Item.FOnPing.Assigned());
  Item.FOnPing(&Item);
  EXPECT_EQ(Root.Pings, 1);
  EXPECT_EQ(Root.LastSender, &Item);
  TMethodRef Ref = OnPing->GetMethod(&Item);
  EXPECT_STREQ(Ref.Name, "HandlePing");
  EXPECT_EQ(Ref.Data, &Root);
  EXPECT_THROW(OnPing->SetMethod(&Item, &Root, Root.ClassInfo()->FindMethod("HandleNamed")), EReadError);
  // A null object and method clear the event instead of raising an error.
  OnPing->SetMethod(&Item, nullptr, nullptr);
  EXPECT_FALSE(Item.FOnPing.Assigned());
}

TEST(TypeInfo, EnumerationAndSetNames) {
  EXPECT_EQ(GetEnumName(&TestShapeType, 1), "tsSquare");
  // The three names cover 0 to 2, so 3 is out of range and yields an empty string, whereas an
  // unknown name yields -1.
  EXPECT_EQ(GetEnumName(&TestShapeType, 3), "");
  EXPECT_EQ(GetEnumValue(&TestShapeType, "TSTRIANGLE"), 2);
  EXPECT_EQ(GetEnumValue(&TypeInfoBoolean, "true"), 1);
  EXPECT_EQ(GetEnumValue(&TestShapeType, "tsHexagon"), -1);
  EXPECT_EQ(SetToString(&TestFlagsType, 5), "tfBold,tfUnderline");
  EXPECT_EQ(SetToString(&TestFlagsType, 0, true), "[]");
  // Neither the order of elements nor the space after the comma matters: tfItalic is bit 1 and
  // tfBold bit 0, so 2 + 1 = 3.
  EXPECT_EQ(StringToSet(&TestFlagsType, "[tfItalic, tfBold]"), 3);
  EXPECT_EQ(StringToSet(&TestFlagsType, ""), 0);
  EXPECT_THROW(StringToSet(&TestFlagsType, "[tfBold,tfStrike]"), EConvertError);
  EXPECT_THROW(StringToSet(&TestFlagsType, "[tfBold"), EConvertError);
}

TEST(ClassRegistry, RegisterFindAndRefuseClashes) {
  RegisterTestClasses();
  RegisterTestClasses();  // again: no effect
  EXPECT_EQ(FindClass("ttestroot"), TTestRoot::StaticClassInfo());
  EXPECT_EQ(GetClass("TNowhere"), nullptr);
  try {
    FindClass("TNowhere");
    FAIL() << "no error";
  } catch (const EClassNotFound& E) {
    EXPECT_STREQ(E.what(), "Class TNowhere not found");
  }
  // Same name as a registered class but another table address, which makes it a clash and not a
  // harmless repeat. The earlier registration must survive the refusal.
  static const TClassInfo Impostor = TClassBuilder<TTestItem>("TTestItem", nullptr).Build();
  EXPECT_THROW(RegisterClass(&Impostor), EFilerError);
  EXPECT_EQ(FindClass("TTestItem"), TTestItem::StaticClassInfo());

  const TClassInfo* Info = FindClass("TTestItem");
  // Stops the test here if the factory is null, since it is called just below.
  ASSERT_NE(Info->Factory, nullptr);
  TComponent Owner(nullptr);
  TComponent* Made = Info->Factory(&Owner);
  EXPECT_STREQ(Made->ClassName(), "TTestItem");
  EXPECT_EQ(Made->Owner(), &Owner);
  EXPECT_EQ(TTestOptions::StaticClassInfo()->Factory, nullptr);  // not a component
}

TEST(TypeInfo, RangesAndElementTypes) {
  // An enumeration that starts above 0, a set over it, and a set of the older form.
  static const TTypeInfo Level{tkEnumeration, "TLevel", {"lvLow", "lvMid", "lvHigh"}, 2};
  static const TTypeInfo Levels = TTypeInfo::SetType("TLevels", &Level);
  EXPECT_EQ(Level.MinValue, 2);
  // The highest value follows from the start and the number of names: 2 + 3 - 1 = 4.
  EXPECT_EQ(Level.MaxValue, 4);
  EXPECT_EQ(GetEnumName(&Level, 3), "lvMid");
  EXPECT_EQ(GetEnumName(&Level, 1), "");
  EXPECT_EQ(GetEnumValue(&Level, "lvHigh"), 4);
  // Bits sit at the element's own value, not at its distance from the minimum: lvLow is bit 2 and
  // lvHigh bit 4, so the mask is 4 + 16 = 20.
  EXPECT_EQ(SetToString(&Levels, (1 << 2) | (1 << 4), true), "[lvLow,lvHigh]");
  EXPECT_EQ(StringToSet(&Levels, "[lvMid]"), 1 << 3);
  const TTypeInfo* Flag = GetSetElementType(&TestFlagsType);
  ASSERT_NE(Flag, nullptr);
  EXPECT_EQ(Flag->Kind, tkEnumeration);
  // For the older form, the element type's upper bound comes from the count of names, less one.
  EXPECT_EQ(Flag->MaxValue, Int64(TestFlagsType.Names.size()) - 1);
  // A subrange set names its elements by number and refuses those outside the range.
  static const TTypeInfo Digit = TTypeInfo::Range(tkInteger, "TDigit", 3, 5);
  static const TTypeInfo Digits = TTypeInfo::SetType("TDigits", &Digit);
  EXPECT_EQ(SetToString(&Digits, 1 << 4, true), "[4]");
  EXPECT_EQ(StringToSet(&Digits, "[3,5]"), (1 << 3) | (1 << 5));
  EXPECT_THROW(StringToSet(&Digits, "[6]"), EConvertError);
  // The boolean types are distinct, and any non-zero value reads as True.
  EXPECT_NE(&TypeInfoLongBool, &TypeInfoBoolean);
  EXPECT_TRUE(IsBoolType(&TypeInfoWordBool));
  EXPECT_FALSE(IsBoolType(&TestShapeType));
  EXPECT_EQ(GetEnumName(&TypeInfoLongBool, -1), "True");
}

TEST(TypeInfo, NamedTypesAndClassTypes) {
  EXPECT_EQ(TComponent::StaticClassInfo()->FindProperty("Name")->PropType(), &TypeInfoComponentName);
  const TTypeInfo* ItemType = TTestItem::StaticClassInfo()->TypeInfo();
  EXPECT_EQ(ItemType, TTestItem::StaticClassInfo()->TypeInfo());  // one per class
  EXPECT_EQ(ItemType->Kind, tkClass);
  EXPECT_EQ(ItemType->Name, "TTestItem");
  EXPECT_EQ(ItemType->ClassType, TTestItem::StaticClassInfo());
}

// Registrations belong to whichever tag is current at that moment. Only the tag's address serves
// as identity, so a local int will do. The previous tag is put back before B is registered, so
// dropping the module removes A alone.
TEST(ClassRegistry, ModulesDropTheirClasses) {
  static const TClassInfo A = TClassBuilder<TTestItem>("TModuleA", nullptr).Build();
  static const TClassInfo B = TClassBuilder<TTestItem>("TModuleB", nullptr).Build();
  int Tag = 0;
  TModuleTag Old = SetClassRegistrationModule(&Tag);
  RegisterClass(&A);
  SetClassRegistrationModule(Old);
  RegisterClass(&B);
  EXPECT_EQ(GetClass("TModuleA"), &A);
  UnRegisterModuleClasses(&Tag);
  EXPECT_EQ(GetClass("TModuleA"), nullptr);
  EXPECT_EQ(GetClass("TModuleB"), &B);
  // The registry outlives this test, so B has to be taken out by hand.
  UnRegisterClass(&B);
}

// Registered by name, a table is built only when its name is first asked for, once;
// a module's pending tables go with the module, unbuilt (their code goes with it).
int LazyBuilt = 0;
// Counts calls, not constructions: the static table is built once, but each call adds one. The
// test's own calls therefore show in the total too.
const TClassInfo* LazyInfo() {
  ++LazyBuilt;
  static const TClassInfo Info = TClassBuilder<TTestItem>("TLazyThing", nullptr).Build();
  return &Info;
}
int ModuleBuilt = 0;
const TClassInfo* ModuleInfo() {
  ++ModuleBuilt;
  static const TClassInfo Info = TClassBuilder<TTestItem>("TLazyModuleThing", nullptr).Build();
  return &Info;
}
// Carries the name of a class that RegisterTestClasses registers, in a different table.
const TClassInfo* ClashInfo() {
  static const TClassInfo Info = TClassBuilder<TTestItem>("TTestRoot", nullptr).Build();
  return &Info;
}
// The table's own name differs from the one it is registered under, TMisnamed.
const TClassInfo* MisnamedInfo() {
  static const TClassInfo Info = TClassBuilder<TTestItem>("TSomethingElse", nullptr).Build();
  return &Info;
}

TEST(ClassRegistry, ByNameBuiltWhenFirstAskedFor) {
  RegisterClass("TLazyThing", &LazyInfo);
  RegisterClass("TLazyThing", &LazyInfo);  // again: no effect
  EXPECT_EQ(LazyBuilt, 0);
  EXPECT_EQ(GetClass("TNowhere"), nullptr);
  EXPECT_EQ(LazyBuilt, 0);
  EXPECT_EQ(GetClass("tlazything"), LazyInfo());
  EXPECT_EQ(LazyBuilt, 2);  // once by the registry, once by the line above
  // The rise from 2 to 3 comes from the direct call on this line; the registry reuses the table it
  // already has.
  EXPECT_EQ(FindClass("TLazyThing"), LazyInfo());
  EXPECT_EQ(LazyBuilt, 3);
  UnRegisterClass(LazyInfo());
  EXPECT_EQ(GetClass("TLazyThing"), nullptr);

  int Tag = 0;
  TModuleTag Old = SetClassRegistrationModule(&Tag);
  RegisterClass("TLazyModuleThing", &ModuleInfo);
  SetClassRegistrationModule(Old);
  UnRegisterModuleClasses(&Tag);
  EXPECT_EQ(GetClass("TLazyModuleThing"), nullptr);
  EXPECT_EQ(ModuleBuilt, 0);

  // A clash, or a table of another name, shows when the name is asked for.
  RegisterTestClasses();
  // Registering by name does not throw here, as the clash shows only once the table is built.
  RegisterClass("TTestRoot", &ClashInfo);
  EXPECT_THROW(GetClass("TTestRoot"), EFilerError);
  // The failed entry is gone after one error, and the name leads to the original class again.
  EXPECT_EQ(GetClass("TTestRoot"), TTestRoot::StaticClassInfo());
  RegisterClass("TMisnamed", &MisnamedInfo);
  EXPECT_THROW(GetClass("TMisnamed"), EFilerError);
  // The rejected table has not slipped in under its own name either.
  EXPECT_EQ(GetClass("TSomethingElse"), nullptr);
}

}  // namespace
