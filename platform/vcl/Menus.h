// Pop-up menus and their items.
#pragma once
#include <vector>
#include "vcl/Controls.h"

class QAction;
class QMenu;
class TPopupMenu;

// How a pop-up menu unfolds; TMenuAnimation is the set of them.
enum TMenuAnimations : Byte { maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone };
using TMenuAnimation = Byte;  // bit n = TMenuAnimations n
extern const TTypeInfo TypeInfoMenuAnimations;
extern const TTypeInfo TypeInfoMenuAnimation;

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  const char* ClassName() const override { return "TMenuItem"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Runs OnClick with this item as sender.
  void Click();
  TNotifyEvent OnClick;

  // Sub-items (the root item of a menu holds its entries).
  Integer Count() const { return Integer(FItems.size()); }
  TMenuItem* Items(Integer Index) const { return FItems.at(std::size_t(Index)); }
  void Add(TMenuItem* Item);
  void Remove(TMenuItem* Item);
  TMenuItem* Parent() const { return FParent; }
  TPopupMenu* Menu() const { return FMenu; }

  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  QAction* Action() const { return FAction; }

private:
  friend class TPopupMenu;
  AnsiString FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  TMenuItem* FParent = nullptr;
  TPopupMenu* FMenu = nullptr;
  std::vector<TMenuItem*> FItems;
  QAction* FAction;
};

class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TMenuItem* Items() const { return FItems.get(); }
  // Opens the menu at screen position (X, Y) and returns at once; a chosen item runs
  // its OnClick later, from the event loop.
  void Popup(Integer X, Integer Y);
  bool IsPoppedUp() const;
  void CloseMenu();
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  QMenu* Menu() const { return FMenu; }
private:
  std::unique_ptr<TMenuItem> FItems;
  QMenu* FMenu;
};

// The mouse cursor's position on the screen.
TPoint GetCursorPos();
