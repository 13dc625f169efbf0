// TQelEditorSample: a component of qel inspect with a property of every type the
// design package has an editor for (caption, hint, font, brush, colour, graphic,
// picture, the four boolean types, several of the GUI layer's set types), so that
// each editor can be seen and tried: `qel inspect --class TQelEditorSample`.
// Tested by tests/apps/qel/inspect_test.cpp.
#include "commands.h"
#include "rtl/TypInfo.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"

namespace {

// Member pointers tie the published properties to private fields: the builder in StaticClassInfo()
// stores how to reach each one, so an editor's change lands directly in the object. A new property
// needs both a field here and an entry there.
class TQelEditorSample : public TComponent {
public:
  explicit TQelEditorSample(TComponent* AOwner) : TComponent(AOwner) {
    FFont.SetName("Sans Serif");
    FFont.SetSize(9);
  }
  // The same name is spelled again in the builder call below; the two have to change together.
  const char* ClassName() const override { return "TQelEditorSample"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  // The table is a function-local static, built on the first call and shared by every instance, so
  // the returned pointer stays the same for later callers. It can name the private members because
  // it is itself a member.
  static const TClassInfo* StaticClassInfo() {
    using T = TQelEditorSample;
    static const TClassInfo Info =
        TClassBuilder<T>("TQelEditorSample", TComponent::StaticClassInfo())
            .String("Caption", &T::FCaption, &T::FCaption).OfType(&TypeInfoCaption)
            .String("Hint", &T::FHint, &T::FHint)
            .String("Text", &T::FText, &T::FText)
            .Int("Color", &T::FColor, &T::FColor, clBtnFace).OfType(&TypeInfoColor)
            .Object("Font", &T::GetFont)
            .Object("Brush", &T::GetBrush)
            .Object("Glyph", &T::GetGlyph)
            .Object("Picture", &T::GetPicture)
            .Bool("Enabled", &T::FEnabled, &T::FEnabled, true)
            .Bool("ByteFlag", &T::FByteFlag, &T::FByteFlag, false).OfType(&TypeInfoByteBool)
            .Bool("WordFlag", &T::FWordFlag, &T::FWordFlag, false).OfType(&TypeInfoWordBool)
            .Bool("LongFlag", &T::FLongFlag, &T::FLongFlag, false).OfType(&TypeInfoLongBool)
            .SetOf("Anchors", &TypeInfoAnchors, &T::FAnchors, &T::FAnchors, DefaultAnchors)
            .SetOf("FontStyles", &TypeInfoFontStyles, &T::FFontStyles, &T::FFontStyles, 0)
            .SetOf("BorderIcons", &TypeInfoBorderIcons, &T::FBorderIcons, &T::FBorderIcons, 0)
            .SetOf("MenuAnimation", &TypeInfoMenuAnimation, &T::FMenuAnimation, &T::FMenuAnimation, 0)
            .SetOf("GridOptions", &TypeInfoGridOptions, &T::FGridOptions, &T::FGridOptions, 0)
            .SetOf("FindOptions", &TypeInfoFindOptions, &T::FFindOptions, &T::FFindOptions, 0)
            .SetOf("OpenOptions", &TypeInfoOpenOptions, &T::FOpenOptions, &T::FOpenOptions, 0)
            .Build();
    return &Info;
  }

private:
  // These four hand out pointers to members held by value: the component keeps ownership, and a
  // pointer is good only as long as the component lives.
  TFont* GetFont() { return &FFont; }
  TBrush* GetBrush() { return &FBrush; }
  TBitmap* GetGlyph() { return &FGlyph; }
  TPicture* GetPicture() { return &FPicture; }
  AnsiString FCaption = "Sample", FHint, FText;
  Integer FColor = clBtnFace;
  TFont FFont;
  TBrush FBrush;
  TBitmap FGlyph;
  TPicture FPicture;
  // Starting values repeat the last argument of the matching builder entries, as FEnabled does
  // with true and FAnchors with DefaultAnchors; change both sides together.
  bool FEnabled = true, FByteFlag = false, FWordFlag = false, FLongFlag = false;
  Int64 FAnchors = DefaultAnchors, FFontStyles = 0, FBorderIcons = 0, FMenuAnimation = 0;
  Int64 FGridOptions = 0, FFindOptions = 0, FOpenOptions = 0;
};

}  // namespace

// The class is local to this file, so this call is what makes it known by name; it must run before
// a lookup of TQelEditorSample.
void RegisterInspectSamples() { RegisterClass(TQelEditorSample::StaticClassInfo()); }
