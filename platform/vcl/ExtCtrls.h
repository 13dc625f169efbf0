// Panels, bevels, notebooks with named pages, and timers.
#pragma once
#include "vcl/Controls.h"

class QTimer;

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* AOwner);
  const char* ClassName() const override { return "TPanel"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  // Inside the bevels and the border.
  TRect ClientRect() const override;
private:
  void ApplyBevel();
  TPanelBevel FBevelOuter = bvRaised;
  TPanelBevel FBevelInner = bvNone;
  Integer FBorderWidth = 0;
};

// A bevel: a lowered or raised line or frame in the 3-D colours, drawn under the
// windowed controls it shares its parent with.
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
  explicit TBevel(TComponent* AOwner);
  const char* ClassName() const override { return "TBevel"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);
private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// One page of a notebook; its Caption is the page's name.
class TPage : public TWinControl {
public:
  explicit TPage(TComponent* AOwner);
  const char* ClassName() const override { return "TPage"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
};

// Pages without tabs, one shown at a time, switched by page name.
class TNotebook : public TWinControl {
public:
  explicit TNotebook(TComponent* AOwner);
  const char* ClassName() const override { return "TNotebook"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  Integer PageCount() const { return Integer(FPages.size()); }
  TPage* Pages(Integer Index) const { return FPages.at(std::size_t(Index)); }
  // The shown page's name; setting an unknown name changes nothing.
  AnsiString ActivePage() const;
  void SetActivePage(const AnsiString& Value);
  Integer PageIndex() const { return FPageIndex; }
  void SetPageIndex(Integer Value);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
protected:
  void InsertControl(TControl* AControl) override;
  void RemoveControl(TControl* AControl) override;
  void Loaded() override;
private:
  void ShowPages();
  std::vector<TPage*> FPages;
  Integer FPageIndex = 0;
  AnsiString FPendingPage;  // named while reading, before the pages exist
};

// Runs OnTimer every Interval milliseconds while Enabled (and OnTimer assigned), on
// the main thread's event loop. Disabling and enabling again restarts the count.
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  const char* ClassName() const override { return "TTimer"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);
  // Whether the Qt timer is counting.
  bool Active() const;
private:
  void UpdateTimer();
  bool FEnabled = true;
  Cardinal FInterval = 1000;
  TNotifyEvent FOnTimer;
  QTimer* FTimer;
};
