// Fonts, bitmaps and the canvas over QPainter (Graphics.h).
// Tested by tests/platform/vcl/controls_test.cpp (canvas) and treeview_test.cpp.
#include "vcl/Graphics.h"

#include <cstdio>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include "vcl/vcl_qt.h"

// ---- Types of the unit's properties

const TTypeInfo TypeInfoColor = TTypeInfo::Range(tkInteger, "TColor", INT32_MIN, INT32_MAX);
const TTypeInfo TypeInfoFontStyle{tkEnumeration, "TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
const TTypeInfo TypeInfoFontStyles = TTypeInfo::SetType("TFontStyles", &TypeInfoFontStyle);
const TTypeInfo TypeInfoPenStyle{tkEnumeration, "TPenStyle", {"psSolid", "psDash", "psDot", "psClear"}};
const TTypeInfo TypeInfoBrushStyle{tkEnumeration, "TBrushStyle",
    {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
     "bsDiagCross"}};

const TClassInfo* TPen::StaticClassInfo() {
  using T = TPen;
  static const TClassInfo Info =
      TClassBuilder<T>("TPen", TPersistent::StaticClassInfo())
          .Int("Color", &T::Color, &T::Color, clBlack).OfType(&TypeInfoColor)
          .Enum("Style", &TypeInfoPenStyle, &T::Style, &T::Style, psSolid)
          .Int("Width", &T::Width, &T::Width, 1)
          .Build();
  return &Info;
}
const TClassInfo* TPen::ClassInfo() const { return StaticClassInfo(); }

void TPen::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TPen*>(Source);
  if (P == nullptr) { TPersistent::Assign(Source); return; }
  Color = P->Color;
  Width = P->Width;
  Style = P->Style;
}

