// The canvas by its pixels: text and clipping, hatched brushes, system colours,
// graphics, rectangle copies, the style's check boxes and 3-D edges, and the same
// pixels on a bitmap and on a painter that a widget would hand in.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <QtCore/QBuffer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include "vcl/Graphics.h"
#include "vcl/vcl_qt.h"  // the pixels of a bitmap, and fonts from Qt

namespace {

// True for the dark pixels that text in black leaves on white.
bool IsInk(TColor C) {
  if (C == clNone) return false;
  return (C & 0xFF) < 128 && ((C >> 8) & 0xFF) < 128 && ((C >> 16) & 0xFF) < 128;
}

// The bounding box of the ink on B, or an empty rectangle.
TRect InkBox(TBitmap& B) {
  TRect Box{B.Width(), B.Height(), 0, 0};
  for (Integer Y = 0; Y < B.Height(); ++Y)
    for (Integer X = 0; X < B.Width(); ++X)
      if (IsInk(B.Canvas()->Pixel(X, Y))) {
        Box.Left = std::min(Box.Left, X);
        Box.Top = std::min(Box.Top, Y);
        Box.Right = std::max(Box.Right, X + 1);
        Box.Bottom = std::max(Box.Bottom, Y + 1);
      }
  return Box.Right > Box.Left ? Box : TRect{};
}

void Clear(TCanvas* C, TColor Color, Integer W, Integer H) {
  C->Brush()->Style = bsSolid;
  C->Brush()->Color = Color;
  C->FillRect(Rect(0, 0, W, H));
}

TEST(CanvasText, TextRectClipsToItsRectangleAndTextOutDoesNot) {
  TBitmap B(80, 24);
  TCanvas* C = B.Canvas();
  C->Font()->SetColor(clBlack);
  Clear(C, clWhite, 80, 24);
  C->Brush()->Style = bsClear;
  C->TextOut(0, 2, "WWWWWWWWWWWW");
  TRect Free = InkBox(B);
  ASSERT_LT(Free.Left, 20);
  ASSERT_GT(Free.Right, 50);

  Clear(C, clWhite, 80, 24);
  C->Brush()->Style = bsClear;
  C->TextRect(Rect(20, 0, 50, 24), 0, 2, "WWWWWWWWWWWW");
  TRect Clipped = InkBox(B);
  EXPECT_GE(Clipped.Left, 20);
  EXPECT_LE(Clipped.Right, 50);
  EXPECT_GT(Clipped.Width(), 20);  // the text inside still shows

  // A solid brush fills the whole rectangle, and nothing beyond it.
  Clear(C, clWhite, 80, 24);
  C->Brush()->Color = clYellow;
  C->TextRect(Rect(20, 4, 50, 20), 22, 4, "i");
  EXPECT_EQ(C->Pixel(49, 19), clYellow);
  EXPECT_EQ(C->Pixel(20, 4), clYellow);
  EXPECT_EQ(C->Pixel(50, 19), clWhite);
  EXPECT_EQ(C->Pixel(19, 4), clWhite);
  EXPECT_EQ(C->Pixel(30, 20), clWhite);
}

// Text lands inside the cell that TextWidth and TextHeight describe, TextOut moves
// the pen to the text's end, and the font decides the size and colour.
TEST(CanvasText, MeasuresWhatItDrawsInTheCanvasFont) {
  TBitmap B(200, 60);
  TCanvas* C = B.Canvas();
  C->Font()->SetColor(clBlack);
  struct TRow {
    const char* Name;
    Integer Height;
    TFontStyles Style;
  } Rows[] = {{"small", -11, 0}, {"large", -24, 0}, {"bold", -24, fsBold}};
  Integer Widths[3] = {};
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(Rows[I].Name);
    C->Font()->SetHeight(Rows[I].Height);
    C->Font()->SetStyle(Rows[I].Style);
    Clear(C, clWhite, 200, 60);
    C->TextOut(10, 5, "Hello, Wq");
    TRect Ink = InkBox(B);
    Widths[I] = C->TextWidth("Hello, Wq");
    EXPECT_EQ(C->PenPos(), (TPoint{10 + Widths[I], 5}));
    EXPECT_GE(Ink.Left, 10);
    EXPECT_LE(Ink.Right, 10 + Widths[I] + 1);
    EXPECT_GE(Ink.Top, 5);
    EXPECT_LE(Ink.Bottom, 5 + C->TextHeight("Hq"));
    EXPECT_GT(Ink.Height(), -Rows[I].Height / 2);
  }
  EXPECT_GT(Widths[1], Widths[0] * 3 / 2);
  EXPECT_GT(Widths[2], Widths[1]);

