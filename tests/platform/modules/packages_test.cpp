// Two packages in one process: this program links the run-time package
// libqelhx20_b6 and loads a design-time-like package built against libqelhx_rtl and
// libqelhx_vcl only. There is one class registry, one Application and one Screen, and
// the run-time package's texts stay its own although the other package registers
// different texts under the same ids.
#include "builder/Qelrveformunit.h"
#include "components/Qelsearchconsts.h"
#include "package_loading.h"
#include "rtl/Application.h"
#include "rtl/TypInfo.h"
#include "vcl/Forms.h"

namespace {

using namespace modules_test;

TEST(PackagesTest, TheRuntimeAndADesignPackageShareOnePlatform) {
  TLoadedPackage P = LoadPackage(QELHX_TEST_PACKAGE, QelHxSearchConstsInstance());
  ASSERT_NE(P.View, nullptr);
  const TTestPackageView& V = *P.View;
  // The package is loaded for the rest of the run: unloading a library that uses Qt
  // is not safe.

  for (const char* Layer : {"libqelhx_rtl", "libqelhx_vcl", "libqelhx_core", "libqelhx20_b6"}) {
    SCOPED_TRACE(Layer);
    EXPECT_EQ(LoadedModulesNamed(Layer), 1);
  }
  const std::vector<std::string> Needed = NeededLibraries(P.Handle);
  for (const char* Lib : {"libqelhx_rtl.so.2", "libqelhx_vcl.so.2"})
    EXPECT_NE(std::find(Needed.begin(), Needed.end(), Lib), Needed.end()) << Lib;
  for (const std::string& N : Needed) {
    EXPECT_EQ(N.find("libqelhx_core"), std::string::npos) << N;
    EXPECT_EQ(N.find("libqelhx20_b6"), std::string::npos) << N;
  }

  EXPECT_EQ(V.App, Application);
  EXPECT_EQ(V.ApplicationVariable, &Application);
  EXPECT_EQ(V.ScreenObject, Screen);
  ASSERT_NE(V.Refine, nullptr);  // registered by the run-time package, seen from the other
  EXPECT_EQ(V.Refine, TQelRefine::StaticClassInfo());
  EXPECT_EQ(GetClass("TQelHxTestPackageThing"), V.Registered);  // and the other way round

  EXPECT_EQ(V.Texts[0], "(About...)");
  EXPECT_EQ(V.Texts[1], "Component-Suite");
  EXPECT_EQ(V.Texts[2], "Qel Tools");
  EXPECT_EQ(V.Jpeg, ReadFileBytes(QELHX_TEST_JPEG));

  // The builder, created now, still takes the run-time package's texts.
  TQelRVEForm Form(nullptr);
  EXPECT_EQ(Form.WWCheck->Caption(), "&Whole Words");
  EXPECT_EQ(Form.MCCheck->Caption(), "Match &Case");
  EXPECT_EQ(LoadResString(QelHx_FinishedSearchingDocument), "Search expression was not found.");
  // Its form came from its own module's resource.
  EXPECT_EQ(FindResourceHInstance("TQELRVEFORM", RT_RCDATA), FindHInstance(Form.ClassInfo()));
  EXPECT_FALSE(FindResource(V.Instance, "TQELRVEFORM", RT_RCDATA));
}

}  // namespace
