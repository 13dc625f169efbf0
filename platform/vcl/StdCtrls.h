// Standard controls: label, edit, memo, push button, check box, radio button.
#pragma once
#include "vcl/Controls.h"

class QListWidgetItem;

// A label: its caption in its font, aligned in its bounds. With ShowAccelChar an "&"
// marks the next character as the accelerator (underlined; "&&" shows one "&"), and
// the accelerator key gives the focus to FocusControl. Transparent labels paint no
// background; others fill it with their colour.
class TCustomLabel : public TControl {
public:
  explicit TCustomLabel(TComponent* AOwner);
  ~TCustomLabel() override;
  const char* ClassName() const override { return "TCustomLabel"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  // The text as it shows, and the accelerator character (0 when none).
  AnsiString DisplayText() const;
  char AccelChar() const;
  // What the accelerator key does: focuses FocusControl when it can take the focus.
  void DoAccel();
protected:
  void ApplyCaption() override;
  void ApplyColor() override;
  void ApplyFont() override;  // an auto-sized label follows its font too
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AdjustSize();
private:
  void ApplyText();
  bool FAutoSize = true;
  TAlignment FAlignment = taLeftJustify;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
  const char* ClassName() const override { return "TLabel"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
};

// Text controls. Their Text is what the widget holds (the user's typing included).
// The base is a single-line edit; the memo overrides the text operations.
class TCustomEdit : public TWinControl {
public:
  // A single-line edit.
  explicit TCustomEdit(TComponent* AOwner);
  TCustomEdit(TComponent* AOwner, QWidget* AWidget);
  ~TCustomEdit() override;
  const char* ClassName() const override { return "TCustomEdit"; }
  virtual AnsiString Text() const;
  virtual void SetText(const AnsiString& Value);
  // Selection in bytes of Text.
  virtual Integer SelStart() const;
  virtual Integer SelLength() const;
  virtual void SetSelStart(Integer Value);
  virtual void SetSelLength(Integer Value);
  void SelectAll() { SetSelStart(0); SetSelLength(Integer(Text().size())); }
  virtual AnsiString SelText() const;
  TNotifyEvent OnChange;  // after every change of Text, by the user or by code

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The most bytes the user may type; 0: no limit.
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  // Select all text when the focus comes by the keyboard (single-line edits).
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  // The size follows the font's height (single-line edits).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Clipboard operations: the user's cut and paste (keys and context menu) come here
  // too, so a control may refuse them.
  virtual void CutToClipboard();
  virtual void CopyToClipboard();
  virtual void PasteFromClipboard();
  // Where the text is laid out inside the client area (single-line edits); text never
  // runs outside it.
  void SetEditRect(const TRect& R);
  TRect EditRect() const;
  void SetEditAlignment(TAlignment Value);
  // Called for every change of Text; the base raises OnChange.
  virtual void Change();
protected:
  void DoEnter() override;
private:
  bool FReadOnly = false;
  Integer FMaxLength = 0;
  bool FAutoSelect = true;
  bool FAutoSize = true;
  TBorderStyle FBorderStyle = bsSingle;
  TRect FEditRect;
  bool FHasEditRect = false;
};

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* AOwner);
  const char* ClassName() const override { return "TEdit"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TCustomEdit {
public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;
  const char* ClassName() const override { return "TMemo"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  AnsiString Text() const override;
  void SetText(const AnsiString& Value) override;
  Integer SelStart() const override;
  Integer SelLength() const override;
  void SetSelStart(Integer Value) override;
  void SetSelLength(Integer Value) override;
  AnsiString SelText() const override;
  void CutToClipboard() override;
  void CopyToClipboard() override;
  void PasteFromClipboard() override;
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // False: Enter goes on to the form (its default button) instead of breaking the
  // line; Ctrl+Enter still breaks it.
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  // The most characters typing or pasting may bring the text to (0: no limit). A
  // longer text set by code is kept whole; the limit only stops further input.
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value) { FMaxLength = Value < 0 ? 0 : Value; }
private:
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  Integer FMaxLength = 0;
};

// A push button: a click sets the form's modal result when ModalResult is not
// mrNone; Default answers Enter, Cancel answers Escape (see TCustomForm::DialogKey).
class TButton : public TWinControl {
public:
  explicit TButton(TComponent* AOwner);
  const char* ClassName() const override { return "TButton"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  void Click() override;
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
protected:
  TButton(TComponent* AOwner, QWidget* AWidget);
  void ApplyCaption() override;
private:
  TModalResult FModalResult = mrNone;
  bool FDefault = false;
  bool FCancel = false;
};

class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TComponent* AOwner);
  ~TCheckBox() override;
  const char* ClassName() const override { return "TCheckBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  bool Checked() const;
  // A change runs OnClick, whether the user or code made it.
  void SetChecked(bool Value);
protected:
  void ApplyCaption() override;
};

// Radio buttons with the same parent exclude each other; none needs to be checked.
class TRadioButton : public TWinControl {
public:
  explicit TRadioButton(TComponent* AOwner);
  ~TRadioButton() override;
  const char* ClassName() const override { return "TRadioButton"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  bool Checked() const;
  // Checking runs OnClick (unchecking, done by a sibling's checking, does not).
  void SetChecked(bool Value);
protected:
  void ApplyCaption() override;
};

// ---- Combo and list boxes

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
extern const TTypeInfo TypeInfoComboBoxStyle;
extern const TTypeInfo TypeInfoListBoxStyle;
// The state of an item being drawn (bits).
using TOwnerDrawState = Word;
constexpr TOwnerDrawState odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8,
                          odFocused = 16, odDefault = 32, odComboBoxEdit = 64;
using TDrawItemEvent = TClosure<TObject*, Integer, TRect, TOwnerDrawState>;
using TMeasureItemEvent = TClosure<TObject*, Integer, Integer&>;
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge : Byte { beLeft, beTop, beRight, beBottom };
using TBevelEdges = Byte;
extern const TTypeInfo TypeInfoBevelCut;
extern const TTypeInfo TypeInfoBevelKind;
extern const TTypeInfo TypeInfoBevelEdge;
extern const TTypeInfo TypeInfoBevelEdges;

class TListItemsImpl;

// What combo and list boxes share: the items (strings with an object pointer each),
// the selected index, the owner drawing of rows and the bevel settings (kept for form
// files). An owner-drawn control paints every row through DrawItem on Canvas, whose
// brush and font the control has set for the row's state; rows of the variable
// styles are as tall as MeasureItem says, the others ItemHeight.
class TCustomListControl : public TWinControl {
public:
  TCustomListControl(TComponent* AOwner, QWidget* AWidget);
  ~TCustomListControl() override;
  const char* ClassName() const override { return "TCustomListControl"; }
  TStrings* Items() const;
  void SetItems(TStrings* Value);
  virtual Integer ItemIndex() const = 0;
  virtual void SetItemIndex(Integer Value) = 0;
  void Clear() { Items()->Clear(); }
  // The object pointer kept with item Index (null outside the list).
  void* ItemObject(Integer Index) const;
  void SetItemObject(Integer Index, void* Value);
  Integer AddItem(const AnsiString& S, void* Object);
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  bool VariableHeight() const { return FVariableHeight; }
  // Rows are ItemHeight (or MeasureItem) tall: owner-drawn styles and lists whose
  // rows the control lays out itself (check list boxes).
  bool RowsAtItemHeight() const { return FOwnerDraw || FRowsAtItemHeight; }
  // Canvas while a row is drawn (null otherwise).
  TCanvas* Canvas() const { return FCanvas; }
  // Draws row Index into R of ACanvas as the control does on screen: brush and font
  // for State, then DrawItem (the control's own for owner-drawn styles, else the
  // text). Tests and snapshots draw through it.
  void PaintItem(TCanvas* ACanvas, Integer Index, const TRect& R, TOwnerDrawState State);
  // The height of row Index: MeasureItem for the variable styles, else ItemHeight.
  Integer RowHeight(Integer Index);

  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value) { FBevelEdges = Value; }
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value) { FBevelInner = Value; }
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value) { FBevelOuter = Value; }
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value) { FBevelKind = Value; }
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; FParentCtl3D = false; }
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;
  // The items changed (the GUI layer's models listen).
  virtual void ItemsChanged();
  // Called by the widget when the user changed the selection (not for changes made
  // by code): the control's notification that the selection changed.
  virtual void SelectionChangedByUser();
