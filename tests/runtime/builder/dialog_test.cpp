// Showing the builder for a component: set-up by option set, placement, OK and
// Cancel, customisation and help, the file search's builder and its message for a
// refused expression.
#include <QtTest/QTest>
#include "builder_test_support.h"
#include "components/Qelsearchconsts.h"
#include "filesearch/Qelsearchfilegrep.h"
#include "../../platform/vcl/gui_test_support.h"

namespace {

// Tests the builder dialog at three levels: the set-up and centring functions called directly on
// forms, the dialog run modally from a component, and the file search that opens the same dialog.
// Modal tests queue an action first, which works on the open dialog and then closes it, and
// afterwards look at what the component kept. Several tests replace the monitor list to get fixed
// coordinates, and TearDown clears that again so that it can't reach the next test.
class DialogTest : public BuilderFixture {
protected:
  void TearDown() override { Screen->OverrideMonitors({}); }
};

TEST_F(DialogTest, SetUpAppliesTheOptionSet) {
  struct Row {
    TQelHxDialogOptions Options;
    bool Evaluate, Cancel, Help, OptionsTab, Simple;
    TBitBtnKind OKKind, CancelKind, HelpKind;
  };
  // The options are a bit set: 339 is 256 + 64 + 16 + 2 + 1, and 511 has all nine bits. Bits 4 and
  // 8, help and glyphs, are missing from 339, so its buttons stay bkCustom. In the last row Cancel
  // is bkCustom although glyphs are on, because that button is hidden.
  const Row Rows[] = {
      {339, true, true, false, true, true, bkCustom, bkCustom, bkCustom},
      {0, false, false, false, false, false, bkCustom, bkCustom, bkCustom},
      {511, true, true, true, true, true, bkOK, bkCancel, bkHelp},
      {0x0C, false, false, true, false, false, bkOK, bkCustom, bkHelp},  // help and glyphs only
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Options);
    // A new form for each row, so that no setting is left over from the row before.
    auto F = std::make_unique<TQelRVEForm>(nullptr);
    TQelRefine Refine(nullptr);
    Refine.SetDlgBuilderOptions(R.Options);
    Refine.SetTemplate("apple AND pear");
    Refine.SetMatchCase(true);
    QelHxSetUpDialog(F.get(), &Refine);
    EXPECT_EQ(F->EvaluateButton->Visible(), R.Evaluate);
    EXPECT_EQ(F->CancelButton->Visible(), R.Cancel);
    EXPECT_EQ(F->HelpButton->Visible(), R.Help);
    EXPECT_EQ(F->OptionsPage->TabVisible(), R.OptionsTab);
    EXPECT_EQ(F->SimpleInterface(), R.Simple);
    EXPECT_EQ(F->Pages->ActivePage(), R.Simple ? "SimplePage" : "ExtPage");
    EXPECT_EQ(F->OKButton->Kind(), R.OKKind);
    EXPECT_EQ(F->CancelButton->Kind(), R.CancelKind);
    EXPECT_EQ(F->HelpButton->Kind(), R.HelpKind);
    if (R.HelpKind == bkHelp) {
      EXPECT_FALSE(F->HelpButton->Glyph()->Empty());
    }
    EXPECT_EQ(F->SearchMemo->Text(), "apple AND pear");
    EXPECT_TRUE(F->MCCheck->Checked());
    EXPECT_FALSE(F->WWCheck->Checked());
    EXPECT_TRUE(F->UpdateTimer->Active());  // the tree follows 100 ms later
    // Simple mode: caret at the end, or everything selected with vboAutoSelect (511).
    if (R.Simple) {
      EXPECT_EQ(F->ActiveControl(), F->SearchMemo);
      // "apple AND pear" has 14 characters: the caret stands at 14 with nothing selected, or the
      // selection starts at 0 and covers all 14.
      EXPECT_EQ(F->SearchMemo->SelStart(), R.Options == 511 ? 0 : 14);
      EXPECT_EQ(F->SearchMemo->SelLength(), R.Options == 511 ? 14 : 0);
    } else {
      EXPECT_EQ(F->ActiveControl(), nullptr);
    }
  }
}

