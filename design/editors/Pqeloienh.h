// Inspector painting: boolean properties and the elements of sets drawn as check
// boxes followed by their value text, fonts as a sample line with name, size and
// colour.
#pragma once
#include "designide/VCLEditors.h"

// The size of one check box image: the width and height of the check box strip (a
// grid of 4 columns by 3 rows of images) divided by 4 and by 3. Taken from the style's
// strip (CreateCheckBoxStrip) when the unit is initialised, that is when the package
// loads or, in a program that links the package, at the first use.
Integer CheckBoxWidth();
Integer CheckBoxHeight();
// The unit's initialisation: takes the check box size from Strip. Hosts do not call
// it; a test may, to paint with a strip of a known size.
void QelInitCheckBoxSize(const TBitmap& Strip);

// R filled with the canvas's brush, a check box at (R.Left + 1, R.Top + 1) checked
// unless Text is "False", and Text from the box's right + 2, clipped to R.
void PaintCheckBoxValue(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText);

// An integer type of 0 to 31 in one byte and a 32-bit set over it (bit i = element
// i), part of the unit's interface; nothing here uses them.
using TQelSet = Byte;
using TQelIntegerSet = Cardinal;

// A set: one TQelSetElementProperty row per element of its element type.
class TQelSetProperty : public TSetProperty {
public:
  using TSetProperty::TSetProperty;
  QELHX_PROPERTY_EDITOR(TQelSetProperty)
  void Initialize() override;
  void GetProperties(const TGetPropProc& Proc) override;
  // Every element's identifier, in element order.
  void GetValues(const TGetStrProc& Proc) override;
  const TTypeInfo* ElementTypeInfo = nullptr;  // the set's element type, from Initialize
};

class TQelSetElementProperty : public TSetElementProperty, public ICustomPropertyDrawing {
public:
  using TSetElementProperty::TSetElementProperty;
  QELHX_PROPERTY_EDITOR(TQelSetElementProperty)
  void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
  void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};

// ByteBool, WordBool and LongBool.
class TQelBoolProperty : public TBoolProperty, public ICustomPropertyDrawing {
public:
  using TBoolProperty::TBoolProperty;
  QELHX_PROPERTY_EDITOR(TQelBoolProperty)
  void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
  void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};

// Boolean: an enumeration editor ("False", "True") drawn as a check box.
class TQelBooleanProperty : public TEnumProperty, public ICustomPropertyDrawing {
public:
  using TEnumProperty::TEnumProperty;
  QELHX_PROPERTY_EDITOR(TQelBooleanProperty)
  void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
  void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};

// A font: "Name, size" as its value text, painted as a sample.
class TQelFontProperty : public TFontProperty, public ICustomPropertyDrawing {
public:
  using TFontProperty::TFontProperty;
  QELHX_PROPERTY_EDITOR(TQelFontProperty)
  AnsiString GetValue() override;
  void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
  void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};
