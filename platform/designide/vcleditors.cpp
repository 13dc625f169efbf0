// Colour, font, graphic and picture editors and the inspector's default painting
// (VCLEditors.h).
// Tested by tests/platform/designide/editors_test.cpp (the default drawing too).
#include "designide/VCLEditors.h"

#include <QtGui/QFont>
#include <QtWidgets/QFontDialog>

// ---- Default painting

void DefaultPropertyDrawName(TPropertyEditor* Prop, TCanvas* ACanvas, const TRect& ARect) {
  ACanvas->TextRect(ARect, ARect.Left + 2, ARect.Top + 1, Prop->GetName());
}

void DefaultPropertyDrawValue(TPropertyEditor* Prop, TCanvas* ACanvas, const TRect& ARect) {
  // Takes the visual value, which is blank when the selected components differ, rather than the
  // first component's value.
  ACanvas->TextRect(ARect, ARect.Left + 2, ARect.Top + 1, Prop->GetVisualValue());
}

void DefaultPropertyListDrawValue(const AnsiString& Value, TCanvas* ACanvas, const TRect& ARect,
                                  bool ASelected) {
  (void)ASelected;
  ACanvas->TextRect(ARect, ARect.Left + 2, ARect.Top + 1, Value);
}

// ---- Colours

AnsiString TColorProperty::GetValue() { return ColorToString(TColor(GetOrdValue())); }

void TColorProperty::SetValue(const AnsiString& Value) {
  TColor C = 0;
  try {
    // Converted before anything is written, so text that is no colour leaves the property as it
    // was and reaches the caller as a property error.
    C = StringToColor(Value);
  } catch (const EConvertError& E) {
    throw EPropertyError(E.Message());
  }
  SetOrdValue(Int64(C));
}

void TColorProperty::GetValues(const TGetStrProc& Proc) { GetColorValues(Proc); }

void TColorProperty::ListMeasureWidth(const AnsiString& Value, TCanvas* ACanvas, Integer& AWidth) {
  (void)Value;
  // Adds to the width passed in, which already allows for the text. The text height serves as a
  // width because the swatch is square.
  AWidth += ACanvas->TextHeight("M");  // room for the swatch
}

void TColorProperty::ListMeasureHeight(const AnsiString& Value, TCanvas* ACanvas, Integer& AHeight) {
  (void)Value;
  (void)ACanvas;
  (void)AHeight;
}

// A swatch as high as the item, framed, then the name.
void TColorProperty::ListDrawValue(const AnsiString& Value, TCanvas* ACanvas, const TRect& ARect,
                                   bool ASelected) {
  // The swatch takes a square at the left. For an item from (10, 20) to (110, 36) Side is 16: the
  // frame runs from (11, 21) to (25, 35) and the name gets the area from 26 to 110.
  Integer Side = ARect.Height();
  TColor OldBrush = ACanvas->Brush()->Color;
  TColor OldPen = ACanvas->Pen()->Color;
  // Fills the background while the brush still has the caller's colour, before it is changed for
  // the swatch.
  ACanvas->FillRect(ARect);
  Integer Swatch = clNone;
  // An unknown name gets a white swatch, the same as clNone, whatever the failed lookup left in
  // the variable.
  if (!IdentToColor(Value, Swatch)) Swatch = clNone;
  ACanvas->Pen()->Color = ASelected ? clWhite : clBlack;
  ACanvas->Brush()->Color = Swatch == clNone ? clWhite : Swatch;
  ACanvas->Rectangle(ARect.Left + 1, ARect.Top + 1, ARect.Left + Side - 1, ARect.Bottom - 1);
  // Restored before the name is drawn, so that the text and the caller's next item do not pick up
  // the swatch's colours.
  ACanvas->Brush()->Color = OldBrush;
  ACanvas->Pen()->Color = OldPen;
  DefaultPropertyListDrawValue(Value, ACanvas, Rect(ARect.Left + Side, ARect.Top, ARect.Right, ARect.Bottom),
                               ASelected);
}

// ---- Fonts

