// The builder form: set-up for option sets, captions, the rebuild timer, the
// simple-mode buttons, Evaluate's messages and the dialog keys.
#include <QtTest/QTest>
#include "builder_test_support.h"
#include "components/Qelsearchconsts.h"
#include "../../platform/vcl/gui_test_support.h"

namespace {

using FormTest = BuilderFixture;

TEST_F(FormTest, CreationTakesCaptionsFromTheStringTable) {
  EXPECT_TRUE(Form->SimpleInterface());
  EXPECT_EQ(Form->Caption(), LoadResString(QelHx_RVEFormCaption));
  EXPECT_EQ(Form->VESheet->Caption(), "Visual Editor");
  EXPECT_EQ(Form->OptionsPage->Caption(), "&Options");
  EXPECT_EQ(Form->MCCheck->Caption(), "Match &Case");
  EXPECT_EQ(Form->WWCheck->Caption(), "&Whole Words");
  EXPECT_FALSE(Form->HelpButton->Visible());
  // The timer must start disabled, since a text change is what sets it going; the next test relies
  // on that and on the interval of 100 ms.
  EXPECT_FALSE(Form->UpdateTimer->Enabled());
  EXPECT_EQ(Form->UpdateTimer->Interval(), 100u);
  EXPECT_EQ(Form->Width(), 357);
  EXPECT_EQ(Form->Height(), 336);
  EXPECT_EQ(Form->ClientWidth(), 349);
  EXPECT_EQ(Form->Left(), 332);
  EXPECT_EQ(Form->Top(), 444);
  // Aligned from the resource: the page control fills the panel above the bottom strip.
  EXPECT_EQ(Form->PageControl->BoundsRect(), Bounds(1, 1, 347, 266));
  // The two rectangles meet without a gap: the page control starts at 1 and is 266 high, so it
  // ends at 267, where the panel begins. Across, 1 + 347 leaves one pixel of the client width of
  // 349 on the right.
  EXPECT_EQ(Form->BottomPanel->BoundsRect(), Bounds(1, 267, 347, 41));
  EXPECT_EQ(Form->SearchMemo->Parent(), Form->Pages->Pages(0));
  EXPECT_EQ(Form->VETree->Parent(), Form->VESheet);
}

TEST_F(FormTest, TimerRebuildsOnceAfterABurstOfChanges) {
  int Rebuilds = 0;
  // This handler replaces the form's own, so it has to call UpdateTimerTimer itself. Without that
  // call the ticks would be counted but the tree would not be rebuilt, and the DumpTree check
  // below would fail.
  Form->UpdateTimer->SetOnTimer(TNotifyEvent(nullptr, [&](TObject* S) {
    ++Rebuilds;
    Form->UpdateTimerTimer(S);
  }));
  // Three changes with 20 ms after each take about 60 ms, less than the 100 ms interval, so no
  // tick is due yet when the count is compared with 0.
  for (const char* Text : {"a", "a and", "a and b"}) {
    Form->SearchMemo->SetText(Text);
    QTest::qWait(20);
  }
  EXPECT_EQ(Rebuilds, 0);
  EXPECT_TRUE(Form->UpdateTimer->Active());
  ASSERT_TRUE(gui_test::WaitFor([&] { return Rebuilds > 0; }));
  // A wait of 250 ms spans two further intervals. A timer that kept running would raise the count
  // past 1, so this shows that a tick also stops the timer.
  QTest::qWait(250);
  EXPECT_EQ(Rebuilds, 1);
  EXPECT_FALSE(Form->UpdateTimer->Active());
  EXPECT_EQ(DumpTree(), "AND(a, b)");

  // An unfinished expression still causes a rebuild, and that rebuild empties the tree instead of
  // leaving AND(a, b) from before.
  Form->SearchMemo->SetText("a and");
  ASSERT_TRUE(gui_test::WaitFor([&] { return Rebuilds == 2; }));
  EXPECT_EQ(Items()->Count(), 0);
}

TEST_F(FormTest, SimpleModeButtonsAppendTheirTexts) {
  Form->Show();
  Form->SearchMemo->SetText("a");
  struct Row { TBitBtn* Button; const char* Text; };
  // The rows build on each other, so their order matters: each text is the one before plus what
  // the button adds. The operator buttons add a space on both sides, which is why OR followed by
  // NEAR gives two spaces between them.
  const Row Rows[] = {{Form->AndBtn, "a AND "}, {Form->OpenBBtn, "a AND ("}, {Form->OrBtn, "a AND ( OR "},
                      {Form->NearBtn, "a AND ( OR  NEAR "}, {Form->NotBtn, "a AND ( OR  NEAR  NOT "},
                      {Form->AsteriskButton, "a AND ( OR  NEAR  NOT *"}, {Form->QuestButton, "a AND ( OR  NEAR  NOT *?"},
                      {Form->CloseBBtn, "a AND ( OR  NEAR  NOT *?)"}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Text);
    QTest::mouseClick(R.Button->Widget(), Qt::LeftButton);
    EXPECT_EQ(Form->SearchMemo->Text(), R.Text);
    // The caret has to end up behind the added text with nothing selected, or the next button or
    // key would insert elsewhere or overwrite. strlen counts bytes, which equal characters here
    // because the texts are ASCII.
    EXPECT_EQ(Form->SearchMemo->SelStart(), Integer(strlen(R.Text)));
    EXPECT_EQ(Form->SearchMemo->SelLength(), 0);
  }
  Form->Hide();
}

