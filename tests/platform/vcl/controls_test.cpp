// Controls: text and selections in bytes, fonts taken from the parent, check and
// radio buttons, bitmap-button kinds, timers, menus and canvas pixels.
#include <memory>
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include "gui_test_support.h"
#include "rtl/Application.h"
#include "rtl/CodePage.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "support/code_page_scope.h"

namespace {

// Exercises controls through their own accessors and through the Qt widgets beneath them. The
// fixture gives each test a fresh, unowned form; Make hangs controls on it, and the test drives
// them by setter, synthesised key or event pump, then reads the state back. Handlers are lambdas
// that capture locals of the test body by reference, while the form outlives that body, so no
// handler may fire once the body has returned. The canvas test needs no form and paints straight
// on a bitmap.
class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override { Form = std::make_unique<TForm>(nullptr); }
  template <class T>
  T* Make() {
    // The form takes two roles: as owner it frees the control, as parent it places the control in
    // its window. Callers therefore never delete what they get.
    auto* C = new T(Form.get());
    C->SetParent(Form.get());
    return C;
  }
  std::unique_ptr<TForm> Form;
};

// Selections count bytes of the byte string, whatever Qt counts in.
TEST_F(ControlsTest, SelectionsAreInBytes) {
  {
    const CodePageScope Utf8(cpUtf8);
    // 17 bytes but 16 characters, so a start at the end must read back as 17, not Qt's 16. The hex
    // escape ends before p because p is no hex digit; a letter from a to f there would be
    // swallowed.
    const AnsiString Text = "\xC3\xA4pfel und Birnen";  // "äpfel ...": the first letter is 2 bytes
    for (TCustomEdit* E : std::initializer_list<TCustomEdit*>{Make<TEdit>(), Make<TMemo>()}) {
      SCOPED_TRACE(E->ClassName());
      E->SetText(Text);
      EXPECT_EQ(E->Text(), Text);
      E->SetSelStart(Integer(Text.size()));
      EXPECT_EQ(E->SelStart(), Integer(Text.size()));
      EXPECT_EQ(E->SelLength(), 0);
      E->SelectAll();
      EXPECT_EQ(E->SelStart(), 0);
      EXPECT_EQ(E->SelLength(), Integer(Text.size()));
      // Byte 2 is just past the two-byte letter, which Qt calls position 1. The five bytes from
      // there are "pfel" and the space.
      E->SetSelStart(2);
      E->SetSelLength(5);
      EXPECT_EQ(E->SelStart(), 2);
      EXPECT_EQ(E->SelLength(), 5);
    }
  }
  const CodePageScope Latin1(cpWindows1252);
  TEdit* E = Make<TEdit>();
  E->SetText("\xE4pfel \x80");  // ä and the euro sign in Windows-1252
  EXPECT_EQ(E->Text(), "\xE4pfel \x80");
}

TEST_F(ControlsTest, ChangeEventsComeFromCodeAndTyping) {
  TEdit* E = Make<TEdit>();
  int Changes = 0;
  E->OnChange = TNotifyEvent(nullptr, [&](TObject*) { ++Changes; });
  E->SetText("a");
  E->SetText("a");  // no change
  EXPECT_EQ(Changes, 1);
  Form->Show();
  E->SetFocus();
  // Two keys add two changes to the one from SetText. Expecting "abc" also pins that SetFocus
  // leaves no selection for the first key to replace.
  QTest::keyClicks(E->Widget(), "bc");
  EXPECT_EQ(E->Text(), "abc");
  EXPECT_EQ(Changes, 3);
  Form->Hide();
}

TEST_F(ControlsTest, KeyDownCanConsumeTheKey) {
  TEdit* E = Make<TEdit>();
  std::vector<Word> Keys;
  E->OnKeyDown = TKeyEvent(nullptr, [&](TObject*, Word& Key, TShiftState) {
    Keys.push_back(Key);
    // The key is recorded before it is zeroed, so X shows up in Keys though it never reaches the
    // text. Codes are those of the keys, upper case for typed lower-case letters.
    if (Key == 'X') Key = 0;
  });
  Form->Show();
  QTest::keyClicks(E->Widget(), "axb");
  QTest::keyClick(E->Widget(), Qt::Key_Return);
  EXPECT_EQ(E->Text(), "ab");
  EXPECT_EQ(Keys, (std::vector<Word>{'A', 'X', 'B', VK_RETURN}));
  Form->Hide();
}

