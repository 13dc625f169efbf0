// The design-time package as a design host loads it: its registration entry runs
// Register, its description can be read, its texts are in its own module's string
// table, and unloading takes its registrations away again.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fstream>
#include "design_sample.h"
#include "designide/DesignIntf.h"
#include "designide/DesignPackages.h"
#include "registration/Pqelcst.h"
#include "rtl/ResStrings.h"
#include "rtl/Streams.h"
#include "vcl/StdCtrls.h"

using namespace design_test;

namespace {

std::vector<TPropertyEditorRegistration> FromPackage() {
  std::vector<TPropertyEditorRegistration> List;
  for (const auto& R : GetPropertyEditorRegistrations())
    if (R.FromPackage) List.push_back(R);
  return List;
}

TEST(DesignPackage, LoadsRegistersAndUnloads) {
  TOptionStore Store;
  const AnsiString Button = "TButton";
  const TPropInfo* Caption = TButton::StaticClassInfo()->FindProperty("Caption");
  for (Integer Stored : {127, 96, 0}) {
    SCOPED_TRACE(Stored);
    Store.Store(Stored);
    TDesignPackage* P = LoadDesignPackage(DCL_PACKAGE);
    EXPECT_EQ(DesignPackageDescription(P), "Qel-Tools Designtime Enhancements");
    EXPECT_EQ(FromPackage().size(), Stored == 127 ? 18u : Stored == 96 ? 14u : 0u);
    EXPECT_EQ(GetEditorClass(Caption, TButton::StaticClassInfo()).Name,
              Stored == 127 ? "TQelStdCaptionProperty" : "TStringProperty");
    // The package's texts, in its own module's table: the ids mean other texts in
    // other modules (the run-time package's "&Whole Words" is 65520 too).
    void* Entry = dlsym(DesignPackageHandle(P), DesignPackageEntryName);
    HINSTANCE Module = FindHInstance(Entry);
    ASSERT_NE(Module, nullptr);
    EXPECT_NE(Module, HINSTANCE(HInstance));
    EXPECT_EQ(LoadResString(Module, 65520), "(About...)");
    EXPECT_EQ(LoadResString(Module, 65521), "Component-Suite");
    EXPECT_EQ(LoadResString(Module, 65522), "Qel Tools");
    EXPECT_EQ(::LoadResString(HINSTANCE(HInstance), 65520), "");
    // The string editor's form resource is the package's own too.
    EXPECT_TRUE(FindResource(Module, "TQELSTREDITORDLG", RT_RCDATA));
    UnloadDesignPackage(P);
    EXPECT_TRUE(FromPackage().empty());
    EXPECT_EQ(GetEditorClass(Caption, TButton::StaticClassInfo()).Name, "TStringProperty");
  }
}

TEST(DesignPackage, AStoreThatCannotBeReadFailsTheLoadWithItsReason) {
  TOptionStore Store;
  Store.Store(127);
  std::ofstream(Store.FileName(), std::ios::trunc) << "garbage\n";
  try {
    LoadDesignPackage(DCL_PACKAGE);
    ADD_FAILURE() << "the package loaded";
  } catch (const EPackageError& E) {
    EXPECT_NE(E.Message().find("damaged"), std::string::npos) << E.Message();
  }
  EXPECT_TRUE(LoadedDesignPackages().empty());
  EXPECT_TRUE(FromPackage().empty());
}

}  // namespace
