// A single-line edit for an integer with a pair of up/down buttons at its right end:
// the value kept as text (the number and an optional suffix such as a unit), limited
// to a range, stepped by a line step (arrow keys, buttons, wheel) or a page step (Page
// Up, Page Down), repeated while a button is held, typing filtered.
#pragma once
#include <memory>
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

enum TQelSpinButtonState { sbUp, sbTopDown, sbBottomDown, sbDisabled };

// The button pair, drawn from a strip of four pre-rendered frames (one per state).
class TQelSpinButton : public TGraphicControl {
public:
  explicit TQelSpinButton(TComponent* AOwner);
  ~TQelSpinButton() override;
  const char* ClassName() const override { return "TQelSpinButton"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  TNotifyEvent OnTopClick;
  TNotifyEvent OnBottomClick;
  Byte TriangleSize() const { return FTriangleSize; }
  // Rebuilds the strip and repaints when the size changes.
  void SetTriangleSize(Byte Value);
  Word Interval() const { return FInterval; }
  void SetInterval(Word Value) { FInterval = Value; }
  TQelSpinButtonState State() const { return FState; }
  TQelSpinButtonState PressedHalf() const { return FPressedHalf; }
  bool MouseIsDown() const { return FMouseDown; }
  // The repeat timer (null when none); tests drive its ticks.
  TTimer* RepeatTimer() const { return FRepeatTimer; }
  // The strip as built last (null before the first paint); frame n of state n.
  const TBitmap* ImageStrip() const { return FImageStrip.get(); }
  // Builds the strip for the current size now.
  void BuildStrip();

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void EnabledChanged() override;

private:
  void TimerExpired(TObject* Sender);
  void FreeTimer();
  void DrawFrame(TBitmap* Strip, Integer Frame);
  TTimer* FRepeatTimer = nullptr;
  std::unique_ptr<TBitmap> FImageStrip;
  TQelSpinButtonState FState = sbUp;
  TQelSpinButtonState FPressedHalf = sbUp;
  bool FMouseDown = false;
  Byte FTriangleSize = 3;
  Word FInterval = 100;
};

// Draws the arrow of size S (drawn only for 2 to 15) with its top-left corner at
// (X, Y): upward or downward, black when enabled, else grey with a highlight shadow.
void QelDrawSpinTriangle(TCanvas* Canvas, Integer S, Integer X, Integer Y, bool Up, bool Enabled);

class TQelShSpinEdit : public TCustomEdit {
public:
  explicit TQelShSpinEdit(TComponent* AOwner);
  ~TQelShSpinEdit() override;
  const char* ClassName() const override { return "TQelShSpinEdit"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  // The value read from the text (which it may rewrite, see the source).
  Integer GetValue();
  // Text := CheckValue(Value) followed by Suffix.
  void SetValue(Integer Value);
  Integer CheckValue(Integer Value) const;
  // Index 0 MaxValue, 1 MinValue, 2 LineSize, 3 PageSize.
  void SetInteger(Integer Index, Integer Value);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  Word GetInterval() const;
  void SetInterval(Word Value);
  Integer LineSize() const { return FLineSize; }
  Integer MaxValue() const { return FMaxValue; }
  Integer MinValue() const { return FMinValue; }
  Integer PageSize() const { return FPageSize; }
  void SetMaxValue(Integer Value) { SetInteger(0, Value); }
  void SetMinValue(Integer Value) { SetInteger(1, Value); }
  void SetLineSize(Integer Value) { SetInteger(2, Value); }
  void SetPageSize(Integer Value) { SetInteger(3, Value); }
  const AnsiString& Suffix() const { return FSuffix; }
  void SetSuffix(const AnsiString& Value);
  Byte TriangleSize() const { return FTriangleSize; }
  void SetSize(Byte Value);
  void SetTriangleSize(Byte Value) { SetSize(Value); }

  virtual void UpClick(TObject* Sender);
  virtual void DownClick(TObject* Sender);
  virtual bool IsValidChar(char Key);

  Integer GetMinHeight() const;
  void AdjustSizeQel();
  void SetEditRect();
  TQelSpinButton* Button() const { return FButton; }
  TWinControl* ButtonContainer() const { return FBtnWindow; }

  Integer ClientWidth() const override;
  Integer ClientHeight() const override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool DoKeyDown(Word& Key, TShiftState Shift) override;
  void DoKeyPress(char& Key) override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void Change() override;

protected:
  void CreateWnd() override;
  void DoEnter() override;
  void DoExit() override;
  void EnabledChanged() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

private:
  // Value + Step held within the integer range.
  static Integer Step(Integer Value, Integer Delta, bool Down);
  Integer BorderSize() const;
  TAlignment FAlignment = taLeftJustify;
  Integer FMinValue = 0;
  Integer FMaxValue = 100;
  Integer FLineSize = 1;
  Integer FPageSize = 10;
  Byte FTriangleSize = 3;
  bool FEditorEnabled = true;
  TQelSpinButton* FButton = nullptr;
  AnsiString FSuffix;
  TWinControl* FBtnWindow = nullptr;
  bool FAdjusting = false;
};
