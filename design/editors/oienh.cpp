// Inspector painting: check boxes for booleans and set elements, the font sample
// (unit Pqeloienh). External interface: Pqeloienh.h.
// Tested by tests/design/editors/oienh_test.cpp.
#include "editors/Pqeloienh.h"

#include <memory>
#include "rtl/TypInfo.h"

// ---- Unit-wide values

namespace {
// Paints inspector values for booleans, set elements and fonts, and lists a set's elements as rows
// of their own. The boolean and set element editors hand their value text to PaintCheckBoxValue,
// which lays out the row from a box size shared by the whole unit. That size is computed on first
// demand and then kept until QelInitCheckBoxSize runs again. A set editor finds its element type
// in Initialize, so that must run before its elements can be listed.
Integer GCheckBoxWidth = -1;   // -1 until the unit is initialised
Integer GCheckBoxHeight = -1;

void EnsureInitialized() {
  // The width alone tells whether the size is known, because QelInitCheckBoxSize sets both values
  // together. A size it was given earlier is therefore kept.
  if (GCheckBoxWidth >= 0) return;
  std::unique_ptr<TBitmap> Strip = CreateCheckBoxStrip();
  QelInitCheckBoxSize(*Strip);
}
}  // namespace

void QelInitCheckBoxSize(const TBitmap& Strip) {
  // Integer division drops any remainder: a strip 54 wide and 39 high gives a box of 13 by 13.
  GCheckBoxWidth = Strip.Width() / 4;
  GCheckBoxHeight = Strip.Height() / 3;
}

Integer CheckBoxWidth() {
  EnsureInitialized();
  return GCheckBoxWidth;
}

Integer CheckBoxHeight() {
  EnsureInitialized();
  return GCheckBoxHeight;
}

void PaintCheckBoxValue(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText) {
  // With ARect.Left at 0 and a box 13 wide, Box runs from 1 to 14 and the text starts at 16.
  const TRect Box = Rect(ARect.Left + 1, ARect.Top + 1, ARect.Left + CheckBoxWidth() + 1,
                         ARect.Top + CheckBoxHeight() + 1);
  ACanvas->FillRect(ARect);
  ACanvas->TextRect(ARect, Box.Right + 2, ARect.Top + 1, AText);
  // The box comes last because TextRect covers all of ARect and, with a solid brush, would paint
  // over it.
  DrawFrameControl(ACanvas, Box, AText != "False");
}

// ---- Sets

void TQelSetProperty::Initialize() {
  TSetProperty::Initialize();
  ElementTypeInfo = GetSetElementType(GetPropType());
}

namespace {
// The element ordinals as the low bytes of the element type's bounds. The loop counts
// in a wider type than 8 bits, so that a set of 256 elements visits all of them.
template <class F>
void ForEachElement(const TTypeInfo* Element, F Visit) {
  // Without an element type the set simply lists no elements.
  if (Element == nullptr) return;
  const Integer Lowest = Byte(Element->MinValue), Highest = Byte(Element->MaxValue);
  for (Integer Ord = Lowest; Ord <= Highest; ++Ord) Visit(Ord);
}
}  // namespace

void TQelSetProperty::GetProperties(const TGetPropProc& Proc) {
  ForEachElement(ElementTypeInfo, [&](Integer Ord) { Proc(std::make_shared<TQelSetElementProperty>(Args(), Ord)); });
}

void TQelSetProperty::GetValues(const TGetStrProc& Proc) {
  ForEachElement(ElementTypeInfo, [&](Integer Ord) { Proc(GetSetElementName(GetPropType(), Ord)); });
}

void TQelSetElementProperty::PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool) {
  DefaultPropertyDrawName(this, ACanvas, ARect);
}
void TQelSetElementProperty::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool) {
  PaintCheckBoxValue(ACanvas, ARect, GetValue());
}

// ---- Booleans

void TQelBoolProperty::PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool) {
  DefaultPropertyDrawName(this, ACanvas, ARect);
}
void TQelBoolProperty::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool) {
  PaintCheckBoxValue(ACanvas, ARect, GetValue());
}

void TQelBooleanProperty::PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool) {
  DefaultPropertyDrawName(this, ACanvas, ARect);
}
void TQelBooleanProperty::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool) {
  PaintCheckBoxValue(ACanvas, ARect, GetValue());
}

// ---- Fonts

AnsiString TQelFontProperty::GetValue() {
  auto* Font = dynamic_cast<TFont*>(GetObjectValue());
  if (Font == nullptr) return TFontProperty::GetValue();
  return Font->Name() + ", " + IntToStr(Font->Size());
}

void TQelFontProperty::PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool) {
  DefaultPropertyDrawName(this, ACanvas, ARect);
}

void TQelFontProperty::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool) {
  ACanvas->FillRect(ARect);
  auto* Font = dynamic_cast<TFont*>(GetObjectValue());
  if (Font == nullptr) return;
  const AnsiString Sample = Font->Name() + ", " + IntToStr(Font->Size()) + ", ";
  ACanvas->TextOut(ARect.Left + 1, ARect.Top + 1, Sample);
  TRect S = Rect(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1);
  // The width must be measured while the canvas still has the font that drew Sample. With
  // ARect.Left at 0 and a sample 80 wide, the colour swatch runs from 83 to 93 and the colour's
  // name starts at 97.
  S.Left = S.Left + ACanvas->TextWidth(Sample) + 2;
  S.Right = S.Left + 10;
  const TColor Old = ACanvas->Brush()->Color;
  ACanvas->Brush()->Color = Font->Color();
  ACanvas->FillRect(S);
  // The brush is put back before the last TextOut, whose background would otherwise take the
  // font's colour.
  ACanvas->Brush()->Color = Old;
  // A colour that paints like the button face would vanish on the inspector.
  if (ColorToRGB(Font->Color()) != ColorToRGB(clBtnFace)) ACanvas->Font()->SetColor(Font->Color());
  ACanvas->Font()->SetName(Font->Name());
  ACanvas->Font()->SetStyle(Font->Style());
  ACanvas->TextOut(S.Right + 4, ARect.Top + 1, ColorToString(Font->Color()));
}
