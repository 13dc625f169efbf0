// One editor registry per process: this program links the run-time package
// libqelhx20_b6 and the design interface, and loads a design package built against
// the platform layers and the design interface only. The editor the package registers
// for a run-time class's property is the one the host finds, and a registration the
// host makes afterwards is seen from inside the package.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include "builder/Qelrveformunit.h"
#include "components/Qelrefineunit.h"
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "package_loading.h"

namespace {

class THostStringProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(THostStringProperty)
};

TEST(DesignRegistryTest, TheHostAndADesignPackageShareOneEditorRegistry) {
  const TPropInfo* Template = TQelRefine::StaticClassInfo()->FindProperty("Template");
  ASSERT_NE(Template, nullptr);
  EXPECT_EQ(GetEditorClass(Template, TQelRefine::StaticClassInfo()).Name, "TStringProperty");

  ASSERT_NE(TQelRVEForm::StaticClassInfo(), nullptr);  // the run-time package is in
  TDesignPackage* Package = LoadDesignPackage(QELHX_TEST_DESIGN_PACKAGE);
  ASSERT_NE(Package, nullptr);
  for (const char* Layer : {"libqelhx_rtl", "libqelhx_vcl", "libqelhx_designide", "libqelhx_core", "libqelhx20_b6"}) {
    SCOPED_TRACE(Layer);
    EXPECT_EQ(modules_test::LoadedModulesNamed(Layer), 1);
  }
  for (const std::string& N : modules_test::NeededLibraries(DesignPackageHandle(Package))) {
    EXPECT_EQ(N.find("libqelhx_core"), std::string::npos) << N;
    EXPECT_EQ(N.find("libqelhx20_b6"), std::string::npos) << N;
  }

  // The package's registration is the host's lookup result, and makes the editors.
  EXPECT_EQ(GetEditorClass(Template, TQelRefine::StaticClassInfo()).Name, "TModulesTestTemplateProperty");
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("fox");
  TDesigner Designer(&Refine);
  TPropertyEditorPtr Editor = CreatePropertyEditor(&Designer, {&Refine}, Template);
  ASSERT_NE(Editor, nullptr);
  EXPECT_STREQ(Editor->ClassName(), "TModulesTestTemplateProperty");
  EXPECT_EQ(Editor->GetValue(), "template: fox");

  // Both sides count the same registrations, and the host's later one reaches the package.
  using TCount = std::size_t (*)();
  auto Count = reinterpret_cast<TCount>(dlsym(DesignPackageHandle(Package), "QelHxTestDesignRegistrations"));
  ASSERT_NE(Count, nullptr);
  const std::size_t Before = GetPropertyEditorRegistrations().size();
  EXPECT_EQ(Count(), Before);
  RegisterPropertyEditor(&TypeInfoString, nullptr, "", EditorClassOf<THostStringProperty>());
  EXPECT_EQ(Count(), Before + 1);
  // The package's own, by class and name, still wins over the host's general one.
  EXPECT_EQ(GetEditorClass(Template, TQelRefine::StaticClassInfo()).Name, "TModulesTestTemplateProperty");
  // The package stays loaded for the rest of the run: it maps Qt through the GUI layer.
}

}  // namespace
