// Inspector painting checked by pixels: check box cells for booleans and set
// elements, the font sample; the set editor's element rows.
#include <gtest/gtest.h>
#include "design_sample.h"
#include "editors/Pqeloienh.h"

using namespace design_test;

namespace {

// Checks how the inspector's cells look by painting each one twice, once through the editor or
// paint function and once by hand from basic canvas calls, and comparing the two bitmaps. The
// check box tests first fix the box size, which is shared by the whole unit, so that the expected
// positions are known numbers; the size is restored when the test ends. The set tests ask the
// editor for its element rows and compare their ordinals and names with the element type. The font
// tests also look at the state the canvas is left in.
constexpr TColor kCell = clWhite;

struct TCellBitmap {
  TBitmap Bitmap{200, 18};
  TCanvas* Canvas() { return Bitmap.Canvas(); }
  TCellBitmap() {
    Canvas()->Brush()->Color = kCell;
    Canvas()->FillRect(Rect(0, 0, 200, 18));
    Canvas()->Font()->SetColor(clBlack);
  }
  TColor At(Integer X, Integer Y) { return Canvas()->Pixel(X, Y) & 0xFFFFFF; }
  // Returns the leftmost column in X0 up to but not including X1 that has a pixel other than
  // white, or -1 if there is none.
  Integer FirstInk(Integer X0, Integer X1) {
    for (Integer X = X0; X < X1; ++X)
      for (Integer Y = 0; Y < 18; ++Y)
        if (At(X, Y) != kCell) return X;
    return -1;
  }
  // Compares only the pixels of R, whose right and bottom edges are excluded, so a whole cell is
  // Rect(0, 0, 200, 18).
  bool SameAs(TCellBitmap& O, const TRect& R) {
    for (Integer X = R.Left; X < R.Right; ++X)
      for (Integer Y = R.Top; Y < R.Bottom; ++Y)
        if (At(X, Y) != O.At(X, Y)) return false;
    return true;
  }
};

// The unit's check box size from a strip of a known size, for one test.
class TStripSize {
public:
  // The strip holds four boxes across and three down, so 52 x 39 yields a box of 13 x 13.
  TStripSize(Integer W, Integer H) { QelInitCheckBoxSize(TBitmap(W, H)); }
  // Reads the size from the style's own strip again. Without this the fixed size would leak into
  // later tests.
  ~TStripSize() { QelInitCheckBoxSize(*CreateCheckBoxStrip()); }
};

TEST(CheckBoxSize, FromTheStylesStrip) {
  // Has to come before the strip below, which replaces the size taken from the style.
  TPoint Style = CheckBoxIndicatorSize();
  EXPECT_EQ(CheckBoxWidth(), Style.X);
  EXPECT_EQ(CheckBoxHeight(), Style.Y);
  TStripSize Strip(52, 39);
  EXPECT_EQ(CheckBoxWidth(), 13);
  EXPECT_EQ(CheckBoxHeight(), 13);
}

// The cell: a box at (1, 1) of the check box size, checked exactly when the text is
// not "False", and the text from the box's right + 2.
TEST(CheckBoxCells, BoxThenText) {
  TStripSize Strip(52, 39);
  // From 1 to 14 is 13 pixels, the size that the strip sets.
  const TRect Box = Rect(1, 1, 14, 14);
  TCellBitmap Checked, Unchecked;
  DrawFrameControl(Checked.Canvas(), Box, true);
  DrawFrameControl(Unchecked.Canvas(), Box, false);
  // If both states looked alike here, the comparisons below could not tell a checked box from an
  // unchecked one.
  ASSERT_FALSE(Checked.SameAs(Unchecked, Box));
  struct Row { const char* Text; bool IsChecked; };
  // The comparison is exact and respects case: only "False" clears the box, so even an empty text
  // and "false" show it checked.
  const Row Rows[] = {{"True", true}, {"False", false}, {"", true}, {"false", true}, {"FALSE", true}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Text);
    TCellBitmap Cell;
    Cell.Canvas()->Brush()->Color = clRed;  // the cell is filled with the canvas's brush
    PaintCheckBoxValue(Cell.Canvas(), Rect(0, 0, 200, 18), R.Text);
    Cell.Canvas()->Brush()->Color = kCell;
    TCellBitmap Expected;
    Expected.Canvas()->Brush()->Color = clRed;
    Expected.Canvas()->FillRect(Rect(0, 0, 200, 18));
    DrawFrameControl(Expected.Canvas(), Box, R.IsChecked);
    // With a clear brush the text is drawn without a background of its own, over the red fill.
    Expected.Canvas()->Brush()->Style = bsClear;
    // The text starts at 16, the box's right edge of 14 plus 2.
    Expected.Canvas()->TextOut(16, 1, R.Text);
    EXPECT_TRUE(Cell.SameAs(Expected, Rect(0, 0, 200, 18)));
    // An empty text looks the same at any position, so the shifted comparison would prove nothing;
    // only the fill to the right of the box is checked.
    if (*R.Text == 0) {
      for (Integer X = 15; X < 200; ++X) ASSERT_EQ(Cell.At(X, 8), clRed) << X;
    } else {
      // Nothing of the text left of x = 16.
      // Exactly at 16: the same text a pixel to either side paints differently.
      for (Integer X : {15, 17}) {
        TCellBitmap Shifted;
        Shifted.Canvas()->Brush()->Color = clRed;
        Shifted.Canvas()->FillRect(Rect(0, 0, 200, 18));
        DrawFrameControl(Shifted.Canvas(), Box, R.IsChecked);
        Shifted.Canvas()->Brush()->Style = bsClear;
        Shifted.Canvas()->TextOut(X, 1, R.Text);
        EXPECT_FALSE(Cell.SameAs(Shifted, Rect(0, 0, 200, 18))) << X;
      }
      // Column 14 is the first one past the box and must keep the fill, so neither box nor text
      // reaches into the gap.
      for (Integer Y = 0; Y < 18; ++Y) EXPECT_EQ(Cell.At(14, Y), clRed) << Y;
    }
  }
}

