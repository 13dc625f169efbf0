// Controls: the control base that owns a Qt widget, and windowed controls that hold
// child controls, with alignment, anchors, mouse and key events.
#pragma once
#include <vector>
#include "rtl/Classes.h"
#include "vcl/Graphics.h"

class QWidget;
class TWinControl;
class TCustomForm;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : Byte { akLeft, akTop, akRight, akBottom };
using TAnchors = Byte;  // bit n = TAnchorKind n
extern const TTypeInfo TypeInfoAnchorKind;
extern const TTypeInfo TypeInfoAnchors;
// The type of the controls' Caption and Text: a string type of its own.
using TCaption = AnsiString;
extern const TTypeInfo TypeInfoCaption;
constexpr TAnchors AnchorSet(std::initializer_list<TAnchorKind> Kinds) {
  TAnchors S = 0;
  for (TAnchorKind K : Kinds) S = TAnchors(S | (1u << K));
  return S;
}
constexpr TAnchors DefaultAnchors = AnchorSet({akLeft, akTop});

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = Word;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16,
                      ssMiddle = 32, ssDouble = 64;

// Virtual key codes that the events report.
constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
               VK_ESCAPE = 27, VK_SPACE = 32, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
               VK_DOWN = 40, VK_DELETE = 46, VK_F2 = 113;

using TModalResult = Integer;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                       mrIgnore = 5, mrYes = 6, mrNo = 7;

using TMouseEvent = TClosure<TObject*, TMouseButton, TShiftState, Integer, Integer>;
using TKeyEvent = TClosure<TObject*, Word&, TShiftState>;

// A control: a component that owns one Qt widget and mirrors its own properties
// (bounds, caption, visibility, enabled state, font, colour) onto it. Bounds are in
// pixels relative to the parent's widget; the control keeps them itself, so the
// geometry is exactly what the form resource says, whatever the widget style.
class TControl : public TComponent {
public:
  // Takes ownership of AWidget (which must have no parent yet).
  TControl(TComponent* AOwner, QWidget* AWidget);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // One change of all four; aligned and anchored children follow a change of size.
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  virtual Integer ClientWidth() const { return FWidth; }
  virtual Integer ClientHeight() const { return FHeight; }
  void SetClientWidth(Integer Value) { SetWidth(Value + FWidth - ClientWidth()); }
  void SetClientHeight(Integer Value) { SetHeight(Value + FHeight - ClientHeight()); }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and every parent visible (a form counts when it is showing).
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  const AnsiString& Text() const { return Caption(); }
  void SetText(const AnsiString& Value) { SetCaption(Value); }
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value) { FAnchors = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }

  // Runs OnClick (buttons override it to do their own work first).
  virtual void Click();
  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;

  // Paints the widget now (when it is showing) and refreshes what depends on it.
  virtual void Repaint();
  void Invalidate();

  // The widget; owned by the control. Tests and the GUI layer use it.
  QWidget* Widget() const { return FWidget; }
  // The form this control stands on (itself for a form), or null.
  TCustomForm* GetParentForm() const;
  // The control behind a widget made by this layer, or null.
  static TControl* FromWidget(const QWidget* Widget);

  // Widget events, called by the layer's widget classes.
  virtual void DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

protected:
  // Mirror the property onto the widget; overridden where the widget shows it in its
  // own way.
  virtual void ApplyCaption();
  virtual void ApplyBounds();
  virtual void ApplyVisible();
  virtual void ApplyFont();
  virtual void ApplyColor();
  // The colour and font as they apply (the parent's when taken from it).
  TColor EffectiveColor() const;
  void FontChanged();
  void TakeParentFont();
  void ApplyFontTree();
  // Stops every callback from the widget into this control; derived destructors with
  // state that callbacks touch call it first.
  void DetachWidget();
  void Loaded() override;

  QWidget* FWidget;
  bool FVisible = true;

private:
  friend class TWinControl;
  TWinControl* FParent = nullptr;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FEnabled = true;
  AnsiString FCaption;
  AnsiString FHint;
  TAlign FAlign = alNone;
  TAnchors FAnchors = DefaultAnchors;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FCopyingFont = false;
  TColor FColor = clBtnFace;
  bool FParentColor = false;
  TPopupMenu* FPopupMenu = nullptr;
};

// A control that can hold child controls and take the keyboard focus.
class TWinControl : public TControl {
public:
  TWinControl(TComponent* AOwner, QWidget* AWidget);
  // Frees the child controls first (their widgets stand in this one's).
  ~TWinControl() override;
  const char* ClassName() const override { return "TWinControl"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  Integer ControlCount() const { return Integer(FControls.size()); }
  TControl* Controls(Integer Index) const { return FControls.at(std::size_t(Index)); }
  // The widget that child widgets are placed in (the control's own by default).
  virtual QWidget* ClientWidget() const { return FWidget; }
  // The area that aligned children share, in this control's coordinates.
  virtual TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Places the aligned children (top, bottom, left, right, then the client one).
  void Realign();

  Integer TabOrder() const { return FTabOrder; }
  void SetTabOrder(Integer Value) { FTabOrder = Value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // Chains Qt's focus order through this control's subtree, by TabOrder.
  void ApplyTabOrder();

  TKeyEvent OnKeyDown;
  // Key press routed from the widget; true when the handler consumed it (Key set to 0).
  bool DoKeyDown(Word& Key, TShiftState Shift);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
  virtual void InsertControl(TControl* AControl);
  virtual void RemoveControl(TControl* AControl);
  // The client area changed size by (DX, DY): anchored children follow.
  void AnchorChildren(Integer DX, Integer DY);
  void Loaded() override;
  void CollectFocusOrder(std::vector<QWidget*>& Out) const;

private:
  friend class TControl;
  std::vector<TControl*> FControls;
  Integer FTabOrder = -1;
  bool FTabStop = false;
};

// A plain container with a client area, for classes that paint their own.
class TCustomControl : public TWinControl {
public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TCustomControl"; }
};
