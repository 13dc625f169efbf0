// Forms read from text form descriptions: controls created by class name, handlers
// bound by method name, alignment and anchors, modal runs and dialog keys, message
// boxes and the screen.
#include <memory>
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>
#include "gui_test_support.h"
#include "rtl/Filer.h"
#include "rtl/TypInfo.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"
#include "vcl/Vcl.h"

namespace {

// A small form with a published handler and fields, read from the text below.
class TSampleForm : public TForm {
public:
  explicit TSampleForm(TComponent* AOwner) : TForm(AOwner) {}
  const char* ClassName() const override { return "TSampleForm"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    using T = TSampleForm;
    // Built once, on the first call. Field names must match the object names in kSample, since the
    // reader fills the pointers by name, and "GoClick" is what the line OnClick = GoClick resolves
    // to. Objects without an entry, such as First, are reached through their parent's Pages.
    static const TClassInfo Info = TClassBuilder<T>("TSampleForm", TForm::StaticClassInfo())
        .Field("Body", &T::Body).Field("Bottom", &T::Bottom).Field("Book", &T::Book)
        .Field("Tabs", &T::Tabs).Field("Second", &T::Second).Field("Stretch", &T::Stretch)
        .Field("Go", &T::Go).Field("Stop", &T::Stop).Field("Quit", &T::Quit)
        .Method("GoClick", &T::GoClick).Build();
    return &Info;
  }
  // Keeps the sender, so a test can tell both that the handler was bound and which control called
  // it.
  void GoClick(TObject* Sender) { Clicks.push_back(Sender); }
  void Read(const AnsiString& Text) {
    // Must come before the read, which creates panels, buttons and pages from their class names.
    RegisterVclClasses();
    ReadComponentResText(Text, this);
  }
  // These pointers do not own anything: the form owns the controls it reads. They start as null so
  // that a name the reader failed to match shows up as null.
  TPanel* Body = nullptr;
  TPanel* Bottom = nullptr;
  TNotebook* Book = nullptr;
  TPageControl* Tabs = nullptr;
  TTabSheet* Second = nullptr;
  TMemo* Stretch = nullptr;
  TButton* Go = nullptr;
  TButton* Stop = nullptr;
  TButton* Quit = nullptr;
  std::vector<TObject*> Clicks;
};

// The tests depend on the sizes and the order here. Bottom's height of 40 leaves 160 of the 200
// client rows to Body, Stop stands before Quit though both are cancel buttons, and Second starts
// with its tab hidden.
const char* const kSample = R"(object Sample: TSampleForm
  BorderStyle = bsToolWindow
  ClientHeight = 200
  ClientWidth = 300
  object Body: TPanel
    Align = alClient
    object Book: TNotebook
      Left = 0
      Top = 0
      Width = 100
      Height = 50
      ActivePage = 'Two'
      object One: TPage
        Caption = 'One'
      end
      object Two: TPage
        Caption = 'Two'
      end
    end
    object Tabs: TPageControl
      Left = 10
      Top = 60
      Width = 200
      Height = 100
      TabPosition = tpBottom
      object First: TTabSheet
        Caption = 'First'
        object Stretch: TMemo
          Left = 5
          Top = 5
          Width = 50
          Height = 20
          Anchors = [akLeft, akTop, akRight, akBottom]
        end
      end
      object Second: TTabSheet
        Caption = 'Second'
        TabVisible = False
      end
    end
  end
  object Bottom: TPanel
    Height = 40
    Align = alBottom
    BevelOuter = bvNone
    object Go: TButton
      Left = 0
      Top = 5
      Width = 60
      Height = 25
      Default = True
      ModalResult = 1
      OnClick = GoClick
    end
    object Stop: TButton
      Left = 70
      Top = 5
      Width = 60
      Height = 25
      Cancel = True
      ModalResult = 2
    end
    object Quit: TButton
      Left = 140
      Top = 5
      Width = 60
      Height = 25
      Cancel = True
      ModalResult = 3
    end
  end
end
)";

class FormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The text fills an existing instance, so the form is made first. Reading anew for each test
    // keeps changed results, pages and visibility from leaking into the next.
    Form = std::make_unique<TSampleForm>(nullptr);
    Form->Read(kSample);
  }
  std::unique_ptr<TSampleForm> Form;
};

