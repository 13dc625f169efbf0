// A small design package for the loader tests: a class registered by a static
// initialiser, and a Register that registers two editors, a category and a class. Built
// a second time with TEST_PACKAGE_FAILS, when Register raises after registering.
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "vcl/Graphics.h"

namespace {

// Supplies editors that can be told from the stock ones and registers them in two stages. Loading
// the library runs a static initialiser that registers one class; the exported entry then calls
// Register for the rest. The string editor puts the stored text in angle brackets, and the set
// editor hands out element editors of the package's own class, so a caller can see whose editor it
// was given.
class TPackageStringProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TPackageStringProperty)
  AnsiString GetValue() override { return "<" + GetStrValue() + ">"; }
};

class TPackageSetElementProperty : public TSetElementProperty {
public:
  using TSetElementProperty::TSetElementProperty;
  QELHX_PROPERTY_EDITOR(TPackageSetElementProperty)
};

class TPackageSetProperty : public TSetProperty {
public:
  using TSetProperty::TSetProperty;
  QELHX_PROPERTY_EDITOR(TPackageSetProperty)
  void GetProperties(const TGetPropProc& Proc) override {
    // Both bounds are included: an element type running from 0 to 3 yields four editors, one for
    // each ordinal.
    for (Int64 Ord = ElementMin(); Ord <= ElementMax(); ++Ord)
      Proc(std::make_shared<TPackageSetElementProperty>(Args(), Ord));
  }
};

class TPackageThing : public TComponent {
public:
  explicit TPackageThing(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TPackageThing"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    static const TClassInfo Info = TClassBuilder<TPackageThing>("TPackageThing", TComponent::StaticClassInfo()).Build();
    return &Info;
  }
};

class TPackageStatic : public TComponent {
public:
  explicit TPackageStatic(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TPackageStatic"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    static const TClassInfo Info = TClassBuilder<TPackageStatic>("TPackageStatic", TComponent::StaticClassInfo()).Build();
    return &Info;
  }
};

// The comma expression calls RegisterClass for its effect and then yields true, which gives the
// constant an initialiser that runs as the library loads.
const bool StaticRegistered = (RegisterClass(TPackageStatic::StaticClassInfo()), true);

void Register() {
  RegisterPropertyEditor(&TypeInfoString, nullptr, "", EditorClassOf<TPackageStringProperty>());
  RegisterPropertyEditor(&TypeInfoFontStyles, nullptr, "", EditorClassOf<TPackageSetProperty>());
  RegisterPropertiesInCategory("Package", {TPropertyFilter("Hint")});
  RegisterClass(TPackageThing::StaticClassInfo());
#ifdef TEST_PACKAGE_FAILS
  // Thrown last, so the editors, category and class above are already registered when the
  // exception leaves Register and passes on through the exported entry.
  throw EConvertError("the package gives up");
#endif
}

}  // namespace

// C linkage keeps the name unmangled, so it can be looked up by this exact string, while Register
// stays private to the file.
extern "C" QELHX_DESIGN_EXPORT void QelDesignPackageRegister() { Register(); }
