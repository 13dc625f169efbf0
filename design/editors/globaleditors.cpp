// The string, caption, hint, brush, graphic and picture editors (unit
// Pqelglobaleditors). External interface: Pqelglobaleditors.h.
// Tested by tests/design/editors/globaleditors_test.cpp.
#include "editors/Pqelglobaleditors.h"

#include <climits>
#include <memory>
#include "registration/Qelcpgetbase.h"
#include "rtl/TypInfo.h"

// ---- Preview painting

void PaintGraphicPreview(TCanvas* ACanvas, const TRect& ARect, TGraphic* AGraphic, const AnsiString& AText) {
  ACanvas->FillRect(ARect);
  const float Rv = float(ARect.Bottom - ARect.Top) / float(AGraphic->Height());
  const float Rh = float(ARect.Right - ARect.Left) / float(AGraphic->Width());
  TRect D = ARect;
  if (Rv >= Rh) D.Bottom = D.Top + Integer(float(AGraphic->Height()) * Rh);
  else D.Right = D.Left + Integer(float(AGraphic->Width()) * Rv);
  auto* Icon = dynamic_cast<TIcon*>(AGraphic);
  if (Icon != nullptr && (Rv > 1.0f || Rh > 1.0f)) {
    // An enlarged icon is drawn on the button face: its transparent parts would
    // otherwise scale into the cell's background unevenly.
    auto Face = std::make_unique<TBitmap>(Icon->Width(), Icon->Height());
    Face->Canvas()->Brush()->Color = clBtnFace;
    Face->Canvas()->FillRect(Rect(0, 0, Icon->Width(), Icon->Height()));
    Face->Canvas()->Draw(0, 0, Icon);
    ACanvas->StretchDraw(D, Face.get());
  } else {
    ACanvas->StretchDraw(D, AGraphic);
  }
  const TRect T = Rect(D.Right, ARect.Top, ARect.Right, ARect.Bottom);
  ACanvas->TextRect(T, T.Left + 1, T.Top + 1, AText);
}

namespace {
bool HasPreview(const TGraphic* G) { return G != nullptr && !G->Empty() && G->Height() != 0 && G->Width() != 0; }
}  // namespace

void TQelGraphicProperty::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool) {
  auto* G = dynamic_cast<TGraphic*>(GetObjectValue());
  if (HasPreview(G)) PaintGraphicPreview(ACanvas, ARect, G, GetVisualValue());
}

void TQelPictureProperty::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool) {
  auto* P = dynamic_cast<TPicture*>(GetObjectValue());
  if (P == nullptr) return;
  TGraphic* G = P->Graphic();
  if (HasPreview(G)) PaintGraphicPreview(ACanvas, ARect, G, GetVisualValue());
}

// ---- Brushes

TPropertyAttributes TQelBrushProperty::GetAttributes() { return paSubProperties | paDialog | paMultiSelect; }

void TQelBrushProperty::Edit() {
  auto* Brush = dynamic_cast<TBrush*>(GetObjectValue());
  if (Brush == nullptr) return;
  auto Copy = std::make_unique<TBrush>();
  Copy->Assign(Brush);
}

void TQelBrushProperty::PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool) {
  DefaultPropertyDrawName(this, ACanvas, ARect);
}

void TQelBrushProperty::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool) {
  auto* Brush = dynamic_cast<TBrush*>(GetObjectValue());
  if (Brush == nullptr) return;
  ACanvas->FillRect(ARect);
  TRect S = Rect(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1);
  const AnsiString Text =
      "{" + GetEnumName(&TypeInfoBrushStyle, Brush->Style) + ", " + ColorToString(Brush->Color) + "}";
  ACanvas->TextOut(S.Left + 26, S.Top, Text);
  ACanvas->Brush()->Assign(Brush);
  S.Right = S.Left + 24;
  ACanvas->Pen()->Color = clSilver;
  if (Brush->Style != bsSolid) ACanvas->SetBkColor(clSilver);  // hatches show on silver
  ACanvas->FillRect(S);
}

// ---- Strings, captions and hints

TPropertyAttributes TQelStringProperty::GetAttributes() { return paDialog | paMultiSelect | paRevertable; }
TPropertyAttributes TQelStdCaptionProperty::GetAttributes() {
  return paDialog | paMultiSelect | paAutoUpdate | paRevertable;
}
TPropertyAttributes TQelHintProperty::GetAttributes() { return paDialog | paMultiSelect | paRevertable; }

// Only a changed text is written: with several components selected, writing the
// first one's unchanged text would overwrite the others' differing values.
void TQelStringProperty::Edit() {
  const AnsiString Old = GetStrValue();
  const AnsiString New = QelCPGetCaption(Old, INT_MAX);
  if (New != Old) SetStrValue(New);
}

void TQelHintProperty::Edit() {
  auto Form = std::make_unique<TQelStrEditorDlg>(nullptr);
  const AnsiString Value = GetStrValue();
  Form->SetCaption("Hint-Editor");
  Form->sh->SetCaption("&ShortHint:");
  Form->str->SetHeight(126);
  Form->lh->SetVisible(true);
  // The long hint starts empty: a plain hint must not come back as "text|" + anything.
  Form->lh->SetText(AnsiString());
  const std::size_t Bar = Value.find('|');
  Form->str->SetText(Bar == AnsiString::npos ? Value : Value.substr(0, Bar));
  if (Bar != AnsiString::npos) Form->lh->SetText(Value.substr(Bar + 1));
  Form->str->SelectAll();
  if (Form->ShowModal() != mrOk) return;
  const AnsiString Short = QelStrEditorText(Form->str);
  const AnsiString Long = Form->lh->Text();
  const AnsiString New = Trim(Long).empty() ? Short : Short + "|" + Long;
  if (New != Value) SetStrValue(New);
}