TEST_F(DialogTest, HelpButtonRunsTheComponentsHandlerOrNothing) {
  TQelRefine Refine(nullptr);
  Refine.SetDlgBuilderOptions(QelHxDialogOption(vboShowHelpButton) | QelHxDialogOption(vboShowGlyphs));
  auto F = std::make_unique<TQelRVEForm>(nullptr);
  QelHxSetUpDialog(F.get(), &Refine);
  F->HelpButton->Click();  // no handler: nothing happens
  // Help must not close the dialog, so the modal result stays unset.
  EXPECT_EQ(F->ModalResult(), mrNone);

  TObject* Sender = nullptr;
  Refine.OnDlgHelpClick = TNotifyEvent(nullptr, [&](TObject* S) { Sender = S; });
  // A second form, set up after the handler was assigned; whether F would notice the late handler
  // is not tested.
  auto G = std::make_unique<TQelRVEForm>(nullptr);
  QelHxSetUpDialog(G.get(), &Refine);
  G->HelpButton->Click();
  // The handler gets the button as its sender, not the component.
  EXPECT_EQ(Sender, G->HelpButton);
}

TEST_F(DialogTest, CenterChildKeepsTheDialogOnTheMonitor) {
  struct Row { const char* Name; Integer ParentLeft, ParentWidth, Monitor, Expected; };
  // The dialog is 357 wide, so the first row gives 100 + 43 / 2 = 121. For the narrow parent -57 /
  // 2 is cut towards zero to -28, which gives 72. The third would be 1521 and is pulled back to
  // 1600 - 357 = 1243, and the fourth would be -128 and becomes 0.
  const Row Rows[] = {
      {"centred", 100, 400, 1600, 121},
      {"narrow parent", 100, 300, 1600, 72},
      {"past the right edge", 1500, 400, 1600, 1243},
      {"past the left edge", 0, 100, 1600, 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    Screen->OverrideMonitors({Bounds(0, 0, R.Monitor, 1200)});
    TForm Parent(nullptr), Dialog(nullptr);
    Parent.SetBounds(R.ParentLeft, 200, R.ParentWidth, 300);
    Dialog.SetBounds(5, 5, 357, 336);
    QelHxCenterChild(&Parent, &Dialog);
    EXPECT_EQ(Dialog.Left(), R.Expected);
    EXPECT_EQ(Dialog.Top(), 200 + (300 - 336) / 2);
    EXPECT_EQ(Dialog.Width(), 357);
    EXPECT_EQ(Dialog.Height(), 336);
  }
  // Clamped at the bottom, then at the top.
  Screen->OverrideMonitors({Bounds(0, 0, 1600, 500)});
  TForm Parent(nullptr), Dialog(nullptr);
  Parent.SetBounds(0, 400, 400, 300);
  Dialog.SetBounds(0, 0, 357, 336);
  QelHxCenterChild(&Parent, &Dialog);
  // Centring alone gives 400 - 18 = 382, which would end at 718 on a monitor 500 high.
  EXPECT_EQ(Dialog.Top(), 500 - 336);
  // Taller than the monitor: the bottom limit gives 500 - 600 = -100, and the top limit has to be
  // applied after it to end at 0. In the other order the title bar would be off the screen.
  Dialog.SetBounds(0, 0, 357, 600);
  QelHxCenterChild(&Parent, &Dialog);
  EXPECT_EQ(Dialog.Top(), 0);
  QelHxCenterChild(nullptr, &Dialog);  // nothing happens
  QelHxCenterChild(&Parent, nullptr);
}

TEST_F(DialogTest, CenterFormUsesTheMonitorExtentOnly) {
  Screen->OverrideMonitors({Bounds(0, 0, 1024, 768)});
  TForm Dialog(nullptr);
  Dialog.SetBounds(0, 0, 357, 336);
  QelHxCenterForm(&Dialog);
  // (1024 - 357) / 2 = 333 and (768 - 336) / 2 = 216.
  EXPECT_EQ(Dialog.BoundsRect(), Bounds(333, 216, 357, 336));
  Dialog.SetBounds(0, 0, 1100, 800);  // larger than the monitor: not clamped
  QelHxCenterForm(&Dialog);
  // (1024 - 1100) / 2 = -38, and (768 - 800) / 2 = -16 for the top.
  EXPECT_EQ(Dialog.Left(), -38);
  EXPECT_EQ(Dialog.Top(), -16);
  QelHxCenterForm(nullptr);
}

TEST_F(DialogTest, MainFormsMonitorCountsWhenThereIsOne) {
  // Two monitors side by side; the main form stands on the second, 800 wide.
  Screen->OverrideMonitors({Bounds(0, 0, 1600, 1200), Bounds(1600, 0, 800, 600)});
  TForm Main(nullptr), Dialog(nullptr);
  Main.SetBounds(1700, 100, 200, 200);
  Screen->SetMainForm(&Main);
  Dialog.SetBounds(0, 0, 400, 300);
  QelHxCenterForm(&Dialog);
  // Main is a local variable, so the screen has to let go of it before the test ends.
  Screen->SetMainForm(nullptr);
  // The first monitor would have given 600 and 450.
  EXPECT_EQ(Dialog.Left(), 200);  // (800 - 400) / 2: the extent, not the position
  EXPECT_EQ(Dialog.Top(), 150);
}

// Runs ShowDialog, doing Action in the dialog while it is open.
bool RunDialog(TQelRefine& Refine, std::function<void(TQelRVEForm*)> Action, TCustomForm* Parent = nullptr,
               Integer Left = -1, Integer Top = -1) {
  // Queued before ShowDialog, which returns only once the dialog is closed. The action therefore
  // has to close it, by a button or a modal result, or the test would hang.
  gui_test::WhenModal([Action](TCustomForm* F) { Action(dynamic_cast<TQelRVEForm*>(F)); });
  return Refine.ShowDialog(Parent, Left, Top);
}

TEST_F(DialogTest, OKStoresTheValuesAndCancelNothing) {
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("old");
  EXPECT_FALSE(RunDialog(Refine, [](TQelRVEForm* F) {
    F->SearchMemo->SetText("new");
    F->MCCheck->SetChecked(true);
    F->CancelButton->Click();
  }));
  // Both edits were made in the dialog before Cancel, so neither may have reached the component
  // while it was open.
  EXPECT_EQ(Refine.Template(), "old");
  EXPECT_FALSE(Refine.MatchCase());

  EXPECT_TRUE(RunDialog(Refine, [](TQelRVEForm* F) {
    F->SearchMemo->SetText("apple OR pear");
    F->MCCheck->SetChecked(true);
    F->WWCheck->SetChecked(true);
    // A real mouse click on the Qt button, where the Cancel case above calls Click() directly.
    QTest::mouseClick(F->OKButton->Widget(), Qt::LeftButton);
  }));
  EXPECT_EQ(Refine.Template(), "apple OR pear");
  EXPECT_TRUE(Refine.MatchCase());
  EXPECT_TRUE(Refine.WholeWordsOnly());
  // No step here sets this value, so OK has to leave it at 50.
  EXPECT_EQ(Refine.NearestLength(), 50);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);  // the form is gone
}

