// A component for trying the design-time package's editors in `qel inspect`:
// `qel inspect --class TQelEditorsDemo` shows a caption, a hint, a plain string, a
// font, a brush, a picture, a colour, the boolean types and several of the set types
// that the package's editors paint.
#pragma once
#include "rtl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Grids.h"

class TQelEditorsDemo : public TComponent {
public:
  explicit TQelEditorsDemo(TComponent* AOwner);
  const char* ClassName() const override { return "TQelEditorsDemo"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo();

  AnsiString Caption = "Editors demo";   // TCaption
  AnsiString Hint = "Short hint|The long hint, shown in the status line";
  AnsiString Text = "A plain string";
  TColor Color = clBtnFace;
  bool Active = true;        // Boolean
  bool Checked = false;      // ByteBool
  bool Modified = true;      // WordBool
  bool Visible = false;      // LongBool
  TFontStyles FontStyles = fsBold;
  TAnchors Anchors = DefaultAnchors;
  TBorderIcons BorderIcons = 0x07;
  TGridOptions GridOptions = 0;
  TFindOptions FindOptions = 0;
  TOpenOptions OpenOptions = 0;
  TFont* GetFont() { return &FFont; }
  TBrush* GetBrush() { return &FBrush; }
  TPicture* GetPicture() { return &FPicture; }

private:
  TFont FFont;
  TBrush FBrush;
  TPicture FPicture;
};
