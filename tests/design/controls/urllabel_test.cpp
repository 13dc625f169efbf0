// The hyperlink label: what a click opens, the colours and the counter as the mouse
// and Execute drive them, a failed open disabling the label, its published table.
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include "Pqelurllabel.h"
#include "rtl/TypInfo.h"
#include "vcl/Forms.h"

namespace {

// Records the targets handed to the desktop and answers with Result.
class TShellRecorder {
public:
  // QelSetShellOpenHandler returns the handler it replaces. FOld keeps that one so the destructor
  // can put it back, and recorders and other overrides must therefore end in reverse order of
  // their start. The lambda holds this, so the recorder has to stay at its address while it is
  // installed.
  explicit TShellRecorder(bool Result = true) {
    FOld = QelSetShellOpenHandler([this, Result](const AnsiString& T) {
      Targets.push_back(T);
      return Result;
    });
  }
  ~TShellRecorder() { QelSetShellOpenHandler(FOld); }
  std::vector<AnsiString> Targets;
private:
  TQelShellOpenHandler FOld;
};

struct TLabelOnForm {
  // Form is declared before Label and so is built first, which lets the label take it as owner.
  // The owner frees the label, hence the raw pointer.
  TLabelOnForm() : Form(std::make_unique<TForm>(nullptr)), Label(new TQelURLLabel(Form.get())) {
    Label->SetParent(Form.get());
    Label->SetCaption("https://qelhx.example.org/");
    Form->Show();
  }
  // Press and Release send real mouse events to the widget, unlike Label->Click(), so they also
  // test what Qt does with a disabled or missed target.
  void Press(Qt::MouseButton B) { QTest::mousePress(Label->Widget(), B, {}, QPoint(2, 2)); }
  void Release(Qt::MouseButton B, QPoint P = QPoint(2, 2)) { QTest::mouseRelease(Label->Widget(), B, {}, P); }
  std::unique_ptr<TForm> Form;
  TQelURLLabel* Label;
};

TEST(URLLabel, TargetsFromJumpAndCaption) {
  struct TCase {
    const char* Caption;
    const char* Jump;
    const char* Target;
  };
  const TCase Cases[] = {
      {"help@qelhx.example.org", "", "mailto:help@qelhx.example.org"},
      {"https://qelhx.example.org/", "   ", "https://qelhx.example.org/"},
      {"write@qelhx.example.org", "  https://qelhx.example.org/", "  https://qelhx.example.org/"},
      {"/tmp/readme.txt", "\t\r\n", "/tmp/readme.txt"},
  };
  // Each row gets a new recorder and label, so exactly one target is expected every time. A Jump
  // of blanks, tabs or line ends counts as empty and the caption is used, with mailto: put before
  // a mail address. A Jump with other text wins and goes out untrimmed, its two leading blanks
  // included.
  for (const TCase& C : Cases) {
    TShellRecorder Shell;
    TLabelOnForm L;
    L.Label->SetCaption(C.Caption);
    L.Label->SetJump(C.Jump);
    L.Label->Click();
    ASSERT_EQ(Shell.Targets.size(), 1u) << C.Caption;
    EXPECT_EQ(Shell.Targets[0], C.Target) << C.Caption;
    EXPECT_TRUE(L.Label->Enabled());
  }
}

TEST(URLLabel, ClickByMouseOpensButRunsNoOnClick) {
  TShellRecorder Shell;
  TLabelOnForm L;
  int Clicks = 0;
  // OnClick is set only to show that it stays silent: the label's own opening takes its place, and
  // Clicks must still be 0 after a full click.
  L.Label->OnClick = TNotifyEvent(nullptr, [&](TObject*) { ++Clicks; });
  L.Press(Qt::LeftButton);
  EXPECT_EQ(ColorToRGB(L.Label->Font()->Color()), 0x800080);  // active while held
  L.Release(Qt::LeftButton);
  // TColor holds blue in the high byte, so 0xFF0000 is blue, the inactive colour, and 0x800080 is
  // purple, the active one.
  EXPECT_EQ(L.Label->Font()->Color(), 0xFF0000);
  EXPECT_EQ(Shell.Targets, std::vector<AnsiString>{"https://qelhx.example.org/"});
  EXPECT_EQ(Clicks, 0);
  // A release outside the label is no click.
  L.Press(Qt::LeftButton);
  // The release still reaches the label's widget but lies outside its bounds, so the count stays
  // at the one target from the first click.
  L.Release(Qt::LeftButton, QPoint(-5, -5));
  EXPECT_EQ(Shell.Targets.size(), 1u);
}

TEST(URLLabel, FailedOpenDisablesForGood) {
  TShellRecorder Shell(false);
  TLabelOnForm L;
  // The recorder answers false here, which the label takes as a failed open; the target is
  // recorded all the same, so the count is already 1 before the mouse is tried.
  L.Label->Click();
  EXPECT_FALSE(L.Label->Enabled());
  L.Press(Qt::LeftButton);
  L.Release(Qt::LeftButton);
  EXPECT_EQ(Shell.Targets.size(), 1u);  // a disabled widget gets no mouse
  // A handler that throws is a failure too, and nothing leaves Click.
  auto Old = QelSetShellOpenHandler([](const AnsiString&) -> bool { throw Exception("no desktop"); });
  // A second label is needed because L is already disabled and could not show the effect of the
  // exception.
  TLabelOnForm M;
  EXPECT_NO_THROW(M.Label->Click());
  EXPECT_FALSE(M.Label->Enabled());
  // Puts the recorder's handler back before Shell restores the one it found, so the overrides
  // unwind in order.
  QelSetShellOpenHandler(Old);
}

TEST(URLLabel, CounterAndColours) {
  TShellRecorder Shell;
  TLabelOnForm L;
  TQelURLLabel* U = L.Label;
  EXPECT_EQ(U->Cursor(), crHandPoint);
  EXPECT_TRUE(U->Font()->Style() & fsUnderline);
  L.Press(Qt::LeftButton);
  L.Release(Qt::LeftButton);
  L.Press(Qt::RightButton);  // right presses neither count nor colour
  EXPECT_EQ(U->Font()->Color(), 0xFF0000);
  L.Release(Qt::RightButton);
  L.Press(Qt::LeftButton);
  L.Release(Qt::LeftButton);
  U->Execute();
  // Two left clicks and one Execute give 3; the right press in between adds nothing.
  EXPECT_EQ(U->GetCounter(), 3);
  EXPECT_EQ(U->Font()->Color(), 0x800080);  // stays active after Execute
  // Active colour shows at the next press only; the inactive one at once.
  U->SetActiveColor(clGreen);
  EXPECT_EQ(U->Font()->Color(), 0x800080);
  U->SetInActiveColor(clMaroon);
  EXPECT_EQ(U->Font()->Color(), clMaroon);
  U->SetJumpUnderLine(false);
  EXPECT_FALSE(U->Font()->Style() & fsUnderline);
  // Resetting also returns the font to the inactive look. It adds the underline only while the
  // underline option is on, which the two halves below check: off, the style stays bare; on, a
  // style cleared by hand gets its underline back.
  U->ResetCounter();
  EXPECT_EQ(U->GetCounter(), 0);
  EXPECT_EQ(U->Font()->Color(), clMaroon);
  EXPECT_FALSE(U->Font()->Style() & fsUnderline);  // not added back
  U->SetJumpUnderLine(true);
  U->Font()->SetStyle(0);
  U->ResetCounter();
  EXPECT_TRUE(U->Font()->Style() & fsUnderline);
}

TEST(URLLabel, PublishedInOrderWithDefaults) {
  const char* const Names[] = {
      "Action", "Caption", "ActiveColor", "Jump", "InActiveColor", "JumpUnderline", "Align",
      "Alignment", "AutoSize", "Color", "DragCursor", "DragMode", "Enabled", "FocusControl",
      "Font", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowAccelChar",
      "ShowHint", "Transparent", "Visible", "OnClick", "OnDblClick", "OnDragDrop", "OnDragOver",
      "OnEndDrag", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag", "Anchors",
      "BiDiMode", "DragKind", "Constraints", "ParentBiDiMode", "OnEndDock", "OnStartDock"};
  const TClassInfo* Info = TQelURLLabel::StaticClassInfo();
  // The sizes must agree before the loop indexes both lists, so this is an ASSERT and stops the
  // test on a mismatch.
  ASSERT_EQ(Info->Properties.size(), std::size(Names));
  for (std::size_t I = 0; I < std::size(Names); ++I) EXPECT_EQ(Info->Properties[I].Name, Names[I]);
  TQelURLLabel L(nullptr);
  // A label just built must hold the declared default of each of these, or a form would store
  // values nobody set.
  for (const char* N : {"ActiveColor", "InActiveColor", "JumpUnderline", "AutoSize", "Enabled",
                        "ParentColor", "ShowAccelChar", "Transparent", "Visible", "Anchors"})
    EXPECT_TRUE(Info->FindProperty(N)->IsDefault(&L)) << N;
}

}  // namespace
