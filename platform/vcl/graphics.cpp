// Colours, fonts, pens, brushes and the canvas over a bitmap or a painter (Graphics.h).
// Tested by tests/platform/vcl/canvas_test.cpp, controls_test.cpp (shapes) and
// treeview_test.cpp.
#include "vcl/Graphics.h"

#include <cstdio>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include "rtl/TypInfo.h"
#include "vcl/vcl_qt.h"

// ---- Types of the unit's properties

const TTypeInfo TypeInfoColor = TTypeInfo::Range(tkInteger, "TColor", INT32_MIN, INT32_MAX);
const TTypeInfo TypeInfoFontStyle{tkEnumeration, "TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
const TTypeInfo TypeInfoFontStyles = TTypeInfo::SetType("TFontStyles", &TypeInfoFontStyle);

// ---- Colours

namespace {
struct TSystemColor {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
  TColor Classic;  // the value before the application (and its palette) exists
};

// By system colour index (the low byte of clXxx). The roles follow what each colour
// paints: the 3-D colours of a button face are Qt's Light, Midlight, Dark and Shadow.
constexpr QPalette::ColorGroup kActive = QPalette::Active;
// The position in the table is the colour index, so an entry must not be moved or removed. Index
// 25 keeps a filler entry for that reason.
const TSystemColor kSystemColors[] = {
    {kActive, QPalette::Button, 0xC8D0D4},              //  0 scroll bar
    {kActive, QPalette::Dark, 0x808000},                //  1 desktop
    {kActive, QPalette::Highlight, 0x6A240A},           //  2 active caption
    {kActive, QPalette::Mid, 0x808080},                 //  3 inactive caption
    {kActive, QPalette::Window, 0xC8D0D4},              //  4 menu
    {kActive, QPalette::Base, 0xFFFFFF},                //  5 window
    {kActive, QPalette::Shadow, 0x000000},              //  6 window frame
    {kActive, QPalette::WindowText, 0x000000},          //  7 menu text
    {kActive, QPalette::Text, 0x000000},                //  8 window text
    {kActive, QPalette::HighlightedText, 0xFFFFFF},     //  9 caption text
    {kActive, QPalette::Button, 0xC8D0D4},              // 10 active border
    {kActive, QPalette::Button, 0xC8D0D4},              // 11 inactive border
    {kActive, QPalette::Dark, 0x808080},                // 12 application work space
    {kActive, QPalette::Highlight, 0x6A240A},           // 13 highlight
    {kActive, QPalette::HighlightedText, 0xFFFFFF},     // 14 highlight text
    {kActive, QPalette::Button, 0xC8D0D4},              // 15 button face
    {kActive, QPalette::Dark, 0x808080},                // 16 button shadow
    {QPalette::Disabled, QPalette::Text, 0x808080},     // 17 grey text
    {kActive, QPalette::ButtonText, 0x000000},          // 18 button text
    {kActive, QPalette::Light, 0xC8D0D4},               // 19 inactive caption text
    {kActive, QPalette::Light, 0xFFFFFF},               // 20 button highlight
    {kActive, QPalette::Shadow, 0x404040},              // 21 3-D dark shadow
    {kActive, QPalette::Midlight, 0xC8D0D4},            // 22 3-D light
    {kActive, QPalette::ToolTipText, 0x000000},         // 23 tool tip text
    {kActive, QPalette::ToolTipBase, 0xE1FFFF},         // 24 tool tip background
    {kActive, QPalette::Button, 0xC8D0D4},              // 25 (unused)
    {kActive, QPalette::Link, 0x800000},                // 26 hot light
    {kActive, QPalette::Highlight, 0xF0CAA6},           // 27 active caption gradient
    {kActive, QPalette::Mid, 0xC0C0C0},                 // 28 inactive caption gradient
    {kActive, QPalette::Highlight, 0xC56A31},           // 29 menu highlight
    {kActive, QPalette::Window, 0xC8D0D4},              // 30 menu bar
};
}  // namespace

// A plain colour comes back unchanged. For a system colour the low byte picks the table entry, and
// the live palette is used once the application exists. The same colour can therefore give
// different results before and after start-up, or after a palette change.
TColor ColorToRGB(TColor Color) {
  if ((Color & clSystemColor) == 0) return Color;
  std::size_t Index = std::size_t(Color & 0xFF);
  if (Index >= std::size(kSystemColors)) Index = 15;  // an unknown index paints as a button face
  const TSystemColor& S = kSystemColors[Index];
  if (QGuiApplication::instance() == nullptr) return S.Classic;
  QColor C = QGuiApplication::palette().color(S.Group, S.Role);
  // Red sits in the lowest byte and blue in the third: red 10, green 36 and blue 106 give
  // 0x6A240A.
  return TColor(C.red() | (C.green() << 8) | (C.blue() << 16));
}



namespace {
// One table serves both directions of the name conversion as well as the colour list, so a new
// constant needs a single entry.
struct TColorName {
  TColor Value;
  const char* Name;
};
// The colour constants in the order a colour list offers them.
const TColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"}, {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"}, {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"}, {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"},
    {clNone, "clNone"}, {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

}  // namespace

bool ColorToIdent(Integer Color, AnsiString& Ident) {
  // The first match wins if two names share a value. Ident stays as it was when the colour has no
  // name.
  for (const TColorName& C : kColorNames)
    if (C.Value == Color) { Ident = C.Name; return true; }
  return false;
}

bool IdentToColor(const AnsiString& Ident, Integer& Color) {
  for (const TColorName& C : kColorNames)
    if (SameIdent(C.Name, Ident)) { Color = C.Value; return true; }
  return false;
}

AnsiString ColorToString(TColor Color) {
  AnsiString Ident;
  if (ColorToIdent(Color, Ident)) return Ident;
  char Buffer[16];
  // The cast to unsigned prints a negative colour as its 32-bit pattern, so -1 would read
  // $FFFFFFFF. The eight digits and the dollar sign are what StringToColor accepts, so the text
  // can be read back.
  std::snprintf(Buffer, sizeof Buffer, "$%08X", unsigned(Cardinal(Color)));
  return Buffer;
}

TColor StringToColor(const AnsiString& S) {
  Integer Color = 0;
  // Names are tried before numbers, with blanks around the text ignored.
  if (IdentToColor(Trim(S), Color)) return Color;
  AnsiString Text = Trim(S);
  // "$80000005" is beyond the signed range: read hexadecimal as 32 unsigned bits.
  if (Text.size() > 1 && Text.size() <= 9 && Text[0] == '$') {
    // At most eight digits reach this loop, so V stays within 32 bits. "$FF" gives 255, and
    // "$80000005" gives 2147483653, which the casts at the end turn into -2147483643. Longer text
    // goes to TryStrToInt instead.
    unsigned long long V = 0;
    for (std::size_t I = 1; I < Text.size(); ++I) {
      char C = Text[I];
      // D is -1 for a character that is no hexadecimal digit; the check below turns that into an
      // error instead of reading part of the text.
      int D = C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
      if (D < 0) throw EConvertError("'" + S + "' is not a valid colour value");
      V = V * 16 + unsigned(D);
    }
    return TColor(Cardinal(V));
  }
  if (!TryStrToInt(Text, Color)) throw EConvertError("'" + S + "' is not a valid colour value");
  return Color;
}

void GetColorValues(const std::function<void(const AnsiString&)>& Proc) {
  for (const TColorName& C : kColorNames) Proc(C.Name);
}

// ---- Fonts, pens and brushes

void TFont::SetName(const AnsiString& Value) { if (Value != FName) { FName = Value; Changed(); } }
// Changed runs just on a real change, so setting the same value again does not notify anybody.
void TFont::SetHeight(Integer Value) { if (Value != FHeight) { FHeight = Value; Changed(); } }
// At 96 pixels per inch a point is 4/3 pixels.
Integer TFont::Size() const { return FHeight < 0 ? (-FHeight * 72 + 48) / 96 : FHeight; }
// A size in points is stored as a negative height in pixels. Adding 36, half of 72, rounds to the
// nearest pixel: size 8 gives (768 + 36) / 72 = 11, stored as -11. Size() reverses this with (792
// + 48) / 96 = 8.
void TFont::SetSize(Integer Value) { SetHeight(-((Value * 96 + 36) / 72)); }
void TFont::SetColor(TColor Value) { if (Value != FColor) { FColor = Value; Changed(); } }
void TFont::SetStyle(TFontStyles Value) { if (Value != FStyle) { FStyle = Value; Changed(); } }
void TFont::SetPitch(TFontPitch Value) { if (Value != FPitch) { FPitch = Value; Changed(); } }

// The fields are copied directly and not through the setters, so the owner gets one notice for the
// whole font instead of one per field. A source that is no TFont, or is null, is passed to the
// base class.
void TFont::Assign(TPersistent* Source) {
  auto* F = dynamic_cast<TFont*>(Source);
  if (F == nullptr) { TPersistent::Assign(Source); return; }
  FName = F->FName;
  FHeight = F->FHeight;
  FColor = F->FColor;
  FStyle = F->FStyle;
  FCharset = F->FCharset;
  FPitch = F->FPitch;
  Changed();
}

const TTypeInfo TypeInfoPenStyle{tkEnumeration, "TPenStyle", {"psSolid", "psDash", "psDot", "psClear"}};
const TTypeInfo TypeInfoBrushStyle{tkEnumeration, "TBrushStyle",
    {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
     "bsDiagCross"}};

const TClassInfo* TPen::StaticClassInfo() {
  using T = TPen;
  // The same field pointer serves for reading and writing, so a value set through the class info
  // goes straight into the field with no change notice. The last argument of each property is its
  // default.
  static const TClassInfo Info = TClassBuilder<T>("TPen", TPersistent::StaticClassInfo())
      .Int("Color", &T::Color, &T::Color, clBlack).OfType(&TypeInfoColor)
      .Enum("Style", &TypeInfoPenStyle, &T::Style, &T::Style, psSolid)
      .Int("Width", &T::Width, &T::Width, 1)
      .Build();
  return &Info;
}
const TClassInfo* TPen::ClassInfo() const { return StaticClassInfo(); }

// A null source or one of another class fails the cast and goes to TPersistent::Assign before any
// field is touched.
void TPen::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TPen*>(Source);
  if (P == nullptr) { TPersistent::Assign(Source); return; }
  Color = P->Color;
  Width = P->Width;
  Style = P->Style;
}

