// The suite's design package as a host loads it: the About property of the run-time
// components gets the suite's About editor, "(About...)" with an ellipsis that opens
// the box for the component.
#include <gtest/gtest.h>
#include <QtCore/QTemporaryDir>
#include "Pqelcomaboutdlg.h"
#include "components/Qelrefineunit.h"
#include "designide/DesignIntf.h"
#include "designide/DesignPackages.h"
#include "filesearch/Qelsearchfilegrep.h"
#include "platform/vcl/gui_test_support.h"
#include "rtl/TypInfo.h"
#include "vcl/Vcl.h"

namespace {

TEST(SuitePackage, AboutEditorForTheComponents) {
  QTemporaryDir Config;
  setenv("XDG_CONFIG_HOME", Config.path().toUtf8().constData(), 1);
  RegisterVclClasses();
  TDesignPackage* P = LoadDesignPackage(SUITE_PACKAGE);
  ASSERT_NE(P, nullptr);
  {
    TQelRefine Refine(nullptr);
    TQelSearchFileGrep Grep(nullptr);
    for (TComponent* C : std::initializer_list<TComponent*>{&Refine, &Grep}) {
      const TPropInfo* About = C->ClassInfo()->FindProperty("About");
      ASSERT_NE(About, nullptr);
      EXPECT_EQ(GetEditorClass(About, C->ClassInfo()).Name, "TQelHxAboutProperty");
    }
    TDesigner Designer;
    auto E = CreatePropertyEditor(&Designer, {&Refine}, Refine.ClassInfo()->FindProperty("About"));
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->GetValue(), "(About...)");
    EXPECT_TRUE(E->GetAttributes() & paDialog);
    EXPECT_TRUE(E->GetAttributes() & paReadOnly);
    AnsiString Caption, Version, Component;
    gui_test::WhenModal([&](TCustomForm* F) {
      auto* D = dynamic_cast<TQelAboutDlg*>(F);
      Caption = F->Caption();
      if (D != nullptr) {
        Version = D->lblversion->Caption();
        Component = D->lblComponent->Caption();
      }
      F->SetModalResult(mrOk);
    });
    E->Edit();
    EXPECT_EQ(Caption, "Info qelhx...");
    EXPECT_EQ(Version.rfind("qelhx ", 0), 0u) << Version;
    EXPECT_EQ(Component, "Component: TQelRefine");
  }
  UnloadDesignPackage(P);
  // The platform's classes were the host's; the controls come back when asked for.
  EXPECT_NE(GetClass("TForm"), nullptr);
  QelRegisterDesignControls();
  EXPECT_NE(GetClass("TQelURLLabel"), nullptr);
  EXPECT_NE(GetClass("TQelImageLBox"), nullptr);
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