TEST_F(FormTest, EvaluateIsEnabledForTextOnlyWhileVisible) {
  Form->SearchMemo->SetText("a");
  EXPECT_TRUE(Form->EvaluateButton->Enabled());
  Form->SearchMemo->SetText("");
  EXPECT_FALSE(Form->EvaluateButton->Enabled());
  // The button is already disabled by the empty text at this point, so the text set next would
  // enable it if visibility were not considered.
  Form->EvaluateButton->SetVisible(false);
  Form->SearchMemo->SetText("a");
  EXPECT_FALSE(Form->EvaluateButton->Enabled());  // a hidden button is left alone
}

TEST_F(FormTest, EvaluateReportsTheSyntaxOfTheMemoText) {
  struct Row { const char* Text; TMsgDlgType Type; TQelHxStringId Message; };
  const Row Rows[] = {{"apple AND pear", mtInformation, QelHx_CorrectTemplate},
                      {"a AND", mtError, QelHx_InCorrectTemplate},
                      {"a b", mtError, QelHx_InCorrectTemplate}};
  // The tree gets a correct one-word expression that differs from every memo text. If Evaluate
  // judged the tree, the two error rows would report a correct template.
  Form->BuildVE("ignored");
  Form->SetSimpleInterface(false);  // the memo counts in tree mode too
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Text);
    // A new recorder for each row keeps Requests to the boxes of this one click, so the size check
    // means exactly one message per Evaluate.
    gui_test::TMessageBoxRecorder Boxes;
    Form->SearchMemo->SetText(R.Text);
    Form->EvaluateButton->Click();
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    const TMessageBoxRequest& Box = Boxes.Requests[0];
    EXPECT_EQ(Box.Text, LoadResString(R.Message));
    EXPECT_EQ(Box.Type, R.Type);
    EXPECT_EQ(Box.Caption, "");
    EXPECT_EQ(Box.Buttons, MsgDlgButtons({mbOK}));
    EXPECT_EQ(Box.Owner, Form.get());
  }
}

// The dialog keys through a modal run: Escape reaches Cancel first, and OK while
// Cancel is hidden; Enter in the memo presses the default button.
TEST_F(FormTest, DialogKeysEndTheModalRun) {
  struct Row { const char* Name; bool CancelVisible; Qt::Key Key; TModalResult Result; };
  const Row Rows[] = {{"Escape", true, Qt::Key_Escape, mrCancel},
                      {"Escape without Cancel", false, Qt::Key_Escape, mrOk},
                      {"Enter in the memo", true, Qt::Key_Return, mrOk}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    auto F = std::make_unique<TQelRVEForm>(nullptr);
    F->CancelButton->SetVisible(R.CancelVisible);
    F->SetActiveControl(F->SearchMemo);
    // The key press has to be arranged before ShowModal, which returns only once the form is
    // closed. The key goes to the memo, the active control, so it must find its way from there to
    // the button.
    gui_test::WhenModal([&](TCustomForm*) { QTest::keyClick(F->SearchMemo->Widget(), R.Key); });
    EXPECT_EQ(F->ShowModal(), R.Result);
    // For the Enter row this shows that the key went to the default button and left no line break
    // in the memo.
    EXPECT_EQ(F->SearchMemo->Text(), "");
  }
}

TEST_F(FormTest, UpdateOnShowEmptiesEverything) {
  // The tree, the word field, the memo and the mode are all given some state first, so that the
  // checks after UpdateOnShow can't pass on a form that was empty anyway.
  Form->BuildVE("a AND b");
  Form->WordEdit->SetText("x");
  Form->SearchMemo->SetText("a AND b");
  Form->SetSimpleInterface(false);
  Form->UpdateOnShow();
  EXPECT_EQ(Form->Pages->ActivePage(), "ExtPage");
  EXPECT_EQ(Items()->Count(), 0);
  EXPECT_EQ(Form->SearchMemo->Text(), "");
  EXPECT_FALSE(Form->AddButton->Enabled());
  // Both the memo and the tree follow at once. There is no wait for the rebuild timer between this
  // call and the checks.
  Form->SetSearchString("x OR y");
  EXPECT_EQ(Form->SearchMemo->Text(), "x OR y");
  EXPECT_EQ(DumpTree(), "OR(x, y)");
}

}  // namespace