const TClassInfo* TBrush::StaticClassInfo() {
  using T = TBrush;
  static const TClassInfo Info = TClassBuilder<T>("TBrush", TPersistent::StaticClassInfo())
      .Int("Color", &T::Color, &T::Color, clWhite).OfType(&TypeInfoColor)
      .Enum("Style", &TypeInfoBrushStyle, &T::Style, &T::Style, bsSolid)
      .Build();
  return &Info;
}
const TClassInfo* TBrush::ClassInfo() const { return StaticClassInfo(); }

void TBrush::Assign(TPersistent* Source) {
  auto* B = dynamic_cast<TBrush*>(Source);
  if (B == nullptr) { TPersistent::Assign(Source); return; }
  Color = B->Color;
  Style = B->Style;
}

// ---- TCanvas

namespace {
// The width and height are passed rather than the corners, because a QRect built from two points
// includes the bottom right one while a TRect leaves it out. Left 2 and Right 5 cover the pixels
// 2, 3 and 4.
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
// A rectangle with swapped edges counts as empty too, so it paints nothing instead of being turned
// round.
bool IsEmpty(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

Qt::BrushStyle HatchOf(TBrushStyle Style) {
  switch (Style) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    case bsClear: return Qt::NoBrush;
    case bsSolid: break;
  }
  return Qt::SolidPattern;
}

// The painter state every call starts from, whatever the host left set: the same
// pixels on a bitmap and on a widget's painter.
void Neutral(QPainter& P) {
  P.setOpacity(1.0);
  P.setCompositionMode(QPainter::CompositionMode_SourceOver);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setRenderHint(QPainter::SmoothPixmapTransform, false);
  P.setRenderHint(QPainter::TextAntialiasing, true);
  P.setBackgroundMode(Qt::TransparentMode);
  // Hatch patterns are aligned to this origin, so neighbouring fills join without a seam whatever
  // origin the host had set.
  P.setBrushOrigin(0, 0);
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::NoBrush);
}

