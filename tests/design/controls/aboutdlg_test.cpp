// The about box: the option rows from the store when it is created, the value written
// back at every close, the texts built from the product name, SetNoQelTools, and the
// About editors' base (value, attributes, Edit).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <gtest/gtest.h>
#include <QtCore/QTemporaryDir>
#include "Pqelcomaboutdlg.h"
#include "QelProductSettings.h"
#include "designide/DesignIntf.h"
#include "platform/vcl/gui_test_support.h"
#include "rtl/Registry.h"
#include "rtl/TypInfo.h"

namespace {

// A fresh per-user configuration folder for each test.
class AboutDlg : public ::testing::Test {
protected:
  // The environment belongs to the whole process, so each test puts its own folder in place before
  // it creates a box, and TearDown undoes this before FDir, a member, is deleted with the fixture.
  void SetUp() override {
    const char* Old = std::getenv("XDG_CONFIG_HOME");
    // Kept apart from FOld so that a variable that was set but empty is restored as empty, and one
    // that was not set is removed again.
    FHad = Old != nullptr;
    // Copied at once, because the pointer from getenv need not survive the setenv below.
    if (FHad) FOld = Old;
    setenv("XDG_CONFIG_HOME", FDir.path().toUtf8().constData(), 1);
  }
  void TearDown() override {
    if (FHad) setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  static void Store(Integer V) { QelAboutWriteEditorOptions(V); }
  // Reads the registry value directly rather than through the dialog. False means that nothing was
  // ever written, and V is then left as it was; this tells a missing value from a stored 0.
  static bool Stored(Integer& V) {
    TRegIniFile R("SOFTWARE\\Tarnwell\\Qel-Tools 2003");
    if (!R.ValueExists("Shared", "EditorOptions")) return false;
    V = R.ReadInteger("Shared", "EditorOptions", -1);
    return true;
  }
  // Opens the box modally and closes it with OK after Change ran on it.
  static void RunAndClose(TQelAboutDlg* D, const std::function<void(TQelAboutDlg*)>& Change = {}) {
    // The handler has to be in place before ShowModal, which returns only once the box is closed.
    gui_test::WhenModal([D, Change](TCustomForm*) {
      if (Change) Change(D);
      D->ok->Click();
    });
    EXPECT_EQ(D->ShowModal(), mrOk);
  }
private:
  QTemporaryDir FDir;
  bool FHad = false;
  std::string FOld;
};

std::vector<bool> Checks(TQelAboutDlg* D) {
  std::vector<bool> Out;
  for (Integer I = 0; I < D->globalbox->Items()->Count(); ++I) Out.push_back(D->globalbox->Checked(I));
  return Out;
}

TEST_F(AboutDlg, SettingsRowsFromTheStoreAndBackAtEveryClose) {
  // 40 is 8 + 32, so only rows 3 and 5 may come up checked.
  Store(40);  // bits 3 and 5
  auto D = std::make_unique<TQelAboutDlg>(nullptr);
  // Fatal on a mismatch, since the code below indexes rows up to 6.
  ASSERT_EQ(D->globalbox->Items()->Count(), 7);
  EXPECT_EQ(D->globalbox->Items()->Get(3), "String property editor");
  EXPECT_EQ(Checks(D.get()), (std::vector<bool>{false, false, false, true, false, true, false}));
  RunAndClose(D.get());
  Integer V = 0;
  ASSERT_TRUE(Stored(V));
  EXPECT_EQ(V, 40);
  // Unchecking every row writes 0, closed by the window's close button this time.
  gui_test::WhenModal([&D](TCustomForm*) {
    for (Integer I = 0; I < 7; ++I) D->globalbox->SetChecked(I, false);
    D->Close();
  });
  // The result is mrCancel, yet the 0 is stored all the same: the write hangs on the close, not on
  // OK. The same box is shown a second time here.
  EXPECT_EQ(D->ShowModal(), mrCancel);
  ASSERT_TRUE(Stored(V));
  EXPECT_EQ(V, 0);
}

TEST_F(AboutDlg, AFreshStoreShowsAndWritesTheDefault) {
  Integer V = 0;
  // Makes sure the store really starts empty; otherwise the checks below would not be testing the
  // default.
  ASSERT_FALSE(Stored(V));
  auto D = std::make_unique<TQelAboutDlg>(nullptr);
  EXPECT_EQ(Checks(D.get()), std::vector<bool>(7, true));
  RunAndClose(D.get());
  ASSERT_TRUE(Stored(V));
  // Seven checked rows give 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127. Closing the box stores the default
  // even though nobody changed a row.
  EXPECT_EQ(V, 127);
}

TEST_F(AboutDlg, BitsBeyondTheSevenOptionsShowNothing) {
  // 0x180 sets bits 7 and 8, which have no row; the 1 sets bit 0, so only the first row is
  // checked.
  Store(0x180 | 1);
  auto D = std::make_unique<TQelAboutDlg>(nullptr);
  EXPECT_EQ(Checks(D.get()), (std::vector<bool>{true, false, false, false, false, false, false}));
}

TEST_F(AboutDlg, AStoreThatCannotBeWrittenFailsTheClose) {
  QTemporaryDir Dir;
  std::string Blocker = Dir.path().toStdString() + "/file";
  FILE* Fp = std::fopen(Blocker.c_str(), "w");
  ASSERT_NE(Fp, nullptr);
  // The empty file stays behind as a path component. Nothing can be opened or created below a
  // plain file, not even by the superuser, whom mere permissions would not stop.
  std::fclose(Fp);
  // A store that cannot be read fails the create: nothing is shown from a guess.
  setenv("XDG_CONFIG_HOME", (Blocker + "/config").c_str(), 1);  // below a plain file
  EXPECT_THROW(std::make_unique<TQelAboutDlg>(nullptr), ERegistryException);
  // One that can be read but no longer written fails the close, which still ends.
  setenv("XDG_CONFIG_HOME", (Dir.path().toStdString() + "/config").c_str(), 1);
  auto D = std::make_unique<TQelAboutDlg>(nullptr);
  // Switched only after the create has succeeded. The close then fails because the store's
  // location is looked up again on access, not remembered from the create.
  setenv("XDG_CONFIG_HOME", (Blocker + "/config").c_str(), 1);
  gui_test::WhenModal([&D](TCustomForm*) { D->ok->Click(); });
  // The exception comes out of ShowModal itself, and the box must no longer count as modal
  // afterwards.
  EXPECT_THROW(D->ShowModal(), ERegistryException);
  EXPECT_FALSE(D->Modal());
}

TEST_F(AboutDlg, TextsFromTheProductName) {
  auto D = std::make_unique<TQelAboutDlg>(nullptr);
  // The names are set after the constructor has run, so the texts checked below must be built
  // later than that. The label gets the bare "TAcme" and ends up with "Component: " in front.
  D->ProductName = "Acme";
  D->NewsGroupSuffix = "tools";
  D->lblComponent->SetCaption("TAcme");
  RunAndClose(D.get());
  const TQelProductSettings& P = QelProductSettings();
  EXPECT_EQ(D->Caption(), "Info Acme...");
  EXPECT_EQ(D->lblquestion->Caption(), "If you have any questions or suggestions regarding Acme send email to:");
  EXPECT_EQ(D->lblsite->Caption(), "Acme SupportSite:");
  EXPECT_EQ(D->lblnews->Caption(), "Acme Newsgroups:");
  EXPECT_EQ(D->qelurl2->Caption(), AnsiString(P.NewsServer) + ", Group " + P.NewsGroupPrefix + "tools");
  EXPECT_EQ(D->qelurl2->Jump(), "news://" + AnsiString(P.NewsServer) + "/" + P.NewsGroupPrefix + "tools");
  EXPECT_EQ(D->lblComponent->Caption(), "Component: TAcme");
  // The product's addresses are this project's own.
  EXPECT_EQ(D->QelSysURLLabel1->Jump(), P.WebSite);
  EXPECT_EQ(D->lblsupport->Caption(), P.SupportMail);
  EXPECT_EQ(D->lblsupport->Target(), AnsiString("mailto:") + P.SupportMail);
  for (const char* A : {P.WebSite, P.SupportMail, P.SupportSite, P.NewsServer, P.IssueTracker})
    EXPECT_NE(AnsiString(A).find("example.org"), AnsiString::npos) << A;
}

TEST_F(AboutDlg, SetNoQelTools) {
  auto Outside = std::make_unique<TQelAboutDlg>(nullptr);
  EXPECT_EQ(Outside->qelvar->PageCount(), 4);
  // With true all four pages stay and only controls are hidden or moved; with false, further down,
  // the page "Additional Contributions" is taken out and three remain.
  Outside->SetNoQelTools(true);
  EXPECT_EQ(Outside->qelvar->PageCount(), 4);
  EXPECT_FALSE(Outside->pnlQelTools->Visible());
  EXPECT_FALSE(Outside->Bevel2->Visible());
  EXPECT_EQ(Outside->QelDesign->Top(), 32);
  EXPECT_TRUE(Outside->QelDesign->Visible());
  EXPECT_FALSE(Outside->QelBox->Visible());
  EXPECT_FALSE(Outside->lblQelSettings->Visible());
  auto Inside = std::make_unique<TQelAboutDlg>(nullptr);
  Inside->SetNoQelTools(false);
  EXPECT_EQ(Inside->qelvar->PageCount(), 3);
  EXPECT_FALSE(Inside->QelBox->Visible());
  for (Integer I = 0; I < 3; ++I) EXPECT_NE(Inside->qelvar->Pages(I)->Caption(), "Additional Contributions");
  // Shows that the box still opens and closes with OK after a page was removed.
  RunAndClose(Inside.get());
}

// A separate suite name, as googletest does not allow TEST and TEST_F to share one. The box is
// created but not shown, so no close writes to the store.
TEST(AboutForm, ResourceLayout) {
  auto D = std::make_unique<TQelAboutDlg>(nullptr);
  EXPECT_EQ(D->ClientWidth(), 458);
  EXPECT_EQ(D->ClientHeight(), 409);
  EXPECT_EQ(D->BorderStyle(), bsDialog);
  EXPECT_TRUE(D->ok->Default());
  // Default and Cancel together let both Enter and Escape press this button, so Escape ends with
  // mrOk, unlike the window's close button.
  EXPECT_TRUE(D->ok->Cancel());
  EXPECT_EQ(D->ok->ModalResult(), mrOk);
  EXPECT_EQ(D->qelvar->ActivePageIndex(), 0);
  EXPECT_EQ(D->qelvar->Pages(0)->Caption(), "General");
  EXPECT_EQ(D->qelvar->Pages(2)->Caption(), "Settings");
  EXPECT_TRUE(D->globalbox->IntegralHeight());
  EXPECT_EQ(D->globalbox->ItemHeight(), 13);
  EXPECT_EQ(D->QelBox->Items()->Count(), 1);
  EXPECT_EQ(D->QelURLLabel1->Cursor(), crHandPoint);
  EXPECT_EQ(D->Label4->Font()->Color(), clNavy);
  EXPECT_EQ(QelTOOLS_COMPILERNAME(), "(qel design host, Qt 6)");
}

// ---- The About editors' base

class TAboutHolder : public TComponent {
public:
  explicit TAboutHolder(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TAboutHolder"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  // Built once, on the first call; the property editor test looks up "About" in it.
  static const TClassInfo* StaticClassInfo() {
    static const TClassInfo Info = TClassBuilder<TAboutHolder>("TAboutHolder", TComponent::StaticClassInfo())
        .String("About", &TAboutHolder::About, &TAboutHolder::SetAbout).Build();
    return &Info;
  }
  // Getter and setter hold no value: the property exists to give the editor something to be
  // attached to.
  AnsiString About() const { return {}; }
  void SetAbout(const AnsiString&) {}
};

class TTestAbout : public TQelCustomAboutProperty {
public:
  using TQelCustomAboutProperty::TQelCustomAboutProperty;
  QELHX_PROPERTY_EDITOR(TTestAbout)
  void GetVersionValues(TQelAboutDlg* D) override {
    D->ProductName = "Holder";
    D->lblComponent->SetCaption("TAboutHolder");
    // Taken before the box is shown, so it records the version text the box already has when the
    // editor asks for its values.
    Seen = D->lblversionExt->Caption();
    Dialog = D;
  }
  static inline AnsiString Seen;
  // Valid only while Edit runs, since the box is freed before Edit returns; the test uses it
  // inside the modal handler alone.
  static inline TQelAboutDlg* Dialog = nullptr;
};

TEST_F(AboutDlg, EditorShowsTheBox) {
  TAboutHolder H(nullptr);
  TDesigner Designer;
  const TPropInfo* Prop = H.ClassInfo()->FindProperty("About");
  TTestAbout E(TPropertyEditorArgs{&Designer, {&H}, Prop, nullptr});
  EXPECT_EQ(E.GetAttributes(), TPropertyAttributes(68));
  EXPECT_EQ(E.GetValue(), "(About...)");
  AnsiString Caption, Component;
  // Both captions are copied out here because the box no longer exists once Edit is back.
  gui_test::WhenModal([&](TCustomForm* F) {
    Caption = F->Caption();
    Component = TTestAbout::Dialog->lblComponent->Caption();
    F->SetModalResult(mrOk);
  });
  E.Edit();
  EXPECT_EQ(TTestAbout::Seen, "Component-Suite (qel design host, Qt 6)");
  EXPECT_EQ(Caption, "Info Holder...");
  EXPECT_EQ(Component, "Component: TAboutHolder");
  EXPECT_EQ(Screen->FormCount(), 0);  // freed
  // The base's own GetVersionValues is abstract: the error passes on, the box is gone.
  TQelCustomAboutProperty Base(TPropertyEditorArgs{&Designer, {&H}, Prop, nullptr});
  // No modal handler is set up: the error must come before the box is shown, or the test would
  // wait in ShowModal.
  EXPECT_THROW(Base.Edit(), EAbstractError);
  EXPECT_EQ(Screen->FormCount(), 0);
}

}  // namespace