  // The font's colour, a system colour resolved through the palette.
  C->Font()->SetColor(clRed);
  C->Font()->SetStyle(fsBold);
  Clear(C, clWhite, 200, 60);
  C->TextOut(10, 5, "HHHH");
  std::set<TColor> Seen;
  for (Integer Y = 0; Y < 60; ++Y)
    for (Integer X = 0; X < 200; ++X) Seen.insert(C->Pixel(X, Y));
  EXPECT_TRUE(Seen.count(clRed));
}

// Every hatch shows the brush colour on the background colour, and nothing else, in
// its own pattern; solid and clear brushes have no background.
TEST(CanvasBrush, HatchesShowTheBrushColourOnTheBackgroundColour) {
  using TTest = std::function<bool(TCanvas*, Integer, Integer)>;
  auto Ink = [](TCanvas* C, Integer X, Integer Y) { return C->Pixel(X, Y) == clNavy; };
  auto RowFull = [Ink](TCanvas* C, Integer, Integer Y) {
    for (Integer X = 0; X < 16; ++X) if (!Ink(C, X, Y)) return false;
    return true;
  };
  auto ColumnFull = [Ink](TCanvas* C, Integer X, Integer) {
    for (Integer Y = 0; Y < 16; ++Y) if (!Ink(C, X, Y)) return false;
    return true;
  };
  // A line falling to the right (\) or rising to the right (/) through (X, Y).
  auto Falling = [Ink](TCanvas* C, Integer X, Integer Y) {
    for (Integer I = 1; X + I < 16 && Y + I < 16; ++I) if (!Ink(C, X + I, Y + I)) return false;
    return true;
  };
  auto Rising = [Ink](TCanvas* C, Integer X, Integer Y) {
    for (Integer I = 1; X + I < 16 && Y - I >= 0; ++I) if (!Ink(C, X + I, Y - I)) return false;
    return true;
  };
  struct TRow {
    TBrushStyle Style;
    const char* Name;
    std::vector<TTest> EveryInkPixelLiesOnOneOf;
  } Rows[] = {
      {bsHorizontal, "bsHorizontal", {RowFull}},
      {bsVertical, "bsVertical", {ColumnFull}},
      {bsFDiagonal, "bsFDiagonal", {Falling}},
      {bsBDiagonal, "bsBDiagonal", {Rising}},
      {bsCross, "bsCross", {RowFull, ColumnFull}},
      {bsDiagCross, "bsDiagCross", {Falling, Rising}},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TBitmap B(16, 16);
    TCanvas* C = B.Canvas();
    C->SetBkColor(clSilver);
    C->Brush()->Color = clNavy;
    C->Brush()->Style = Row.Style;
    C->FillRect(Rect(0, 0, 16, 16));
    int Navy = 0, Silver = 0, Other = 0, Astray = 0;
    for (Integer Y = 0; Y < 16; ++Y)
      for (Integer X = 0; X < 16; ++X) {
        TColor P = C->Pixel(X, Y);
        if (P == clSilver) { ++Silver; continue; }
        if (P != clNavy) { ++Other; continue; }
        ++Navy;
        bool OnLine = false;
        for (const TTest& T : Row.EveryInkPixelLiesOnOneOf) OnLine = OnLine || T(C, X, Y);
        if (!OnLine) ++Astray;
      }
    EXPECT_GT(Navy, 0);
    EXPECT_GT(Silver, Navy);
    EXPECT_EQ(Other, 0);
    EXPECT_EQ(Astray, 0);
  }

  TBitmap B(8, 8);
  TCanvas* C = B.Canvas();
  Clear(C, clWhite, 8, 8);
  C->SetBkColor(clSilver);
  C->Brush()->Color = clNavy;
  C->FillRect(Rect(0, 0, 8, 8));
  EXPECT_EQ(C->Pixel(3, 5), clNavy);  // solid: no background
  C->Brush()->Style = bsClear;
  C->Brush()->Color = clRed;
  C->FillRect(Rect(0, 0, 8, 8));
  EXPECT_EQ(C->Pixel(3, 5), clNavy);  // clear: nothing
  // Shapes fill with the hatch too.
  C->Pen()->Style = psClear;
  C->Brush()->Style = bsCross;
  C->Rectangle(0, 0, 9, 9);
  std::set<TColor> Seen;
  for (Integer Y = 0; Y < 8; ++Y)
    for (Integer X = 0; X < 8; ++X) Seen.insert(C->Pixel(X, Y));
  EXPECT_EQ(Seen, (std::set<TColor>{clRed, clSilver}));
}

