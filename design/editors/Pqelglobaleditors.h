// General property editors: the string, caption and hint editors that open the
// string editor dialog, and the brush, graphic and picture editors that paint a
// preview of their value in the inspector's value cell.
#pragma once
#include "designide/VCLEditors.h"

// A graphic scaled uniformly into R (anchored at its top-left corner) on R filled with
// the canvas's brush, then Text clipped to the room right of it. For graphics of
// non-zero size; an icon that would be enlarged is drawn on the button face first.
void PaintGraphicPreview(TCanvas* ACanvas, const TRect& ARect, TGraphic* AGraphic, const AnsiString& AText);

// A graphic's value cell with its preview; the editor has no drawing interface of its
// own (a package that wants the preview in an inspector declares it on a descendant).
class TQelGraphicProperty : public TGraphicProperty {
public:
  using TGraphicProperty::TGraphicProperty;
  QELHX_PROPERTY_EDITOR(TQelGraphicProperty)
  void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected);
};

// A picture's graphic, the same way.
class TQelPictureProperty : public TPictureProperty {
public:
  using TPictureProperty::TPictureProperty;
  QELHX_PROPERTY_EDITOR(TQelPictureProperty)
  void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected);
};

// A brush: a 24-pixel swatch, then "{style, colour}".
class TQelBrushProperty : public TClassProperty, public ICustomPropertyDrawing {
public:
  using TClassProperty::TClassProperty;
  QELHX_PROPERTY_EDITOR(TQelBrushProperty)
  // Takes a copy of the brush and drops it again: no dialog, no change.
  void Edit() override;
  TPropertyAttributes GetAttributes() override;  // sub-properties, dialog, multi-select
  void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
  void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};

// The Hint of controls: the dialog edits the short hint in the memo and the long
// hint (after the first "|") in the one-line field.
class TQelHintProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TQelHintProperty)
  void Edit() override;
  TPropertyAttributes GetAttributes() override;  // dialog, multi-select, revertable
};

// Any string: the dialog edits it in a multi-line box.
class TQelStringProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TQelStringProperty)
  void Edit() override;
  TPropertyAttributes GetAttributes() override;  // dialog, multi-select, revertable
};

// A caption: the string editor, written on every keystroke in the cell too.
class TQelStdCaptionProperty : public TQelStringProperty {
public:
  using TQelStringProperty::TQelStringProperty;
  QELHX_PROPERTY_EDITOR(TQelStdCaptionProperty)
  TPropertyAttributes GetAttributes() override;  // dialog, multi-select, auto-update, revertable
};
