// Check boxes from the application's Qt style, and 3-D edges in its palette's colours,
// on any canvas (Graphics.h).
// Tested by tests/platform/vcl/canvas_test.cpp.
#include "vcl/Graphics.h"

#include <vector>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include "vcl/vcl_qt.h"

namespace {
QStyle* Style() {
  vcl_qt::EnsureApplication();
  return QApplication::style();
}

// The low bits of a button state name its kind.
constexpr Cardinal kButtonKindMask = 0x1F;
}  // namespace

bool DrawFrameControl(TCanvas* Canvas, const TRect& R, Cardinal Kind, Cardinal State) {
  if (Kind != DFC_BUTTON) return false;
  QStyle* S = Style();
  Cardinal Button = State & kButtonKindMask;
  QStyleOptionButton O;
  O.rect = QRect(R.Left, R.Top, R.Width(), R.Height());
  O.palette = QApplication::palette();
  O.state = QStyle::State_None;
  if ((State & DFCS_INACTIVE) == 0) O.state |= QStyle::State_Enabled;
  if (State & DFCS_PUSHED) O.state |= QStyle::State_Sunken;
  if ((State & DFCS_CHECKED) == 0) O.state |= QStyle::State_Off;
  else O.state |= Button == DFCS_BUTTON3STATE ? QStyle::State_NoChange : QStyle::State_On;
  QStyle::PrimitiveElement Element =
      Button == DFCS_BUTTONRADIO ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox;
  Canvas->Paint([&](QPainter& P) { S->drawPrimitive(Element, &O, &P, nullptr); });
  return true;
}

void DrawFrameControl(TCanvas* Canvas, const TRect& R, bool Checked) {
  DrawFrameControl(Canvas, R, DFC_BUTTON, DFCS_BUTTONCHECK | (Checked ? DFCS_CHECKED : 0));
}

TPoint CheckBoxIndicatorSize() {
  QStyle* S = Style();
  return {S->pixelMetric(QStyle::PM_IndicatorWidth), S->pixelMetric(QStyle::PM_IndicatorHeight)};
}

std::unique_ptr<TBitmap> CreateCheckBoxStrip() {
  TPoint Size = CheckBoxIndicatorSize();
  auto Strip = std::make_unique<TBitmap>(4 * Size.X, 3 * Size.Y);
  const Cardinal Rows[] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  const Cardinal Columns[] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
  for (int Row = 0; Row < 3; ++Row)
    for (int Column = 0; Column < 4; ++Column)
      DrawFrameControl(Strip->Canvas(), Bounds(Column * Size.X, Row * Size.Y, Size.X, Size.Y), DFC_BUTTON,
                       Rows[Row] | Columns[Column]);
  return Strip;
}

namespace {
struct TRing {
  bool Present = false;
  TColor TopLeft = clNone, BottomRight = clNone;
};

// The outer ring's colours, then the inner one's. Soft edges swap the two light
// colours of a raised ring and the two dark ones of a sunken ring.
void RingsOf(Cardinal Edge, Cardinal Flags, TRing& Outer, TRing& Inner) {
  bool Soft = Flags & BF_SOFT;
  if (Edge & BDR_RAISEDOUTER) Outer = {true, Soft ? clBtnHighlight : cl3DLight, cl3DDkShadow};
  else if (Edge & BDR_SUNKENOUTER) Outer = {true, Soft ? cl3DDkShadow : clBtnShadow, clBtnHighlight};
  if (Edge & BDR_RAISEDINNER) Inner = {true, Soft ? cl3DLight : clBtnHighlight, clBtnShadow};
  else if (Edge & BDR_SUNKENINNER) Inner = {true, Soft ? clBtnShadow : cl3DDkShadow, cl3DLight};
  if (Flags & (BF_FLAT | BF_MONO)) {
    TColor O = Flags & BF_MONO ? clWindowFrame : clBtnShadow;
    TColor I = Flags & BF_MONO ? clWindow : clBtnFace;
    if (Outer.Present) Outer = {true, O, O};
    if (Inner.Present) Inner = {true, I, I};
  }
}
}  // namespace

void DrawEdge(TCanvas* Canvas, TRect& R, Cardinal Edge, Cardinal Flags) {
  TRing Rings[2];
  RingsOf(Edge, Flags, Rings[0], Rings[1]);
  struct TFill {
    QRect Area;
    TColor Color;
  };
  std::vector<TFill> Fills;
  TRect W = R;
  for (const TRing& Ring : Rings) {
    if (!Ring.Present || W.Width() <= 0 || W.Height() <= 0) continue;
    // Bottom and right last, over their whole length: they take the two corners they
    // share with the top and the left.
    if (Flags & BF_TOP) Fills.push_back({QRect(W.Left, W.Top, W.Width(), 1), Ring.TopLeft});
    if (Flags & BF_LEFT) Fills.push_back({QRect(W.Left, W.Top, 1, W.Height()), Ring.TopLeft});
    if (Flags & BF_BOTTOM) Fills.push_back({QRect(W.Left, W.Bottom - 1, W.Width(), 1), Ring.BottomRight});
    if (Flags & BF_RIGHT) Fills.push_back({QRect(W.Right - 1, W.Top, 1, W.Height()), Ring.BottomRight});
    if (Flags & BF_TOP) ++W.Top;
    if (Flags & BF_LEFT) ++W.Left;
    if (Flags & BF_BOTTOM) --W.Bottom;
    if (Flags & BF_RIGHT) --W.Right;
  }
  if ((Flags & BF_MIDDLE) && W.Width() > 0 && W.Height() > 0)
    Fills.push_back({QRect(W.Left, W.Top, W.Width(), W.Height()), clBtnFace});
  Canvas->Paint([&](QPainter& P) {
    for (const TFill& F : Fills) P.fillRect(F.Area, vcl_qt::ToQColor(F.Color));
  });
  if (Flags & BF_ADJUST) R = W;
}
