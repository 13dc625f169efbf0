// Type tables of the design interface suites' components.
#include "test_classes.h"

namespace designide_test {

// Builds the run-time type descriptions and class tables through which editors reach the test
// components' properties. The types come first because a set type takes the address of its element
// type, and the gadget's table refers to both. Each class table is a function-local static, so it
// is built on the first call, after its parent's, and later calls return the same address.
const TTypeInfo TypeInfoSmall = TTypeInfo::Range(tkInteger, "TSmall", 3, 5);
const TTypeInfo TypeInfoSmallSet = TTypeInfo::SetType("TSmallSet", &TypeInfoSmall);
const TTypeInfo TypeInfoByte = TTypeInfo::Range(tkInteger, "Byte", 0, 255);
const TTypeInfo TypeInfoWideSet = TTypeInfo::SetType("TWideSet", &TypeInfoByte);
const TTypeInfo TypeInfoMode{tkEnumeration, "TMode", {"mdOff", "mdOn", "mdAuto"}};
const TTypeInfo TypeInfoTemplate{tkString, "TTemplate"};

const TClassInfo* TGadget::StaticClassInfo() {
  using T = TGadget;
  // OfType applies to the property added just before it, so Letter is stored as an Integer but
  // published as a Char. The last value given for Count, Color, Flag, Mode and Small equals the
  // field's starting value, whereas Ratio gives 1.5 and its field starts at 0.
  static const TClassInfo Info =
      TClassBuilder<T>("TGadget", TComponent::StaticClassInfo())
          .String("Text", &T::Text, &T::Text)
          .String("Caption", &T::Caption, &T::Caption).OfType(&TypeInfoCaption)
          .String("Template", &T::Template, &T::Template).OfType(&TypeInfoTemplate)
          .String("Hint", &T::Hint, &T::Hint)
          .Int("Count", &T::Count, &T::Count, 0)
          .Int("Big", &T::Big, &T::Big)
          .Int("Color", &T::Color, &T::Color, clBtnFace).OfType(&TypeInfoColor)
          .Bool("Flag", &T::Flag, &T::Flag, false)
          .Bool("Wide", &T::Wide, &T::Wide).OfType(&TypeInfoLongBool)
          .Enum("Mode", &TypeInfoMode, &T::Mode, &T::Mode, 0)
          .SetOf("Small", &TypeInfoSmallSet, &T::Small, &T::Small, 0)
          .SetOf("WideSet", &TypeInfoWideSet, &T::WideSet, &T::WideSet)
          .Int("Letter", &T::Letter, &T::Letter).OfType(&TypeInfoChar)
          .Float("Ratio", &T::Ratio, &T::Ratio, 1.5)
          .Object("Font", &T::GetFont)
          .Object("Buddy", &T::Buddy, &T::SetBuddy)
          .Event("OnPing", &T::OnPing, &T::OnPing)
          .Build();
  return &Info;
}

const TClassInfo* TSpecialGadget::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSpecialGadget>("TSpecialGadget", TGadget::StaticClassInfo()).Build();
  return &Info;
}

const TClassInfo* TGadgetForm::StaticClassInfo() {
  using T = TGadgetForm;
  // WrongHandler takes an Integer where the other two take a TObject*, so the table also holds a
  // method of another signature.
  static const TClassInfo Info = TClassBuilder<T>("TGadgetForm", TComponent::StaticClassInfo())
                                     .Method("PingHandler", &T::PingHandler)
                                     .Method("OtherHandler", &T::OtherHandler)
                                     .Method("WrongHandler", &T::WrongHandler)
                                     .Build();
  return &Info;
}

}  // namespace designide_test