protected:
  // Owner drawing of row Index; the base raises OnDrawItem, or draws the text when
  // it is not assigned.
  virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  // Height of row Index for the variable styles; the base raises OnMeasureItem.
  virtual void MeasureItem(Integer Index, Integer& Height);
  void SetOwnerDrawStyle(bool OwnerDraw, bool Variable);
  virtual void ApplyItemHeight() {}
  std::unique_ptr<TListItemsImpl> FItems;
  bool FRowsAtItemHeight = false;
private:
  TCanvas* FCanvas = nullptr;
  Integer FItemHeight = 16;
  bool FOwnerDraw = false;
  bool FVariableHeight = false;
  TBevelEdges FBevelEdges = 0x0F;
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
};

class TCustomComboBox : public TCustomListControl {
public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;
  const char* ClassName() const override { return "TCustomComboBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  Integer ItemIndex() const override;
  void SetItemIndex(Integer Value) override;
  // The edit part's text (the selected item's for a list without edit part).
  AnsiString Text() const;
  void SetText(const AnsiString& Value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  TNotifyEvent OnChange;     // the text changed by the user
  TNotifyEvent OnDropDown;   // the list is about to drop down
  TNotifyEvent OnSelect;     // the user chose an item (after OnChange and OnClick)
  void SelectionChangedByUser() override;
  // Called by the widget.
  void DoDropDown() { OnDropDown(this); }
protected:
  void ApplyItemHeight() override;
private:
  TComboBoxStyle FStyle = csDropDown;
  Integer FDropDownCount = 8;
};

class TComboBox : public TCustomComboBox {
public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
  const char* ClassName() const override { return "TComboBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
};

class TCustomListBox : public TCustomListControl {
public:
  explicit TCustomListBox(TComponent* AOwner);
  TCustomListBox(TComponent* AOwner, QWidget* AWidget);
  ~TCustomListBox() override;
  const char* ClassName() const override { return "TCustomListBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  Integer ItemIndex() const override;
  void SetItemIndex(Integer Value) override;
  // The list's height is a whole number of rows (fixed-height styles).
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  Integer TopIndex() const;
  // The row under client point (X, Y), or -1.
  Integer ItemAtPos(TPoint P, bool Existing) const;
  TRect ItemRect(Integer Index) const;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
protected:
  void ApplyItemHeight() override;
  // A new row of the widget for item text S.
  virtual QListWidgetItem* NewItem(const AnsiString& S);
private:
  TListBoxStyle FStyle = lbStandard;
  bool FIntegralHeight = false;
};

class TListBox : public TCustomListBox {
public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
  const char* ClassName() const override { return "TListBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
};
