// Panels, bevels, notebooks with named pages, and timers.
#pragma once
#include <functional>
#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

class QTimer;

using TPanelBevel = TBevelCut;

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
  // bsSingle: a one-pixel frame outside the bevels.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Inside the bevels and the border.
  TRect ClientRect() const override;
private:
  void ApplyBevel();
  TPanelBevel FBevelOuter = bvRaised;
  TPanelBevel FBevelInner = bvNone;
  Integer FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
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
  // One tick now, as the Qt timer gives them (tests drive timers by this). The
  // handler may free the timer.
  void Tick();
private:
  void UpdateTimer();
  bool* FFreed = nullptr;  // set while a tick runs
  bool FEnabled = true;
  Cardinal FInterval = 1000;
  TNotifyEvent FOnTimer;
  QTimer* FTimer;
};

// A picture shown in the control's bounds: at its own size from the top-left corner
// (or centred with Center), or scaled to the bounds with Stretch (keeping its aspect
// with Proportional). AutoSize makes the control the picture's size.
class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  const char* ClassName() const override { return "TImage"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { FStretch = Value; Invalidate(); }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { FCenter = Value; Invalidate(); }
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value) { FProportional = Value; Invalidate(); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Where the picture is drawn, in client coordinates.
  TRect DestRect() const;
protected:
  void Paint() override;
private:
  void PictureChanged();
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false, FCenter = false, FProportional = false, FAutoSize = false;
  bool FTransparent = false;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
extern const TTypeInfo TypeInfoBevelShape;
extern const TTypeInfo TypeInfoBevelStyle;

// A 3-D line or frame: shadow and highlight lines along the edges Shape names.
class TBevel : public TGraphicControl {
public:
  explicit TBevel(TComponent* AOwner);
  const char* ClassName() const override { return "TBevel"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value) { FShape = Value; Invalidate(); }
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value) { FStyle = Value; Invalidate(); }
protected:
  void Paint() override;
private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// ---- Colour box: a drop-down list of colours, each row a swatch and the colour's name.

enum TColorBoxStyles : Byte { cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone,
                              cbIncludeDefault, cbCustomColor, cbPrettyNames };
using TColorBoxStyle = Byte;  // bit n = TColorBoxStyles n
extern const TTypeInfo TypeInfoColorBoxStyles;
extern const TTypeInfo TypeInfoColorBoxStyle;
constexpr TColorBoxStyle DefaultColorBoxStyle = 0x07;  // standard, extended, system

// Asks the user for a colour (the custom-colour row); false when cancelled. The
// default shows Qt's colour dialog; tests replace it.
using TColorPickHandler = std::function<bool(TColor& Color)>;
TColorPickHandler SetColorPickHandler(TColorPickHandler Handler);

class TCustomColorBox : public TCustomComboBox {
public:
  explicit TCustomColorBox(TComponent* AOwner);
  const char* ClassName() const override { return "TCustomColorBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  // The groups of colours listed, in this order: the custom-colour row, the none and
  // default rows, then standard, extended and system colours.
  TColorBoxStyle Style() const { return FStyle; }
  void SetStyle(TColorBoxStyle Value);
  TColor Selected() const;
  // Selects the row of Value; a colour not listed becomes the custom row's colour
  // when there is one, else nothing is selected.
  void SetSelected(TColor Value);
  TColor DefaultColorColor() const { return FDefaultColorColor; }
  void SetDefaultColorColor(TColor Value) { FDefaultColorColor = Value; Invalidate(); }
  TColor NoneColorColor() const { return FNoneColorColor; }
  void SetNoneColorColor(TColor Value) { FNoneColorColor = Value; Invalidate(); }
  TColor Colors(Integer Index) const;
  AnsiString ColorNames(Integer Index) const { return Items()->Get(Index); }
  void SelectionChangedByUser() override;
protected:
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void Loaded() override;
  void PopulateList();
private:
  TColorBoxStyle FStyle = DefaultColorBoxStyle;
  TColor FDefaultColorColor = clBlack;
  TColor FNoneColorColor = clBlack;
  TColor FSelected = clBlack;
  TColor FCustomColor = clBlack;
};

class TColorBox : public TCustomColorBox {
public:
  explicit TColorBox(TComponent* AOwner) : TCustomColorBox(AOwner) {}
  const char* ClassName() const override { return "TColorBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
};
