// The string editor dialog: its layout from the form resource, and QelCPGetCaption
// driven by keys and clicks as a user drives it.
#include <gtest/gtest.h>
#include <functional>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>
#include "platform/vcl/gui_test_support.h"
#include "registration/Qelcpgetbase.h"

namespace {

TEST(StrEditorDlg, LayoutFromTheFormResource) {
  TQelStrEditorDlg F(nullptr);
  EXPECT_EQ(F.ClientWidth(), 490);
  EXPECT_EQ(F.ClientHeight(), 201);
  EXPECT_EQ(F.BorderStyle(), bsDialog);
  EXPECT_EQ(F.Position(), poScreenCenter);
  EXPECT_EQ(F.Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(F.Font()->Height(), -11);
  EXPECT_EQ(F.ActiveControl(), F.str);
  struct Row { TControl* C; const char* Name; TRect Bounds; };
  const Row Rows[] = {
      {F.sh, "sh", Bounds(5, 8, 38, 13)},       {F.str, "str", Bounds(5, 23, 398, 173)},
      {F.Label2, "Label2", Bounds(293, 10, 109, 10)}, {F.Bevel1, "Bevel1", Bounds(6, 96, 282, 6)},
      {F.lh, "lh", Bounds(6, 175, 396, 21)},    {F.lbh, "lbh", Bounds(6, 160, 56, 13)},
      {F.ok, "ok", Bounds(409, 23, 76, 24)},    {F.cancel, "cancel", Bounds(409, 50, 76, 24)},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    ASSERT_NE(R.C, nullptr);
    EXPECT_EQ(R.C->Name(), R.Name);
    EXPECT_EQ(R.C->Parent(), &F);
    // The labels size themselves to their caption in the font at hand, as the form
    // asks (its sizes are what the designed font gave); the rest is placed exactly.
    if (auto* L = dynamic_cast<TLabel*>(R.C)) {
      EXPECT_TRUE(L->AutoSize());
      EXPECT_EQ(L->Left(), R.Bounds.Left);
      EXPECT_EQ(L->Top(), R.Bounds.Top);
    } else {
      EXPECT_EQ(R.C->BoundsRect(), R.Bounds);
    }
  }
  // Field order is the order the form holds its components in.
  for (Integer I = 0; I < 8; ++I) EXPECT_EQ(F.Components(I), Rows[I].C) << I;
  EXPECT_EQ(F.sh->Caption(), "&String:");
  EXPECT_TRUE(F.sh->Font()->Style() & fsBold);
  EXPECT_TRUE(F.sh->Transparent());
  EXPECT_EQ(F.str->Text(), "str");
  EXPECT_EQ(F.str->ScrollBars(), ssVertical);
  EXPECT_FALSE(F.str->WantReturns());
  EXPECT_EQ(F.Label2->Caption(), "Press Ctrl+Return for new line.");
  EXPECT_EQ(F.Label2->Font()->Name(), "Small Fonts");
  EXPECT_EQ(F.Label2->Font()->Height(), -8);
  EXPECT_EQ(F.Label2->Font()->Color(), clNavy);
  EXPECT_EQ(F.Bevel1->Shape(), bsTopLine);
  EXPECT_FALSE(F.lh->Visible());
  EXPECT_EQ(F.lh->Text(), "");
  EXPECT_EQ(F.lbh->Caption(), "&LongHint:");
  EXPECT_EQ(F.lbh->FocusControl(), F.lh);
  // The accelerator mark: Qt underlines it for a label with a focus control; a label
  // without one shows its caption without the mark.
  EXPECT_EQ(static_cast<QLabel*>(F.sh->Widget())->text(), "String:");
  EXPECT_EQ(static_cast<QLabel*>(F.lbh->Widget())->text(), "&LongHint:");
  EXPECT_EQ(static_cast<QLabel*>(F.lbh->Widget())->buddy(), F.lh->Widget());
  EXPECT_EQ(F.ok->Caption(), "OK");
  EXPECT_TRUE(F.ok->Default());
  EXPECT_EQ(F.ok->ModalResult(), mrOk);
  EXPECT_EQ(F.cancel->Caption(), "Cancel");
  EXPECT_TRUE(F.cancel->Cancel());
  EXPECT_EQ(F.cancel->ModalResult(), mrCancel);
  EXPECT_EQ(F.ok->TabOrder(), 0);
  EXPECT_EQ(F.cancel->TabOrder(), 1);
  EXPECT_EQ(F.str->TabOrder(), 2);
  EXPECT_EQ(F.lh->TabOrder(), 3);
  // The labels and the bevel lie under the memo, so lbh shows only once it is shortened.
  QWidget* Client = F.str->Widget()->parentWidget();
  EXPECT_EQ(TControl::FromWidget(Client->childAt(10, 165)), F.str);
  EXPECT_EQ(TControl::FromWidget(Client->childAt(10, 98)), F.str);
}

using TSteps = std::function<void(TQelStrEditorDlg*)>;

// Runs QelCPGetCaption on Text, Steps acting on the dialog once it shows.
AnsiString RunDialog(const AnsiString& Text, const TSteps& Steps, Integer Limit = -1) {
  gui_test::WhenModal([Steps](TCustomForm* F) { Steps(dynamic_cast<TQelStrEditorDlg*>(F)); });
  return QelCPGetCaption(Text, Limit);
}

void Keys(TQelStrEditorDlg* F, const char* Text) { QTest::keyClicks(F->str->Widget(), Text); }
void Key(TQelStrEditorDlg* F, Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QTest::keyClick(F->str->Widget(), K, M);
}

TEST(QelCPGetCaption, DrivenByKeysAndClicks) {
  struct Row { const char* Name; AnsiString Text; TSteps Steps; AnsiString Expected; };
  const Row Rows[] = {
      {"OK unchanged", "abc", [](TQelStrEditorDlg* F) { F->ok->Click(); }, "abc"},
      {"typing replaces the selected text; Return presses OK", "old",
       [](TQelStrEditorDlg* F) { Keys(F, "new"); Key(F, Qt::Key_Return); }, "new"},
      {"Ctrl+Return adds a line, lines come back joined by CR LF", "x",
       [](TQelStrEditorDlg* F) {
         Keys(F, "a");
         Key(F, Qt::Key_Return, Qt::ControlModifier);
         Keys(F, "b");
         Key(F, Qt::Key_Enter);
       },
       "a\r\nb"},
      {"Escape returns the text unchanged", "keep",
       [](TQelStrEditorDlg* F) { Keys(F, "typed"); Key(F, Qt::Key_Escape); }, "keep"},
      {"Cancel returns the text unchanged", "keep",
       [](TQelStrEditorDlg* F) { Keys(F, "typed"); QTest::mouseClick(F->cancel->Widget(), Qt::LeftButton); }, "keep"},
      {"closing the window returns the text unchanged", "keep",
       [](TQelStrEditorDlg* F) { Keys(F, "typed"); F->Close(); }, "keep"},
      {"OK on an emptied memo", "gone",
       [](TQelStrEditorDlg* F) { Key(F, Qt::Key_Delete); QTest::mouseClick(F->ok->Widget(), Qt::LeftButton); }, ""},
      {"line breaks come back as CR LF", "l1\r\nl2\nl3", [](TQelStrEditorDlg* F) { F->ok->Click(); },
       "l1\r\nl2\r\nl3"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(RunDialog(R.Text, R.Steps), R.Expected);
  }
}

TEST(QelCPGetCaption, OpensInPlainModeWithTheWholeTextSelected) {
  for (const AnsiString Text : {"", "one line", "l1\r\nl2\r\nl3\r\n"}) {
    SCOPED_TRACE(Text);
    bool Seen = false;
    RunDialog(Text, [&](TQelStrEditorDlg* F) {
      Seen = true;
      EXPECT_EQ(F->Caption(), "String-Editor");
      EXPECT_EQ(F->str->ScrollBars(), ssBoth);
      EXPECT_FALSE(F->lh->Visible());
      EXPECT_EQ(F->str->SelStart(), 0);
      // Every character, and not one beyond the text the memo holds.
      EXPECT_EQ(F->str->SelLength(), Integer(F->str->Text().size()));
      EXPECT_EQ(QelStrEditorText(F->str), Text);
      F->ok->Click();
    });
    EXPECT_TRUE(Seen);
  }
}

TEST(QelCPGetCaption, TheLengthLimitStopsTypingButShowsALongerTextWhole) {
  EXPECT_EQ(RunDialog("abcdef", [](TQelStrEditorDlg* F) {
              EXPECT_EQ(F->str->Text(), "abcdef");
              Key(F, Qt::Key_End);
              Keys(F, "xy");
              Key(F, Qt::Key_Return, Qt::ControlModifier);
              F->ok->Click();
            }, 3),
            "abcdef");
  EXPECT_EQ(RunDialog("ab", [](TQelStrEditorDlg* F) {
              Key(F, Qt::Key_End);
              Keys(F, "xyz");
              F->ok->Click();
            }, 3),
            "abx");
  EXPECT_EQ(RunDialog("ab", [](TQelStrEditorDlg* F) {
              Key(F, Qt::Key_End);
              Keys(F, "xyz");
              F->ok->Click();
            }, -1),
            "abxyz");
}

}  // namespace
