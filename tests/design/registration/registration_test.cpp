// Register: what it registers for each stored option value, in which order, which
// editors then win, and the category forwarders.
#include <gtest/gtest.h>
#include <fstream>
#include "design_sample.h"
#include "designide/DesignEditors.h"
#include "platform/designide/registration_scope.h"
#include "registration/Pqeldsgncategories.h"
#include "registration/_qelregdsgnenh.h"
#include "rtl/Registry.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace design_test;

namespace {

// Checks which property editor registrations Register adds for a stored option value, and which
// editor class a control's property gets afterwards. RecordRegister turns the additions into TCall
// values, and the small list builders, combined by Join, spell out the expected ones in the order
// they must appear. The Register tests put a TOptionStore in place, open a registration scope and
// then call Register, because Register reads the store when it runs. The last test covers the
// category forwarders and needs no stored option.
struct TCall {
  const TTypeInfo* Type;
  const TClassInfo* Class;
  AnsiString Name;
  AnsiString Editor;
  // Type and Class compare as pointers, so equal calls must refer to the very same type and class
  // objects; Name and Editor compare as text.
  bool operator==(const TCall&) const = default;
};

// GoogleTest prints mismatching calls through this. A null Class shows as "any"; Type is
// dereferenced unchecked, so every TCall needs one.
std::ostream& operator<<(std::ostream& O, const TCall& C) {
  return O << "{" << C.Type->Name << ", " << (C.Class != nullptr ? C.Class->Name : "any") << ", \"" << C.Name
           << "\", " << C.Editor << "}";
}

// The registrations Register makes, in order.
std::vector<TCall> RecordRegister() {
  // Registrations made earlier stay at the front of the list, so the old size is the index of the
  // first one Register adds.
  const std::size_t Before = GetPropertyEditorRegistrations().size();
  Register();
  auto All = GetPropertyEditorRegistrations();
  std::vector<TCall> Calls;
  for (std::size_t I = Before; I < All.size(); ++I)
    Calls.push_back({All[I].PropertyType, All[I].ComponentClass, All[I].PropertyName, All[I].EditorClassName});
  return Calls;
}

std::vector<TCall> Strings() { return {{&TypeInfoString, nullptr, "", "TQelStringProperty"}}; }
// The one expected entry tied to a class and a property name: it covers Hint on TControl and its
// descendants.
std::vector<TCall> Hints() { return {{&TypeInfoString, TControl::StaticClassInfo(), "Hint", "TQelHintProperty"}}; }
std::vector<TCall> Captions() { return {{&TypeInfoCaption, nullptr, "", "TQelStdCaptionProperty"}}; }
std::vector<TCall> Fonts() { return {{TFont::StaticClassInfo()->TypeInfo(), nullptr, "", "TQelFontProperty"}}; }
// Only TypeInfoBoolean gets TQelBooleanProperty; the three sized kinds share TQelBoolProperty. The
// order counts, since the lists are compared element by element.
std::vector<TCall> Booleans() {
  return {{&TypeInfoByteBool, nullptr, "", "TQelBoolProperty"},
          {&TypeInfoBoolean, nullptr, "", "TQelBooleanProperty"},
          {&TypeInfoLongBool, nullptr, "", "TQelBoolProperty"},
          {&TypeInfoWordBool, nullptr, "", "TQelBoolProperty"}};
}
std::vector<TCall> Sets() {
  std::vector<TCall> Calls;
  for (const TTypeInfo* T : {&TypeInfoFontStyles, &TypeInfoBorderIcons, &TypeInfoMenuAnimation, &TypeInfoAnchors,
                             &TypeInfoGridOptions, &TypeInfoOpenOptions, &TypeInfoFontDialogOptions,
                             &TypeInfoColorDialogOptions, &TypeInfoPrintDialogOptions, &TypeInfoFindOptions})
    Calls.push_back({T, nullptr, "", "TQelSetProperty"});
  return Calls;
}
// Appends the parts in the order given, which has to be the order Register works in.
std::vector<TCall> Join(std::initializer_list<std::vector<TCall>> Parts) {
  std::vector<TCall> All;
  for (const auto& P : Parts) All.insert(All.end(), P.begin(), P.end());
  return All;
}

TEST(Register, MakesThePartsRegistrationsForEachStoredValue) {
  // One string, hint, caption and font entry each, four booleans and ten sets make 18.
  const std::vector<TCall> Every = Join({Strings(), Hints(), Captions(), Fonts(), Booleans(), Sets()});
  ASSERT_EQ(Every.size(), 18u);
  struct Row { const char* Name; std::optional<Integer> Stored; std::vector<TCall> Expected; };
  const Row Rows[] = {
      {"missing", std::nullopt, Every},
      {"0", 0, {}},
      {"1 (brush only)", 1, {}},
      {"96", 96, Join({Booleans(), Sets()})},
      {"127", 127, Every},
      {"255", 255, Every},
      {"383", 383, Every},
      {"8 + 4 (string, hint)", 12, Join({Strings(), Hints()})},
      {"2 + 16 (caption, font)", 18, Join({Captions(), Fonts()})},
  };
  // The option value is a bit mask: 32 brings the booleans, 64 the sets, so 96 gives 4 + 10 = 14
  // entries. Bits above 127 change nothing: 383 is 256 + 127 and registers the same as 127.
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TOptionStore Store;
    // The "missing" row writes nothing, so Register meets a store without a value and must fall
    // back to registering everything.
    if (R.Stored) Store.Store(*R.Stored);
    designide_test::TRegistrationScope Scope;
    EXPECT_EQ(RecordRegister(), R.Expected);
  }
  for (const TCall& C : Sets()) EXPECT_EQ(C.Type->Kind, tkSet) << C;
}