// A palette whose colours are all different, so that a wrong role shows.
class PaletteTest : public testing::Test {
protected:
  void SetUp() override {
    FOld = QApplication::palette();
    QPalette P = FOld;
    const std::pair<QPalette::ColorRole, QColor> Roles[] = {
        {QPalette::Button, QColor(201, 202, 203)}, {QPalette::Light, QColor(250, 251, 252)},
        {QPalette::Midlight, QColor(230, 231, 232)}, {QPalette::Dark, QColor(120, 121, 122)},
        {QPalette::Shadow, QColor(30, 31, 32)}, {QPalette::Base, QColor(254, 253, 240)},
        {QPalette::Highlight, QColor(10, 90, 200)},
    };
    for (const auto& [Role, Color] : Roles) P.setColor(Role, Color);
    P.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 141, 142));
    QApplication::setPalette(P);
  }
  void TearDown() override { QApplication::setPalette(FOld); }
  static TColor RGBOf(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }
  QPalette FOld;
};

TEST_F(PaletteTest, SystemColoursPaintAsThePaletteSaysAndOthersAsTheyAre) {
  struct TRow {
    TColor Color;
    const char* Name;
    TColor Expected;
  } Rows[] = {
      {clBtnFace, "clBtnFace", RGBOf(201, 202, 203)},
      {clBtnHighlight, "clBtnHighlight", RGBOf(250, 251, 252)},
      {cl3DLight, "cl3DLight", RGBOf(230, 231, 232)},
      {clBtnShadow, "clBtnShadow", RGBOf(120, 121, 122)},
      {cl3DDkShadow, "cl3DDkShadow", RGBOf(30, 31, 32)},
      {clWindow, "clWindow", RGBOf(254, 253, 240)},
      {clHighlight, "clHighlight", RGBOf(10, 90, 200)},
      {clGrayText, "clGrayText", RGBOf(140, 141, 142)},
      {clSystemColor | 0x7F, "unknown index", RGBOf(201, 202, 203)},
      {clRed, "clRed", clRed},
      {0x123456, "plain RGB", 0x123456},
      {clNone, "clNone", clNone},
  };
  TBitmap B(4, 4);
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    EXPECT_EQ(ColorToRGB(Row.Color), Row.Expected);
    if (Row.Color == clNone) continue;
    B.Canvas()->Brush()->Color = Row.Color;
    B.Canvas()->FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(B.Canvas()->Pixel(2, 2), Row.Expected);
  }
}

