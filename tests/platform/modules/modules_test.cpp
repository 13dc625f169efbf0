// Module handles and per-module resources across shared libraries, without the GUI:
// a package built against libqelhx_rtl alone is loaded into a program that links
// libqelhx_core. Both share the one class registry and Application, and each keeps its
// own string table and typed resources although their ids and names coincide.
#include <unistd.h>
#include "components/Qelrefineunit.h"
#include "components/Qelsearchconsts.h"
#include "package_loading.h"
#include "rtl/Application.h"
#include "rtl/ResStrings.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "rtl/TypInfo.h"

namespace {

using namespace modules_test;

const int kLocal = 0;

std::string Tail(const std::string& Path) { return Path.substr(Path.rfind('/') + 1); }

TEST(ModuleHandleTest, NamesTheModuleThatHoldsAnAddress) {
  EXPECT_EQ(HINSTANCE(HInstance), MainInstance());
  EXPECT_EQ(FindHInstance(&kLocal), MainInstance());
  const HINSTANCE Core = QelHxSearchConstsInstance();
  ASSERT_NE(Core, nullptr);
  EXPECT_NE(Core, MainInstance());
  EXPECT_EQ(FindHInstance(TQelRefine::StaticClassInfo()), Core);
  const HINSTANCE Rtl = FindHInstance(Application);  // the object lives in the rtl
  EXPECT_NE(Rtl, Core);
  EXPECT_EQ(Tail(GetModuleFileName(Core)), "libqelhx_core.so.2");
  EXPECT_EQ(Tail(GetModuleFileName(Rtl)), "libqelhx_rtl.so.2");
  char Self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", Self, sizeof Self - 1), 0);
  EXPECT_EQ(GetModuleFileName(MainInstance()), Self);
  EXPECT_EQ(FindHInstance(nullptr), nullptr);
  EXPECT_EQ(GetModuleFileName(nullptr), "");
}

TEST(ModuleResourcesTest, APackageSharesThePlatformAndKeepsItsOwnResources) {
  ASSERT_EQ(LoadedModulesNamed("libqelhx_rtl"), 1);
  const HINSTANCE Core = QelHxSearchConstsInstance();
  TLoadedPackage P = LoadPackage(QELHX_TEST_MODULE, Core);
  ASSERT_NE(P.View, nullptr);
  const TTestPackageView& V = *P.View;
  EXPECT_EQ(LoadedModulesNamed("libqelhx_rtl"), 1);  // the package brought no copy of its own

  // One platform: the same Application object and variable, one class registry.
  EXPECT_EQ(V.App, Application);
  EXPECT_EQ(V.ApplicationVariable, &Application);
  EXPECT_EQ(V.Refine, TQelRefine::StaticClassInfo());
  EXPECT_EQ(GetClass("TQelHxTestPackageThing"), V.Registered);

  // Its handle is its own file's.
  EXPECT_EQ(V.Instance, FindHInstance(dlsym(P.Handle, "QelHxTestPackageRegister")));
  EXPECT_EQ(GetModuleFileName(V.Instance), QELHX_TEST_MODULE);

  // The same ids, two tables.
  EXPECT_EQ(V.Texts[0], "(About...)");
  EXPECT_EQ(V.Texts[1], "Component-Suite");
  EXPECT_EQ(V.Texts[2], "Qel Tools");
  EXPECT_EQ(LoadResString(QelHx_MathWholeCheckBoxCaption), "&Whole Words");
  EXPECT_EQ(LoadResString(QelHx_MatchCaseCheckBoxCaption), "Match &Case");
  EXPECT_EQ(LoadResString(QelHx_FinishedSearchingDocument), "Search expression was not found.");
  EXPECT_EQ(LoadResString(V.Instance, 65523), "");  // no fallback into another table
  EXPECT_EQ(LoadResString(65520), "");              // this program's own table has none

  // A localisation registered later replaces a package's text, in that table only.
  RegisterResString(V.Instance, 65521, "Komponenten");
  EXPECT_EQ(LoadResString(V.Instance, 65521), "Komponenten");
  EXPECT_EQ(LoadResString(QelHx_MatchCaseCheckBoxCaption), "Match &Case");

  // Typed resources by name from the package's own module.
  EXPECT_EQ(V.Jpeg, ReadFileBytes(QELHX_TEST_JPEG));
  EXPECT_EQ(V.Jpeg.substr(0, 2), "\xFF\xD8");
  EXPECT_TRUE(V.MissingRaisesResNotFound);
  EXPECT_FALSE(V.SeesRuntimeJpeg);
  EXPECT_THROW(TResourceStream(Core, "QELTESTABOUT", "JPEG"), EResNotFound);
  EXPECT_THROW(TResourceStream(V.Instance, "QELTESTABOUT", RT_RCDATA), EResNotFound);
  EXPECT_EQ(FindResourceHInstance("QELTESTABOUT", "JPEG"), V.Instance);

  // Unloaded, the package leaves neither its class nor its resources behind.
  const HINSTANCE Gone = V.Instance;
  reinterpret_cast<TTestPackageUnregister>(dlsym(P.Handle, "QelHxTestPackageUnregister"))();
  ASSERT_EQ(dlclose(P.Handle), 0);
  ASSERT_EQ(dlopen(QELHX_TEST_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the package stayed loaded";
  EXPECT_EQ(GetClass("TQelHxTestPackageThing"), nullptr);
  EXPECT_EQ(LoadResString(Gone, 65520), "");
  EXPECT_FALSE(FindResource(Gone, "QELTESTABOUT", "JPEG"));
  EXPECT_EQ(FindResourceHInstance("QELTESTABOUT", "JPEG"), nullptr);

  // And loaded again it starts afresh: its own texts, not the earlier localisation.
  TLoadedPackage Again = LoadPackage(QELHX_TEST_MODULE, Core);
  ASSERT_NE(Again.View, nullptr);
  EXPECT_EQ(Again.View->Texts[1], "Component-Suite");
  EXPECT_EQ(GetClass("TQelHxTestPackageThing"), Again.View->Registered);
  reinterpret_cast<TTestPackageUnregister>(dlsym(Again.Handle, "QelHxTestPackageUnregister"))();
  EXPECT_EQ(dlclose(Again.Handle), 0);
}

TEST(ModuleResourcesTest, APackageLinksThePlatformNotTheRuntime) {
  void* H = dlopen(QELHX_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(H, nullptr) << dlerror();
  const std::vector<std::string> Needed = NeededLibraries(H);
  EXPECT_NE(std::find(Needed.begin(), Needed.end(), "libqelhx_rtl.so.2"), Needed.end());
  for (const std::string& N : Needed) {
    EXPECT_EQ(N.find("libqelhx_core"), std::string::npos) << N;
    EXPECT_EQ(N.find("Qt"), std::string::npos) << N;
  }
  dlclose(H);
}

}  // namespace