TEST_F(FormsTest, ReadingCreatesBindsAndAligns) {
  ASSERT_NE(Form->Go, nullptr);
  // Ownership goes to the root form, while the parent is the object that encloses the button in
  // the text.
  EXPECT_EQ(Form->Go->Owner(), Form.get());
  EXPECT_EQ(Form->Go->Parent(), Form->Bottom);
  // Outer size from the client size and the tool window's border metrics.
  EXPECT_EQ(Form->Width(), 308);
  EXPECT_EQ(Form->Height(), 227);
  EXPECT_EQ(Form->Bottom->BoundsRect(), Bounds(0, 160, 300, 40));
  EXPECT_EQ(Form->Body->BoundsRect(), Bounds(0, 0, 300, 160));  // the rest, aligned last
  // Click does two things: it runs the bound handler with the button as sender, and it hands the
  // button's ModalResult of 1 to the form, even though no modal run is active.
  Form->Go->Click();
  ASSERT_EQ(Form->Clicks.size(), 1u);
  EXPECT_EQ(Form->Clicks[0], Form->Go);
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

TEST_F(FormsTest, NotebookAndPageControlPages) {
  EXPECT_EQ(Form->Book->ActivePage(), "Two");
  EXPECT_FALSE(Form->Book->Pages(0)->Visible());
  EXPECT_TRUE(Form->Book->Pages(1)->Visible());
  Form->Book->SetActivePage("One");
  EXPECT_TRUE(Form->Book->Pages(0)->Visible());
  // An unknown page name is ignored and the current page stays.
  Form->Book->SetActivePage("missing");
  EXPECT_EQ(Form->Book->ActivePage(), "One");

  EXPECT_EQ(Form->Tabs->PageCount(), 2);
  EXPECT_EQ(Form->Tabs->ActivePageIndex(), 0);
  EXPECT_FALSE(Form->Second->TabVisible());
  // A hidden sheet keeps its place in the tab bar, so page index 1 and tab index 1 still mean the
  // same sheet.
  EXPECT_FALSE(Form->Tabs->TabBar()->isTabVisible(1));
  Form->Second->SetTabVisible(true);
  EXPECT_TRUE(Form->Tabs->TabBar()->isTabVisible(1));
  Form->Tabs->SetActivePage(Form->Second);
  EXPECT_TRUE(Form->Second->Visible());
  EXPECT_FALSE(Form->Tabs->Pages(0)->Visible());
  // Tabs at the bottom: the sheets stand above the tab row.
  TRect Page = Form->Tabs->PageRect();
  EXPECT_EQ(Form->Second->BoundsRect(), Page);
  // Allows the page's bottom edge to reach at most one pixel past the top of the tab row.
  EXPECT_LT(Page.Bottom, Form->Tabs->TabBar()->geometry().top() + 2);
}

TEST_F(FormsTest, AnchorsFollowTheParentAfterLoading) {
  TRect Before = Form->Stretch->BoundsRect();
  Form->SetClientWidth(340);   // the page control is not aligned: the sheet keeps its size
  EXPECT_EQ(Form->Stretch->BoundsRect(), Before);
  // The page control grows from 200 by 100 to 230 by 130. With all four sides anchored the memo
  // keeps its margins, so it gains 30 each way while its left edge stays put.
  Form->Tabs->SetBounds(10, 60, 230, 130);
  EXPECT_EQ(Form->Stretch->Width(), Before.Width() + 30);
  EXPECT_EQ(Form->Stretch->Height(), Before.Height() + 30);
  EXPECT_EQ(Form->Stretch->Left(), Before.Left);
}

TEST_F(FormsTest, DialogKeysFindTheirButtons) {
  EXPECT_TRUE(Form->DialogKey(VK_ESCAPE));
  EXPECT_EQ(Form->ModalResult(), mrCancel);   // the first cancel button in order
  Form->Stop->SetVisible(false);
  // With Stop hidden the search goes on to Quit, whose ModalResult is 3.
  Form->DialogKey(VK_ESCAPE);
  EXPECT_EQ(Form->ModalResult(), 3);          // a hidden one is passed over
  Form->DialogKey(VK_RETURN);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  Form->Go->SetEnabled(false);
  // The result says whether a button took the key. Go is the sole default button, so once it is
  // disabled nothing answers Return.
  EXPECT_FALSE(Form->DialogKey(VK_RETURN));
  EXPECT_FALSE(Form->DialogKey(VK_SPACE));
}

TEST_F(FormsTest, ModalRunEndsWithTheButtonsResult) {
  // ShowModal blocks until the run ends, so the action has to be scheduled before it.
  gui_test::WhenModal([&](TCustomForm* F) {
    EXPECT_EQ(F, Form.get());
    EXPECT_EQ(Screen->ActiveForm(), Form.get());
    // The key goes to a memo nested inside a tab sheet, so Escape has to travel from there up to
    // the form to find the Stop button.
    QTest::keyClick(Form->Stretch->Widget(), Qt::Key_Escape);
  });
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(Screen->ActiveForm(), nullptr);

  gui_test::WhenModal([&](TCustomForm*) { Form->Widget()->close(); });
  EXPECT_EQ(Form->ShowModal(), mrCancel);  // closing the window cancels

  gui_test::WhenModal([&](TCustomForm*) { QTest::mouseClick(Form->Go->Widget(), Qt::LeftButton); });
  // Getting mrOk after two cancelled runs of the same form shows that an old result does not carry
  // over into the next run.
  EXPECT_EQ(Form->ShowModal(), mrOk);
  // Counts over all three runs; just the last one pressed Go.
  EXPECT_EQ(Form->Clicks.size(), 1u);
}

TEST(ScreenTest, FormsMainFormAndMonitors) {
  auto A = std::make_unique<TForm>(nullptr);
  auto B = std::make_unique<TForm>(nullptr);
  A->Show();
  B->Show();
  EXPECT_EQ(Screen->ActiveForm(), B.get());
  B->Hide();
  EXPECT_EQ(Screen->ActiveForm(), A.get());
  Screen->SetMainForm(A.get());
  // The screen holds plain pointers to forms, so destroying A must clear it both as main form and
  // as active form. B is hidden and cannot take over.
  A.reset();
  EXPECT_EQ(Screen->MainForm(), nullptr);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);

  EXPECT_GE(Screen->MonitorCount(), 1);
  // Two made-up monitors side by side: x from 0 to 1023 is the first, from 1024 to 2303 the
  // second. B at 1100 with width 200 therefore lies wholly on the second.
  Screen->OverrideMonitors({Bounds(0, 0, 1024, 768), Bounds(1024, 0, 1280, 1024)});
  ASSERT_EQ(Screen->MonitorCount(), 2);
  EXPECT_EQ(Screen->Monitors(1)->Width(), 1280);
  B->SetBounds(1100, 10, 200, 100);
  EXPECT_EQ(B->Monitor(), Screen->Monitors(1));
  B->SetBounds(-5000, 10, 200, 100);
  EXPECT_EQ(B->Monitor(), Screen->Monitors(0));  // off every monitor: the first
  // Screen outlives this test, so the made-up monitors are taken out again for the tests that
  // follow.
  Screen->OverrideMonitors({});
}

