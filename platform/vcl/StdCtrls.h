// Standard controls: label, edit, memo, push button, check box, radio button.
#pragma once
#include "vcl/Controls.h"

class TLabel : public TControl {
public:
  explicit TLabel(TComponent* AOwner);
  const char* ClassName() const override { return "TLabel"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Labels never paint a background of their own here, so the parent always shows
  // through; the flag is kept for form files.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  // The control that the caption's accelerator (the letter after "&") focuses.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
protected:
  void ApplyCaption() override;
  void ApplyFont() override;  // an auto-sized label follows its font too
  void Notification(TComponent* AComponent, TOperation Operation) override;
private:
  void AdjustSize();
  bool FAutoSize = true;
  bool FTransparent = false;
  TWinControl* FFocusControl = nullptr;
};

// Text controls. Their Text is what the widget holds (the user's typing included).
class TCustomEdit : public TWinControl {
public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TCustomEdit"; }
  virtual AnsiString Text() const = 0;
  virtual void SetText(const AnsiString& Value) = 0;
  // Selection in bytes of Text.
  virtual Integer SelStart() const = 0;
  virtual Integer SelLength() const = 0;
  virtual void SetSelStart(Integer Value) = 0;
  virtual void SetSelLength(Integer Value) = 0;
  void SelectAll() { SetSelStart(0); SetSelLength(Integer(Text().size())); }
  TNotifyEvent OnChange;  // after every change of Text, by the user or by code
};

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* AOwner);
  ~TEdit() override;
  const char* ClassName() const override { return "TEdit"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  AnsiString Text() const override;
  void SetText(const AnsiString& Value) override;
  Integer SelStart() const override;
  Integer SelLength() const override;
  void SetSelStart(Integer Value) override;
  void SetSelLength(Integer Value) override;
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