// The rings of a 3-D edge in the palette's colours, the sides that Flags names, and
// what BF_ADJUST leaves inside.
TEST_F(PaletteTest, EdgesDrawRingsOnTheNamedSidesAndAdjustTheRectangle) {
  const TColor Light = RGBOf(250, 251, 252), Mid = RGBOf(230, 231, 232),
               Dark = RGBOf(120, 121, 122), Shadow = RGBOf(30, 31, 32), Face = RGBOf(201, 202, 203);
  struct TRow {
    const char* Name;
    Cardinal Edge, Flags;
    TRect Adjusted;                 // from (1, 1, 9, 9)
    TColor Top0, Bottom0, Top1, Bottom1;  // outer ring at row 1 / 8, inner at row 2 / 7 (x = 4)
  } Rows[] = {
      {"raised", EDGE_RAISED, BF_RECT | BF_ADJUST, Rect(3, 3, 7, 7), Mid, Shadow, Light, Dark},
      {"raised soft", EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST, Rect(3, 3, 7, 7), Light, Shadow, Mid, Dark},
      {"sunken", EDGE_SUNKEN, BF_RECT | BF_ADJUST, Rect(3, 3, 7, 7), Dark, Light, Shadow, Mid},
      {"outer only", BDR_SUNKENOUTER, BF_RECT | BF_ADJUST, Rect(2, 2, 8, 8), Dark, Light, clWhite, clWhite},
      {"top and left", BDR_RAISEDINNER, BF_TOPLEFT | BF_ADJUST, Rect(2, 2, 9, 9), Light, clWhite, clWhite, clWhite},
      {"no adjust", EDGE_RAISED, BF_RECT, Rect(1, 1, 9, 9), Mid, Shadow, Light, Dark},
      {"middle", BDR_RAISEDOUTER, BF_RECT | BF_MIDDLE, Rect(1, 1, 9, 9), Mid, Shadow, Face, Face},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TBitmap B(10, 10);
    TCanvas* C = B.Canvas();
    Clear(C, clWhite, 10, 10);
    TRect R = Rect(1, 1, 9, 9);
    DrawEdge(C, R, Row.Edge, Row.Flags);
    EXPECT_EQ(R, Row.Adjusted);
    EXPECT_EQ(C->Pixel(4, 1), Row.Top0);
    EXPECT_EQ(C->Pixel(4, 8), Row.Bottom0);
    EXPECT_EQ(C->Pixel(4, 2), Row.Top1);
    EXPECT_EQ(C->Pixel(4, 7), Row.Bottom1);
    EXPECT_EQ(C->Pixel(0, 0), clWhite);  // nothing outside R
    EXPECT_EQ(C->Pixel(9, 9), clWhite);
  }
  // The bottom-right colour takes the corners it shares with the top-left one.
  TBitmap B(10, 10);
  TRect R = Rect(0, 0, 10, 10);
  DrawEdge(B.Canvas(), R, BDR_RAISEDOUTER, BF_RECT);
  EXPECT_EQ(B.Canvas()->Pixel(0, 0), Mid);
  EXPECT_EQ(B.Canvas()->Pixel(9, 0), Shadow);
  EXPECT_EQ(B.Canvas()->Pixel(0, 9), Shadow);
}

// Four quadrants of a 32 x 32 bitmap, each in its own colour.
void PaintQuadrants(TBitmap& B) {
  B.SetSize(32, 32);
  const TColor Colors[] = {clRed, clLime, clBlue, clYellow};
  for (int Q = 0; Q < 4; ++Q) {
    B.Canvas()->Brush()->Color = Colors[Q];
    B.Canvas()->FillRect(Bounds((Q % 2) * 16, (Q / 2) * 16, 16, 16));
  }
}

