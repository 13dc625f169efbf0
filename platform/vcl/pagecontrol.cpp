// Page controls and tab sheets: sheets placed by this layer, tabs on a QTabBar
// (ComCtrls.h).
// Tested by tests/platform/vcl/forms_test.cpp.
#include "vcl/ComCtrls.h"

#include <algorithm>
#include <QtWidgets/QFrame>
#include <QtWidgets/QTabBar>
#include "rtl/TypInfo.h"
#include "vcl/vcl_qt.h"

namespace {
// Shows one sheet at a time and keeps a QTabBar in step with the list of sheets. FPages and
// FActive decide what is shown: SyncTabs copies them to the bar, and LayoutPages places the frame,
// the bar and the sheets, showing only the active one. A user's choice of tab comes back through
// currentChanged to SetActivePage and then OnChange. FSyncing is set while SyncTabs changes the
// bar, so that those changes are not taken for the user's.
const TTypeInfo kTabPositionType{tkEnumeration, "TTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"}};
// LayoutPages finds the frame again by this name, so both uses must agree.
const char* const kFrameName = "qelhxPageFrame";
}  // namespace

// ---- TTabSheet

const TClassInfo* TTabSheet::StaticClassInfo() {
  using T = TTabSheet;
  static const TClassInfo Info = TClassBuilder<T>("TTabSheet", TWinControl::StaticClassInfo())
      .Bool("TabVisible", &T::TabVisible, &T::SetTabVisible, true).Build();
  return &Info;
}
const TClassInfo* TTabSheet::ClassInfo() const { return StaticClassInfo(); }

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QWidget>>()) {
  SetParentColor(true);
}

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }
void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

Integer TTabSheet::PageIndex() const {
  TPageControl* P = PageControl();
  if (P == nullptr) return -1;
  auto It = std::find(P->FPages.begin(), P->FPages.end(), this);
  return Integer(It - P->FPages.begin());
}

void TTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  if (TPageControl* P = PageControl()) P->SyncTabs();
}

void TTabSheet::ApplyCaption() {
  if (TPageControl* P = PageControl()) P->SyncTabs();
}

// ---- TPageControl

const TClassInfo* TPageControl::StaticClassInfo() {
  using T = TPageControl;
  static const TClassInfo Info = TClassBuilder<T>("TPageControl", TWinControl::StaticClassInfo())
      .Object("ActivePage", &T::ActivePage, &T::SetActivePage)
      .Enum("TabPosition", &kTabPositionType, &T::TabPosition, &T::SetTabPosition, tpTop)
      .Bool("HotTrack", &T::HotTrack, &T::SetHotTrack, false)
      .Event("OnChange", &T::OnChange, &T::OnChange).Build();
  return &Info;
}
const TClassInfo* TPageControl::ClassInfo() const { return StaticClassInfo(); }

TPageControl::TPageControl(TComponent* AOwner)
    : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QWidget>>()) {
  auto* Frame = new QFrame(FWidget);
  Frame->setObjectName(kFrameName);
  Frame->setFrameShape(QFrame::StyledPanel);
  Frame->setFrameShadow(QFrame::Raised);
  FTabBar = new QTabBar(FWidget);
  FTabBar->setDrawBase(false);
  FTabBar->setFocusPolicy(Qt::TabFocus);
  QObject::connect(FTabBar, &QTabBar::currentChanged, [this](int Index) {
    // Index is -1 when the bar has no current tab. Because SyncTabs moves the bar under FSyncing,
    // OnChange follows the user's choice and not a SetActivePage called from code.
    if (FSyncing || Index < 0 || Index >= PageCount()) return;
    SetActivePage(FPages[std::size_t(Index)]);
    OnChange(this);
  });
  SetTabStop(true);
  LayoutPages();
}

TPageControl::~TPageControl() {
  DetachWidget();
  // The lambda holds this, so the bar must not signal it any more.
  QObject::disconnect(FTabBar, nullptr, nullptr, nullptr);
}

void TPageControl::InsertControl(TControl* AControl) {
  TWinControl::InsertControl(AControl);
  auto* S = dynamic_cast<TTabSheet*>(AControl);
  // Other controls become plain children without a tab.
  if (S == nullptr) return;
  FPages.push_back(S);
  if (FActive == nullptr) FActive = S;
  SyncTabs();
  LayoutPages();
}

void TPageControl::RemoveControl(TControl* AControl) {
  FPages.erase(std::remove(FPages.begin(), FPages.end(), AControl), FPages.end());
  // With A, B, C and B active, removing B activates A, while removing C leaves B active.
  if (FActive == AControl) FActive = FPages.empty() ? nullptr : FPages.front();
  TWinControl::RemoveControl(AControl);
  if (!HasState(csDestroying)) { SyncTabs(); LayoutPages(); }
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  // A sheet of another page control is refused; null is accepted and hides all the sheets.
  if (Value != nullptr && Value->PageControl() != this) return;
  FActive = Value;
  SyncTabs();
  LayoutPages();
}

Integer TPageControl::ActivePageIndex() const { return FActive != nullptr ? FActive->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(Integer Value) {
  if (Value >= 0 && Value < PageCount()) SetActivePage(FPages[std::size_t(Value)]);
}

void TPageControl::SetTabPosition(TTabPosition Value) {
  FTabPosition = Value;
  FTabBar->setShape(Value == tpBottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
  LayoutPages();
}

void TPageControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutPages();
}

// The sheet area: inside a 4-pixel frame, above (or below) the row of tabs.
TRect TPageControl::PageRect() const {
  // At 200 by 100 with tabs 24 high, tabs on top give left 4, top 26, right 196, bottom 96; tabs
  // at the bottom give 4, 4, 196, 74. The max calls keep the width and height from going negative
  // in a small control.
  Integer TabH = FTabBar->sizeHint().height();
  if (FTabPosition == tpBottom) return Rect(4, 4, std::max(4, Width() - 4), std::max(4, Height() - TabH - 2));
  return Rect(4, TabH + 2, std::max(4, Width() - 4), std::max(TabH + 2, Height() - 4));
}

void TPageControl::LayoutPages() {
  TRect R = PageRect();
  Integer TabH = FTabBar->sizeHint().height();
  if (auto* Frame = FWidget->findChild<QFrame*>(kFrameName, Qt::FindDirectChildrenOnly)) {
    Frame->setGeometry(R.Left - 2, R.Top - 2, R.Width() + 4, R.Height() + 4);
    Frame->lower();
  }
  // In that example the bottom tabs start at 75. The frame reaches down to 76, so the bar is
  // raised to lie over it.
  Integer TabTop = FTabPosition == tpBottom ? R.Bottom + 1 : 0;
  FTabBar->setGeometry(2, TabTop, std::max(0, Width() - 4), TabH);
  FTabBar->raise();
  for (TTabSheet* S : FPages) {
    S->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    S->SetVisible(S == FActive);
  }
}

void TPageControl::SyncTabs() {
  FSyncing = true;
  while (FTabBar->count() > PageCount()) FTabBar->removeTab(FTabBar->count() - 1);
  while (FTabBar->count() < PageCount()) FTabBar->addTab(QString());
  for (Integer I = 0; I < PageCount(); ++I) {
    FTabBar->setTabText(I, vcl_qt::ToQ(FPages[std::size_t(I)]->Caption()));
    FTabBar->setTabVisible(I, FPages[std::size_t(I)]->TabVisible());
  }
  if (FActive != nullptr) FTabBar->setCurrentIndex(FActive->PageIndex());
  FSyncing = false;
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  SyncTabs();
  LayoutPages();
}
