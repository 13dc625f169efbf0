// Bitmap buttons with the standard kinds, and speed buttons.
#pragma once
#include "vcl/StdCtrls.h"

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry,
                   bkIgnore, bkAll };

// A push button with a glyph. A standard Kind sets the glyph, caption, modal result
// and default or cancel role of that kind: OK (mrOk, default), Cancel (mrCancel,
// cancel), Help (no modal result).
class TBitBtn : public TButton {
public:
  explicit TBitBtn(TComponent* AOwner);
  const char* ClassName() const override { return "TBitBtn"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
private:
  void ApplyGlyph();
  TBitBtnKind FKind = bkCustom;
  std::unique_ptr<TBitmap> FGlyph;
};

// A flat tool button with a glyph; it takes no focus.
class TSpeedButton : public TControl {
public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  const char* ClassName() const override { return "TSpeedButton"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
protected:
  void ApplyCaption() override;
private:
  std::unique_ptr<TBitmap> FGlyph;
  bool FFlat = false;
};

// The standard glyph of a bitmap-button kind (empty for bkCustom), 18 x 18.
void DrawBitBtnGlyph(TBitBtnKind Kind, TBitmap* Target);