TEST(CanvasGraphics, StretchDrawScalesIntoTheRectangleAndDrawKeepsTheSize) {
  TBitmap Source;
  PaintQuadrants(Source);
  TBitmap B(40, 40);
  TCanvas* C = B.Canvas();
  Clear(C, clWhite, 40, 40);
  C->StretchDraw(Rect(2, 2, 18, 18), &Source);
  struct TProbe {
    Integer X, Y;
    TColor Expected;
  } Probes[] = {{2, 2, clRed},    {9, 9, clRed},      {10, 2, clLime}, {17, 2, clLime},
                {2, 17, clBlue},  {17, 17, clYellow}, {10, 10, clYellow},
                {1, 1, clWhite},  {18, 18, clWhite},  {18, 2, clWhite}, {2, 18, clWhite}};
  for (const TProbe& P : Probes) EXPECT_EQ(C->Pixel(P.X, P.Y), P.Expected) << P.X << "," << P.Y;

  Clear(C, clWhite, 40, 40);
  C->Draw(5, 6, &Source);
  EXPECT_EQ(C->Pixel(5, 6), clRed);
  EXPECT_EQ(C->Pixel(36, 37), clYellow);
  EXPECT_EQ(C->Pixel(37, 37), clWhite);
  EXPECT_EQ(C->Pixel(4, 6), clWhite);
}

TEST(CanvasGraphics, DrawLetsTheTransparentPartsShowThrough) {
  // An icon with an opaque centre on a transparent ground.
  QImage Ring(16, 16, QImage::Format_ARGB32);
  Ring.fill(Qt::transparent);
  for (int Y = 4; Y < 12; ++Y)
    for (int X = 4; X < 12; ++X) Ring.setPixelColor(X, Y, QColor(200, 0, 0));
  QByteArray Data;
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Ring.save(&Buffer, "ICO"));
  TMemoryStream Stream;
  Stream.WriteBuffer(Data.constData(), Data.size());
  Stream.SetPosition(0);
  TIcon Icon;
  Icon.LoadFromStream(&Stream);
  ASSERT_EQ(Icon.Width(), 16);
  ASSERT_EQ(Icon.Height(), 16);

  TBitmap B(30, 30);
  TCanvas* C = B.Canvas();
  Clear(C, clGreen, 30, 30);
  C->Draw(3, 3, &Icon);
  EXPECT_EQ(C->Pixel(3 + 8, 3 + 8), TColor(200));
  EXPECT_EQ(C->Pixel(3 + 1, 3 + 1), clGreen);
  EXPECT_EQ(C->Pixel(3 + 14, 3 + 14), clGreen);

  // A bitmap marked transparent drops its bottom-left pixel's colour.
  TBitmap Glyph(4, 4);
  Clear(Glyph.Canvas(), clFuchsia, 4, 4);
  Glyph.Canvas()->SetPixel(1, 1, clBlack);
  Glyph.SetTransparent(true);
  Clear(C, clGreen, 30, 30);
  C->Draw(0, 0, &Glyph);
  EXPECT_EQ(C->Pixel(1, 1), clBlack);
  EXPECT_EQ(C->Pixel(2, 2), clGreen);
  Glyph.SetTransparent(false);
  C->Draw(0, 0, &Glyph);
  EXPECT_EQ(C->Pixel(2, 2), clFuchsia);
}

