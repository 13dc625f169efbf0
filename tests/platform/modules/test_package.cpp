// A package for the tests of one platform per process and of per-module resources:
// built as a shared module against the platform layers only (libqelhx_rtl, and
// libqelhx_vcl with QELHX_TEST_PACKAGE_VCL), never the run-time code, as a design
// package is. Its string table uses the run-time package's ids for its own texts.
#include <memory>
#include "rtl/Application.h"
#include "rtl/ResStrings.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "rtl/TypInfo.h"
#include "test_package.h"
#ifdef QELHX_TEST_PACKAGE_VCL
#include "vcl/Forms.h"
#endif

namespace {

const TResStringRec kTexts[] = {
    {65520, "(About...)"},
    {65521, "Component-Suite"},
    {65522, "Qel Tools"},
};
const TResStringRegistrar kRegistrar(HInstance, kTexts);

class TQelHxTestPackageThing : public TComponent {
public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TQelHxTestPackageThing"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    static const TClassInfo Info =
        TClassBuilder<TQelHxTestPackageThing>("TQelHxTestPackageThing", TComponent::StaticClassInfo()).Build();
    return &Info;
  }
};

TTestPackageView View;

}  // namespace

extern "C" __attribute__((visibility("default"))) const TTestPackageView* QelHxTestPackageRegister(
    HINSTANCE OtherModule) {
  RegisterClass(TQelHxTestPackageThing::StaticClassInfo());
  View.Instance = HInstance;
  View.App = Application;
  View.ApplicationVariable = &Application;
  View.Registered = TQelHxTestPackageThing::StaticClassInfo();
  View.Refine = GetClass("TQelRefine");
#ifdef QELHX_TEST_PACKAGE_VCL
  View.ScreenObject = Screen;
#endif
  for (int I = 0; I < 3; ++I) View.Texts[I] = LoadResString(65520 + I);
  TResourceStream Jpeg(HInstance, "QelTestAbout", "JPEG");
  View.Jpeg.resize(std::size_t(Jpeg.Size()));
  Jpeg.ReadBuffer(View.Jpeg.data(), Jpeg.Size());
  try {
    TResourceStream Missing(HInstance, "QELTESTMISSING", "JPEG");
  } catch (const EResNotFound&) {
    View.MissingRaisesResNotFound = true;
  }
  View.SeesRuntimeJpeg = FindResource(OtherModule, "QELTESTABOUT", "JPEG");
  return &View;
}

extern "C" __attribute__((visibility("default"))) void QelHxTestPackageUnregister() {
  UnRegisterClass(TQelHxTestPackageThing::StaticClassInfo());
}