TEST(CheckBoxCells, TheEditorsPaintTheirValue) {
  TStripSize Strip(52, 39);
  TDesignSample S;
  S.Flag = true;
  S.ByteFlag = false;
  S.WordFlag = true;
  S.LongFlag = true;
  // Bit 4 stands for element 4. The type runs from 3 to 5, so of the three element rows only the
  // second is "True".
  S.Small = 1 << 4;
  TDesigner D(&S);
  const TClassInfo* C = TDesignSample::StaticClassInfo();
  // Tag is a null pointer that is not dereferenced; it only carries the editor type to the lambda.
  auto Make = [&](auto* Tag, const char* Prop) {
    using E = std::remove_pointer_t<decltype(Tag)>;
    auto Editor = std::make_shared<E>(TPropertyEditorArgs{&D, {&S}, C->FindProperty(Prop), nullptr});
    Editor->Initialize();
    return Editor;
  };
  auto Set = Make(static_cast<TQelSetProperty*>(nullptr), "Small");
  std::vector<TPropertyEditorPtr> Elements;
  Set->GetProperties([&](const TPropertyEditorPtr& P) { Elements.push_back(P); });
  // Stops the test before the list below indexes three elements.
  ASSERT_EQ(Elements.size(), 3u);
  std::vector<std::pair<TPropertyEditorPtr, const char*>> Cells = {
      {Make(static_cast<TQelBooleanProperty*>(nullptr), "Flag"), "True"},
      {Make(static_cast<TQelBoolProperty*>(nullptr), "ByteFlag"), "False"},
      {Make(static_cast<TQelBoolProperty*>(nullptr), "WordFlag"), "True"},
      {Make(static_cast<TQelBoolProperty*>(nullptr), "LongFlag"), "True"},
      {Elements[0], "False"}, {Elements[1], "True"}, {Elements[2], "False"}};
  for (auto& [Editor, Value] : Cells) {
    SCOPED_TRACE(Editor->GetName());
    EXPECT_EQ(Editor->GetValue(), Value);
    auto* Drawing = Supports<ICustomPropertyDrawing>(Editor.get());
    ASSERT_NE(Drawing, nullptr);
    TCellBitmap Cell, Expected;
    // The value is painted as selected, yet must equal the plain check box cell: the selected
    // state changes nothing in it.
    Drawing->PropDrawValue(Cell.Canvas(), Rect(0, 0, 200, 18), true);
    PaintCheckBoxValue(Expected.Canvas(), Rect(0, 0, 200, 18), Value);
    EXPECT_TRUE(Cell.SameAs(Expected, Rect(0, 0, 200, 18)));
    TCellBitmap Name, DefaultName;
    Drawing->PropDrawName(Name.Canvas(), Rect(0, 0, 200, 18), false);
    // The name column gets no special painting, so it must match the default drawing exactly.
    DefaultPropertyDrawName(Editor.get(), DefaultName.Canvas(), Rect(0, 0, 200, 18));
    EXPECT_TRUE(Name.SameAs(DefaultName, Rect(0, 0, 200, 18)));
  }
}