TEST(CanvasGraphics, CopyRectReplacesTheDestinationWithTheScaledSource) {
  TBitmap Source;
  PaintQuadrants(Source);
  Source.Canvas()->Brush()->Style = bsSolid;
  TBitmap B(20, 20);  // transparent
  TCanvas* C = B.Canvas();
  Clear(C, clWhite, 20, 20);
  C->CopyRect(Rect(0, 0, 8, 8), Source.Canvas(), Rect(16, 0, 32, 16));  // the green quadrant, halved
  EXPECT_EQ(C->Pixel(0, 0), clLime);
  EXPECT_EQ(C->Pixel(7, 7), clLime);
  EXPECT_EQ(C->Pixel(8, 8), clWhite);

  // Transparent source pixels replace, not blend.
  TBitmap Empty(4, 4);
  C->CopyRect(Rect(0, 0, 4, 4), Empty.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(C->Pixel(1, 1), clNone);
  EXPECT_EQ(C->Pixel(5, 5), clLime);

  // A copy within one canvas reads the source before it paints.
  C->CopyRect(Rect(2, 2, 10, 10), C, Rect(0, 0, 8, 8));
  EXPECT_EQ(C->Pixel(2, 2), clNone);
  EXPECT_EQ(C->Pixel(5, 5), clNone);
  EXPECT_EQ(C->Pixel(6, 6), clLime);
  EXPECT_EQ(C->Pixel(9, 9), clLime);
}

TEST(CanvasStyle, CheckBoxesComeFromTheStyleInItsIndicatorSize) {
  QStyle* S = QApplication::style();
  TPoint Size = CheckBoxIndicatorSize();
  EXPECT_EQ(Size.X, S->pixelMetric(QStyle::PM_IndicatorWidth));
  EXPECT_EQ(Size.Y, S->pixelMetric(QStyle::PM_IndicatorHeight));
  ASSERT_GT(Size.X, 4);

  auto Draw = [&](bool Checked) {
    auto B = std::make_unique<TBitmap>(Size.X + 4, Size.Y + 4);
    Clear(B->Canvas(), clFuchsia, Size.X + 4, Size.Y + 4);
    DrawFrameControl(B->Canvas(), Bounds(2, 2, Size.X, Size.Y), Checked);
    return B;
  };
  auto Off = Draw(false), On = Draw(true);
  int Differ = 0;
  for (Integer Y = 0; Y < Size.Y + 4; ++Y)
    for (Integer X = 0; X < Size.X + 4; ++X) {
      bool Inside = X >= 2 && Y >= 2 && X < 2 + Size.X && Y < 2 + Size.Y;
      if (!Inside) {
        EXPECT_EQ(On->Canvas()->Pixel(X, Y), clFuchsia) << X << "," << Y;
        EXPECT_EQ(Off->Canvas()->Pixel(X, Y), clFuchsia) << X << "," << Y;
      }
      if (On->Canvas()->Pixel(X, Y) != Off->Canvas()->Pixel(X, Y)) ++Differ;
    }
  EXPECT_GT(Differ, 4);

  // The strip: 4 x 3 cells of the indicator's size, its first row the two boxes above.
  std::unique_ptr<TBitmap> Strip = CreateCheckBoxStrip();
  EXPECT_EQ(Strip->Width() / 4, Size.X);
  EXPECT_EQ(Strip->Height() / 3, Size.Y);
  TBitmap Cell(Size.X, Size.Y);
  for (int Column = 0; Column < 2; ++Column) {
    SCOPED_TRACE(Column);
    Clear(Cell.Canvas(), clFuchsia, Size.X, Size.Y);
    DrawFrameControl(Cell.Canvas(), Rect(0, 0, Size.X, Size.Y), Column == 1);
    TBitmap Cut(Size.X, Size.Y);
    Clear(Cut.Canvas(), clFuchsia, Size.X, Size.Y);
    Cut.Canvas()->Draw(-Column * Size.X, 0, Strip.get());
    int Mismatch = 0;
    for (Integer Y = 0; Y < Size.Y; ++Y)
      for (Integer X = 0; X < Size.X; ++X)
        if (Cut.Canvas()->Pixel(X, Y) != Cell.Canvas()->Pixel(X, Y)) ++Mismatch;
    EXPECT_EQ(Mismatch, 0);
  }
  EXPECT_FALSE(DrawFrameControl(Cell.Canvas(), Rect(0, 0, 4, 4), 1, 0));  // only buttons are known
}

// One script of calls, painted on a bitmap and on painters over images, as a widget's
// paint event or an item delegate would hand them in.
void Script(TCanvas* C, const TGraphic* Picture) {
  C->Brush()->Color = clWhite;
  C->FillRect(Rect(0, 0, 120, 60));
  C->SetBkColor(clSilver);
  C->Brush()->Color = clTeal;
  C->Brush()->Style = bsDiagCross;
  C->FillRect(Rect(2, 2, 30, 20));
  C->Brush()->Style = bsSolid;
  C->Brush()->Color = clBtnFace;
  C->Pen()->Color = clMaroon;
  C->Rectangle(32, 2, 50, 20);
  C->MoveTo(0, 58);
  C->LineTo(119, 40);
  C->Font()->SetColor(clNavy);
  C->Font()->SetStyle(fsItalic);
  C->TextOut(52, 2, "Text");
  C->TextRect(Rect(52, 20, 80, 34), 40, 20, "Clipped text");
  C->StretchDraw(Rect(84, 2, 100, 18), Picture);
  DrawFrameControl(C, Bounds(2, 24, 13, 13), true);
  TRect R = Rect(20, 24, 44, 40);
  DrawEdge(C, R, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
  C->SetPixel(119, 0, clRed);
}

TEST(CanvasOverPainter, DrawsTheSamePixelsAsTheBitmapCanvas) {
  TBitmap Picture;
  PaintQuadrants(Picture);
  TBitmap Reference(120, 60);
  Script(Reference.Canvas(), &Picture);
  QImage Expected = Reference.Impl()->Image;

  QImage Plain(120, 60, QImage::Format_ARGB32);
  Plain.fill(Qt::transparent);
  {
    QPainter P(&Plain);
    TCanvas C(&P);
    Script(&C, &Picture);
    EXPECT_EQ(C.Pixel(119, 0), clRed);  // read back through the painter's device
  }
  EXPECT_TRUE(Plain == Expected);

  // A host painter with its own state and an offset: the canvas draws the same picture
  // shifted, ignores the host's opacity and pen, and leaves them as they were.
  QImage Shifted(140, 70, QImage::Format_ARGB32);
  Shifted.fill(Qt::transparent);
  {
    QPainter P(&Shifted);
    P.translate(10, 5);
    P.setOpacity(0.5);
    P.setPen(QColor(Qt::green));
    P.setFont(QFont("Serif", 30));
    P.setRenderHint(QPainter::Antialiasing, true);
    TCanvas C(&P);
    Script(&C, &Picture);
    EXPECT_EQ(C.Pixel(119, 0), clRed);
    EXPECT_EQ(P.opacity(), 0.5);
    EXPECT_EQ(P.pen().color(), QColor(Qt::green));
    EXPECT_EQ(P.font().pointSize(), 30);
  }
  EXPECT_TRUE(Shifted.copy(10, 5, 120, 60) == Expected);
  EXPECT_EQ(Shifted.pixelColor(5, 2).alpha(), 0);

  // Copies from a painter's image read where the painter paints.
  TBitmap Copy(16, 16);
  {
    QPainter P(&Shifted);
    P.translate(10, 5);
    TCanvas From(&P);
    Copy.Canvas()->CopyRect(Rect(0, 0, 16, 16), &From, Rect(84, 2, 100, 18));
  }
  EXPECT_EQ(Copy.Canvas()->Pixel(0, 0), clRed);
  EXPECT_EQ(Copy.Canvas()->Pixel(15, 15), clYellow);
}

// A canvas that writes in a widget's font measures as Qt does.
TEST(CanvasText, AssignedQtFontMeasuresAsQtDoes) {
  QFont Q("Monospace");
  Q.setPixelSize(17);
  Q.setBold(true);
  TBitmap B(4, 4);
  TFont* F = B.Canvas()->Font();
  vcl_qt::AssignQFont(F, Q);
  EXPECT_EQ(F->Height(), -17);
  EXPECT_EQ(F->Style(), fsBold);
  EXPECT_EQ(B.Canvas()->TextWidth("Width"), QFontMetrics(Q).horizontalAdvance("Width"));
}

}  // namespace