// Pixel-exact shapes: no antialiasing, and a 1-pixel pen covers the pixels a
// rectangle's outline names. Hatched fills are opaque over the background colour.
void UsePenAndBrush(QPainter& P, const TPen& Pen, const TBrush& Brush, TColor BkColor) {
  if (Pen.Style == psClear) P.setPen(Qt::NoPen);
  else {
    QPen Q(vcl_qt::ToQColor(Pen.Color));
    Q.setWidth(Pen.Width);
    Q.setStyle(Pen.Style == psDash ? Qt::DashLine : Pen.Style == psDot ? Qt::DotLine : Qt::SolidLine);
    P.setPen(Q);
  }
  // The brush is set for bsClear as well, as Qt::NoBrush, which leaves the inside of a shape
  // unpainted.
  P.setBrush(QBrush(vcl_qt::ToQColor(Brush.Color), HatchOf(Brush.Style)));
  if (Brush.Style != bsSolid && Brush.Style != bsClear) {
    // Qt leaves the gaps of a hatch transparent by default; opaque mode paints them in the
    // background colour.
    P.setBackgroundMode(Qt::OpaqueMode);
    P.setBackground(vcl_qt::ToQColor(BkColor));
  }
}

void FillWith(QPainter& P, const QRect& R, const TBrush& Brush, TColor BkColor) {
  if (Brush.Style == bsClear) return;
  // fillRect with a hatch brush leaves the gaps as they were, so the background colour goes down
  // first and the pattern on top.
  if (Brush.Style != bsSolid) P.fillRect(R, vcl_qt::ToQColor(BkColor));
  P.fillRect(R, QBrush(vcl_qt::ToQColor(Brush.Color), HatchOf(Brush.Style)));
}

