// Loading a design package records what it registers; unloading drops it all, and
// loading again brings it back. A package that fails leaves nothing behind.
#include <gtest/gtest.h>
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "test_classes.h"

using namespace designide_test;

namespace {

struct TSeen {
  AnsiString Editor;       // the editor class of TGadget.Hint
  AnsiString Category;     // its category
  bool Thing, Static;      // the package's classes registered
};

TSeen Look() {
  const TPropInfo* Hint = TGadget::StaticClassInfo()->FindProperty("Hint");
  return {GetEditorClass(Hint, TGadget::StaticClassInfo()).Name,
          GetPropertyCategory(TGadget::StaticClassInfo(), Hint), GetClass("TPackageThing") != nullptr,
          GetClass("TPackageStatic") != nullptr};
}

void ExpectClean() {
  TSeen S = Look();
  EXPECT_EQ(S.Editor, "TStringProperty");
  EXPECT_EQ(S.Category, "");
  EXPECT_FALSE(S.Thing);
  EXPECT_FALSE(S.Static);
  EXPECT_TRUE(LoadedDesignPackages().empty());
}

TEST(DesignPackages, LoadUnloadAndLoadAgain) {
  ExpectClean();
  std::vector<TDesignPackage*> Unloaded;
  Integer Listener = AddDesignPackageUnloadListener([&](TDesignPackage* P) { Unloaded.push_back(P); });
  for (int Round = 0; Round < 3; ++Round) {
    SCOPED_TRACE(Round);
    TDesignPackage* P = LoadDesignPackage(TEST_PACKAGE_OK);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(DesignPackagePath(P), TEST_PACKAGE_OK);
    EXPECT_NE(DesignPackageHandle(P), nullptr);
    EXPECT_EQ(LoadedDesignPackages(), std::vector<TDesignPackage*>{P});
    EXPECT_EQ(CurrentDesignPackage(), nullptr);
    TSeen S = Look();
    EXPECT_EQ(S.Editor, "TPackageStringProperty");
    EXPECT_EQ(S.Category, "Package");
    EXPECT_TRUE(S.Thing);
    EXPECT_TRUE(S.Static);
    auto Registrations = GetPropertyEditorRegistrations();
    ASSERT_FALSE(Registrations.empty());
    EXPECT_EQ(Registrations.back().EditorClassName, "TPackageSetProperty");
    EXPECT_TRUE(Registrations.back().FromPackage);
    EXPECT_FALSE(Registrations.front().FromPackage);
    {
      TGadget G(nullptr);
      G.Hint = "tip";
      TDesigner D(&G);
      auto E = CreatePropertyEditor(&D, {&G}, G.ClassInfo()->FindProperty("Hint"));
      EXPECT_STREQ(E->ClassName(), "TPackageStringProperty");
      EXPECT_EQ(E->GetValue(), "<tip>");
      // Classes the package registered can be created by name.
      std::unique_ptr<TComponent> Thing(GetClass("TPackageThing")->Factory(nullptr));
      EXPECT_STREQ(Thing->ClassName(), "TPackageThing");
    }
    std::size_t Count = Registrations.size();
    UnloadDesignPackage(P);
    EXPECT_EQ(GetPropertyEditorRegistrations().size(), Count - 2);
    EXPECT_EQ(Unloaded.back(), P);
    ExpectClean();
  }
  RemoveDesignPackageUnloadListener(Listener);
  EXPECT_EQ(Unloaded.size(), 3u);
}

TEST(DesignPackages, EditorsAliveKeepThePackagesCodeButNotItsRegistrations) {
  TDesignPackage* P = LoadDesignPackage(TEST_PACKAGE_OK);
  TGadget G(nullptr);
  G.Hint = "kept";
  G.Font.SetStyle(fsItalic);
  TDesigner D(&G);
  auto Hint = CreatePropertyEditor(&D, {&G}, G.ClassInfo()->FindProperty("Hint"));
  std::vector<TPropertyEditorPtr> Rows;
  {
    // The package's set editor, and the element rows of its own that it makes.
    auto Set = CreatePropertyEditor(&D, {&G.Font}, G.Font.ClassInfo()->FindProperty("Style"));
    EXPECT_STREQ(Set->ClassName(), "TPackageSetProperty");
    Set->GetProperties([&](const TPropertyEditorPtr& E) { Rows.push_back(E); });
  }
  UnloadDesignPackage(P);
  ExpectClean();
  EXPECT_EQ(Hint->GetValue(), "<kept>");  // its code is still there
  Hint.reset();
  // The next load closes what no editor needs any more; the rows still need the code.
  EXPECT_THROW(LoadDesignPackage("/nonexistent/libnothing.so"), EPackageError);
  ASSERT_EQ(Rows.size(), 4u);
  EXPECT_STREQ(Rows[1]->ClassName(), "TPackageSetElementProperty");
  EXPECT_EQ(Rows[1]->GetValue(), "True");
  Rows.clear();
  // With its editors gone, loading again starts afresh: the static initialiser runs.
  P = LoadDesignPackage(TEST_PACKAGE_OK);
  EXPECT_TRUE(Look().Static);
  UnloadDesignPackage(P);
  ExpectClean();
}

TEST(DesignPackages, FailuresRaiseAndLeaveNothing) {
  struct TRow { const char* Path; const char* MessagePart; } Rows[] = {
      {TEST_PACKAGE_FAIL, "the package gives up"},
      {"/nonexistent/libnothing.so", "Cannot load package"},
      {TEST_NO_ENTRY, "has no registration entry QelDesignPackageRegister"},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Path);
    try {
      LoadDesignPackage(R.Path);
      ADD_FAILURE() << "loaded";
    } catch (const EPackageError& E) {
      EXPECT_NE(E.Message().find(R.MessagePart), AnsiString::npos) << E.Message();
    }
    ExpectClean();
  }
  // The good package still loads after a failed one.
  TDesignPackage* P = LoadDesignPackage(TEST_PACKAGE_OK);
  EXPECT_TRUE(Look().Thing);
  UnloadDesignPackage(P);
  ExpectClean();
}

}  // namespace
