// The string, caption and hint editors driven through their dialogs, and the brush
// and graphic previews checked by their pixels.
#include <gtest/gtest.h>
#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include "design_sample.h"
#include "editors/Pqelglobaleditors.h"
#include "platform/vcl/gui_test_support.h"
#include "registration/Qelcpgetbase.h"
#include "rtl/Streams.h"

using namespace design_test;

namespace {

// Drives property editors against a sample component and checks both what they write back and what
// they paint. An editor is built for a named property and a selection, then initialised, as it
// must be before its value is read. Dialog tests first queue the steps that will act on the modal
// form and then call Edit, which blocks until those steps close it. Preview tests paint into a
// small white bitmap and compare it, pixel by pixel, with a second bitmap drawn by hand.
template <class E>
std::shared_ptr<E> EditorOf(TDesigner* D, std::vector<TPersistent*> Selection, const char* Prop) {
  auto Editor = std::make_shared<E>(
      TPropertyEditorArgs{D, std::move(Selection), TDesignSample::StaticClassInfo()->FindProperty(Prop), nullptr});
  Editor->Initialize();
  return Editor;
}

using TSteps = std::function<void(TQelStrEditorDlg*)>;
// Must be called before Edit, since Edit does not return while the dialog is open. The steps have
// to close the dialog themselves. The cast gives them null if some other form comes up.
void WhenShown(TSteps Steps) {
  gui_test::WhenModal([Steps](TCustomForm* F) { Steps(dynamic_cast<TQelStrEditorDlg*>(F)); });
}

TEST(StringEditors, AttributesAndTheDialog) {
  TDesignSample S;
  TDesigner D(&S);
  EXPECT_EQ(EditorOf<TQelStringProperty>(&D, {&S}, "Text")->GetAttributes(), 140u);
  // The caption editor's 156 is the 140 of the other two plus one more bit, 16.
  EXPECT_EQ(EditorOf<TQelStdCaptionProperty>(&D, {&S}, "Caption")->GetAttributes(), 156u);
  EXPECT_EQ(EditorOf<TQelHintProperty>(&D, {&S}, "Hint")->GetAttributes(), 140u);
  S.Caption = "old";
  int Modified = 0;
  D.OnModified = [&] { ++Modified; };
  auto Caption = EditorOf<TQelStdCaptionProperty>(&D, {&S}, "Caption");
  WhenShown([](TQelStrEditorDlg* F) {
    EXPECT_EQ(F->Caption(), "String-Editor");
    EXPECT_EQ(F->str->Text(), "old");
    // Typing replaces "old" instead of adding to it, so the text must be selected when the dialog
    // opens; otherwise the result would hold both words.
    QTest::keyClicks(F->str->Widget(), "new");
    QTest::keyClick(F->str->Widget(), Qt::Key_Return);
  });
  Caption->Edit();
  EXPECT_EQ(S.Caption, "new");
  EXPECT_EQ(Modified, 1);
  // Each WhenShown serves one dialog, so the second Edit needs its own.
  WhenShown([](TQelStrEditorDlg* F) { F->cancel->Click(); });
  Caption->Edit();
  EXPECT_EQ(S.Caption, "new");
  EXPECT_EQ(Modified, 1);  // nothing written on Cancel
}

// With several components selected the dialog shows the first one's text; leaving
// it unchanged, by Cancel or by OK, must not copy it over the others'.
TEST(StringEditors, AnUnchangedTextIsNotWrittenToTheOtherSelectedComponents) {
  for (bool Ok : {false, true}) {
    SCOPED_TRACE(Ok ? "OK" : "Cancel");
    TDesignSample A, B;
    A.Text = A.Hint = "first";
    B.Text = B.Hint = "second";
    TDesigner D(&A);
    // Presses the button itself, with no typing before it, so the text is the same as when the
    // dialog opened in both rounds.
    auto Close = [Ok](TQelStrEditorDlg* F) { (Ok ? F->ok : F->cancel)->Click(); };
    WhenShown(Close);
    EditorOf<TQelStringProperty>(&D, {&A, &B}, "Text")->Edit();
    WhenShown(Close);
    EditorOf<TQelHintProperty>(&D, {&A, &B}, "Hint")->Edit();
    EXPECT_EQ(B.Text, "second");
    EXPECT_EQ(B.Hint, "second");
  }
  TDesignSample A, B;
  A.Text = "first";
  B.Text = "second";
  TDesigner D(&A);
  WhenShown([](TQelStrEditorDlg* F) {
    // Here the text does change, so OK must write it to every selected component, not only to the
    // first one, whose text was shown.
    QTest::keyClicks(F->str->Widget(), "both");
    F->ok->Click();
  });
  EditorOf<TQelStringProperty>(&D, {&A, &B}, "Text")->Edit();
  EXPECT_EQ(A.Text, "both");
  EXPECT_EQ(B.Text, "both");
}

TEST(HintEditor, ShortAndLongParts) {
  // One row is one run of the dialog: the hint before, what the two fields must show, what the
  // user does, and the hint afterwards. The split is at the first bar only, so "a|b|c" opens as
  // "a" and "b|c" and is joined again unchanged.
  struct Row {
    const char* Name;
    AnsiString Hint;
    AnsiString Memo, Long;  // what the dialog opens with
    TSteps Steps;
    AnsiString Expected;
  };
  auto Ok = [](TQelStrEditorDlg* F) { F->ok->Click(); };
  const Row Rows[] = {
      {"a|b", "a|b", "a", "b", Ok, "a|b"},
      {"no bar", "plain", "plain", "", Ok, "plain"},
      {"a|b|c", "a|b|c", "a", "b|c", Ok, "a|b|c"},
      {"a long part of blanks is dropped", "a|b",
       "a", "b",
       [](TQelStrEditorDlg* F) {
         // A long part of blanks only counts as none, so the bar goes too and "a|b" becomes "a".
         F->lh->SetText(" \t ");
         F->ok->Click();
       },
       "a"},
      {"the long part is kept as typed", "a", "a", "",
       [](TQelStrEditorDlg* F) {
         // Blanks around real text are kept, in contrast to the row above: "a" and " long " give
         // "a| long ".
         QTest::keyClicks(F->lh->Widget(), " long ");
         F->ok->Click();
       },
       "a| long "},
      {"a new short part; Return in the memo presses OK", "a|b", "a", "b",
       [](TQelStrEditorDlg* F) {
         // The short part is selected on opening, so the typed word replaces "a", while the
         // untouched long part "b" is joined on again.
         QTest::keyClicks(F->str->Widget(), "short");
         QTest::keyClick(F->str->Widget(), Qt::Key_Return);
       },
       "short|b"},
      {"Escape writes nothing", "a|b", "a", "b",
       [](TQelStrEditorDlg* F) {
         QTest::keyClicks(F->str->Widget(), "zzz");
         QTest::keyClick(F->str->Widget(), Qt::Key_Escape);
       },
       "a|b"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TDesignSample S;
    S.Hint = R.Hint;
    TDesigner D(&S);
    // The checks run inside the dialog's steps. Without this flag a dialog that failed to appear
    // would skip them, and the rows that expect no change would still pass.
    bool Shown = false;
    WhenShown([&](TQelStrEditorDlg* F) {
      Shown = true;
      EXPECT_EQ(F->Caption(), "Hint-Editor");
      EXPECT_EQ(F->sh->Caption(), "&ShortHint:");
      EXPECT_EQ(F->str->Height(), 126);
      EXPECT_TRUE(F->lh->Visible());
      EXPECT_EQ(F->str->Text(), R.Memo);
      EXPECT_EQ(F->lh->Text(), R.Long);
      // The selection covers the whole short part, which the typing rows rely on.
      EXPECT_EQ(F->str->SelLength(), Integer(R.Memo.size()));
      R.Steps(F);
    });
    EditorOf<TQelHintProperty>(&D, {&S}, "Hint")->Edit();
    EXPECT_TRUE(Shown);
    EXPECT_EQ(S.Hint, R.Expected);
  }
}

// ---- Pixels

constexpr TColor kCell = clWhite;

// A white cell, 150 by 16, to paint in. The brush is left white and the font black, so a preview
// that uses the canvas as it finds it gives known colours.
struct TCellBitmap {
  TBitmap Bitmap{150, 16};
  TCanvas* Canvas() { return Bitmap.Canvas(); }
  TCellBitmap() {
    Canvas()->Brush()->Color = kCell;
    Canvas()->FillRect(Rect(0, 0, 150, 16));
    Canvas()->Font()->SetColor(clBlack);
  }
  // Drops the high byte, so a pixel can be compared with a plain RGB colour whatever that byte
  // holds.
  TColor At(Integer X, Integer Y) { return Canvas()->Pixel(X, Y) & 0xFFFFFF; }
  // The leftmost column from X0 on where any pixel differs from the cell colour, or -1.
  Integer FirstInk(Integer X0, Integer X1) {
    // Columns form the outer loop, so the first hit is the leftmost one. X1 itself is not
    // searched.
    for (Integer X = X0; X < X1; ++X)
      for (Integer Y = 0; Y < 16; ++Y)
        if (At(X, Y) != kCell) return X;
    return -1;
  }
};

TEST(BrushPreview, SwatchThenStyleAndColour) {
  struct Row { const char* Name; TBrushStyle Style; TColor Color; const char* Text; };
  const Row Rows[] = {{"solid", bsSolid, clRed, "{bsSolid, clRed}"},
                      {"hatched", bsCross, clBlue, "{bsCross, clBlue}"},
                      {"odd colour", bsSolid, 0x123456, "{bsSolid, $00123456}"}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TDesignSample S;
    S.Brush.Style = R.Style;
    S.Brush.Color = R.Color;
    TDesigner D(&S);
    auto E = EditorOf<TQelBrushProperty>(&D, {&S}, "Brush");
    EXPECT_EQ(E->GetAttributes(), 14u);
    E->Edit();  // no dialog, no change
    EXPECT_EQ(S.Brush.Style, R.Style);
    ASSERT_NE(Supports<ICustomPropertyDrawing>(E.get()), nullptr);
    TCellBitmap Cell;
    // Called on the editor directly, after the check above that it offers the drawing interface by
    // which an inspector would reach it.
    E->PropDrawValue(Cell.Canvas(), Rect(0, 0, 150, 16), false);
    // The swatch: columns 1 to 24, rows 1 to 14.
    Integer Brush = 0, Silver = 0;
    // Every pixel of the swatch must be either the brush colour or silver. Counting both tells a
    // solid swatch, with no silver, from a hatched one, where silver prevails but some lines show.
    for (Integer X = 1; X < 25; ++X)
      for (Integer Y = 1; Y < 15; ++Y) {
        TColor C = Cell.At(X, Y);
        Brush += C == R.Color;
        Silver += C == clSilver;
        EXPECT_TRUE(C == R.Color || C == clSilver) << X << "," << Y;
      }
    if (R.Style == bsSolid) EXPECT_EQ(Silver, 0);
    else EXPECT_GT(Silver, Brush);  // hatch lines in the brush colour on silver
    EXPECT_GT(Brush, 0);
    EXPECT_EQ(Cell.At(0, 0), kCell);
    EXPECT_EQ(Cell.At(25, 8), kCell);
    // The text from left + 27, in the canvas's font.
    EXPECT_GE(Cell.FirstInk(25, 150), 27);
    // The same text drawn alone at (27, 1) in a new cell. Equality from column 27 on proves
    // position, font and wording together, with no pixel values written down.
    TCellBitmap Text;
    Text.Canvas()->TextOut(27, 1, R.Text);
    for (Integer X = 27; X < 150; ++X)
      for (Integer Y = 0; Y < 16; ++Y) ASSERT_EQ(Cell.At(X, Y), Text.At(X, Y)) << X << "," << Y;
  }
}

TEST(BrushPreview, NoBrushPaintsNothing) {
  TCellBitmap Cell;
  TDesignSample S;
  TDesigner D(&S);
  // A selection whose object has no brush (the property's object is not a brush).
  auto E = std::make_shared<TQelBrushProperty>(
      TPropertyEditorArgs{&D, {&S}, TDesignSample::StaticClassInfo()->FindProperty("Graphic"), nullptr});
  // The brush is red while the cell is white, so even a plain fill of the cell would show up as
  // ink.
  Cell.Canvas()->Brush()->Color = clRed;
  E->PropDrawValue(Cell.Canvas(), Rect(0, 0, 150, 16), false);
  EXPECT_EQ(Cell.FirstInk(0, 150), -1);
}

// A graphic of W x H in one colour.
std::unique_ptr<TBitmap> Solid(Integer W, Integer H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  B->Canvas()->Brush()->Color = C;
  B->Canvas()->FillRect(Rect(0, 0, W, H));
  return B;
}

TEST(GraphicPreview, ScaledToTheCellThenTheText) {
  struct Row { const char* Name; Integer W, H; TRect Drawn; Integer TextFrom; };
  // The scale is the smaller of the two ratios of cell to graphic. For 32 x 32 that is 16 / 32,
  // giving 16 x 16; for 600 x 20 it is 150 / 600, giving 150 x 5; for 8 x 4 it is 16 / 4, which
  // enlarges to 32 x 16. The text starts one column after the drawn part.
  const Row Rows[] = {
      {"32 x 32 in 150 x 16", 32, 32, Rect(0, 0, 16, 16), 17},
      {"wider than the cell", 600, 20, Rect(0, 0, 150, 5), -1},
      {"small", 8, 4, Rect(0, 0, 32, 16), 33},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCellBitmap Cell;
    auto G = Solid(R.W, R.H, clLime);
    PaintGraphicPreview(Cell.Canvas(), Rect(0, 0, 150, 16), G.get(), "(TBitmap)");
    for (Integer X = 0; X < 150; ++X)
      for (Integer Y = 0; Y < 16; ++Y) {
        // Checks both directions: lime fills the whole expected rectangle and appears nowhere
        // else, so an image one pixel too large or too small fails.
        bool Inside = R.Drawn.Contains({X, Y});
        if (Inside) ASSERT_EQ(Cell.At(X, Y), clLime) << X << "," << Y;
        else ASSERT_NE(Cell.At(X, Y), clLime) << X << "," << Y;
      }
    // The 600 x 20 graphic takes all 150 columns, so there is no text to compare.
    if (R.TextFrom < 0) continue;  // no room for it
    EXPECT_EQ(Cell.FirstInk(R.Drawn.Right, 150), R.TextFrom);
    TCellBitmap Text;
    Text.Canvas()->TextOut(R.TextFrom, 1, "(TBitmap)");
    for (Integer X = R.Drawn.Right; X < 150; ++X)
      for (Integer Y = 0; Y < 16; ++Y) ASSERT_EQ(Cell.At(X, Y), Text.At(X, Y)) << X << "," << Y;
  }
}

TEST(GraphicPreview, TheEditorsPaintOnlyAGraphicWithASize) {
  TDesignSample S;
  TDesigner D(&S);
  auto Picture = EditorOf<TQelPictureProperty>(&D, {&S}, "Picture");
  auto Graphic = EditorOf<TQelGraphicProperty>(&D, {&S}, "Graphic");
  // Returns the first painted column, or -1 for an untouched cell. The yellow brush makes a mere
  // fill visible as well. The lambda is generic because the two editors are passed as their own
  // types.
  auto Paint = [](auto& E) {
    TCellBitmap Cell;
    Cell.Canvas()->Brush()->Color = clYellow;
    E->PropDrawValue(Cell.Canvas(), Rect(0, 0, 150, 16), false);
    return Cell.FirstInk(0, 150);
  };
  EXPECT_EQ(Paint(Picture), -1);  // no graphic
  EXPECT_EQ(Paint(Graphic), -1);
  // A graphic that exists but has no size must be treated like none, since there is nothing to
  // scale.
  TBitmap Empty;
  S.Picture.SetGraphic(&Empty);
  S.Graphic = std::make_unique<TBitmap>();
  EXPECT_EQ(Paint(Picture), -1);  // empty ones
  EXPECT_EQ(Paint(Graphic), -1);
  auto Red = Solid(32, 32, clRed);
  S.Picture.SetGraphic(Red.get());
  S.Graphic = Solid(32, 32, clRed);
  // The loop holds the editors by their common base, so each is cast back to its own class before
  // it paints.
  for (auto* E : {static_cast<TPropertyEditor*>(Picture.get()), static_cast<TPropertyEditor*>(Graphic.get())}) {
    SCOPED_TRACE(E->ClassName());
    TCellBitmap Cell;
    if (auto* P = dynamic_cast<TQelPictureProperty*>(E)) P->PropDrawValue(Cell.Canvas(), Rect(0, 0, 150, 16), false);
    else static_cast<TQelGraphicProperty*>(E)->PropDrawValue(Cell.Canvas(), Rect(0, 0, 150, 16), false);
    EXPECT_EQ(Cell.At(8, 8), clRed);
    // Column 20 lies past the 16 x 16 image, so red there would mean that the image was not scaled
    // down.
    EXPECT_EQ(Cell.At(20, 8) == clRed, false);
    EXPECT_EQ(Cell.FirstInk(16, 150), 17);  // "(TBitmap)", the visual value
    EXPECT_EQ(E->GetVisualValue(), "(TBitmap)");
  }
}

TEST(GraphicPreview, AnEnlargedIconIsDrawnOnTheButtonFace) {
  // An icon that is transparent all over: enlarged, it shows the button face.
  QImage Clear(8, 8, QImage::Format_ARGB32);
  Clear.fill(Qt::transparent);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  // Writing ICO depends on Qt's image plugins, so the test is skipped where they cannot do it.
  if (!Clear.save(&Buffer, "ICO")) GTEST_SKIP() << "Qt cannot write icons here";
  TMemoryStream Stream;
  Stream.Write(Bytes.constData(), Bytes.size());
  // Writing left the position at the end; the icon must be read from the start.
  Stream.SetPosition(0);
  TIcon Icon;
  Icon.LoadFromStream(&Stream);
  ASSERT_EQ(Icon.Width(), 8);
  TCellBitmap Cell;
  // The 8 x 8 icon is doubled to 16 x 16, so (4, 4) is inside it and (20, 4) outside. The empty
  // text leaves the rest of the cell bare.
  PaintGraphicPreview(Cell.Canvas(), Rect(0, 0, 150, 16), &Icon, "");
  // clBtnFace is a system colour, not an RGB value, and must be resolved before it can match a
  // pixel.
  EXPECT_EQ(Cell.At(4, 4), ColorToRGB(clBtnFace) & 0xFFFFFF);
  EXPECT_EQ(Cell.At(20, 4), kCell);
}

}  // namespace
