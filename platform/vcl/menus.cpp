// Pop-up menus over QMenu (Menus.h).
// Tested by tests/platform/vcl/controls_test.cpp.
#include "vcl/Menus.h"

#include <algorithm>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>
#include "rtl/TypInfo.h"
#include "vcl/vcl_qt.h"

// Builds a tree of menu items over QAction objects and shows its top level in one QMenu. Each menu
// holds a root item without an owner, whose direct children are the visible entries; adding to or
// removing from that root also updates the QMenu. A triggered action ends in Click, which calls
// OnClick. Items are linked by plain pointers: a destroyed item leaves its parent's list and
// detaches its children without deleting them.
const TTypeInfo TypeInfoMenuAnimations{tkEnumeration, "TMenuAnimations",
    {"maLeftToRight", "maRightToLeft", "maTopToBottom", "maBottomToTop", "maNone"}};
const TTypeInfo TypeInfoMenuAnimation = TTypeInfo::SetType("TMenuAnimation", &TypeInfoMenuAnimations);

const TClassInfo* TMenuItem::StaticClassInfo() {
  using T = TMenuItem;
  static const TClassInfo Info = TClassBuilder<T>("TMenuItem", TComponent::StaticClassInfo())
      .String("Caption", &T::Caption, &T::SetCaption)
      .Bool("Checked", &T::Checked, &T::SetChecked, false)
      .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
      .Event("OnClick", &T::OnClick, &T::OnClick).Build();
  return &Info;
}
const TClassInfo* TMenuItem::ClassInfo() const { return StaticClassInfo(); }

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
  vcl_qt::EnsureApplication();
  FAction = new QAction;
  FAction->setCheckable(false);
  QObject::connect(FAction, &QAction::triggered, [this] { Click(); });
}

TMenuItem::~TMenuItem() {
  // Click must not run on a half-destroyed item. The action itself goes last, because Remove still
  // hands it to the QMenu.
  QObject::disconnect(FAction, nullptr, nullptr, nullptr);
  while (!FItems.empty()) Remove(FItems.back());
  if (FParent != nullptr) FParent->Remove(this);
  delete FAction;
}

void TMenuItem::SetCaption(const AnsiString& Value) {
  FCaption = Value;
  FAction->setText(vcl_qt::ToQ(Value));
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  // Only a checkable action can show a check, so this comes first; once checkable, an item stays
  // so when unchecked.
  FAction->setCheckable(Value || FAction->isCheckable());
  FAction->setChecked(Value);
}

void TMenuItem::SetEnabled(bool Value) {
  FEnabled = Value;
  FAction->setEnabled(Value);
}

void TMenuItem::Click() { OnClick(this); }

void TMenuItem::Add(TMenuItem* Item) {
  // An item sits in one list at a time: adding A again to A, B, C gives B, C, A.
  if (Item->FParent != nullptr) Item->FParent->Remove(Item);
  FItems.push_back(Item);
  Item->FParent = this;
  Item->FMenu = FMenu;
  // An item with a menu but no parent is that menu's root.
  if (FMenu != nullptr && FParent == nullptr) FMenu->Menu()->addAction(Item->FAction);
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It == FItems.end()) return;
  FItems.erase(It);
  if (FMenu != nullptr && FParent == nullptr) FMenu->Menu()->removeAction(Item->FAction);
  Item->FParent = nullptr;
  Item->FMenu = nullptr;
}

TComponent* TMenuItem::GetParentComponent() const {
  // The root is not reported: its direct entries name the menu itself as their parent.
  if (FParent != nullptr && FParent->FParent == nullptr && FMenu != nullptr) return FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Any other parent, null included, leaves the item where it is.
  if (auto* M = dynamic_cast<TPopupMenu*>(Value)) M->Items()->Add(this);
  else if (auto* I = dynamic_cast<TMenuItem*>(Value)) I->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TMenuItem* I : FItems)
    if (I->Owner() == Root) Proc(I);
}

const TClassInfo* TPopupMenu::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TPopupMenu>("TPopupMenu", TComponent::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TPopupMenu::ClassInfo() const { return StaticClassInfo(); }

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {
  vcl_qt::EnsureApplication();
  FMenu = new QMenu;
  FItems = std::make_unique<TMenuItem>(nullptr);
  FItems->FMenu = this;
}

TPopupMenu::~TPopupMenu() {
  // The entries stay owned by their owner; they only leave this menu.
  while (FItems->Count() > 0) FItems->Remove(FItems->Items(FItems->Count() - 1));
  FItems.reset();
  // The QMenu must outlive the removal of the entries, which calls removeAction on it.
  delete FMenu;
}

void TPopupMenu::Popup(Integer X, Integer Y) { FMenu->popup(QPoint(X, Y)); }
bool TPopupMenu::IsPoppedUp() const { return FMenu->isVisible(); }
void TPopupMenu::CloseMenu() { FMenu->hide(); }

void TPopupMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

TPoint GetCursorPos() {
  QPoint P = QCursor::pos();
  return TPoint{P.x(), P.y()};
}
