// The spin edit used as a user uses it: keys, the wheel, typed characters (with the
// beep), paste, focus leaving, the buttons with their auto-repeat (the repeat timer's
// ticks driven here, never waited for); its value rules; the buttons' arrows by pixels.
#include <climits>
#include <memory>
#include <gtest/gtest.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include "Pqelspinedit.h"
#include "rtl/Filer.h"
#include "rtl/TypInfo.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

namespace {

// Counts beeps for as long as it lives. The handler captures this, so an instance must not be
// copied or moved, and nested instances must end in reverse order for the right handler to come
// back. The tests declare it before the form, so it outlives the controls that may beep.
class TBeeps {
public:
  TBeeps() { FOld = SetBeepHandler([this](Cardinal) { ++Count; }); }
  ~TBeeps() { SetBeepHandler(FOld); }
  int Count = 0;
private:
  TBeepHandler FOld;
};

// A form with the spin edit, an OK (default) and a Cancel button and another edit.
struct TSpinForm {
  // The form owns the controls, so the raw pointers stay valid only while Form lives. The click
  // handlers capture this, which ties the struct to its address.
  TSpinForm() : Form(std::make_unique<TForm>(nullptr)) {
    Spin = new TQelShSpinEdit(Form.get());
    Spin->SetParent(Form.get());
    Spin->SetBounds(10, 10, 121, 21);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 50, 100, 21);
    Ok = new TButton(Form.get());
    Ok->SetParent(Form.get());
    Ok->SetDefault(true);
    Ok->OnClick = TNotifyEvent(nullptr, [this](TObject*) { ++OkClicks; });
    Cancel = new TButton(Form.get());
    Cancel->SetParent(Form.get());
    Cancel->SetCancel(true);
    Cancel->OnClick = TNotifyEvent(nullptr, [this](TObject*) { ++CancelClicks; });
    Form->Show();
  }
  QWidget* W() const { return Spin->Widget(); }
  QWidget* ButtonWidget() const { return Spin->Button()->Widget(); }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = {}) { QTest::keyClick(W(), K, M); }
  void Type(const char* S) { QTest::keyClicks(W(), S); }
  // Delta is in Qt's eighths of a degree: 120 is one notch away from the user, -120 one notch
  // back. sendEvent delivers synchronously, so the new value can be checked on the next line.
  void Wheel(int Delta) {
    QWheelEvent E(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(W(), &E);
  }
  // P is relative to the button and may lie outside it, as in a drag. A move event has no button
  // of its own, so the held left button is passed in the pressed-buttons state; without it the
  // move would look like plain hovering.
  void MoveButton(QPoint P) {
    QMouseEvent E(QEvent::MouseMove, P, ButtonWidget()->mapToGlobal(P), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(ButtonWidget(), &E);
  }
  std::unique_ptr<TForm> Form;
  TQelShSpinEdit* Spin;
  TEdit* Other;
  TButton* Ok;
  TButton* Cancel;
  int OkClicks = 0, CancelClicks = 0;
};

TEST(SpinEdit, StepsAndLimitsByButtonsKeysAndWheel) {
  TSpinForm F;
  EXPECT_EQ(F.Spin->Text(), "0");
  F.Spin->UpClick(nullptr);
  EXPECT_EQ(F.Spin->Text(), "1");
  // Starts from 1, so the hundredth click would give 101; the default maximum of 100 stops it.
  for (int I = 0; I < 100; ++I) F.Spin->UpClick(nullptr);
  EXPECT_EQ(F.Spin->Text(), "100");
  F.Key(Qt::Key_Down);
  EXPECT_EQ(F.Spin->Text(), "99");
  // The default page is ten lines: 99 to 89, then PageUp to 99 and Up to 100.
  F.Key(Qt::Key_PageDown);
  EXPECT_EQ(F.Spin->Text(), "89");
  F.Key(Qt::Key_PageUp);
  F.Key(Qt::Key_Up);
  EXPECT_EQ(F.Spin->Text(), "100");
  F.Wheel(-120);
  EXPECT_EQ(F.Spin->Text(), "99");
  F.Wheel(120);
  EXPECT_EQ(F.Spin->Text(), "100");
  // The key is not consumed: OnKeyDown still sees it.
  Word Seen = 0;
  F.Spin->OnKeyDown = TKeyEvent(nullptr, [&](TObject*, Word& K, TShiftState) { Seen = K; });
  F.Key(Qt::Key_Up);
  EXPECT_EQ(Seen, VK_UP);
}

TEST(SpinEdit, StepsAtTheIntegerLimitsDoNotWrap) {
  TSpinForm F;
  // With the full integer range as limits, clamping after a plain int addition would come too
  // late: INT_MAX - 1 plus a page of 10 overflows before it can be compared. The step itself has
  // to stop at the limit.
  F.Spin->SetMinValue(INT_MIN);
  F.Spin->SetMaxValue(INT_MAX);
  F.Spin->SetValue(INT_MAX - 1);
  F.Key(Qt::Key_PageUp);
  EXPECT_EQ(F.Spin->GetValue(), INT_MAX);
  F.Spin->UpClick(nullptr);
  EXPECT_EQ(F.Spin->GetValue(), INT_MAX);
  F.Spin->SetValue(INT_MIN + 3);
  F.Key(Qt::Key_PageDown);
  EXPECT_EQ(F.Spin->GetValue(), INT_MIN);
  // The largest possible step, taken downwards from INT_MIN, where any subtraction at all would
  // overflow.
  F.Spin->SetLineSize(INT_MAX);
  F.Spin->DownClick(nullptr);
  EXPECT_EQ(F.Spin->GetValue(), INT_MIN);
}

TEST(SpinEdit, ValueFromText) {
  TQelShSpinEdit S(nullptr);
  S.SetMaxValue(20);
  S.SetMinValue(10);
  // After is the text expected once the value has been read: reading normalises it, adding the
  // suffix or replacing text that gives no number.
  struct TCase {
    const char* Suffix;
    const char* Text;
    Integer Value;
    const char* After;
  };
  // Text that gives no number yields MinValue, 10, as does one too large for an Integer. Limits
  // are not applied to a valid number, so 35 and -7 pass. Without a suffix a leading space or a
  // stray letter spoils the whole text. With one, foreign characters are dropped: "5 p9x" leaves 5
  // and 9, read as 59. The 2 in " m2" belongs to the suffix, so "5 m2" is 5 and not 52.
  const TCase Cases[] = {
      {"", "", 10, "10"},          {"", "abc", 10, "10"},     {"", "35", 35, "35"},
      {"", "-7", -7, "-7"},        {"", "+8", 8, "+8"},         {"", " 5", 10, "10"},
      {"", "0x10", 10, "10"},      {"", "99999999999", 10, "10"},
      {" px", "5 p9x", 59, "59 px"}, {" px", "abc", 10, "10 px"}, {" px", "1-2", 10, "10 px"},
      {" m2", "5 m2", 5, "5 m2"},  {" m2", "7", 7, "7 m2"},    {" px", "-", 10, "10 px"},
  };
  for (const TCase& C : Cases) {
    // The suffix goes first because setting it rewrites the current text; in the other order the
    // case's raw text could be changed before it is read.
    S.SetSuffix(C.Suffix);
    S.SetText(C.Text);
    EXPECT_EQ(S.GetValue(), C.Value) << C.Suffix << "|" << C.Text;
    EXPECT_EQ(S.Text(), C.After) << C.Suffix << "|" << C.Text;
  }
}

TEST(SpinEdit, SuffixAndLimitSetters) {
  TQelShSpinEdit S(nullptr);
  S.SetValue(5);
  S.SetSuffix(" px");
  EXPECT_EQ(S.Text(), "5 px");
  S.SetMaxValue(0);  // not above MinValue: refused at run time
  EXPECT_EQ(S.MaxValue(), 100);
  // Refused as well: 100 is not below the maximum of 100. MinValue stays 0, which is why the next
  // maximum, 3, is accepted.
  S.SetMinValue(100);
  EXPECT_EQ(S.MinValue(), 0);
  S.SetMaxValue(3);  // the text follows the new limit
  EXPECT_EQ(S.Text(), "3 px");
  S.SetMinValue(-10);
  S.SetSuffix("");
  // CheckValue only returns the clamped number: with limits -10 and 3, -11 gives -10 and 4 gives
  // 3.
  EXPECT_EQ(S.CheckValue(-11), -10);
  EXPECT_EQ(S.CheckValue(4), 3);
}

TEST(SpinEdit, EqualLimitsFromAFormFileSwitchClampingOff) {
  // The reader creates the control from its class name, so the class must be registered before the
  // text is read.
  RegisterClass(TQelShSpinEdit::StaticClassInfo());
  TForm Root(nullptr);
  ReadComponentResText(R"(object R: TForm
  object S: TQelShSpinEdit
    MaxValue = 5
    MinValue = 5
  end
end)", &Root);
  auto* S = dynamic_cast<TQelShSpinEdit*>(Root.FindComponent("S"));
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->MinValue(), 5);
  EXPECT_EQ(S->MaxValue(), 5);
  // The setters refuse equal limits at run time, but loading keeps them, and the pair 5 and 5 then
  // means no limits: 1000 is stored as it is.
  S->SetValue(1000);
  EXPECT_EQ(S->GetValue(), 1000);
}