// Register reads the store each time it runs: a value stored between two loads takes
// effect at the second.
TEST(Register, ReadsTheStoreAtEveryCall) {
  TOptionStore Store;
  {
    designide_test::TRegistrationScope Scope;
    EXPECT_EQ(RecordRegister().size(), 18u);
  }
  // Same store object, new value: 32 must now yield the four booleans alone, which a value
  // remembered from the first call would not.
  Store.Store(32);
  designide_test::TRegistrationScope Scope;
  EXPECT_EQ(RecordRegister(), Booleans());
}

TEST(Register, AStoreThatCannotBeReadRegistersNothingAndRaises) {
  TOptionStore Store;
  Store.Store(127);
  std::ofstream(Store.FileName(), std::ios::trunc) << "EditorOptions=127\n";
  designide_test::TRegistrationScope Scope;
  const std::size_t Before = GetPropertyEditorRegistrations().size();
  EXPECT_THROW(Register(), ERegistryException);
  // The count must not move, so the store has to be read before the first registration is made,
  // not between two of them.
  EXPECT_EQ(GetPropertyEditorRegistrations().size(), Before);
}

// Which editor a vcl control's properties get: the package's with every option, the
// platform's plain ones with none.
TEST(Register, EditorsTheControlsGet) {
  // All is the editor class expected at 127, None the one at 0. Name has the same editor in both
  // columns, so the general string registration must not displace it.
  struct Row { const char* Prop; const char* All; const char* None; };
  const Row Rows[] = {
      {"Caption", "TQelStdCaptionProperty", "TStringProperty"},
      {"Hint", "TQelHintProperty", "TStringProperty"},
      {"Font", "TQelFontProperty", "TFontProperty"},
      {"Anchors", "TQelSetProperty", "TSetProperty"},
      {"Visible", "TQelBooleanProperty", "TBoolProperty"},
      {"Name", "TComponentNameProperty", "TComponentNameProperty"},
  };
  for (Integer Stored : {127, 0}) {
    TOptionStore Store;
    Store.Store(Stored);
    designide_test::TRegistrationScope Scope;
    Register();
    for (const Row& R : Rows) {
      SCOPED_TRACE(std::string(R.Prop) + " at " + std::to_string(Stored));
      const TPropInfo* P = TButton::StaticClassInfo()->FindProperty(R.Prop);
      ASSERT_NE(P, nullptr);
      EXPECT_EQ(GetEditorClass(P, TButton::StaticClassInfo()).Name, Stored ? R.All : R.None);
    }
    // The other set types the vcl publishes.
    for (auto [Class, Prop] : {std::pair{TForm::StaticClassInfo(), "BorderIcons"},
                               std::pair{TPopupMenu::StaticClassInfo(), "MenuAnimation"}}) {
      const TPropInfo* P = Class->FindProperty(Prop);
      ASSERT_NE(P, nullptr) << Prop;
      EXPECT_EQ(GetEditorClass(P, Class).Name, Stored ? "TQelSetProperty" : "TSetProperty") << Prop;
    }
    // A string property of a class that is no control keeps the string editor.
    const TPropInfo* Hint = TDesignSample::StaticClassInfo()->FindProperty("Hint");
    // The hint editor is registered for TControl, so this Hint falls back to the registration for
    // strings in general.
    EXPECT_EQ(GetEditorClass(Hint, TDesignSample::StaticClassInfo()).Name,
              Stored ? "TQelStringProperty" : "TStringProperty");
  }
}

TEST(Categories, TheForwardersRegisterWhatTheyAreGiven) {
  designide_test::TRegistrationScope Scope;
  const TClassInfo* Sample = TDesignSample::StaticClassInfo();
  // Gives the category name of a TDesignSample property, looked up by the property's name.
  auto Category = [&](const char* Prop) { return GetPropertyCategory(Sample, Sample->FindProperty(Prop)); };
  // The three overloads select by name pattern, by class and property name, and by property type.
  // "Fla*" takes in Flag, and Caption is reached through its type alone. Text matches none of them
  // and so has no category.
  const TPropertyCategory* A = QelRegisterPropertiesInCategory("Qel A", {TPropertyFilter("Fla*")});
  const TPropertyCategory* B = QelRegisterPropertiesInCategory("Qel B", Sample, {"Hint"});
  const TPropertyCategory* C = QelRegisterPropertiesInCategory("Qel C", &TypeInfoCaption, {});
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->Name, "Qel A");
  EXPECT_EQ(B->Name, "Qel B");
  EXPECT_EQ(C->Name, "Qel C");
  EXPECT_EQ(Category("Flag"), "Qel A");
  EXPECT_EQ(Category("Hint"), "Qel B");
  EXPECT_EQ(Category("Caption"), "Qel C");
  EXPECT_EQ(Category("Text"), "");
}

}  // namespace
