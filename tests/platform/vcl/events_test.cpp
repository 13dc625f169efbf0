// Events the controls report: mouse release, moves and the wheel, typed characters,
// focus, clicks of labels; labels' accelerators, alignment and transparency; size
// constraints; a form's close event and action; a timer freed from its own tick.
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include "gui_test_support.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

// Feeds synthetic Qt input to controls and checks which handlers run, in what order, and how the
// arguments they may change steer the outcome. Handlers write to local logs or counters that the
// test compares afterwards, and the label tests also look at the QLabel beneath. The close and
// timer tests are about lifetime: modal runs are scripted with WhenModal before ShowModal blocks,
// a form is freed later from the event loop, and a timer is deleted inside its own handler.
TEST(ControlEvents, MouseReleaseMoveAndWheel) {
  TForm F(nullptr);
  auto* P = new TPanel(&F);
  P->SetParent(&F);
  P->SetBounds(0, 0, 100, 100);
  F.Show();
  std::vector<AnsiString> Seen;
  P->OnMouseUp = TMouseEvent(nullptr, [&](TObject*, TMouseButton B, TShiftState, Integer X, Integer Y) {
    Seen.push_back("up " + IntToStr(B) + " " + IntToStr(X) + "," + IntToStr(Y));
  });
  P->OnMouseMove = TMouseMoveEvent(nullptr, [&](TObject*, TShiftState S, Integer X, Integer Y) {
    Seen.push_back("move " + IntToStr(X) + "," + IntToStr(Y) + ((S & ssLeft) ? " left" : ""));
  });
  bool HandleWheel = false;
  P->OnMouseWheel = TMouseWheelEvent(nullptr, [&](TObject*, TShiftState, Integer D, TPoint, bool& H) {
    Seen.push_back("wheel " + IntToStr(D));
    // H tells the control whether the wheel has been dealt with. False lets OnMouseWheelUp follow,
    // true stops there; HandleWheel is captured by reference so the test can switch between two
    // identical events.
    H = HandleWheel;
  });
  P->OnMouseWheelUp = TMouseWheelUpDownEvent(nullptr, [&](TObject*, TShiftState, TPoint, bool&) {
    Seen.push_back("wheel up");
  });
  QTest::mousePress(P->Widget(), Qt::RightButton, {}, QPoint(3, 4));
  QTest::mouseRelease(P->Widget(), Qt::RightButton, {}, QPoint(5, 6));
  // A move changes no button, hence NoButton, while the held-buttons argument carries LeftButton.
  // That second value is what becomes ssLeft and the " left" in the log.
  QMouseEvent Move(QEvent::MouseMove, QPointF(7, 8), QPointF(7, 8), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(P->Widget(), &Move);
  // The angle delta is in eighths of a degree, so 120 is 15 degrees, one notch of a common wheel.
  QWheelEvent Up(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(P->Widget(), &Up);
  HandleWheel = true;
  QApplication::sendEvent(P->Widget(), &Up);
  // The first wheel event leaves two entries, the second just one because it was marked handled.
  // The press leaves none, as no handler for it is set.
  EXPECT_EQ(Seen, (std::vector<AnsiString>{"up 1 5,6", "move 7,8 left", "wheel 120", "wheel up", "wheel 120"}));
}

TEST(ControlEvents, TypedCharactersCanBeDroppedOrReplaced) {
  TForm F(nullptr);
  auto* E = new TEdit(&F);
  E->SetParent(&F);
  E->OnKeyPress = TKeyPressEvent(nullptr, [](TObject*, char& K) {
    // The character is passed by reference: zero drops it, another value is typed in its place. So
    // a becomes b, x vanishes and c passes through, giving "bc".
    if (K == 'x') K = 0;
    else if (K == 'a') K = 'b';
  });
  QTest::keyClicks(E->Widget(), "axc");
  EXPECT_EQ(E->Text(), "bc");
}

TEST(ControlEvents, FocusEnterAndExit) {
  TForm F(nullptr);
  auto* E = new TEdit(&F);
  E->SetParent(&F);
  E->SetText("hello");
  std::vector<AnsiString> Seen;
  E->OnEnter = TNotifyEvent(nullptr, [&](TObject*) { Seen.push_back("enter"); });
  E->OnExit = TNotifyEvent(nullptr, [&](TObject*) { Seen.push_back("exit"); });
  // Sending focus events straight to the widget keeps the test independent of whether the form is
  // shown or which window is active.
  QFocusEvent In(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(E->Widget(), &In);
  EXPECT_EQ(E->SelLength(), 5);  // AutoSelect
  QFocusEvent Out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(E->Widget(), &Out);
  EXPECT_EQ(Seen, (std::vector<AnsiString>{"enter", "exit"}));
}

TEST(Labels, AcceleratorsAndFocusControl) {
  TForm F(nullptr);
  auto* E = new TEdit(&F);
  E->SetParent(&F);
  auto* L = new TLabel(&F);
  L->SetParent(&F);
  struct TCase {
    const char* Caption;
    bool Show;
    const char* Text;
    char Accel;
  };
  // In "Save && E&xit" the doubled sign yields one literal &, and the single one marks x, whose
  // case is kept. With ShowAccelChar off the caption stays verbatim, and a trailing & has no
  // letter to mark, so it stays visible.
  const TCase Cases[] = {{"&File", true, "File", 'F'}, {"Save && E&xit", true, "Save & Exit", 'x'},
                         {"&File", false, "&File", 0}, {"Trailing&", true, "Trailing&", 0}};
  for (const TCase& C : Cases) {
    L->SetShowAccelChar(C.Show);
    L->SetCaption(C.Caption);
    EXPECT_EQ(L->DisplayText(), C.Text) << C.Caption;
    EXPECT_EQ(L->AccelChar(), C.Accel) << C.Caption;
  }
  L->SetShowAccelChar(true);
  L->SetCaption("&Name");
  L->SetFocusControl(E);
  EXPECT_EQ(static_cast<QLabel*>(L->Widget())->buddy(), E->Widget());
  // Deleting the edit has to clear two pointers, the label's FocusControl and Qt's buddy. The
  // shown text must stay "Name", without the & coming back, once the buddy is gone.
  delete E;
  EXPECT_EQ(L->FocusControl(), nullptr);
  EXPECT_EQ(static_cast<QLabel*>(L->Widget())->buddy(), nullptr);
  EXPECT_EQ(static_cast<QLabel*>(L->Widget())->text(), "Name");
}

TEST(Labels, ClickAlignmentTransparency) {
  TForm F(nullptr);
  auto* L = new TLabel(&F);
  L->SetParent(&F);
  L->SetCaption("label");
  F.Show();
  int Clicks = 0;
  L->OnClick = TNotifyEvent(nullptr, [&](TObject*) { ++Clicks; });
  QTest::mouseClick(L->Widget(), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseClick(L->Widget(), Qt::RightButton, {}, QPoint(2, 2));
  EXPECT_EQ(Clicks, 1);
  L->SetAlignment(taRightJustify);
  // The alignment is a set of flags that may hold a vertical part too, so the right flag is masked
  // out instead of comparing the whole value.
  EXPECT_TRUE(static_cast<QLabel*>(L->Widget())->alignment() & Qt::AlignRight);
  EXPECT_TRUE(L->Widget()->autoFillBackground());
  L->SetTransparent(true);
  EXPECT_FALSE(L->Widget()->autoFillBackground());
}

TEST(Controls, SizeConstraints) {
  TForm F(nullptr);
  auto* P = new TPanel(&F);
  P->SetParent(&F);
  P->Constraints()->SetMaxWidth(50);
  P->Constraints()->SetMinHeight(20);
  // One call meets both limits: 80 is cut to the maximum width of 50, and 10 is raised to the
  // minimum height of 20.
  P->SetBounds(0, 0, 80, 10);
  EXPECT_EQ(P->Width(), 50);
  EXPECT_EQ(P->Height(), 20);
}

TEST(FormClose, ActionsOfTheCloseEvent) {
  // A modal run: caNone keeps the form open, then caHide ends the run.
  TForm F(nullptr);
  int Closes = 0;
  F.OnClose = TCloseEvent(nullptr, [&](TObject*, TCloseAction& A) {
    ++Closes;
    // The first close, asked for with mrOk, is refused; the second, with mrCancel, is accepted.
    // ShowModal must then return the later result.
    A = Closes == 1 ? caNone : caHide;
  });
  gui_test::WhenModal([](TCustomForm* M) {
    M->SetModalResult(mrOk);
    // Scheduled from inside the first action, so it runs in a later turn of the modal loop, after
    // the refused close has left the form running.
    gui_test::WhenModal([](TCustomForm* M2) { M2->SetModalResult(mrCancel); });
  });
  EXPECT_EQ(F.ShowModal(), mrCancel);
  EXPECT_EQ(Closes, 2);
  // Not modal: caHide hides, caFree frees from the event loop.
  auto* G = new TForm(nullptr);
  // Captured by reference, so each Close below is steered by assigning Next first.
  TCloseAction Next = caHide;
  G->OnClose = TCloseEvent(nullptr, [&](TObject*, TCloseAction& A) { A = Next; });
  G->Show();
  G->Close();
  EXPECT_FALSE(G->Visible());
  G->Show();
  Next = caNone;
  G->Close();
  EXPECT_TRUE(G->Visible());
  Next = caFree;
  int Destroyed = 0;
  G->OnDestroy = TNotifyEvent(nullptr, [&](TObject*) { ++Destroyed; });
  G->Close();
  // Close returns with the form still alive; the deletion comes when WaitFor pumps events. After
  // that G dangles, so the counter is the thing to check.
  EXPECT_EQ(Destroyed, 0);
  EXPECT_TRUE(gui_test::WaitFor([&] { return Destroyed == 1; }));
}

TEST(Timers, FreedFromTheirOwnTick) {
  auto* T = new TTimer(nullptr);
  int Ticks = 0;
  T->SetInterval(50);
  T->SetOnTimer(TNotifyEvent(nullptr, [&, T](TObject* S) {
    ++Ticks;
    EXPECT_EQ(S, T);
    // Must stay the last statement: the closure may go with the timer that holds it, so no capture
    // may be read afterwards.
    delete T;
  }));
  T->Tick();
  EXPECT_EQ(Ticks, 1);
  QCoreApplication::processEvents();  // the Qt timer goes from the event loop
  // A handler that raises leaves the timer working.
  TTimer U(nullptr);
  U.SetOnTimer(TNotifyEvent(nullptr, [](TObject*) { throw Exception("tick"); }));
  // Calling Tick directly brings the exception straight to the check without passing through Qt's
  // event loop. The second call shows that the first left the timer usable.
  EXPECT_THROW(U.Tick(), Exception);
  EXPECT_THROW(U.Tick(), Exception);
}

}  // namespace

namespace {
TEST(FormClose, AnErrorOfTheCloseEventEndsTheRun) {
  TForm F(nullptr);
  F.OnClose = TCloseEvent(nullptr, [](TObject*, TCloseAction&) { throw Exception("store"); });
  gui_test::WhenModal([](TCustomForm* M) { M->SetModalResult(mrOk); });
  // The exception has to come out of ShowModal itself, and the form must already be neither modal
  // nor visible by then.
  EXPECT_THROW(F.ShowModal(), Exception);
  EXPECT_FALSE(F.Modal());
  EXPECT_FALSE(F.Visible());
  // The form can run again.
  F.OnClose.Clear();
  gui_test::WhenModal([](TCustomForm* M) { M->SetModalResult(mrCancel); });
  EXPECT_EQ(F.ShowModal(), mrCancel);
}
}  // namespace