TEST(SpinEdit, TypedCharactersAndBeeps) {
  TBeeps Beeps;
  TSpinForm F;
  // Clears the initial "0", which would otherwise mix with the typed digits.
  F.Spin->SetText("");
  // The letter is dropped with one beep while the digits around it are kept.
  F.Type("1a2");
  EXPECT_EQ(F.Spin->Text(), "12");
  EXPECT_EQ(Beeps.Count, 1);
  F.Type(" ");
  EXPECT_EQ(Beeps.Count, 2);
  // Not editable: digits and backspace are refused with a beep; arrows still step.
  F.Spin->SetEditorEnabled(false);
  F.Type("3");
  F.Key(Qt::Key_Backspace);
  EXPECT_EQ(F.Spin->Text(), "12");
  EXPECT_EQ(Beeps.Count, 4);
  F.Key(Qt::Key_Up);
  EXPECT_EQ(F.Spin->Text(), "13");
  // Enter still reaches the form's default button, and never the text.
  F.Key(Qt::Key_Return);
  EXPECT_EQ(F.OkClicks, 1);
  EXPECT_EQ(F.Spin->Text(), "13");
  F.Key(Qt::Key_Escape);
  EXPECT_EQ(F.CancelClicks, 1);  // once, not again from the form
}

TEST(SpinEdit, PasteAndCutOnlyWhenEditable) {
  TSpinForm F;
  QGuiApplication::clipboard()->setText("42");
  F.Spin->SetText("");
  F.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(F.Spin->Text(), "42");
  F.Spin->SetEditorEnabled(false);
  // Selected first, so that a cut that got through would visibly empty the text.
  F.Spin->SelectAll();
  F.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(F.Spin->Text(), "42");
  F.Spin->SetText("");
  F.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(F.Spin->Text(), "");
  // Editing is switched on again so that ReadOnly alone is what blocks the next paste.
  F.Spin->SetEditorEnabled(true);
  F.Spin->SetReadOnly(true);
  F.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(F.Spin->Text(), "");
}

