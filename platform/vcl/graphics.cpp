// Fonts, bitmaps and the canvas over QPainter (Graphics.h).
// Tested by tests/platform/vcl/controls_test.cpp (canvas) and treeview_test.cpp.
#include "vcl/Graphics.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include "vcl/vcl_qt.h"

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