// Tree mode: the memo keeps the opening text, so what the user built in the tree is
// what OK stores; an untouched tree leaves the text as it was, even one that does not
// compile (its tree is empty).
TEST_F(DialogTest, TreeModeStoresWhatTheTreeBuilt) {
  TQelRefine Refine(nullptr);
  Refine.SetDlgBuilderOptions(339 & ~QelHxDialogOption(vboSimpleInterface));
  Refine.SetTemplate("apple - worm");
  EXPECT_TRUE(RunDialog(Refine, [](TQelRVEForm* F) {
    // The tree is filled from the memo when the timer fires. Before that there is no first node to
    // select.
    gui_test::WaitFor([F] { return !F->UpdateTimer->Active(); });
    // The first node is the AND over "apple" and the negated "worm"; with it selected, "pear" is
    // added as a third operand.
    F->VETree->SetSelected(F->VETree->Items()->GetFirstNode());
    F->WordEdit->SetText("pear");
    F->AddButtonClick(F->AddButton);
    F->OKButton->Click();
  }));
  // The text is written anew from the tree, so the "-" comes back as AND NOT.
  EXPECT_EQ(Refine.Template(), "apple AND NOT worm AND pear");

  Refine.SetTemplate("apple AND");
  EXPECT_TRUE(RunDialog(Refine, [](TQelRVEForm* F) {
    gui_test::WaitFor([F] { return !F->UpdateTimer->Active(); });
    F->OKButton->Click();
  }));
  EXPECT_EQ(Refine.Template(), "apple AND");
}

TEST_F(DialogTest, EvaluateInTreeModeChecksTheBuiltExpression) {
  // Takes the message boxes in place of a user, so that Evaluate doesn't wait for an answer.
  gui_test::TMessageBoxRecorder Boxes;
  Form->SetSimpleInterface(false);
  Form->SearchMemo->SetText("a AND");
  Form->EvaluateButton->Click();         // nothing built yet: the memo text
  Form->WordEdit->SetText("a");
  Form->AddButtonClick(Form->AddButton);
  Form->EvaluateButton->Click();         // the tree's "a"
  ASSERT_EQ(Boxes.Requests.size(), 2u);
  // "a AND" lacks its second operand and gives an error. The memo still holds it at the second
  // click, so the information box shows that the tree's "a" was checked instead.
  EXPECT_EQ(Boxes.Requests[0].Type, mtError);
  EXPECT_EQ(Boxes.Requests[1].Type, mtInformation);
}