// The image a canvas paints on, when it can be read: a bitmap's, or the device of a
// painter that paints on an image.
const QImage* ImageOf(TBitmap* Target, QPainter* Painter) {
  if (Target != nullptr) return &Target->Impl()->Image;
  // isActive is asked first because an inactive painter has no device. The device type check is
  // what makes the static_cast below valid; for a widget or another device the result is null.
  if (Painter != nullptr && Painter->isActive() && Painter->device()->devType() == QInternal::Image)
    return static_cast<const QImage*>(Painter->device());
  return nullptr;
}

// Where a canvas point lands on that image.
QPoint DevicePoint(QPainter* Painter, Integer X, Integer Y) {
  if (Painter == nullptr) return QPoint(X, Y);
  // A painter can carry a translation or scale while pixels are read from the raw image. With an
  // origin moved by (10, 20), the canvas point (1, 2) lies at (11, 22).
  return Painter->deviceTransform().map(QPoint(X, Y));
}
}  // namespace

void TCanvas::Paint(const std::function<void(QPainter&)>& Fn) {
  if (FPainter != nullptr) {
    // A canvas can outlast the painting its painter was started for; drawing then does nothing.
    if (!FPainter->isActive()) return;
    struct TRestore {
      QPainter* P;
      // Restoring in a destructor gives the host its painter state back even when Fn throws.
      ~TRestore() { P->restore(); }
    } Restore{FPainter};
    FPainter->save();
    // The transform and the clip of the host are not reset, so drawing stays in the host's
    // coordinates and inside its clip.
    Neutral(*FPainter);
    Fn(*FPainter);
    return;
  }
  if (FTarget == nullptr || FTarget->Empty()) return;
  {
    // The painter lives in its own block so that it has finished with the image before Changed
    // tells others about it.
    QPainter P(&FTarget->Impl()->Image);
    Neutral(P);
    Fn(P);
  }
  FTarget->Changed();
}

