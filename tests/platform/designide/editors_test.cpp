// The base editors' value access over one and several selected components: text in
// and out for each kind, set element rows from the type information, AllEqual and
// the visual value, writing every selected component, revert, references and events.
#include <gtest/gtest.h>
#include "designide/VCLEditors.h"
#include "test_classes.h"

using namespace designide_test;

namespace {

// Exercises the property editors through the calls an object inspector would make: create an
// editor for a selection, read its text, write new text, list values and sub-rows. Each fixture
// test starts with a form that owns three named components and a designer on that form, whose
// modification callback counts into ModifiedCount. Editor, Values and Rows wrap creation and the
// two callback-style listings, so the tests can check the text an editor shows as well as the
// fields behind it. The plain tests at the end cover colour text and default drawing without the
// fixture.
class EditorsTest : public ::testing::Test {
protected:
  // The names matter to later tests: the reference editor lists A, B and C, and the name editor
  // must refuse "B" as taken.
  EditorsTest() : Form(nullptr), A(&Form), B(&Form), C(&Form), Designer(&Form) {
    Form.SetName("Form1");
    A.SetName("A");
    B.SetName("B");
    C.SetName("C");
    Designer.OnModified = [this] { ++ModifiedCount; };
  }
  // The property is looked up in the class of the first selected object, so Selection must not be
  // empty. EXPECT is used because a fatal ASSERT cannot appear in a function that returns a value.
  TPropertyEditorPtr Editor(const char* Prop, std::vector<TPersistent*> Selection) {
    auto E = CreatePropertyEditor(&Designer, Selection, Selection.front()->ClassInfo()->FindProperty(Prop));
    EXPECT_NE(E, nullptr) << Prop;
    return E;
  }
  static std::vector<AnsiString> Values(TPropertyEditor& E) {
    std::vector<AnsiString> V;
    E.GetValues([&](const AnsiString& S) { V.push_back(S); });
    return V;
  }
  // Collects the sub-editors as pointers of their own. Several tests pass a temporary parent
  // editor and use the rows afterwards, so rows must stay usable when the caller no longer holds
  // the parent.
  static std::vector<TPropertyEditorPtr> Rows(TPropertyEditor& E) {
    std::vector<TPropertyEditorPtr> R;
    E.GetProperties([&](const TPropertyEditorPtr& P) { R.push_back(P); });
    return R;
  }
  // Form is declared first because the components and the designer are constructed with its
  // address; it is also destroyed after them.
  TGadgetForm Form;
  TGadget A, B;
  TSpecialGadget C;
  TDesigner Designer;
  int ModifiedCount = 0;
};

// In is written and Out read back, so rows where they differ show the normal form: "$10" is
// hexadecimal and returns as 16, and 255 is pure red because red sits in the low byte.
// 9007199254740993 is 2^53 + 1, which a detour through a double would round.
TEST_F(EditorsTest, TextRoundTripsByKind) {
  struct TRow { const char* Prop; const char* In; const char* Out; } Rows[] = {
      {"Text", "hello", "hello"},       {"Caption", "&OK", "&OK"},
      {"Count", "-42", "-42"},          {"Count", "$10", "16"},
      {"Big", "9007199254740993", "9007199254740993"},
      {"Color", "clRed", "clRed"},      {"Color", "$00123456", "$00123456"},
      {"Color", "clbtnface", "clBtnFace"}, {"Color", "255", "clRed"},
      {"Flag", "True", "True"},         {"Flag", "false", "False"},
      {"Wide", "True", "True"},         {"Mode", "mdAuto", "mdAuto"},
      {"Mode", "1", "mdOn"},            {"Small", "[3,5]", "[3,5]"},
      {"Small", "[]", "[]"},            {"Letter", "x", "x"},
      {"Letter", "#9", "#9"},           {"Ratio", "0.1", "0.1"},
      {"Ratio", "-2.5e10", "-2.5e+10"},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(std::string(R.Prop) + " = " + R.In);
    auto E = Editor(R.Prop, {&A});
    E->SetValue(R.In);
    EXPECT_EQ(E->GetValue(), R.Out);
  }
  // Checks the field itself, since text that reads back as True does not prove what was stored.
  EXPECT_EQ(A.Wide, true);
}

// The starting values are not the defaults, so an editor that cleared the property before failing
// would be noticed. Several inputs lie just outside the range: Mode ends at 2, so 3 is refused,
// and Small starts at element 3, so "[2]" is refused. 99999999999 does not fit 32 bits.
TEST_F(EditorsTest, BadTextRaisesAndLeavesTheValue) {
  A.Count = 7;
  A.Mode = 2;
  A.Small = 1 << 4;
  struct TRow { const char* Prop; const char* In; } Rows[] = {
      {"Count", "seven"}, {"Count", "99999999999"}, {"Mode", "mdNever"}, {"Mode", "3"},
      {"Small", "[2]"},   {"Small", "[3,x]"},       {"Color", "clPlaid"}, {"Letter", "xy"},
      {"Ratio", "1.2.3"}, {"Flag", "maybe"},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(std::string(R.Prop) + " = " + R.In);
    auto E = Editor(R.Prop, {&A});
    AnsiString Before = E->GetValue();
    EXPECT_THROW(E->SetValue(R.In), EPropertyError);
    EXPECT_EQ(E->GetValue(), Before);
  }
  // A refused write must not report a change to the designer either.
  EXPECT_EQ(ModifiedCount, 0);
}

TEST_F(EditorsTest, ValueListsComeFromTheTypeInformation) {
  EXPECT_EQ(Values(*Editor("Mode", {&A})), (std::vector<AnsiString>{"mdOff", "mdOn", "mdAuto"}));
  EXPECT_EQ(Values(*Editor("Flag", {&A})), (std::vector<AnsiString>{"False", "True"}));
  // The list must hold system colours such as clBtnFace beside the fixed ones.
  auto Colors = Values(*Editor("Color", {&A}));
  EXPECT_EQ(Colors.front(), "clBlack");
  EXPECT_NE(std::find(Colors.begin(), Colors.end(), "clBtnFace"), Colors.end());
  EXPECT_TRUE(Editor("Mode", {&A})->GetAttributes() & paValueList);
}

TEST_F(EditorsTest, SetElementRowsCoverTheElementRange) {
  auto Set = Editor("Small", {&A});
  auto Elements = Rows(*Set);
  // Fatal on a mismatch, because the rows are indexed right below.
  ASSERT_EQ(Elements.size(), 3u);
  for (int I = 0; I < 3; ++I) {
    auto* E = dynamic_cast<TSetElementProperty*>(Elements[I].get());
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->Element(), 3 + I);
    EXPECT_EQ(E->GetName(), IntToStr(3 + I));
  }
  // Row 1 is element 4, as the range starts at 3. The bit position is the element's own ordinal,
  // not its offset in the range, so the value becomes 1 << 4 = 16.
  Elements[1]->SetValue("True");
  EXPECT_EQ(A.Small, Int64(1) << 4);
  EXPECT_EQ(Set->GetValue(), "[4]");
  EXPECT_EQ(Elements[1]->GetValue(), "True");
  EXPECT_EQ(Elements[0]->GetValue(), "False");
  EXPECT_EQ(Values(*Elements[0]), (std::vector<AnsiString>{"False", "True"}));

