// The GUI layer's type information as a design host sees it: the set types with their
// element types and ranges, and the controls' published properties with their own types.
#include <gtest/gtest.h>
#include "designide/VCLEditors.h"
#include "vcl/Dialogs.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/Vcl.h"

namespace {

// Checks type information from three sides: set types against a table of names and counts, a
// button's published properties against their types and editor classes, and a live button through
// the editors a designer gets for it. The button tests look the class up by name, so each calls
// RegisterVclClasses first and does not depend on the other having run. Types are compared by
// address, so an equal name on another description would not pass.
TEST(VclTypes, SetTypesNameTheirElements) {
  struct TRow {
    const TTypeInfo* Set;
    const char* SetName;
    const char* ElementName;
    const char* First;
    const char* Last;
    // The number of elements, from which the highest ordinal and the full set's bits are worked
    // out below.
    Int64 Count;
  } Rows[] = {
      {&TypeInfoFontStyles, "TFontStyles", "TFontStyle", "fsBold", "fsStrikeOut", 4},
      {&TypeInfoBorderIcons, "TBorderIcons", "TBorderIcon", "biSystemMenu", "biHelp", 4},
      {&TypeInfoMenuAnimation, "TMenuAnimation", "TMenuAnimations", "maLeftToRight", "maNone", 5},
      {&TypeInfoAnchors, "TAnchors", "TAnchorKind", "akLeft", "akBottom", 4},
      {&TypeInfoGridOptions, "TGridOptions", "TGridOption", "goFixedVertLine", "goThumbTracking", 15},
      {&TypeInfoOpenOptions, "TOpenOptions", "TOpenOption", "ofReadOnly", "ofForceShowHidden", 22},
      {&TypeInfoFontDialogOptions, "TFontDialogOptions", "TFontDialogOption", "fdAnsiOnly", "fdApplyButton", 16},
      {&TypeInfoColorDialogOptions, "TColorDialogOptions", "TColorDialogOption", "cdFullOpen", "cdAnyColor", 5},
      {&TypeInfoPrintDialogOptions, "TPrintDialogOptions", "TPrintDialogOption", "poPrintToFile", "poDisablePrintToFile", 6},
      {&TypeInfoFindOptions, "TFindOptions", "TFindOption", "frDown", "frShowHelp", 13},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.SetName);
    EXPECT_EQ(R.Set->Kind, tkSet);
    EXPECT_EQ(R.Set->Name, R.SetName);
    const TTypeInfo* E = GetSetElementType(R.Set);
    // Stops the test here on null, since the lines below read through E.
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->Kind, tkEnumeration);
    EXPECT_EQ(E->Name, R.ElementName);
    EXPECT_EQ(E->MinValue, 0);
    EXPECT_EQ(E->MaxValue, R.Count - 1);
    EXPECT_EQ(GetEnumName(E, E->MinValue), R.First);
    EXPECT_EQ(GetEnumName(E, E->MaxValue), R.Last);
    // One bit for each element: a count of 4 gives 16 - 1 = 15, bits 0 to 3. The full set then has
    // to survive the trip to text and back, which needs every element name to be written and
    // parsed.
    Int64 All = (Int64(1) << R.Count) - 1;
    EXPECT_EQ(StringToSet(R.Set, SetToString(R.Set, All, true)), All);
  }
  // Passing true adds the square brackets; the next line leaves it out and gets the bare list.
  EXPECT_EQ(SetToString(&TypeInfoAnchors, DefaultAnchors, true), "[akLeft,akTop]");
  // The font style constants are set bits and combine with |, whereas the brush styles below are
  // plain ordinals passed straight to GetEnumName.
  EXPECT_EQ(SetToString(&TypeInfoFontStyles, fsBold | fsStrikeOut), "fsBold,fsStrikeOut");
  EXPECT_EQ(GetEnumName(&TypeInfoBrushStyle, bsSolid), "bsSolid");
  EXPECT_EQ(GetEnumName(&TypeInfoBrushStyle, bsDiagCross), "bsDiagCross");
}