namespace {
QFont ToQt(const TFont* F) {
  QFont Q(QString::fromUtf8(F->Name().c_str()));
  // The sign of Height only tells how it is measured, so the size is its absolute value: -13 gives
  // 13 pixels. Zero becomes 1, as Qt does not accept a size of zero.
  Q.setPixelSize(std::max(1, F->Height() < 0 ? -F->Height() : F->Height()));
  Q.setBold(F->Style() & fsBold);
  Q.setItalic(F->Style() & fsItalic);
  Q.setUnderline(F->Style() & fsUnderline);
  Q.setStrikeOut(F->Style() & fsStrikeOut);
  return Q;
}

void FromQt(const QFont& Q, TFont* F) {
  F->SetName(Q.family().toStdString());
  // A QFont holds its size in pixels or in points, and the one not in use reads as -1. Pixels go
  // back as a negative height, so -13 survives the trip through ToQt.
  if (Q.pixelSize() > 0) F->SetHeight(-Q.pixelSize());
  else if (Q.pointSize() > 0) F->SetSize(Q.pointSize());
  F->SetStyle(TFontStyles((Q.bold() ? fsBold : 0) | (Q.italic() ? fsItalic : 0) |
                          (Q.underline() ? fsUnderline : 0) | (Q.strikeOut() ? fsStrikeOut : 0)));
}

TFontDialogHandler& FontDialog() {
  static TFontDialogHandler H;
  return H;
}
TGraphicDialogHandler& GraphicDialog() {
  static TGraphicDialogHandler H;
  return H;
}
}  // namespace

// Returns the handler it replaces, so that a caller can restore it. With an empty handler, Edit
// shows Qt's own font dialog.
TFontDialogHandler SetFontDialogHandler(TFontDialogHandler Handler) {
  return std::exchange(FontDialog(), std::move(Handler));
}

// One dialog on the first component's font; confirmed, the result goes to them all.
void TFontProperty::Edit() {
  auto* First = dynamic_cast<TFont*>(GetObjectValue());
  if (First == nullptr) return;
  // The dialog works on a copy, so cancelling leaves the components' fonts untouched.
  TFont Edited;
  Edited.Assign(First);
  bool Ok = false;
  if (FontDialog()) {
    Ok = FontDialog()(&Edited);
  } else {
    QFont Chosen = QFontDialog::getFont(&Ok, ToQt(&Edited));
    if (Ok) FromQt(Chosen, &Edited);
  }
  if (!Ok) return;
  for (Integer I = 0; I < PropCount(); ++I)
    if (auto* F = dynamic_cast<TFont*>(GetObjectValueAt(I))) F->Assign(&Edited);
  // Needed because the fonts were assigned in place, without SetObjectValue, which would have told
  // the designer.
  Modified();
}

// ---- Graphics and pictures

TGraphicDialogHandler SetGraphicDialogHandler(TGraphicDialogHandler Handler) {
  return std::exchange(GraphicDialog(), std::move(Handler));
}

namespace {
// A picture's graphic (null when none). TPicture publishes no Graphic property: it
// streams its graphic as Data.
TObject* GraphicOf(TObject* Picture) {
  auto* P = dynamic_cast<TPicture*>(Picture);
  return P != nullptr ? P->Graphic() : nullptr;
}

// Lets the installed handler edit the first object itself, not a copy, then assigns the result to
// the others. Without a handler nothing happens; if it returns false, the others stay as they are
// and no change is reported.
void EditEach(TPropertyEditor* E) {
  if (!GraphicDialog()) return;
  auto* First = dynamic_cast<TPersistent*>(E->GetObjectValue());
  if (First == nullptr || !GraphicDialog()(First)) return;
  // Starts at 1, since the first object already holds the result.
  for (Integer I = 1; I < E->PropCount(); ++I)
    if (auto* Other = dynamic_cast<TPersistent*>(E->GetObjectValueAt(I))) Other->Assign(First);
  E->Modified();
}
}  // namespace

AnsiString TGraphicProperty::GetValue() {
  TObject* G = GetObjectValue();
  return G == nullptr ? AnsiString("(None)") : "(" + AnsiString(G->ClassName()) + ")";
}
void TGraphicProperty::Edit() { EditEach(this); }

AnsiString TPictureProperty::GetValue() {
  // Looks inside the picture, so one that exists but holds no graphic shows as (None) too.
  TObject* G = GraphicOf(GetObjectValue());
  return G == nullptr ? AnsiString("(None)") : "(" + AnsiString(G->ClassName()) + ")";
}
// Passes the picture itself to the handler, not the graphic inside it that GetValue names.
void TPictureProperty::Edit() { EditEach(this); }
