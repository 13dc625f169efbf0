// Panels, notebooks and timers over Qt (ExtCtrls.h).
// Tested by tests/platform/vcl/controls_test.cpp (timers) and forms_test.cpp (notebooks).
#include "vcl/ExtCtrls.h"

#include <algorithm>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include "rtl/TypInfo.h"
#include "vcl/vcl_qt.h"

namespace {
const TTypeInfo kBevelType{tkEnumeration, "TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
Integer BevelWidth(TPanelBevel B) { return B == bvNone ? 0 : 1; }
}  // namespace

// ---- TBevel

namespace {
const TTypeInfo kBevelShapeType{tkEnumeration, "TBevelShape",
                                {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
                                 "bsSpacer"}};
const TTypeInfo kBevelStyleType{tkEnumeration, "TBevelStyle", {"bsLowered", "bsRaised"}};

// Paints the bevel's lines: a lowered line is the shadow colour with the highlight
// one pixel below (or right of) it; raised, the other way round.
class TBevelWidget : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override {
    auto* B = dynamic_cast<TBevel*>(TControl::FromWidget(this));
    if (B == nullptr || B->Shape() == bsSpacer) return;
    QPainter P(this);
    QColor Dark = vcl_qt::ToQColor(clBtnShadow), Light = vcl_qt::ToQColor(clBtnHighlight);
    if (B->Style() == bsRaised) std::swap(Dark, Light);
    const int W = width(), H = height();
    auto Line = [&](int X, int Y, int LW, int LH, const QColor& C) { P.fillRect(X, Y, LW, LH, C); };
    switch (B->Shape()) {
      case bsTopLine: Line(0, 0, W, 1, Dark); Line(0, 1, W, 1, Light); break;
      case bsBottomLine: Line(0, H - 2, W, 1, Dark); Line(0, H - 1, W, 1, Light); break;
      case bsLeftLine: Line(0, 0, 1, H, Dark); Line(1, 0, 1, H, Light); break;
      case bsRightLine: Line(W - 2, 0, 1, H, Dark); Line(W - 1, 0, 1, H, Light); break;
      case bsBox:
        Line(0, 0, W, 1, Dark); Line(0, 0, 1, H, Dark);
        Line(0, H - 1, W, 1, Light); Line(W - 1, 0, 1, H, Light);
        break;
      case bsFrame:
        P.setPen(Dark); P.drawRect(0, 0, W - 2, H - 2);
        P.setPen(Light); P.drawRect(1, 1, W - 2, H - 2);
        break;
      case bsSpacer: break;
    }
  }
};
}  // namespace

const TClassInfo* TBevel::StaticClassInfo() {
  using T = TBevel;
  static const TClassInfo Info = TClassBuilder<T>("TBevel", TControl::StaticClassInfo())
      .Enum("Shape", &kBevelShapeType, &T::Shape, &T::SetShape, bsBox)
      .Enum("Style", &kBevelStyleType, &T::Style, &T::SetStyle, bsLowered).Build();
  return &Info;
}
const TClassInfo* TBevel::ClassInfo() const { return StaticClassInfo(); }

TBevel::TBevel(TComponent* AOwner) : TControl(AOwner, vcl_qt::NewWidget<TBevelWidget>()) {}
void TBevel::SetShape(TBevelShape Value) { FShape = Value; FWidget->update(); }
void TBevel::SetStyle(TBevelStyle Value) { FStyle = Value; FWidget->update(); }

// ---- TPanel

const TClassInfo* TPanel::StaticClassInfo() {
  using T = TPanel;
  static const TClassInfo Info = TClassBuilder<T>("TPanel", TWinControl::StaticClassInfo())
      .Enum("BevelOuter", &kBevelType, &T::BevelOuter, &T::SetBevelOuter, bvRaised)
      .Enum("BevelInner", &kBevelType, &T::BevelInner, &T::SetBevelInner, bvNone)
      .Int("BorderWidth", &T::BorderWidth, &T::SetBorderWidth, 0).Build();
  return &Info;
}
const TClassInfo* TPanel::ClassInfo() const { return StaticClassInfo(); }

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QFrame>>()) {
  ApplyBevel();
  ApplyColor();
}

void TPanel::SetBevelOuter(TPanelBevel Value) { FBevelOuter = Value; ApplyBevel(); Realign(); }
void TPanel::SetBevelInner(TPanelBevel Value) { FBevelInner = Value; ApplyBevel(); Realign(); }
void TPanel::SetBorderWidth(Integer Value) { FBorderWidth = std::max(Value, 0); Realign(); }