const TClassInfo* TBrush::StaticClassInfo() {
  using T = TBrush;
  static const TClassInfo Info =
      TClassBuilder<T>("TBrush", TPersistent::StaticClassInfo())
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

// ---- Colours

namespace {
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

// The classic values of the system colours by index, for use before there is a GUI.
const TColor kSystemColors[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0xFFD5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};
}  // namespace

bool ColorToIdent(Integer Color, AnsiString& Ident) {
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
  std::snprintf(Buffer, sizeof Buffer, "$%08X", unsigned(Cardinal(Color)));
  return Buffer;
}

TColor StringToColor(const AnsiString& S) {
  Integer Color = 0;
  if (IdentToColor(Trim(S), Color)) return Color;
  AnsiString Text = Trim(S);
  // "$80000005" is beyond the signed range: read hexadecimal as 32 unsigned bits.
  if (Text.size() > 1 && Text.size() <= 9 && Text[0] == '$') {
    unsigned long long V = 0;
    for (std::size_t I = 1; I < Text.size(); ++I) {
      char C = Text[I];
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

TColor ColorToRGB(TColor Color) {
  if ((Color & clSystemColor) == 0 || Color == clNone) return Color;
  if (QGuiApplication::instance() != nullptr) {
    QColor Q = vcl_qt::ToQColor(Color);
    return TColor(Q.red() | (Q.green() << 8) | (Q.blue() << 16));
  }
  Integer Index = Color & 0xFF;
  return Index < 31 ? kSystemColors[Index] : clBlack;
}

void TFont::SetName(const AnsiString& Value) { if (Value != FName) { FName = Value; Changed(); } }
void TFont::SetHeight(Integer Value) { if (Value != FHeight) { FHeight = Value; Changed(); } }
// At 96 pixels per inch a point is 4/3 pixels.
Integer TFont::Size() const { return FHeight < 0 ? (-FHeight * 72 + 48) / 96 : FHeight; }
void TFont::SetSize(Integer Value) { SetHeight(-((Value * 96 + 36) / 72)); }
void TFont::SetColor(TColor Value) { if (Value != FColor) { FColor = Value; Changed(); } }
void TFont::SetStyle(TFontStyles Value) { if (Value != FStyle) { FStyle = Value; Changed(); } }

void TFont::Assign(TPersistent* Source) {
  auto* F = dynamic_cast<TFont*>(Source);
  if (F == nullptr) { TPersistent::Assign(Source); return; }
  FName = F->FName;
  FHeight = F->FHeight;
  FColor = F->FColor;
  FStyle = F->FStyle;
  FCharset = F->FCharset;
  Changed();
}

TBitmap::TBitmap() : FImpl(std::make_unique<TImpl>()) {}
TBitmap::TBitmap(Integer AWidth, Integer AHeight) : TBitmap() { SetSize(AWidth, AHeight); }
TBitmap::~TBitmap() = default;
Integer TBitmap::Width() const { return FImpl->Image.width(); }
Integer TBitmap::Height() const { return FImpl->Image.height(); }

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  FImpl->Image = QImage(std::max(AWidth, 0), std::max(AHeight, 0), QImage::Format_ARGB32);
  FImpl->Image.fill(Qt::transparent);
}

void TBitmap::Assign(TPersistent* Source) {
  auto* B = dynamic_cast<TBitmap*>(Source);
  if (B == nullptr) { TPersistent::Assign(Source); return; }
  FImpl->Image = B->FImpl->Image.copy();
}

bool TBitmap::SaveToFile(const AnsiString& FileName) const {
  return FImpl->Image.save(vcl_qt::ToQ(FileName), "PNG");
}

namespace {
// Pixel-exact drawing: no antialiasing, and a 1-pixel pen covers the pixels a
// rectangle's outline names.
struct TPainterOn {
  QPainter P;
  TPainterOn(QImage& Image, TPen* Pen, TBrush* Brush) : P(&Image) {
    P.setRenderHint(QPainter::Antialiasing, false);
    if (Pen->Style == psClear) P.setPen(Qt::NoPen);
    else {
      QPen Q(vcl_qt::ToQColor(Pen->Color));
      Q.setWidth(Pen->Width);
      Q.setStyle(Pen->Style == psDash ? Qt::DashLine : Pen->Style == psDot ? Qt::DotLine : Qt::SolidLine);
      P.setPen(Q);
    }
    if (Brush->Style == bsClear) P.setBrush(Qt::NoBrush);
    else P.setBrush(vcl_qt::ToQColor(Brush->Color));
  }
};
}  // namespace

void TCanvas::LineTo(Integer X, Integer Y) {
  TPainterOn On(FTarget->Impl()->Image, &FPen, &FBrush);
  // The class library leaves the end point out; Qt paints it, so stop one short.
  Integer DX = X - FPenPos.X, DY = Y - FPenPos.Y;
  Integer N = std::max(std::abs(DX), std::abs(DY));
  if (N > 0) {
    QPointF End(FPenPos.X + DX * (N - 1) / double(N), FPenPos.Y + DY * (N - 1) / double(N));
    On.P.drawLine(QPointF(FPenPos.X, FPenPos.Y), End);
  }
  FPenPos = {X, Y};
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  TPainterOn On(FTarget->Impl()->Image, &FPen, &FBrush);
  On.P.drawRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
}

void TCanvas::FillRect(const TRect& R) {
  QPainter P(&FTarget->Impl()->Image);
  if (FBrush.Style != bsClear) P.fillRect(R.Left, R.Top, R.Width(), R.Height(), vcl_qt::ToQColor(FBrush.Color));
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  TPainterOn On(FTarget->Impl()->Image, &FPen, &FBrush);
  On.P.setRenderHint(QPainter::Antialiasing, true);
  On.P.drawEllipse(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1, Y2 - Y1 - 1));
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  TPainterOn On(FTarget->Impl()->Image, &FPen, &FBrush);
  QPolygon Q;
  for (const TPoint& Pt : Points) Q << QPoint(Pt.X, Pt.Y);
  On.P.drawPolygon(Q);
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  TPainterOn On(FTarget->Impl()->Image, &FPen, &FBrush);
  QPolygon Q;
  for (const TPoint& Pt : Points) Q << QPoint(Pt.X, Pt.Y);
  On.P.drawPolyline(Q);
}

void TCanvas::SetPixel(Integer X, Integer Y, TColor Color) {
  QImage& I = FTarget->Impl()->Image;
  if (X >= 0 && Y >= 0 && X < I.width() && Y < I.height()) I.setPixelColor(X, Y, vcl_qt::ToQColor(Color));
}

TColor TCanvas::Pixel(Integer X, Integer Y) const {
  const QImage& I = FTarget->Impl()->Image;
  if (X < 0 || Y < 0 || X >= I.width() || Y >= I.height()) return clNone;
  QColor C = I.pixelColor(X, Y);
  if (C.alpha() == 0) return clNone;
  return TColor(C.red() | (C.green() << 8) | (C.blue() << 16));
}

// ---- Text

namespace {
QPainter& TextPainter(QPainter& P, TFont* Font) {
  P.setFont(vcl_qt::ToQFont(Font));
  P.setPen(vcl_qt::ToQColor(Font->Color()));
  return P;
}
}  // namespace

void TCanvas::TextOut(Integer X, Integer Y, const AnsiString& Text) {
  QPainter P(&FTarget->Impl()->Image);
  TextPainter(P, &FFont);
  QFontMetrics M(P.font());
  QString Q = vcl_qt::ToQ(Text);
  if (FBrush.Style != bsClear)
    P.fillRect(X, Y, M.horizontalAdvance(Q), M.height(), vcl_qt::ToQColor(FBrush.Color));
  P.drawText(QPoint(X, Y + M.ascent()), Q);
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text) {
  QPainter P(&FTarget->Impl()->Image);
  P.setClipRect(R.Left, R.Top, R.Width(), R.Height());
  if (FBrush.Style != bsClear) P.fillRect(R.Left, R.Top, R.Width(), R.Height(), vcl_qt::ToQColor(FBrush.Color));
  TextPainter(P, &FFont);
  P.drawText(QPoint(X, Y + QFontMetrics(P.font()).ascent()), vcl_qt::ToQ(Text));
}

Integer TCanvas::TextWidth(const AnsiString& Text) {
  return QFontMetrics(vcl_qt::ToQFont(&FFont)).horizontalAdvance(vcl_qt::ToQ(Text));
}

Integer TCanvas::TextHeight(const AnsiString& Text) {
  (void)Text;
  return QFontMetrics(vcl_qt::ToQFont(&FFont)).height();
}