void TCanvas::LineTo(Integer X, Integer Y) {
  Paint([&](QPainter& P) {
    UsePenAndBrush(P, FPen, FBrush, FBkColor);
    // The class library leaves the end point out; Qt paints it, so stop one short.
    Integer DX = X - FPenPos.X, DY = Y - FPenPos.Y;
    // N is the number of pixel steps along the longer axis, and the line ends after N - 1 of them.
    // From (0, 0) to (10, 5), N is 10 and the end is (9, 4.5). A line to its own start has N = 0
    // and is skipped, which also avoids a division by zero.
    Integer N = std::max(std::abs(DX), std::abs(DY));
    if (N > 0) {
      QPointF End(FPenPos.X + DX * (N - 1) / double(N), FPenPos.Y + DY * (N - 1) / double(N));
      P.drawLine(QPointF(FPenPos.X, FPenPos.Y), End);
    }
  });
  // The pen moves even if nothing could be painted, so a chain of LineTo calls keeps its geometry.
  FPenPos = {X, Y};
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Paint([&](QPainter& P) {
    UsePenAndBrush(P, FPen, FBrush, FBkColor);
    // X2 and Y2 are exclusive, while Qt's outline reaches one pixel beyond the width it is given.
    // From (0, 0) to (10, 10) Qt gets a size of 9, and a 1-pixel pen covers the pixels 0 to 9.
    P.drawRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
  });
}

void TCanvas::FillRect(const TRect& R) {
  if (IsEmpty(R)) return;
  Paint([&](QPainter& P) { FillWith(P, ToQRect(R), FBrush, FBkColor); });
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Paint([&](QPainter& P) {
    UsePenAndBrush(P, FPen, FBrush, FBkColor);
    P.setRenderHint(QPainter::Antialiasing, true);
    // The half pixel puts the outline on pixel centres. For (0, 0) to (10, 10) it runs from 0.5 to
    // 9.5, so a 1-pixel pen stays between 0 and 10.
    P.drawEllipse(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1, Y2 - Y1 - 1));
  });
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  Paint([&](QPainter& P) {
    UsePenAndBrush(P, FPen, FBrush, FBkColor);
    QPolygon Q;
    for (const TPoint& Pt : Points) Q << QPoint(Pt.X, Pt.Y);
    // The outline is closed from the last point back to the first and the inside is filled with
    // the brush.
    P.drawPolygon(Q);
  });
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  Paint([&](QPainter& P) {
    UsePenAndBrush(P, FPen, FBrush, FBkColor);
    QPolygon Q;
    for (const TPoint& Pt : Points) Q << QPoint(Pt.X, Pt.Y);
    // The line stays open and is not filled, although a brush has been set.
    P.drawPolyline(Q);
  });
}

// ---- Text

void TCanvas::TextOut(Integer X, Integer Y, const AnsiString& Text) {
  vcl_qt::EnsureApplication();  // Qt's fonts need the application
  QFont F = vcl_qt::ToQFont(&FFont);
  QFontMetrics M(F);
  QString S = vcl_qt::ToQ(Text);
  Paint([&](QPainter& P) {
    // A solid brush paints a box behind the text, as wide as its advance and one line high. With
    // another brush style the old background shows through.
    if (FBrush.Style == bsSolid)
      P.fillRect(QRect(X, Y, M.horizontalAdvance(S), M.height()), vcl_qt::ToQColor(FBrush.Color));
    P.setFont(F);
    P.setPen(vcl_qt::ToQColor(FFont.Color()));
    // Qt places text by its baseline, but Y is the top of the line, so the ascent is added.
    P.drawText(QPoint(X, Y + M.ascent()), S);
  });
  // The pen ends up behind the text, so a following TextOut at the pen position continues the
  // line.
  FPenPos = {X + M.horizontalAdvance(S), Y};
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text) {
  if (IsEmpty(R)) return;
  vcl_qt::EnsureApplication();
  QFont F = vcl_qt::ToQFont(&FFont);
  QFontMetrics M(F);
  Paint([&](QPainter& P) {
    // Intersecting keeps a clip the host has set; replacing it would let the text run outside the
    // host's area.
    P.setClipRect(ToQRect(R), Qt::IntersectClip);
    // The whole rectangle is filled here, not just the box of the text as in TextOut. The pen
    // position does not move.
    if (FBrush.Style == bsSolid) P.fillRect(ToQRect(R), vcl_qt::ToQColor(FBrush.Color));
    P.setFont(F);
    P.setPen(vcl_qt::ToQColor(FFont.Color()));
    P.drawText(QPoint(X, Y + M.ascent()), vcl_qt::ToQ(Text));
  });
}