TEST_F(ControlsTest, FontsComeFromTheParentUntilSetOnTheControl) {
  TPanel* P = Make<TPanel>();
  // Owned by the form but parented to the panel, so the form's font has to pass through the panel
  // to reach the button.
  auto* B = new TButton(Form.get());
  B->SetParent(P);
  Form->Font()->SetHeight(-15);
  EXPECT_TRUE(B->ParentFont());
  EXPECT_EQ(B->Font()->Height(), -15);
  // Setting the colour alone cuts the whole font loose: the height stays at the inherited -15 when
  // the form moves to -9, which the panel still follows.
  B->Font()->SetColor(clRed);
  EXPECT_FALSE(B->ParentFont());
  Form->Font()->SetHeight(-9);
  EXPECT_EQ(B->Font()->Height(), -15);
  EXPECT_EQ(P->Font()->Height(), -9);
  EXPECT_EQ(B->Widget()->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
}

TEST_F(ControlsTest, CheckAndRadioButtons) {
  TCheckBox* C = Make<TCheckBox>();
  int Clicks = 0;
  C->OnClick = TNotifyEvent(nullptr, [&](TObject*) { ++Clicks; });
  C->SetChecked(true);
  C->SetChecked(true);
  EXPECT_EQ(Clicks, 1);
  TRadioButton* A = Make<TRadioButton>();
  TRadioButton* B = Make<TRadioButton>();
  EXPECT_FALSE(A->Checked());
  EXPECT_FALSE(B->Checked());
  A->SetChecked(true);
  B->SetChecked(true);
  EXPECT_FALSE(A->Checked());  // siblings exclude each other
}

TEST_F(ControlsTest, BitmapButtonKinds) {
  struct Row { TBitBtnKind Kind; const char* Caption; TModalResult Result; bool Default, Cancel; };
  // SetKind is the one setter called per row, so caption, result, both flags and glyph must all
  // come from the kind.
  const Row Rows[] = {{bkOK, "OK", mrOk, true, false}, {bkCancel, "Cancel", mrCancel, false, true},
                      {bkHelp, "&Help", mrNone, false, false}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Caption);
    TBitBtn* B = Make<TBitBtn>();
    B->SetKind(R.Kind);
    EXPECT_EQ(B->Caption(), R.Caption);
    EXPECT_EQ(B->ModalResult(), R.Result);
    EXPECT_EQ(B->Default(), R.Default);
    EXPECT_EQ(B->Cancel(), R.Cancel);
    EXPECT_FALSE(B->Glyph()->Empty());
  }
}

TEST_F(ControlsTest, TimerRestartsAndNeedsAHandler) {
  TTimer T(nullptr);
  EXPECT_FALSE(T.Active());  // enabled, but nothing to call
  int Ticks = 0;
  T.SetInterval(30);
  // Disabling the timer inside its own tick makes it a one-shot, so the wait for exactly one tick
  // cannot overshoot. Enabling it later reuses the same handler and interval.
  T.SetOnTimer(TNotifyEvent(nullptr, [&](TObject*) { ++Ticks; T.SetEnabled(false); }));
  EXPECT_TRUE(T.Active());
  ASSERT_TRUE(gui_test::WaitFor([&] { return Ticks == 1; }));
  EXPECT_FALSE(T.Active());
  T.SetEnabled(true);
  ASSERT_TRUE(gui_test::WaitFor([&] { return Ticks == 2; }));
}

TEST_F(ControlsTest, MenuItemsCheckAndClick) {
  TPopupMenu Menu(Form.get());
  auto* A = new TMenuItem(Form.get());
  auto* B = new TMenuItem(Form.get());
  Menu.Items()->Add(A);
  Menu.Items()->Add(B);
  A->SetTag(4);
  TObject* Clicked = nullptr;
  B->OnClick = TNotifyEvent(nullptr, [&](TObject* S) { Clicked = S; });
  A->SetChecked(true);
  EXPECT_TRUE(A->Checked());
  EXPECT_EQ(Menu.Items()->Count(), 2);
  B->Click();
  EXPECT_EQ(Clicked, B);
  delete A;  // an item that goes leaves its menu
  EXPECT_EQ(Menu.Items()->Count(), 1);
}

// The application object's pump runs Qt's events once the layer is in use, so that a
// long search that calls it keeps the windows alive.
TEST_F(ControlsTest, ProcessMessagesRunsQtsEvents) {
  // A zero timer fires from the event loop, not from this call, so Ran stays false until
  // ProcessMessages pumps.
  bool Ran = false;
  QTimer::singleShot(0, [&] { Ran = true; });
  Application->ProcessMessages();
  EXPECT_TRUE(Ran);
}

TEST(CanvasTest, ShapesCoverTheClassLibrarysPixels) {
  // Unpainted pixels of a new bitmap read as clNone, which tells a skipped pixel from one painted
  // black.
  TBitmap B(10, 10);
  TCanvas* C = B.Canvas();
  C->Pen()->Color = clRed;
  C->MoveTo(0, 0);
  C->LineTo(5, 0);   // the end point stays unpainted
  EXPECT_EQ(C->Pixel(4, 0), clRed);
  EXPECT_EQ(C->Pixel(5, 0), clNone);
  C->Brush()->Color = clBlue;
  C->Pen()->Color = clBlack;
  C->Rectangle(2, 2, 6, 6);  // outline on 2..5, fill inside
  EXPECT_EQ(C->Pixel(2, 2), clBlack);
  EXPECT_EQ(C->Pixel(5, 5), clBlack);
  EXPECT_EQ(C->Pixel(6, 6), clNone);
  // The fill covers 3..4 on both axes, one pixel in from the outline.
  EXPECT_EQ(C->Pixel(3, 3), clBlue);
}

}  // namespace