TEST(MessageBoxTest, RequestsReachTheHandler) {
  struct Row { Cardinal Flags; TMsgDlgType Type; TMsgDlgButtons Buttons; };
  const Row Rows[] = {
      {MB_OK | MB_ICONINFORMATION, mtInformation, MsgDlgButtons({mbOK})},
      {MB_OK | MB_ICONERROR, mtError, MsgDlgButtons({mbOK})},
      {MB_YESNO | MB_ICONQUESTION, mtConfirmation, MsgDlgButtons({mbYes, mbNo})},
      {MB_OKCANCEL | MB_ICONWARNING, mtWarning, MsgDlgButtons({mbOK, mbCancel})},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Flags);
    gui_test::TMessageBoxRecorder Boxes(mrYes);
    // The answer is mrYes in every row, even where no Yes button is offered, so the handler's
    // answer is passed on without being matched to the buttons.
    EXPECT_EQ(MessageBox(nullptr, "text", "title", R.Flags), IDYES);
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_EQ(Boxes.Requests[0].Type, R.Type);
    EXPECT_EQ(Boxes.Requests[0].Buttons, R.Buttons);
    EXPECT_EQ(Boxes.Requests[0].Text, "text");
    EXPECT_EQ(Boxes.Requests[0].Caption, "title");
  }
  gui_test::TMessageBoxRecorder Outer(mrNo);
  {
    // Each recorder puts back the handler it found, so recorders must end in the reverse order of
    // their creation. The block makes Inner go first.
    gui_test::TMessageBoxRecorder Inner(mrOk);
    EXPECT_EQ(MessageDlg("x", mtError, MsgDlgButtons({mbYes})), mrOk);
  }
  EXPECT_EQ(MessageDlg("y", mtError, MsgDlgButtons({mbYes})), mrNo);  // the outer one again
  ASSERT_EQ(Outer.Requests.size(), 1u);
  // MessageDlg is given no caption, so the title follows from the type mtError.
  EXPECT_EQ(Outer.Requests[0].Caption, "Error");
}

}  // namespace
