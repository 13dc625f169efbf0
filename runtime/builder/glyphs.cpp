// The builder's pictures, drawn on the canvas: the five node images of the tree and
// the glyphs of the tree page's speed buttons.
// External interface: QelHxLoadBuilderImages(). Tested through rvetree_test.cpp (node images).
#include "builder/Qelrveformunit.h"

namespace {
constexpr TColor kInk = 0x404040, kPaper = clWhite, kBlue = 0xC06000, kLens = 0xFFF0C0,
                 kBrace = 0x800080, kCross = clRed, kFrame = 0x006000;

// A sheet with a folded corner and text lines, and a magnifying glass over it.
void DrawWordPage(TCanvas* C) {
  C->Pen()->Color = kInk;
  C->Brush()->Color = kPaper;
  C->Polygon({{2, 1}, {9, 1}, {12, 4}, {12, 14}, {2, 14}});
  C->Polyline({{9, 1}, {9, 4}, {12, 4}});
  for (Integer Y : {6, 8, 10}) { C->MoveTo(4, Y); C->LineTo(9, Y); }
  C->Pen()->Color = kBlue;
  C->Brush()->Color = kLens;
  C->Ellipse(7, 6, 14, 13);
  C->Pen()->Width = 2;
  C->MoveTo(13, 12);
  C->LineTo(16, 15);
}

// A pair of curly braces.
void DrawBraces(TCanvas* C) {
  C->Pen()->Color = kBrace;
  C->Polyline({{6, 1}, {4, 2}, {4, 6}, {2, 8}, {4, 10}, {4, 13}, {6, 14}});
  C->Polyline({{9, 1}, {11, 2}, {11, 6}, {13, 8}, {11, 10}, {11, 13}, {9, 14}});
}

// Two overlapping frames.
void DrawFrames(TCanvas* C) {
  C->Pen()->Color = kFrame;
  C->Brush()->Style = bsClear;
  C->Rectangle(1, 1, 11, 10);
  C->Brush()->Style = bsSolid;
  C->Brush()->Color = 0xE0FFE0;
  C->Rectangle(5, 5, 15, 14);
}

void CrossOut(TCanvas* C) {
  C->Pen()->Color = kCross;
  C->Pen()->Width = 2;
  C->MoveTo(1, 1);
  C->LineTo(15, 15);
  C->MoveTo(15, 1);
  C->LineTo(1, 15);
}

void Reset(TCanvas* C) {
  *C->Pen() = TPen();
  *C->Brush() = TBrush();
}

void Paint(TBitmap* B, void (*Draw)(TCanvas*), bool Crossed = false) {
  B->SetSize(16, 16);
  Reset(B->Canvas());
  Draw(B->Canvas());
  if (Crossed) CrossOut(B->Canvas());
}

// Braces with two lines between them: an operator joining operands.
void DrawOperatorGlyph(TCanvas* C) {
  DrawBraces(C);
  C->Pen()->Color = kInk;
  C->MoveTo(6, 6);
  C->LineTo(10, 6);
  C->MoveTo(6, 9);
  C->LineTo(10, 9);
}

void DrawDeleteGlyph(TCanvas* C) {
  C->Pen()->Color = kCross;
  C->Pen()->Width = 3;
  C->MoveTo(3, 3);
  C->LineTo(14, 14);
  C->MoveTo(13, 3);
  C->LineTo(2, 14);
}

// Two boxes inside a frame: the group.
void DrawGroupGlyph(TCanvas* C) {
  C->Pen()->Color = kFrame;
  C->Brush()->Style = bsClear;
  C->Rectangle(0, 0, 16, 16);
  C->Brush()->Style = bsSolid;
  C->Brush()->Color = 0xE0FFE0;
  C->Rectangle(2, 3, 8, 13);
  C->Rectangle(9, 3, 14, 13);
}

// Two boxes with handles at their corners: taken apart.
void DrawUngroupGlyph(TCanvas* C) {
  C->Pen()->Color = kFrame;
  C->Brush()->Color = 0xE0FFE0;
  C->Rectangle(1, 3, 7, 13);
  C->Rectangle(9, 3, 15, 13);
  C->Brush()->Color = kInk;
  C->Pen()->Color = kInk;
  for (TPoint P : std::initializer_list<TPoint>{{0, 2}, {6, 2}, {0, 12}, {6, 12}, {8, 2}, {14, 2}, {8, 12}, {14, 12}})
    C->Rectangle(P.X, P.Y, P.X + 2, P.Y + 2);
}

void SetGlyph(TSpeedButton* Button, void (*Draw)(TCanvas*)) {
  TBitmap B(16, 16);
  Draw(B.Canvas());
  Button->SetGlyph(&B);
}
}  // namespace

void QelHxLoadBuilderImages(TQelRVEForm* Form) {
  TImageList* L = Form->TreeImageList;
  L->Clear();
  TBitmap B;
  Paint(&B, DrawFrames);          L->Add(&B);  // 0 group
  Paint(&B, DrawWordPage);        L->Add(&B);  // 1 word
  Paint(&B, DrawBraces);          L->Add(&B);  // 2 operator
  Paint(&B, DrawWordPage, true);  L->Add(&B);  // 3 NOT word
  Paint(&B, DrawBraces, true);    L->Add(&B);  // 4 NOT operator
  SetGlyph(Form->AddButton, DrawWordPage);
  SetGlyph(Form->AddOperatorBtn, DrawOperatorGlyph);
  SetGlyph(Form->DelBtn, DrawDeleteGlyph);
  SetGlyph(Form->GroupBtn, DrawGroupGlyph);
  SetGlyph(Form->UngroupBtn, DrawUngroupGlyph);
}
