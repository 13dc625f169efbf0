// The editors demo component, registered for streaming when the GUI module loads, so
// that `qel inspect --class TQelEditorsDemo` can create it and read it from form files.
// External interface: inspect_demo.h. Tested by tests/apps/qel (through qel inspect).
#include "inspect_demo.h"

#include "rtl/TypInfo.h"
#include "vcl/Menus.h"

TQelEditorsDemo::TQelEditorsDemo(TComponent* AOwner) : TComponent(AOwner) {
  FFont.SetName("DejaVu Sans");
  FFont.SetColor(clNavy);
  FBrush.Color = clTeal;
  FBrush.Style = bsDiagCross;
  // A small picture, so that the picture editor has a graphic to show.
  TBitmap Swatch(16, 16);
  Swatch.Canvas()->Brush()->Color = clYellow;
  Swatch.Canvas()->FillRect(Rect(0, 0, 16, 16));
  Swatch.Canvas()->Brush()->Color = clRed;
  Swatch.Canvas()->FillRect(Rect(4, 4, 12, 12));
  FPicture.SetGraphic(&Swatch);
}

const TClassInfo* TQelEditorsDemo::StaticClassInfo() {
  using T = TQelEditorsDemo;
  static const TClassInfo Info =
      TClassBuilder<T>("TQelEditorsDemo", TComponent::StaticClassInfo())
          .String("Caption", &T::Caption, &T::Caption).OfType(&TypeInfoCaption)
          .String("Hint", &T::Hint, &T::Hint)
          .String("Text", &T::Text, &T::Text)
          .Int("Color", &T::Color, &T::Color, clBtnFace).OfType(&TypeInfoColor)
          .Bool("Active", &T::Active, &T::Active, true)
          .Bool("Checked", &T::Checked, &T::Checked, false).OfType(&TypeInfoByteBool)
          .Bool("Modified", &T::Modified, &T::Modified, true).OfType(&TypeInfoWordBool)
          .Bool("Visible", &T::Visible, &T::Visible, false).OfType(&TypeInfoLongBool)
          .Object("Font", &T::GetFont)
          .Object("Brush", &T::GetBrush)
          .Object("Picture", &T::GetPicture)
          .SetOf("FontStyles", &TypeInfoFontStyles, &T::FontStyles, &T::FontStyles, fsBold)
          .SetOf("Anchors", &TypeInfoAnchors, &T::Anchors, &T::Anchors, DefaultAnchors)
          .SetOf("BorderIcons", &TypeInfoBorderIcons, &T::BorderIcons, &T::BorderIcons, 0x07)
          .SetOf("GridOptions", &TypeInfoGridOptions, &T::GridOptions, &T::GridOptions, 0)
          .SetOf("FindOptions", &TypeInfoFindOptions, &T::FindOptions, &T::FindOptions, 0)
          .SetOf("OpenOptions", &TypeInfoOpenOptions, &T::OpenOptions, &T::OpenOptions, 0)
          .Build();
  return &Info;
}

namespace {
const bool kRegistered = (RegisterClass(TQelEditorsDemo::StaticClassInfo()), true);
}  // namespace