  // Every one of 256 elements gets its row; those beyond the value's 64 bits read False.
  auto Wide = Rows(*Editor("WideSet", {&A}));
  ASSERT_EQ(Wide.size(), 256u);
  EXPECT_EQ(Wide.front()->GetName(), "0");
  EXPECT_EQ(Wide.back()->GetName(), "255");
  // Element 63 is the last one with a bit in the 64-bit value, and it uses the sign bit.
  Wide[63]->SetValue("True");
  EXPECT_EQ(A.WideSet, Int64(1) << 63);
  EXPECT_EQ(Wide[200]->GetValue(), "False");
  // Element 200 has no bit to set, so writing True must raise instead of being dropped silently.
  EXPECT_THROW(Wide[200]->SetValue("True"), EPropertyError);
}

TEST_F(EditorsTest, EnumerationSetRowsAreNamedAfterTheMembers) {
  TFont F;
  TDesigner D;
  auto Style = CreatePropertyEditor(&D, {&F}, F.ClassInfo()->FindProperty("Style"));
  std::vector<AnsiString> Names;
  for (auto& R : Rows(*Style)) Names.push_back(R->GetName());
  EXPECT_EQ(Names, (std::vector<AnsiString>{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
  // The third member in declaration order is fsUnderline. The rows are fetched anew here, yet the
  // write reaches the same font.
  Rows(*Style)[2]->SetValue("True");
  EXPECT_EQ(F.Style(), fsUnderline);
  EXPECT_EQ(Style->GetValue(), "[fsUnderline]");
}

TEST_F(EditorsTest, SeveralSelected) {
  A.Text = "same";
  B.Text = "same";
  C.Text = "other";
  auto Two = Editor("Text", {&A, &B});
  EXPECT_TRUE(Two->AllEqual());
  EXPECT_EQ(Two->GetVisualValue(), "same");
  // C is of another class than A, but the editor made from A's property must read and write it
  // too.
  auto Three = Editor("Text", {&A, &B, &C});
  EXPECT_EQ(Three->PropCount(), 3);
  EXPECT_FALSE(Three->AllEqual());
  EXPECT_EQ(Three->GetVisualValue(), "");
  EXPECT_EQ(Three->GetValue(), "same");  // the first one's
  Three->SetValue("all");
  EXPECT_EQ(A.Text, "all");
  EXPECT_EQ(B.Text, "all");
  EXPECT_EQ(C.Text, "all");
  EXPECT_TRUE(Three->AllEqual());
  // Three components were written by one SetValue, which counts as a single modification.
  EXPECT_EQ(ModifiedCount, 1);

  // A set element written over several components keeps each one's other elements.
  A.Small = 1 << 3;
  B.Small = 1 << 5;
  // Row 0 stands for element 3 and row 1 for element 4. Neither component holds 4, so row 1
  // agrees; only A holds 3, so row 0 differs and shows no text.
  auto Fours = Rows(*Editor("Small", {&A, &B}));
  EXPECT_TRUE(Fours[1]->AllEqual());
  EXPECT_FALSE(Fours[0]->AllEqual());
  EXPECT_EQ(Fours[0]->GetVisualValue(), "");
  // Each component must combine the new element with its own value: A goes from 8 to 24 and B from
  // 32 to 48. Copying A's whole set to B would lose B's element 5.
  Fours[1]->SetValue("True");
  EXPECT_EQ(A.Small, (1 << 3) | (1 << 4));
  EXPECT_EQ(B.Small, (1 << 5) | (1 << 4));
}

TEST_F(EditorsTest, GetComponentPropertiesKeepsWhatEverySelectedOneHas) {
  std::vector<AnsiString> One, Several;
  GetComponentProperties(&Designer, {&A}, [&](const TPropertyEditorPtr& E) { One.push_back(E->GetName()); });
  GetComponentProperties(&Designer, {&A, &C}, [&](const TPropertyEditorPtr& E) { Several.push_back(E->GetName()); });
  EXPECT_EQ(One.front(), "Name");
  EXPECT_NE(std::find(One.begin(), One.end(), "Small"), One.end());
  // A name is one component's own.
  EXPECT_EQ(std::find(Several.begin(), Several.end(), "Name"), Several.end());
  EXPECT_NE(std::find(Several.begin(), Several.end(), "Text"), Several.end());
  // A gadget and its form share just Tag, apart from Name, which is left out when several are
  // selected.
  std::vector<AnsiString> WithForm;
  GetComponentProperties(&Designer, {&A, &Form}, [&](const TPropertyEditorPtr& E) { WithForm.push_back(E->GetName()); });
  EXPECT_EQ(WithForm, (std::vector<AnsiString>{"Tag"}));
}

TEST_F(EditorsTest, ClassPropertyGivesSubRowsOfTheSubObjects) {
  auto Font = Editor("Font", {&A, &B});
  EXPECT_EQ(Font->GetValue(), "(TFont)");
  EXPECT_TRUE(Font->GetAttributes() & paSubProperties);
  EXPECT_TRUE(Font->GetAttributes() & paDialog);
  // Keyed by name, so the checks do not depend on the order of the rows.
  std::map<AnsiString, TPropertyEditorPtr> Sub;
  for (auto& R : Rows(*Font)) Sub[R->GetName()] = R;
  ASSERT_TRUE(Sub.count("Name") && Sub.count("Size") && Sub.count("Color") && Sub.count("Style"));
  EXPECT_STREQ(Sub["Color"]->ClassName(), "TColorProperty");
  EXPECT_STREQ(Sub["Style"]->ClassName(), "TSetProperty");
  // The sub-rows act on the fonts of both selected gadgets, not only on the first one's.
  Sub["Size"]->SetValue("12");
  EXPECT_EQ(A.Font.Size(), 12);
  EXPECT_EQ(B.Font.Size(), 12);
  Sub["Color"]->SetValue("clNavy");
  EXPECT_EQ(B.Font.Color(), clNavy);

  TFont Chosen;
  Chosen.SetName("Courier");
  // The handler stands in for the dialog: it changes the font it is handed and returns true to
  // accept. The previous handler is kept and put back right after Edit, so that later tests do not
  // meet this one.
  auto Old = SetFontDialogHandler([&](TFont* F) { F->SetName("Courier"); return true; });
  Font->Edit();
  SetFontDialogHandler(Old);
  EXPECT_EQ(A.Font.Name(), "Courier");
  EXPECT_EQ(B.Font.Name(), "Courier");
  // The handler touched only the name, so the size of 12 set through the sub-row must survive.
  EXPECT_EQ(B.Font.Size(), 12);
}

TEST_F(EditorsTest, RevertGoesToTheDefault) {
  A.Count = 5;
  A.Mode = 2;
  A.Text = "x";
  A.Ratio = 3;
  for (const char* P : {"Count", "Mode", "Text", "Ratio"}) {
    auto E = Editor(P, {&A});
    EXPECT_TRUE(E->CanRevert()) << P;
    E->Revert();
  }
  EXPECT_EQ(A.Count, 0);
  // The expected values are the declared defaults, not plain zeroes: Ratio returns to 1.5.
  EXPECT_EQ(A.Mode, 0);
  EXPECT_EQ(A.Text, "");
  EXPECT_EQ(A.Ratio, 1.5);
  EXPECT_FALSE(Editor("Big", {&A})->CanRevert());  // no default declared
}

TEST_F(EditorsTest, ComponentReferenceByName) {
  auto Buddy = Editor("Buddy", {&A});
  auto List = Values(*Buddy);
  EXPECT_EQ(List, (std::vector<AnsiString>{"A", "B", "C"}));  // the form is no TGadget
  Buddy->SetValue("C");
  EXPECT_EQ(A.Buddy, &C);
  EXPECT_EQ(Buddy->GetValue(), "C");
  // Form1 exists but is of the wrong class, and Nobody does not exist. Both raise, and the
  // reference to C stays in place.
  EXPECT_THROW(Buddy->SetValue("Form1"), EPropertyError);
  EXPECT_THROW(Buddy->SetValue("Nobody"), EPropertyError);
  EXPECT_EQ(A.Buddy, &C);
  Buddy->SetValue("");
  EXPECT_EQ(A.Buddy, nullptr);
}

TEST_F(EditorsTest, EventsBindTheRootsMethods) {
  auto Ping = Editor("OnPing", {&A, &B});
  auto List = Values(*Ping);
  EXPECT_NE(std::find(List.begin(), List.end(), "PingHandler"), List.end());
  // Event handlers are found by name among the methods of the form, the designer's root. The write
  // goes to both gadgets, which firing B's event then confirms.
  Ping->SetValue("PingHandler");
  EXPECT_EQ(Ping->GetValue(), "PingHandler");
  B.OnPing(&B);
  EXPECT_EQ(Form.LastSender, &B);
  EXPECT_THROW(Ping->SetValue("WrongHandler"), EPropertyError);
  EXPECT_THROW(Ping->SetValue("Missing"), EPropertyError);
  // The two refused names must leave the earlier binding alone.
  EXPECT_EQ(Ping->GetValue(), "PingHandler");
  Ping->SetValue("");
  EXPECT_FALSE(A.OnPing.Assigned());
}

TEST_F(EditorsTest, ComponentNameIsCheckedAgainstTheOwner) {
  auto Name = Editor("Name", {&A});
  // Refused in turn: a name another component of the same owner has, one that starts with a digit,
  // and an empty one.
  EXPECT_THROW(Name->SetValue("B"), EPropertyError);
  EXPECT_THROW(Name->SetValue("1st"), EPropertyError);
  EXPECT_THROW(Name->SetValue(""), EPropertyError);
  Name->SetValue("Alpha");
  EXPECT_EQ(A.Name(), "Alpha");
  // A name must be unique within its owner, so it cannot be edited for several components at once.
  EXPECT_FALSE(Name->GetAttributes() & paMultiSelect);
}

TEST_F(EditorsTest, EditStepsThroughAValueList) {
  // Mode starts at 0 and has three values, so the steps run 0, 1, 2 and back to 0 at the end of
  // the list.
  auto Mode = Editor("Mode", {&A});
  Mode->Edit();
  EXPECT_EQ(A.Mode, 1);
  Mode->Edit();
  Mode->Edit();
  EXPECT_EQ(A.Mode, 0);
}

TEST(ColorText, RoundTrips) {
  struct TRow { TColor Color; const char* Text; } Rows[] = {
      {clRed, "clRed"}, {clBtnFace, "clBtnFace"}, {clWindowText, "clWindowText"},
      {clNone, "clNone"}, {clDefault, "clDefault"}, {clMoneyGreen, "clMoneyGreen"},
      {0x123456, "$00123456"}, {TColor(0x80000019), "$80000019"}, {0x01000000, "$01000000"},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Text);
    EXPECT_EQ(ColorToString(R.Color), R.Text);
    EXPECT_EQ(StringToColor(R.Text), R.Color);
    AnsiString Ident;
    // A colour has an identifier exactly when its expected text begins with 'c'; the others are
    // written as "$" and eight hexadecimal digits.
    EXPECT_EQ(ColorToIdent(R.Color, Ident), R.Text[0] == 'c');
  }
  // Surrounding blanks and letter case are ignored.
  EXPECT_EQ(StringToColor("  clred "), clRed);
  // 16711680 is $FF0000, and blue is the high byte of the three.
  EXPECT_EQ(StringToColor("16711680"), clBlue);
  EXPECT_THROW(StringToColor("$"), EConvertError);
  // Nine hexadecimal digits are more than a 32-bit colour can hold.
  EXPECT_THROW(StringToColor("$123456789"), EConvertError);
  EXPECT_THROW(StringToColor("red"), EConvertError);
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  // A system colour paints with a plain RGB value, the one the GUI uses.
  EXPECT_EQ(ColorToRGB(clBtnFace) & ~0xFFFFFF, 0);
}

// Twenty wide letters cannot fit the 30-pixel cell, so drawing without a clip would spill past its
// right edge. The whole bitmap is white beforehand, which lets each pixel of another colour count
// as text.
TEST(DefaultDrawing, TextInTheCanvasFontClippedToTheCell) {
  TBitmap Bitmap(60, 20);
  TCanvas* Canvas = Bitmap.Canvas();
  Canvas->Brush()->Color = clWhite;
  Canvas->FillRect(Rect(0, 0, 60, 20));
  Canvas->Font()->SetColor(clBlack);
  TGadget G(nullptr);
  G.Text = "WWWWWWWWWWWWWWWWWWWW";
  TDesigner D(&G);
  auto E = CreatePropertyEditor(&D, {&G}, G.ClassInfo()->FindProperty("Text"));
  TRect Cell = Rect(10, 2, 40, 18);
  DefaultPropertyDrawValue(E.get(), Canvas, Cell);
  int Inside = 0, Outside = 0;
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 60; ++X) {
      // Compared with white rather than black, so that the grey edges of smoothed letters count
      // too.
      bool Dark = Canvas->Pixel(X, Y) != clWhite;
      (Cell.Contains({X, Y}) ? Inside : Outside) += Dark;
    }
  EXPECT_GT(Inside, 10);
  EXPECT_EQ(Outside, 0);
}

TEST(DefaultDrawing, ColorListItemsShowASwatch) {
  TBitmap Bitmap(80, 16);
  TCanvas* Canvas = Bitmap.Canvas();
  Canvas->Brush()->Color = clWhite;
  TGadget G(nullptr);
  TDesigner D(&G);
  auto E = CreatePropertyEditor(&D, {&G}, G.ClassInfo()->FindProperty("Color"));
  auto* List = Supports<ICustomPropertyListDrawing>(E.get());
  // The colour editor draws its list items itself but offers no drawing of the property's own
  // cell, so the second query must give null.
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(Supports<ICustomPropertyDrawing>(E.get()), nullptr);
  List->ListDrawValue("clRed", Canvas, Rect(0, 0, 80, 16), false);
  EXPECT_EQ(Canvas->Pixel(8, 8), clRed);       // inside the swatch
  EXPECT_EQ(Canvas->Pixel(1, 8), clBlack);     // its frame
  EXPECT_EQ(Canvas->Brush()->Color, clWhite);  // the canvas as it was
}

}  // namespace
