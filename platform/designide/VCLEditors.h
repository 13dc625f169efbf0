// Editors for the GUI layer's types (colours, fonts, graphics and pictures) and the
// Object Inspector's custom drawing: an editor that implements ICustomPropertyDrawing
// paints its own name and value cells, one that implements ICustomPropertyListDrawing
// the items of its drop-down list.
#pragma once
#include "designide/DesignEditors.h"
#include "vcl/Graphics.h"

class TGraphic;
class TPicture;

// Painting of a row's cells, given the inspector's canvas (font, brush and pen set
// for the row), the cell rectangle and whether the row is selected.
class ICustomPropertyDrawing {
public:
  static constexpr const char* IID = "{E1A50419-1288-4B26-9EFA-6608A35F0824}";
  virtual void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) = 0;
  virtual void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) = 0;
protected:
  ~ICustomPropertyDrawing() = default;
};

// Painting of the drop-down list's items: each may widen or heighten its item (the
// values come in set to the inspector's defaults) and paints it into ARect.
class ICustomPropertyListDrawing {
public:
  virtual void ListMeasureWidth(const AnsiString& Value, TCanvas* ACanvas, Integer& AWidth) = 0;
  virtual void ListMeasureHeight(const AnsiString& Value, TCanvas* ACanvas, Integer& AHeight) = 0;
  virtual void ListDrawValue(const AnsiString& Value, TCanvas* ACanvas, const TRect& ARect,
                             bool ASelected) = 0;
protected:
  ~ICustomPropertyListDrawing() = default;
};

// The drawing interface I of an editor, or null when it has none.
template <class I>
I* Supports(TPropertyEditor* Editor) { return dynamic_cast<I*>(Editor); }

// The inspector's own painting: the name (GetName) or the value text (GetVisualValue)
// in the canvas's current font, at 2 pixels from the left and 1 from the top, on the
// canvas's brush, clipped to the cell.
void DefaultPropertyDrawName(TPropertyEditor* Prop, TCanvas* ACanvas, const TRect& ARect);
void DefaultPropertyDrawValue(TPropertyEditor* Prop, TCanvas* ACanvas, const TRect& ARect);
// A drop-down item's text, the same way.
void DefaultPropertyListDrawValue(const AnsiString& Value, TCanvas* ACanvas, const TRect& ARect,
                                  bool ASelected);

// A colour: its constant's name or "$" hexadecimal; the list offers every colour
// constant and paints a swatch before each.
class TColorProperty : public TIntegerProperty, public ICustomPropertyListDrawing {
public:
  using TIntegerProperty::TIntegerProperty;
  QELHX_PROPERTY_EDITOR(TColorProperty)
  TPropertyAttributes GetAttributes() override { return paMultiSelect | paValueList | paRevertable; }
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
  void ListMeasureWidth(const AnsiString& Value, TCanvas* ACanvas, Integer& AWidth) override;
  void ListMeasureHeight(const AnsiString& Value, TCanvas* ACanvas, Integer& AHeight) override;
  void ListDrawValue(const AnsiString& Value, TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};

// The font dialog that TFontProperty.Edit runs: true when the user confirmed, with
// Font changed. A host or a test may put its own in place; the default is Qt's.
using TFontDialogHandler = std::function<bool(TFont* Font)>;
TFontDialogHandler SetFontDialogHandler(TFontDialogHandler Handler);  // returns the old one

// A font: a sub-object with a dialog that edits every selected component's font.
class TFontProperty : public TClassProperty {
public:
  using TClassProperty::TClassProperty;
  QELHX_PROPERTY_EDITOR(TFontProperty)
  TPropertyAttributes GetAttributes() override { return TClassProperty::GetAttributes() | paDialog; }
  void Edit() override;
};

// Editing of a graphic or a picture: a dialog that a host with the image classes puts
// in place (it loads a file into the object); without one, Edit does nothing.
using TGraphicDialogHandler = std::function<bool(TPersistent* GraphicOrPicture)>;
TGraphicDialogHandler SetGraphicDialogHandler(TGraphicDialogHandler Handler);

// A graphic (TGraphic): "(None)" when there is none, else its class in parentheses.
class TGraphicProperty : public TClassProperty {
public:
  using TClassProperty::TClassProperty;
  QELHX_PROPERTY_EDITOR(TGraphicProperty)
  TPropertyAttributes GetAttributes() override { return paDialog; }
  AnsiString GetValue() override;
  void Edit() override;
};

// A picture (TPicture): the same, for the picture's graphic.
class TPictureProperty : public TClassProperty {
public:
  using TClassProperty::TClassProperty;
  QELHX_PROPERTY_EDITOR(TPictureProperty)
  TPropertyAttributes GetAttributes() override { return paDialog; }
  AnsiString GetValue() override;
  void Edit() override;
};