// With an empty template, what is built in the tree is what OK stores, so Evaluate
// follows the tree's expression and not the (empty) memo.
TEST_F(DialogTest, EvaluateInTreeModeIsEnabledByTheBuiltExpression) {
  Form->SetSimpleInterface(false);
  // Goes through "x" first so that the next call really changes the text.
  Form->SearchMemo->SetText("x");
  Form->SearchMemo->SetText("");  // an empty template
  EXPECT_FALSE(Form->EvaluateButton->Enabled());
  Form->WordEdit->SetText("a");
  Form->AddButtonClick(Form->AddButton);
  EXPECT_TRUE(Form->EvaluateButton->Enabled());
  // The delete button works on the selected node, so the only node is selected first.
  Form->VETree->SetSelected(Form->VETree->Items()->GetFirstNode());
  Form->DelBtnClick(Form->DelBtn);
  EXPECT_FALSE(Form->EvaluateButton->Enabled());  // the tree is empty again
}

TEST_F(DialogTest, PlacementByOptionsAndParent) {
  Screen->OverrideMonitors({Bounds(0, 0, 1024, 768)});
  struct Row { const char* Name; TQelHxDialogOptions Options; bool WithParent; Integer L, T; TPoint Expected; };
  // A coordinate of -1 counts as not given, so in the third row the left side is set and the top
  // is not. In the fourth, centring over an owner form is asked for but there is none, and neither
  // the screen centre nor the caller's 10, 20 is used instead. In the last the parent wins over
  // the coordinates: 100 + 43 / 2 = 121 and 200 - 36 / 2 = 182.
  const Row Rows[] = {
      {"centred on the screen", 339, false, 10, 20, {333, 216}},
      {"at the caller's coordinates", 339 & ~QelHxDialogOption(vboCenterDialog), false, 10, 20, {10, 20}},
      {"left only", 339 & ~QelHxDialogOption(vboCenterDialog), false, 10, -1, {10, 444}},
      {"over an owner that is not a form", 339 | QelHxDialogOption(vboCenterOwnerForm), false, 10, 20, {332, 444}},
      {"over the parent, whatever else", 339 & ~QelHxDialogOption(vboCenterDialog), true, 10, 20, {121, 182}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TQelRefine Refine(nullptr);
    Refine.SetDlgBuilderOptions(R.Options);
    TForm Parent(nullptr);
    Parent.SetBounds(100, 200, 400, 300);
    TPoint At;
    // The position is copied while the dialog is open, because the form is gone when ShowDialog
    // returns.
    RunDialog(Refine, [&](TQelRVEForm* F) { At = {F->Left(), F->Top()}; F->SetModalResult(mrCancel); },
              R.WithParent ? &Parent : nullptr, R.L, R.T);
    EXPECT_EQ(At, R.Expected);
  }
}

TEST_F(DialogTest, OwnerFormCentringAndCustomisation) {
  Screen->OverrideMonitors({Bounds(0, 0, 1024, 768)});
  TForm Owner(nullptr);
  Owner.SetBounds(100, 200, 400, 300);
  auto* Refine = new TQelRefine(&Owner);
  Refine->SetDlgBuilderOptions(339 | QelHxDialogOption(vboCenterOwnerForm));
  TObject* Customised = nullptr;
  // Starts as true so that the check below fails if the handler never runs.
  bool ShownYet = true;
  Refine->OnDlgCustomize = TNotifyEvent(nullptr, [&](TObject* S) {
    Customised = S;
    ShownYet = dynamic_cast<TCustomForm*>(S)->Visible();
  });
  TPoint At;
  TCustomForm* Shown = nullptr;
  RunDialog(*Refine, [&](TQelRVEForm* F) { Shown = F; At = {F->Left(), F->Top()}; F->SetModalResult(mrCancel); });
  EXPECT_EQ(At, (TPoint{121, 182}));
  // Only the addresses are compared; the form itself no longer exists here.
  EXPECT_EQ(Customised, Shown);
  EXPECT_FALSE(ShownYet);
}

// Counts the option changes that reach the component.
class TCountingGrep : public TQelSearchFileGrep {
public:
  using TQelSearchFileGrep::TQelSearchFileGrep;
  // Counts first and then passes the call on, so the component still reacts as it normally would.
  void GetChange(TObject* Sender) override { ++Changes; TQelSearchFileGrep::GetChange(Sender); }
  int Changes = 0;
};

TEST_F(DialogTest, FileSearchBuilderCopiesOptionsBothWays) {
  TCountingGrep Grep(nullptr);
  Grep.SearchOptions()->SetNearestLength(7);
  Grep.SearchOptions()->SetWholeWordsOnly(true);
  Grep.SetDlgBuilderOptions(339 & ~QelHxDialogOption(vboShowEvaluateButton));
  Grep.SetSearchString("apple");
  TObject* Customised = nullptr;
  Grep.OnDlgCustomize = TNotifyEvent(nullptr, [&](TObject* S) { Customised = S; });
  // The setters above may have been counted too, so the count starts again just before the dialog
  // opens.
  Grep.Changes = 0;

  // Both start as the opposite of what is expected, so an action that never ran can't pass for a
  // right result.
  bool EvaluateShown = true, WholeShown = false;
  AnsiString TextShown;
  gui_test::WhenModal([&](TCustomForm* Shown) {
    auto* F = dynamic_cast<TQelRVEForm*>(Shown);
    EvaluateShown = F->EvaluateButton->Visible();
    WholeShown = F->WWCheck->Checked();
    TextShown = F->SearchMemo->Text();
    F->SearchMemo->SetText("apple AND pear");
    F->WWCheck->SetChecked(false);
    F->MCCheck->SetChecked(true);
    F->OKButton->Click();
  });
  EXPECT_TRUE(Grep.ShowBuilderDialog(nullptr, -1, -1));
  EXPECT_FALSE(EvaluateShown);
  EXPECT_TRUE(WholeShown);
  EXPECT_EQ(TextShown, "apple");
  EXPECT_NE(Customised, nullptr);
  // The 7 comes from the file search's own options and has to reach the builder's component, or OK
  // would bring back another length.
  EXPECT_EQ(Grep.Refine()->NearestLength(), 7);
  EXPECT_EQ(Grep.SearchString(), "apple AND pear");
  EXPECT_TRUE(Grep.SearchOptions()->MatchCase());
  EXPECT_FALSE(Grep.SearchOptions()->WholeWordsOnly());
  EXPECT_EQ(Grep.SearchOptions()->NearestLength(), 7);
  // OK changes the text and two options, yet the component is told once and not once for each
  // value.
  EXPECT_EQ(Grep.Changes, 1);

  Grep.Changes = 0;
  gui_test::WhenModal([](TCustomForm* F) { F->SetModalResult(mrCancel); });
  EXPECT_FALSE(Grep.ShowBuilderDialog(nullptr, -1, -1));
  // Cancel copies nothing back, so there is no change to report either.
  EXPECT_EQ(Grep.Changes, 0);
  EXPECT_EQ(Grep.SearchString(), "apple AND pear");
}

TEST_F(DialogTest, FileSearchRefusesABadExpressionWithAMessage) {
  QelHxRegisterBuilder();
  TQelSearchFileGrep Grep(nullptr);
  Grep.SetSearchString("apple");
  gui_test::TMessageBoxRecorder Boxes(mrYes);
  Grep.SetSearchString("apple AND");
  ASSERT_EQ(Boxes.Requests.size(), 1u);
  // "apple AND" has 9 characters, so the missing word is reported at column 10 and the caret
  // stands behind nine spaces.
  EXPECT_EQ(Boxes.Requests[0].Text,
            "Invalid search expression\n\napple AND\n         ^\nline 1, column 10: AND needs a word after it");
  EXPECT_EQ(Boxes.Requests[0].Type, mtError);
  EXPECT_EQ(Boxes.Requests[0].Buttons, MsgDlgButtons({mbYes}));
  // The refused text isn't stored: the last good expression stays in force.
  EXPECT_EQ(Grep.SearchString(), "apple");
  Grep.SetSearchString("apple");
  Grep.SetSearchString("pear OR apple");
  // Still the one box from before: neither setting the same text again nor a new valid expression
  // brings up a message.
  EXPECT_EQ(Boxes.Requests.size(), 1u);
  EXPECT_EQ(Grep.SearchString(), "pear OR apple");
}

}  // namespace