TEST(VclTypes, ButtonPublishesItsPropertiesWithTheirTypes) {
  RegisterVclClasses();
  const TClassInfo* Button = GetClass("TButton");
  ASSERT_EQ(Button, TButton::StaticClassInfo());
  ASSERT_NE(Button->Factory, nullptr);
  // Caption and Hint share an editor class but not a type, so both columns are needed to tell them
  // apart.
  struct TRow { const char* Prop; const TTypeInfo* Type; const char* Editor; } Rows[] = {
      {"Name", &TypeInfoComponentName, "TComponentNameProperty"},
      {"Caption", &TypeInfoCaption, "TStringProperty"},
      {"Hint", &TypeInfoString, "TStringProperty"},
      {"Color", &TypeInfoColor, "TColorProperty"},
      {"Anchors", &TypeInfoAnchors, "TSetProperty"},
      {"Font", TFont::StaticClassInfo()->TypeInfo(), "TFontProperty"},
      {"Visible", &TypeInfoBoolean, "TBoolProperty"},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Prop);
    const TPropInfo* P = Button->FindProperty(R.Prop);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->PropType(), R.Type);
    EXPECT_EQ(GetEditorClass(P, Button).Name, R.Editor);
  }
  const TTypeInfo* FontType = TFont::StaticClassInfo()->TypeInfo();
  EXPECT_EQ(FontType->Kind, tkClass);
  EXPECT_EQ(FontType->Name, "TFont");
  // The type description leads back to the class table it was obtained from.
  EXPECT_EQ(FontType->ClassType, TFont::StaticClassInfo());
  EXPECT_EQ(TFont::StaticClassInfo()->FindProperty("Style")->PropType(), &TypeInfoFontStyles);
  EXPECT_EQ(TFont::StaticClassInfo()->FindProperty("Color")->PropType(), &TypeInfoColor);
  EXPECT_EQ(TEdit::StaticClassInfo()->FindProperty("Text")->PropType(), &TypeInfoCaption);
}

TEST(VclTypes, ButtonRowsInTheInspectorsTerms) {
  RegisterVclClasses();
  // Created without an owner, so the unique_ptr alone deletes it. The designer and the editor map
  // are declared later and are therefore destroyed before the button they refer to.
  std::unique_ptr<TComponent> Button(GetClass("TButton")->Factory(nullptr));
  Button->SetName("Button1");
  auto* B = static_cast<TButton*>(Button.get());
  B->SetCaption("Go");
  B->Font()->SetColor(clRed);
  TDesigner D(Button.get());
  std::map<AnsiString, TPropertyEditorPtr> Rows;
  // The map keeps the shared editors alive after the callback returns, so they can be used below.
  GetComponentProperties(&D, {Button.get()}, [&](const TPropertyEditorPtr& E) { Rows[E->GetName()] = E; });
  EXPECT_EQ(Rows.at("Caption")->GetValue(), "Go");
  EXPECT_EQ(Rows.at("Color")->GetValue(), "clBtnFace");
  EXPECT_EQ(Rows.at("Anchors")->GetValue(), "[akLeft,akTop]");
  EXPECT_EQ(Rows.at("Font")->GetValue(), "(TFont)");
  std::map<AnsiString, AnsiString> Font;
  // Font is shown as one row, and its own properties come from that row's editor. The red set on
  // the font earlier must show up here.
  Rows.at("Font")->GetProperties([&](const TPropertyEditorPtr& E) { Font[E->GetName()] = E->GetValue(); });
  EXPECT_EQ(Font.at("Color"), "clRed");
  EXPECT_EQ(Font.at("Style"), "[]");
  EXPECT_EQ(Font.at("Size"), "8");
  // Writes through the editor and reads from the button, to show that the edit reaches the
  // component itself.
  Rows.at("Caption")->SetValue("Stop");
  EXPECT_EQ(B->Caption(), "Stop");
}

}  // namespace