Integer TCanvas::TextWidth(const AnsiString& Text) const {
  vcl_qt::EnsureApplication();
  return QFontMetrics(vcl_qt::ToQFont(&FFont)).horizontalAdvance(vcl_qt::ToQ(Text));
}

Integer TCanvas::TextHeight(const AnsiString&) const {
  vcl_qt::EnsureApplication();
  // The text plays no part: the result is the height of one line of the font, even for an empty
  // string.
  return QFontMetrics(vcl_qt::ToQFont(&FFont)).height();
}

// ---- Graphics and pixels

void TCanvas::Draw(Integer X, Integer Y, const TGraphic* Graphic) {
  if (Graphic == nullptr || Graphic->Empty()) return;
  // Draws at the graphic's own size; StretchDraw hands over the target rectangle and leaves the
  // scaling to the graphic.
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic* Graphic) {
  if (Graphic == nullptr || Graphic->Empty() || IsEmpty(R)) return;
  Graphic->Draw(this, R);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* SourceCanvas, const TRect& Source) {
  if (SourceCanvas == nullptr || IsEmpty(Dest) || IsEmpty(Source)) return;
  const QImage* From = ImageOf(SourceCanvas->FTarget, SourceCanvas->FPainter);
  // A source that does not paint on an image, such as a widget, cannot be read back, and the
  // destination then stays unchanged.
  if (From == nullptr) return;
  // A copy first: the source may be this canvas's own image.
  QRect S = ToQRect(Source);
  // Source is given in canvas coordinates, but the copy is taken from image pixels, so the source
  // painter's transform is applied first.
  if (SourceCanvas->FPainter != nullptr) S = SourceCanvas->FPainter->deviceTransform().mapRect(S);
  QImage Part = From->copy(S);
  Paint([&](QPainter& P) {
    // Source mode replaces the destination pixels together with their alpha instead of blending.
    // If the sizes differ, the part is scaled without smoothing, as Neutral turned that off.
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(ToQRect(Dest), Part);
  });
}

void TCanvas::SetPixel(Integer X, Integer Y, TColor Color) {
  if (FTarget != nullptr) {
    QImage& I = FTarget->Impl()->Image;
    // An empty bitmap has width and height 0, so each point fails this check and no change is
    // reported.
    if (X < 0 || Y < 0 || X >= I.width() || Y >= I.height()) return;
    I.setPixelColor(X, Y, vcl_qt::ToQColor(Color));
    FTarget->Changed();
    return;
  }
  Paint([&](QPainter& P) {
    P.setCompositionMode(QPainter::CompositionMode_Source);
    // With a painter the pixel is a 1 by 1 rectangle in canvas units, so the painter's transform
    // and clip apply to it.
    P.fillRect(X, Y, 1, 1, vcl_qt::ToQColor(Color));
  });
}

TColor TCanvas::Pixel(Integer X, Integer Y) const {
  const QImage* I = ImageOf(FTarget, FPainter);
  if (I == nullptr) return clNone;
  QPoint D = DevicePoint(FPainter, X, Y);
  // Checked after the mapping, because a point valid on the canvas may still land outside the
  // image.
  if (!I->rect().contains(D)) return clNone;
  QColor C = I->pixelColor(D);
  // A fully transparent pixel has no colour of its own and gives clNone, the same answer as a
  // point that cannot be read.
  if (C.alpha() == 0) return clNone;
  return TColor(C.red() | (C.green() << 8) | (C.blue() << 16));
}