TEST(SpinEdit, ReadOnlyButtonsKeysAndWheelOnlyBeep) {
  TBeeps Beeps;
  TSpinForm F;
  F.Spin->SetValue(50);
  F.Spin->SetReadOnly(true);
  F.Key(Qt::Key_Up);
  F.Wheel(120);
  // The point lies in the upper half, so this would step up to 51 if the control were writable.
  QTest::mouseClick(F.ButtonWidget(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(Beeps.Count, 3);
  F.Key(Qt::Key_PageUp);
  F.Key(Qt::Key_PageDown);
  // The page keys are ignored silently, unlike the arrow keys: the count stays at the three beeps
  // from Up, the wheel and the click.
  EXPECT_EQ(Beeps.Count, 3);
  EXPECT_EQ(F.Spin->Text(), "50");
}

TEST(SpinEdit, FocusByKeyboardSelectsAndDisablingReachesTheButtons) {
  TSpinForm F;
  F.Spin->SetValue(77);
  QFocusEvent In(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(F.W(), &In);
  // Both characters of "77" are selected, so typing after a Tab replaces the value.
  EXPECT_EQ(F.Spin->SelLength(), 2);
  F.Spin->SetEnabled(false);
  EXPECT_FALSE(F.Spin->Button()->Enabled());
  EXPECT_EQ(F.Spin->Button()->State(), sbDisabled);
  F.Spin->SetEnabled(true);
  EXPECT_EQ(F.Spin->Button()->State(), sbUp);
}

TEST(SpinEdit, LeavingBringsTheTextIntoRange) {
  TSpinForm F;
  F.Spin->SetMaxValue(20);
  F.Spin->SetMinValue(10);
  F.Spin->SetText("35");
  EXPECT_EQ(F.Spin->GetValue(), 35);  // reading applies no limit
  int Exits = 0;
  F.Spin->OnExit = TNotifyEvent(nullptr, [&](TObject*) { ++Exits; });
  QFocusEvent Out(QEvent::FocusOut, Qt::TabFocusReason);
  // Leaving is what applies the limits: 35 becomes the maximum, 20, and OnExit is raised once.
  QApplication::sendEvent(F.W(), &Out);
  EXPECT_EQ(Exits, 1);
  EXPECT_EQ(F.Spin->Text(), "20");
}

// The parent chain ends at a panel, so there is no form whose default or cancel button could take
// the keys. They must then do nothing: no crash, no change to the text and no beep.
TEST(SpinEdit, NoFormForEnterAndEscape) {
  TBeeps Beeps;
  TPanel Holder(nullptr);
  TQelShSpinEdit* S = new TQelShSpinEdit(&Holder);
  S->SetParent(&Holder);
  S->SetText("7");
  QTest::keyClick(S->Widget(), Qt::Key_Return);
  QTest::keyClick(S->Widget(), Qt::Key_Escape);
  EXPECT_EQ(S->Text(), "7");
  EXPECT_EQ(Beeps.Count, 0);
}

// The press steps at once and starts the repeat timer with a 300 ms delay; the first tick shortens
// it to 100 ms. Each tick steps only while the pressed half is shown down, so State decides
// whether a tick counts. The value runs 10, 11, 12, 13, pauses, goes to 14, and ends at 13 after
// the press on the lower half.
TEST(SpinEdit, AutoRepeatFollowsTheHeldHalf) {
  TSpinForm F;
  TQelSpinButton* B = F.Spin->Button();
  F.Spin->SetValue(10);
  QTest::mousePress(F.ButtonWidget(), Qt::LeftButton, {}, QPoint(3, 2));  // upper half
  EXPECT_EQ(F.Spin->GetValue(), 11);
  ASSERT_NE(B->RepeatTimer(), nullptr);
  EXPECT_EQ(B->RepeatTimer()->Interval(), 300u);
  B->RepeatTimer()->Tick();
  EXPECT_EQ(F.Spin->GetValue(), 12);
  EXPECT_EQ(B->RepeatTimer()->Interval(), 100u);
  B->RepeatTimer()->Tick();
  EXPECT_EQ(F.Spin->GetValue(), 13);
  // Dragged to the lower half: the repeats pause, without switching direction.
  F.MoveButton(QPoint(3, B->Height() - 2));
  EXPECT_EQ(B->State(), sbUp);
  B->RepeatTimer()->Tick();
  EXPECT_EQ(F.Spin->GetValue(), 13);
  F.MoveButton(QPoint(3, 2));
  EXPECT_EQ(B->State(), sbTopDown);
  B->RepeatTimer()->Tick();
  EXPECT_EQ(F.Spin->GetValue(), 14);
  // Released outside: the timer stays but ticks without effect.
  F.MoveButton(QPoint(-20, 2));
  EXPECT_EQ(B->State(), sbUp);
  QTest::mouseRelease(F.ButtonWidget(), Qt::LeftButton, {}, QPoint(-20, 2));
  ASSERT_NE(B->RepeatTimer(), nullptr);
  B->RepeatTimer()->Tick();
  EXPECT_EQ(F.Spin->GetValue(), 14);
  // Lower half, released inside: one step down, the timer goes.
  QTest::mousePress(F.ButtonWidget(), Qt::LeftButton, {}, QPoint(3, B->Height() - 2));
  EXPECT_EQ(F.Spin->GetValue(), 13);
  QTest::mouseRelease(F.ButtonWidget(), Qt::LeftButton, {}, QPoint(3, B->Height() - 2));
  EXPECT_EQ(B->RepeatTimer(), nullptr);
  EXPECT_EQ(B->State(), sbUp);
}

TEST(SpinEdit, LayoutKeepsTheButtonsBesideTheText) {
  TSpinForm F;
  TQelShSpinEdit* S = F.Spin;
  EXPECT_GE(S->Height(), S->GetMinHeight());
  S->SetBounds(10, 10, 150, 30);
  TWinControl* C = S->ButtonContainer();
  EXPECT_EQ(C->Width(), 30 - 4);
  EXPECT_EQ(C->Height(), 30 - 4);
  // For a height of 30 the container is 26 wide and starts at 122, so its right edge is at 148, 2
  // pixels short of the control's width of 150.
  EXPECT_EQ(C->Left() + C->Width(), 150 - 30 + 2 + 26);
  EXPECT_EQ(S->Button()->Width(), C->Height());
  // The text area ends 2 pixels before the button, so long text does not run under it.
  EXPECT_EQ(S->EditRect().Right, S->ClientWidth() - S->Button()->Width() - 2);
  // Too low a height grows to the minimum; a height that cannot grow ends the round.
  S->SetHeight(5);
  EXPECT_EQ(S->Height(), S->GetMinHeight());
  S->Constraints()->SetMaxHeight(8);
  // The maximum of 8 wins over the minimum height. Growing has to stop there instead of asking for
  // the minimum again and again.
  S->SetHeight(4);
  EXPECT_EQ(S->Height(), 8);  // as far as it may grow, and the layout still done
  EXPECT_EQ(S->ButtonContainer()->Height(), 8 - 4);
}

// ---- The arrows, by pixels of the button's image strip.

struct TBox {
  // Bounds of the matching pixels, with Right and Bottom inclusive. The start values let the first
  // match set all four; with no match Count stays 0 and Right and Bottom stay -1.
  int Count = 0, Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1;
};

// Looks at one frame of the strip, in rows Y0 up to but not including Y1, and returns coordinates
// relative to that frame. Three columns on each side are skipped to keep the button's edges out of
// the count. The const_cast is there because TCanvas takes a non-const bitmap; only pixels are
// read here.
TBox Scan(const TBitmap* Strip, int Frame, int W, int Y0, int Y1, TColor Colour) {
  TCanvas C(const_cast<TBitmap*>(Strip));
  TBox B;
  for (int Y = Y0; Y < Y1; ++Y)
    for (int X = 3; X < W - 3; ++X)
      if (C.Pixel(Frame * W + X, Y) == Colour) {
        ++B.Count;
        B.Left = std::min(B.Left, X);
        B.Right = std::max(B.Right, X);
        B.Top = std::min(B.Top, Y);
        B.Bottom = std::max(B.Bottom, Y);
      }
  return B;
}

// The strip holds four frames side by side: up, upper half pressed, lower half pressed, disabled.
// An arrow of size S has S rows of 1, 3, 5... pixels, S * S in all: size 4 gives 1 + 3 + 5 + 7 =
// 16.
TEST(SpinButton, ArrowsBySize) {
  const int W = 80, H = 80;
  for (int S : {2, 3, 4, 15}) {
    TQelSpinButton B(nullptr);
    B.SetBounds(0, 0, W, H);
    B.SetTriangleSize(Byte(S));
    // Size and bounds must be set before this call, as the strip is drawn from them.
    B.BuildStrip();
    const TBitmap* Strip = B.ImageStrip();
    ASSERT_EQ(Strip->Width(), 4 * W);
    for (int Frame : {0, 1, 2}) {
      // A pressed half moves its own arrow one pixel right and down; the other arrow stays.
      int PUp = Frame == 1 ? 1 : 0, PDown = Frame == 2 ? 1 : 0;
      TBox Up = Scan(Strip, Frame, W, 3, H / 2 - 2, clBlack);
      EXPECT_EQ(Up.Count, S * S) << S << "/" << Frame;
      EXPECT_EQ(Up.Top, H / 2 / 2 - 2 + PUp);
      EXPECT_EQ(Up.Bottom, Up.Top + S - 1);
      // For size 4, unpressed, the apex is at 40 - 2 + 2 + 1 = 41 and the base spans 38 to 44. S /
      // 2 rounds down, so size 3 has its apex at 40.
      int C = W / 2 - 2 + PUp + S / 2 + 1;  // the apex column
      EXPECT_EQ(Up.Left, C - (S - 1));
      EXPECT_EQ(Up.Right, C + (S - 1));
      TBox Down = Scan(Strip, Frame, W, H / 2 + 4, H - 3, clBlack);
      EXPECT_EQ(Down.Count, S * S) << S << "/" << Frame;
      // The lower half starts at 41, so the unpressed arrow's top is 41 + 39 / 2 - 2 = 58. Its
      // left edge is 38 whatever the size; only the right edge grows with S.
      int Top = H / 2 + 1;
      EXPECT_EQ(Down.Top, Top + (H - Top) / 2 - 2 + PDown);
      EXPECT_EQ(Down.Bottom, Down.Top + S - 1);
      EXPECT_EQ(Down.Left, W / 2 - 2 + PDown);
      EXPECT_EQ(Down.Right, Down.Left + 2 * S - 2);
    }
    // Disabled: grey arrows, nothing black.
    EXPECT_EQ(Scan(Strip, 3, W, 3, H - 3, clBlack).Count, 0);
    // clGrayText is a system colour, so it is resolved to the RGB value that a pixel holds.
    EXPECT_EQ(Scan(Strip, 3, W, 3, H / 2 - 2, ColorToRGB(clGrayText)).Count, S * S);
  }
  // One below and one above the sizes tested before: out of range, so no arrow is drawn in either
  // half.
  for (int S : {1, 16}) {
    TQelSpinButton B(nullptr);
    B.SetBounds(0, 0, W, H);
    B.SetTriangleSize(Byte(S));
    B.BuildStrip();
    for (int Frame = 0; Frame < 4; ++Frame) {
      EXPECT_EQ(Scan(B.ImageStrip(), Frame, W, 3, H / 2 - 2, clBlack).Count, 0) << S;
      EXPECT_EQ(Scan(B.ImageStrip(), Frame, W, H / 2 + 4, H - 3, clBlack).Count, 0) << S;
    }
  }
}

TEST(SpinButton, PaintsTheFrameOfItsState) {
  TQelSpinButton B(nullptr);
  B.SetBounds(0, 0, 40, 40);
  TBitmap Shot(40, 40);
  TCanvas C(&Shot);
  // No BuildStrip here: painting has to build the strip itself when there is none yet.
  B.PaintTo(&C);
  ASSERT_NE(B.ImageStrip(), nullptr);
  TCanvas Strip(const_cast<TBitmap*>(B.ImageStrip()));
  for (int Y = 0; Y < 40; Y += 3)
    for (int X = 0; X < 40; X += 3) ASSERT_EQ(C.Pixel(X, Y), Strip.Pixel(X, Y));
  B.SetEnabled(false);
  EXPECT_EQ(B.State(), sbDisabled);
  B.PaintTo(&C);
  // The disabled picture is the fourth frame, which starts at 3 * 40 = 120. The Strip canvas from
  // before is used again, so disabling must keep the same bitmap.
  for (int Y = 0; Y < 40; Y += 3)
    for (int X = 0; X < 40; X += 3) ASSERT_EQ(C.Pixel(X, Y), Strip.Pixel(3 * 40 + X, Y));
}

// The order of the published properties is part of what is checked, so adding or moving one means
// changing this list too.
TEST(SpinEdit, PublishedInOrder) {
  const char* const Names[] = {
      "Alignment", "EditorEnabled", "Interval", "LineSize", "MaxValue", "MinValue", "PageSize",
      "Suffix", "TriangleSize", "AutoSelect", "AutoSize", "BorderStyle", "Color", "DragCursor",
      "DragMode", "Enabled", "Font", "MaxLength", "ParentColor", "ParentFont", "ParentShowHint",
      "PopupMenu", "ReadOnly", "ShowHint", "TabOrder", "TabStop", "Visible", "OnChange", "OnClick",
      "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown",
      "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag", "Anchors",
      "Constraints", "DragKind", "BiDiMode", "ParentBiDiMode", "OnEndDock", "OnStartDock",
      "OnMouseWheelDown", "OnMouseWheelUp"};
  const TClassInfo* Info = TQelShSpinEdit::StaticClassInfo();
  // Has to stop the test on a mismatch, because the loop below indexes Properties by the length of
  // Names.
  ASSERT_EQ(Info->Properties.size(), std::size(Names));
  for (std::size_t I = 0; I < std::size(Names); ++I) EXPECT_EQ(Info->Properties[I].Name, Names[I]);
  TQelShSpinEdit S(nullptr);
  // A new control must already hold the declared default of each of these; a default changed in
  // the constructor alone, or in the declaration alone, fails here.
  for (const char* N : {"Alignment", "EditorEnabled", "Interval", "LineSize", "MaxValue", "MinValue",
                        "PageSize", "TriangleSize", "AutoSelect", "Color", "ParentColor", "ReadOnly",
                        "TabStop", "MaxLength"})
    EXPECT_TRUE(Info->FindProperty(N)->IsDefault(&S)) << N;
}

}  // namespace
