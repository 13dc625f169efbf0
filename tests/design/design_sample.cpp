// The design package suites' sample component and option store.
#include "design_sample.h"

#include <cstdlib>
#include "registration/Pqelcom70.h"
#include "rtl/Registry.h"
#include "rtl/TypInfo.h"
#include "vcl/Controls.h"

namespace design_test {

// Supplies the published table of the sample component and the scratch option store that the
// suites work with. The type descriptions here feed the two set properties: each set points to its
// element type, which fixes the range of its elements. An editor finds a property in the table by
// name and reads or writes the sample's fields through it. The store redirects the configuration
// folder while it lives, so option reads and writes in that time go to a scratch folder.
const TTypeInfo TypeInfoSmall = TTypeInfo::Range(tkInteger, "TSmall", 3, 5);
const TTypeInfo TypeInfoSmallSet = TTypeInfo::SetType("TSmallSet", &TypeInfoSmall);
const TTypeInfo TypeInfoByte = TTypeInfo::Range(tkInteger, "Byte", 0, 255);
const TTypeInfo TypeInfoWideSet = TTypeInfo::SetType("TWideSet", &TypeInfoByte);

const TClassInfo* TDesignSample::StaticClassInfo() {
  using T = TDesignSample;
  // Built once, at the first call, and shared by all samples. The object properties have a getter
  // only, so an editor changes the object in place, and Graphic may yield null.
  static const TClassInfo Info =
      TClassBuilder<T>("TDesignSample", TComponent::StaticClassInfo())
          .String("Text", &T::Text, &T::Text)
          .String("Caption", &T::Caption, &T::Caption).OfType(&TypeInfoCaption)
          .String("Hint", &T::Hint, &T::Hint)
          .Bool("Flag", &T::Flag, &T::Flag, false)
          .Bool("ByteFlag", &T::ByteFlag, &T::ByteFlag).OfType(&TypeInfoByteBool)
          .Bool("WordFlag", &T::WordFlag, &T::WordFlag).OfType(&TypeInfoWordBool)
          .Bool("LongFlag", &T::LongFlag, &T::LongFlag).OfType(&TypeInfoLongBool)
          .SetOf("Small", &TypeInfoSmallSet, &T::Small, &T::Small, 0)
          .SetOf("WideSet", &TypeInfoWideSet, &T::WideSet, &T::WideSet)
          .Object("Font", &T::GetFont)
          .Object("Brush", &T::GetBrush)
          .Object("Picture", &T::GetPicture)
          .Object("Graphic", &T::GetGraphic)
          .Build();
  return &Info;
}

TOptionStore::TOptionStore() {
  const char* Old = std::getenv("XDG_CONFIG_HOME");
  FHad = Old != nullptr;
  // Copied into a string because a later setenv may invalidate the pointer from getenv. FHad is
  // kept apart so that a variable set to empty is not confused with one that was unset.
  FOld = Old != nullptr ? Old : "";
  setenv("XDG_CONFIG_HOME", FDir.Path().c_str(), 1);
}

TOptionStore::~TOptionStore() {
  if (FHad) setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

void TOptionStore::Store(Integer Value) {
  // The registry object is a temporary, gone at the end of the statement, so nothing stays open
  // between a write and the next read.
  TRegIniFile(QelDsgnOptionsKey).WriteInteger(QelDsgnOptionsSection, QelDsgnOptionsValue, Value);
}

std::string TOptionStore::FileName() const { return TRegIniFile(QelDsgnOptionsKey).FileName(); }

}  // namespace design_test