TEST(SetEditor, OneRowPerElementInOrder) {
  TDesignSample S;
  TDesigner D(&S);
  struct Row { const char* Prop; Int64 First; std::size_t Count; };
  // The rows cover the whole element range: 3 to 5 gives three elements from 3 on, and 0 to 255
  // gives 256 from 0 on.
  for (const Row& R : {Row{"Small", 3, 3}, Row{"WideSet", 0, 256}}) {
    SCOPED_TRACE(R.Prop);
    auto E = std::make_shared<TQelSetProperty>(
        TPropertyEditorArgs{&D, {&S}, TDesignSample::StaticClassInfo()->FindProperty(R.Prop), nullptr});
    E->Initialize();
    ASSERT_NE(E->ElementTypeInfo, nullptr);
    std::vector<Int64> Ords;
    std::vector<AnsiString> Names, Values;
    E->GetProperties([&](const TPropertyEditorPtr& P) {
      auto* El = dynamic_cast<TQelSetElementProperty*>(P.get());
      // Inside the lambda an ASSERT leaves only this call, not the test; it keeps the lines below
      // from using a null pointer.
      ASSERT_NE(El, nullptr);
      Ords.push_back(El->Element());
      Names.push_back(El->GetName());
    });
    E->GetValues([&](const AnsiString& V) { Values.push_back(V); });
    ASSERT_EQ(Ords.size(), R.Count);
    for (std::size_t I = 0; I < Ords.size(); ++I) EXPECT_EQ(Ords[I], R.First + Int64(I));
    // The drop-down values of the set are the same names, in the same order, as its element rows.
    EXPECT_EQ(Values, Names);
  }
  // An enumeration's identifiers.
  auto Styles = std::make_shared<TQelSetProperty>(
      TPropertyEditorArgs{&D, {&S.Font}, TFont::StaticClassInfo()->FindProperty("Style"), nullptr});
  Styles->Initialize();
  std::vector<AnsiString> Values;
  Styles->GetValues([&](const AnsiString& V) { Values.push_back(V); });
  EXPECT_EQ(Values, (std::vector<AnsiString>{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
}

TEST(FontSample, NameSizeSwatchAndColourName) {
  struct Row { const char* Name; TColor Color; bool TextInFontColour; };
  // The colour name is written in the font's colour unless that is the button face, where it could
  // not be read. The third row gives the same colour as a plain RGB value and expects the same
  // result, so the comparison is made on resolved colours.
  const Row Rows[] = {{"red", clRed, true},
                      {"button face", clBtnFace, false},
                      {"the button face's RGB", ColorToRGB(clBtnFace), false},
                      {"blue", 0xFF0000, true}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TDesignSample S;
    S.Font.SetName("DejaVu Sans");
    S.Font.SetSize(12);
    S.Font.SetColor(R.Color);
    S.Font.SetStyle(fsBold);
    TDesigner D(&S);
    auto E = std::make_shared<TQelFontProperty>(
        TPropertyEditorArgs{&D, {&S}, TDesignSample::StaticClassInfo()->FindProperty("Font"), nullptr});
    EXPECT_EQ(E->GetValue(), "DejaVu Sans, 12");
    TCellBitmap Cell;
    E->PropDrawValue(Cell.Canvas(), Rect(0, 0, 200, 18), false);
    // Expected: the sample text in the inspector's font, the swatch, the colour name.
    TCellBitmap Expected;
    // The editor's value plus a comma and a blank, as it stands before the swatch.
    const AnsiString Sample = "DejaVu Sans, 12, ";
    Expected.Canvas()->TextOut(1, 1, Sample);
    // The text starts at 1 and the swatch follows 2 pixels after its measured width. This must be
    // measured before the font is changed below, or the width would be that of the sample font.
    const Integer SwatchLeft = 1 + Expected.Canvas()->TextWidth(Sample) + 2;
    Expected.Canvas()->Brush()->Color = R.Color;
    Expected.Canvas()->FillRect(Rect(SwatchLeft, 1, SwatchLeft + 10, 17));
    // Back to white, since the brush also fills the background of the text drawn next.
    Expected.Canvas()->Brush()->Color = kCell;
    // Name and style are taken over but not the size of 12, so the colour name still fits the row.
    Expected.Canvas()->Font()->SetName("DejaVu Sans");
    Expected.Canvas()->Font()->SetStyle(fsBold);
    if (R.TextInFontColour) Expected.Canvas()->Font()->SetColor(R.Color);
    // The name starts 4 pixels after the swatch, which is 10 wide.
    Expected.Canvas()->TextOut(SwatchLeft + 14, 1, ColorToString(R.Color));
    EXPECT_TRUE(Cell.SameAs(Expected, Rect(0, 0, 200, 18)));
    // The swatch covers its left edge up to left + 9; the column at left + 10 is cell colour
    // again.
    EXPECT_EQ(Cell.At(SwatchLeft, 8), ColorToRGB(R.Color) & 0xFFFFFF);
    EXPECT_EQ(Cell.At(SwatchLeft + 9, 8), ColorToRGB(R.Color) & 0xFFFFFF);
    EXPECT_EQ(Cell.At(SwatchLeft + 10, 8), kCell);
    // The canvas keeps the sample's name, style and colour after the call.
    EXPECT_EQ(Cell.Canvas()->Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(Cell.Canvas()->Font()->Style(), fsBold);
    EXPECT_EQ(Cell.Canvas()->Font()->Color(), R.TextInFontColour ? R.Color : clBlack);
  }
}

TEST(FontSample, WithoutAFontTheCellIsOnlyFilled) {
  TDesignSample S;
  TDesigner D(&S);
  // The Graphic property holds no object: the editor sees no font.
  auto E = std::make_shared<TQelFontProperty>(
      TPropertyEditorArgs{&D, {&S}, TDesignSample::StaticClassInfo()->FindProperty("Graphic"), nullptr});
  TCellBitmap Cell;
  Cell.Canvas()->Brush()->Color = clRed;
  E->PropDrawValue(Cell.Canvas(), Rect(0, 0, 200, 18), false);
  Cell.Canvas()->Brush()->Color = kCell;
  // One row across the full width is enough to show that the fill is there and no text or swatch
  // was drawn on it.
  for (Integer X = 0; X < 200; ++X) ASSERT_EQ(Cell.At(X, 9), clRed) << X;
  // With no font to describe, the value is the one that the base class gives.
  EXPECT_EQ(E->GetValue(), TFontProperty(E->Args()).GetValue());
}

}  // namespace
