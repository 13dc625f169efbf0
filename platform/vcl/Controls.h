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
extern const TTypeInfo TypeInfoAlign;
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
// Border styles of forms; edits and lists take bsNone or bsSingle (TBorderStyle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
extern const TTypeInfo TypeInfoBorderStyle;
using TShiftState = Word;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16,
                      ssMiddle = 32, ssDouble = 64;

// Virtual key codes that the events report.
constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
               VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35,
               VK_HOME = 36, VK_INSERT = 45, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
               VK_DOWN = 40, VK_DELETE = 46, VK_F2 = 113;

using TModalResult = Integer;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                       mrIgnore = 5, mrYes = 6, mrNo = 7;

using TMouseEvent = TClosure<TObject*, TMouseButton, TShiftState, Integer, Integer>;
using TKeyEvent = TClosure<TObject*, Word&, TShiftState>;
using TMouseMoveEvent = TClosure<TObject*, TShiftState, Integer, Integer>;
// WheelDelta: 120 per notch, positive away from the user; Handled starts false.
using TMouseWheelEvent = TClosure<TObject*, TShiftState, Integer, TPoint, bool&>;
using TMouseWheelUpDownEvent = TClosure<TObject*, TShiftState, TPoint, bool&>;
using TKeyPressEvent = TClosure<TObject*, char&>;
// Drag and dock events: kept and streamed so that form files keep their bindings; the
// layer itself starts no drag or dock operation.
using TDragDropEvent = TClosure<TObject*, TObject*, Integer, Integer>;
using TDragOverEvent = TClosure<TObject*, TObject*, Integer, Integer, Integer, bool&>;
using TEndDragEvent = TClosure<TObject*, TObject*, Integer, Integer>;
using TStartDragEvent = TClosure<TObject*, TObject*&>;
using TContextPopupEvent = TClosure<TObject*, TPoint, bool&>;

// Cursors: the platform's predefined shapes by their classic numbers.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9,
                  crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
                  crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17,
                  crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22;
extern const TTypeInfo TypeInfoCursor;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
extern const TTypeInfo TypeInfoAlignment;
enum TDragMode { dmManual, dmAutomatic };
enum TDragKind { dkDrag, dkDock };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
extern const TTypeInfo TypeInfoDragMode;
extern const TTypeInfo TypeInfoDragKind;
extern const TTypeInfo TypeInfoBiDiMode;

// Size limits of a control (0: no limit), applied by every change of its bounds.
class TSizeConstraints : public TPersistent {
public:
  const char* ClassName() const override { return "TSizeConstraints"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  void Assign(TPersistent* Source) override;
  Integer MaxHeight() const { return FMaxHeight; }
  Integer MaxWidth() const { return FMaxWidth; }
  Integer MinHeight() const { return FMinHeight; }
  Integer MinWidth() const { return FMinWidth; }
  void SetMaxHeight(Integer Value) { FMaxHeight = Value; Changed(); }
  void SetMaxWidth(Integer Value) { FMaxWidth = Value; Changed(); }
  void SetMinHeight(Integer Value) { FMinHeight = Value; Changed(); }
  void SetMinWidth(Integer Value) { FMinWidth = Value; Changed(); }
  Integer ConstrainWidth(Integer W) const;
  Integer ConstrainHeight(Integer H) const;
  TNotifyEvent OnChange;
private:
  void Changed() { OnChange(this); }
  Integer FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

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
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnDblClick;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDock;
  TStartDragEvent OnStartDock;
  TContextPopupEvent OnContextPopup;

  // The mouse pointer's shape over the control (crDefault: the parent's).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; FParentBiDiMode = false; }
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value) { FParentBiDiMode = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; FParentShowHint = false; }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value) { FParentShowHint = Value; }
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  // True between a press of a mouse button on the control and its release (the
  // widget gets the pointer's moves meanwhile, wherever the pointer is).
  bool MouseCapture() const { return FMouseCapture; }
  void SetMouseCapture(bool Value) { FMouseCapture = Value; }

  // Paints the widget now (when it is showing) and refreshes what depends on it.
  virtual void Repaint();
  void Invalidate();

  // The widget; owned by the control. Tests and the GUI layer use it.
  QWidget* Widget() const { return FWidget; }
  // The form this control stands on (itself for a form), or null.
  TCustomForm* GetParentForm() const;
  // The control behind a widget made by this layer, or null.
  static TControl* FromWidget(const QWidget* Widget);

  // Widget events, called by the layer's widget classes. The Do... operations run
  // the class's own handling (MouseDown etc., which derived classes override and
  // which raise the events).
  virtual void DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void DoMouseMove(TShiftState Shift, Integer X, Integer Y);
  void DoDblClick() { DblClick(); }
  // True when the wheel was handled (it then goes no further).
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  void DoEnabledChanged() { EnabledChanged(); }

protected:
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void DblClick() { OnDblClick(this); }
  // OnMouseWheel, then (unless it handled the wheel) the down or up variant.
  virtual bool DoMouseWheelEvents(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  // After every change of Enabled.
  virtual void EnabledChanged() {}
  // Controls without a click of their widget (labels, images) are clicked by a left
  // press and release inside them.
  void SetClickEvents(bool Value) { FClickEvents = Value; }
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
  TCursor FCursor = crDefault;
  TCursor FDragCursor = crDrag;
  TDragMode FDragMode = dmManual;
  TDragKind FDragKind = dkDrag;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  bool FMouseCapture = false;
  bool FClickEvents = false;
  bool FClicked = false;
  std::unique_ptr<TSizeConstraints> FConstraints;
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

  // Whether the control has its window: from its first parent on (for a control read
  // from a form file, from the end of the reading). CreateWnd runs once at that point.
  bool HandleAllocated() const { return FHandleAllocated; }
  void HandleNeeded();
  void SetParent(TWinControl* AParent) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  // Key press routed from the widget; true when the handling consumed it (Key set to 0).
  // The base runs OnKeyDown; controls override it to act on keys themselves.
  virtual bool DoKeyDown(Word& Key, TShiftState Shift);
  // The character of a key press (after DoKeyDown left the key alone); Key set to 0
  // drops the character, another value types that one instead. The base runs
  // OnKeyPress.
  virtual void DoKeyPress(char& Key);
  void DoKeyUp(Word& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }
  // The keyboard focus came or went; the base runs OnEnter / OnExit.
  virtual void DoEnter() { OnEnter(this); }
  virtual void DoExit() { OnExit(this); }

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
  virtual void CreateWnd() {}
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
  bool FHandleAllocated = false;
};

// A control without a window of its own that paints itself: Paint draws on Canvas,
// which is valid during Paint only.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  const char* ClassName() const override { return "TGraphicControl"; }
  TCanvas* Canvas() const { return FCanvas; }
  // Paints onto ACanvas (a bitmap's, for tests and snapshots) as the widget would.
  void PaintTo(TCanvas* ACanvas);
  // Called by the widget's paint event.
  void PaintWidget(QPainter* Painter);
protected:
  virtual void Paint() {}
private:
  TCanvas* FCanvas = nullptr;
};

// A plain container with a client area, for classes that paint their own.
class TCustomControl : public TWinControl {
public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TCustomControl"; }
};