void TPanel::ApplyBevel() {
  auto* F = static_cast<QFrame*>(FWidget);
  if (FBevelOuter == bvNone || FBevelOuter == bvSpace) { F->setFrameShape(QFrame::NoFrame); return; }
  F->setFrameShape(QFrame::Panel);
  F->setFrameShadow(FBevelOuter == bvRaised ? QFrame::Raised : QFrame::Sunken);
  F->setLineWidth(1);
}

TRect TPanel::ClientRect() const {
  Integer B = BevelWidth(FBevelOuter) + BevelWidth(FBevelInner) + FBorderWidth;
  return Rect(B, B, std::max(B, Width() - B), std::max(B, Height() - B));
}

// ---- TPage, TNotebook

const TClassInfo* TPage::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TPage>("TPage", TWinControl::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TPage::ClassInfo() const { return StaticClassInfo(); }

TPage::TPage(TComponent* AOwner) : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QWidget>>()) {
  SetParentColor(true);
}

const TClassInfo* TNotebook::StaticClassInfo() {
  using T = TNotebook;
  static const TClassInfo Info = TClassBuilder<T>("TNotebook", TWinControl::StaticClassInfo())
      .String("ActivePage", &T::ActivePage, &T::SetActivePage).Build();
  return &Info;
}
const TClassInfo* TNotebook::ClassInfo() const { return StaticClassInfo(); }

TNotebook::TNotebook(TComponent* AOwner) : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QWidget>>()) {
  SetParentColor(true);
}

AnsiString TNotebook::ActivePage() const {
  if (FPageIndex < 0 || FPageIndex >= PageCount()) return FPendingPage;
  return FPages[std::size_t(FPageIndex)]->Caption();
}

void TNotebook::SetActivePage(const AnsiString& Value) {
  for (Integer I = 0; I < PageCount(); ++I)
    if (FPages[std::size_t(I)]->Caption() == Value) { SetPageIndex(I); return; }
  // While the form is read the pages come after this property.
  if (HasState(csLoading)) FPendingPage = Value;
}

void TNotebook::SetPageIndex(Integer Value) {
  if (Value < 0 || Value >= PageCount()) return;
  FPageIndex = Value;
  FPendingPage.clear();
  ShowPages();
}

void TNotebook::ShowPages() {
  for (Integer I = 0; I < PageCount(); ++I) FPages[std::size_t(I)]->SetVisible(I == FPageIndex);
}

void TNotebook::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  for (TPage* P : FPages) P->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TNotebook::InsertControl(TControl* AControl) {
  TWinControl::InsertControl(AControl);
  auto* P = dynamic_cast<TPage*>(AControl);
  if (P == nullptr) return;
  FPages.push_back(P);
  P->SetBounds(0, 0, ClientWidth(), ClientHeight());
  ShowPages();
}

// A page named while reading is found once the pages have their names.
void TNotebook::Loaded() {
  TWinControl::Loaded();
  if (FPendingPage.empty()) return;
  AnsiString Name = FPendingPage;
  FPendingPage.clear();
  SetActivePage(Name);
}

void TNotebook::RemoveControl(TControl* AControl) {
  FPages.erase(std::remove(FPages.begin(), FPages.end(), AControl), FPages.end());
  TWinControl::RemoveControl(AControl);
  if (FPageIndex >= PageCount()) FPageIndex = PageCount() - 1;
  if (!HasState(csDestroying)) ShowPages();
}

// ---- TTimer

const TClassInfo* TTimer::StaticClassInfo() {
  using T = TTimer;
  static const TClassInfo Info = TClassBuilder<T>("TTimer", TComponent::StaticClassInfo())
      .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
      .Int("Interval", &T::Interval, &T::SetInterval, 1000)
      .Event("OnTimer", &T::OnTimer, &T::SetOnTimer).Build();
  return &Info;
}
const TClassInfo* TTimer::ClassInfo() const { return StaticClassInfo(); }

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  vcl_qt::EnsureApplication();
  FTimer = new QTimer;
  QObject::connect(FTimer, &QTimer::timeout, [this] { FOnTimer(this); });
}

TTimer::~TTimer() {
  QObject::disconnect(FTimer, nullptr, nullptr, nullptr);
  delete FTimer;
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

// Every change stops the count; a timer that may run starts from zero again.
void TTimer::UpdateTimer() {
  FTimer->stop();
  if (FEnabled && FInterval != 0 && FOnTimer.Assigned()) FTimer->start(int(FInterval));
}

bool TTimer::Active() const { return FTimer->isActive(); }
