// Combo, list and check list boxes: items with objects kept in step with the widget,
// the owner drawing of rows, row heights, the user's selection changes and check
// marks; image lists' change links.
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include "vcl/CheckLst.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

namespace {

// Runs the list controls through their own methods and through the Qt widgets behind them, and
// checks that both sides agree. Each test builds its own form and controls owned by it. Calls made
// by code and actions sent to the widget as a user's are kept apart, because events are expected
// for the second kind only. The image list test needs no form and watches how long a list and its
// links live.
TEST(ListControls, ItemsFollowTheWidget) {
  TForm F(nullptr);
  auto* Combo = new TComboBox(&F);
  Combo->SetParent(&F);
  auto* List = new TListBox(&F);
  List->SetParent(&F);
  int Tag = 7;
  // Both controls run the same steps through the base class. The rows go [a], [a, b], [z, a, b],
  // [z, A, b], so the object given with "b" at index 1 has to move to index 2, and back to 1 when
  // row 0 is deleted.
  for (TCustomListControl* C : std::initializer_list<TCustomListControl*>{Combo, List}) {
    C->Items()->Add("a");
    C->AddItem("b", &Tag);
    C->Items()->Insert(0, "z");
    C->Items()->Put(1, "A");
    EXPECT_EQ(C->Items()->Count(), 3);
    EXPECT_EQ(C->ItemObject(2), &Tag);
    EXPECT_EQ(C->ItemObject(0), nullptr);
    C->Items()->Delete(0);
    EXPECT_EQ(C->ItemObject(1), &Tag);
    EXPECT_THROW(C->Items()->Get(5), EListError);
  }
  auto* Q = static_cast<QComboBox*>(Combo->Widget());
  ASSERT_EQ(Q->count(), 2);
  EXPECT_EQ(Q->itemText(0), "A");
  auto* L = static_cast<QListWidget*>(List->Widget());
  // Stops here on a wrong count, since item(1) would be null in a shorter list and the next line
  // dereferences it.
  ASSERT_EQ(L->count(), 2);
  EXPECT_EQ(L->item(1)->text(), "b");
  List->SetItemIndex(1);
  EXPECT_EQ(List->ItemIndex(), 1);
  // With two rows, an index past the end clears the selection instead of throwing or keeping row
  // 1.
  List->SetItemIndex(9);
  EXPECT_EQ(List->ItemIndex(), -1);
  List->Clear();
  EXPECT_EQ(L->count(), 0);
}

TEST(ListControls, OwnerDrawnRowsAndHeights) {
  TForm F(nullptr);
  auto* List = new TListBox(&F);
  List->SetParent(&F);
  List->Items()->Add("x");
  List->Items()->Add("y");
  List->SetStyle(lbOwnerDrawVariable);
  // Gives 10 for row 0 and 15 for row 1, so the two expectations show that the row index reaches
  // the handler.
  List->OnMeasureItem = TMeasureItemEvent(nullptr, [](TObject*, Integer I, Integer& H) { H = 10 + I * 5; });
  EXPECT_EQ(List->RowHeight(0), 10);
  EXPECT_EQ(List->RowHeight(1), 15);
  // The measuring handler stays attached, yet row 1 now reports 21 and not 15: the fixed style
  // goes by the item height alone.
  List->SetStyle(lbOwnerDrawFixed);
  List->SetItemHeight(21);
  EXPECT_EQ(List->RowHeight(1), 21);
  std::vector<std::pair<Integer, TOwnerDrawState>> Drawn;
  List->OnDrawItem = TDrawItemEvent(nullptr, [&](TObject* S, Integer I, TRect R, TOwnerDrawState St) {
    Drawn.emplace_back(I, St);
    // Fills with whatever brush the control prepared, so the pixel checked below shows the brush
    // and not a colour chosen by the test.
    static_cast<TCustomListControl*>(S)->Canvas()->FillRect(R);
  });
  TBitmap Shot(40, 20);
  TCanvas C(&Shot);
  // Painting straight into a bitmap's canvas lets the test run without showing the form.
  List->PaintItem(&C, 1, Rect(0, 0, 40, 20), odSelected);
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].first, 1);
  EXPECT_EQ(Drawn[0].second, odSelected);
  EXPECT_EQ(C.Pixel(5, 5), ColorToRGB(clHighlight));  // the brush was set for the state
  EXPECT_EQ(List->Canvas(), nullptr);                   // only while a row is drawn
}

TEST(ListControls, IntegralHeightKeepsWholeRows) {
  TForm F(nullptr);
  auto* List = new TCheckListBox(&F);
  List->SetParent(&F);
  List->SetItemHeight(13);
  List->SetIntegralHeight(true);
  List->SetBounds(0, 0, 100, 95);
  // The frame takes its width at the top and at the bottom, so it has to come off before counting
  // rows. With a frame of 1, for example, 93 pixels hold 7 rows of 13 and the height becomes 93.
  Integer Frame = 2 * static_cast<QListWidget*>(List->Widget())->frameWidth();
  EXPECT_EQ((List->Height() - Frame) % 13, 0);
  // Rounding must go down, because growing to the next whole row would also pass the check above.
  EXPECT_LE(List->Height(), 95);
}

TEST(ListControls, UserSelectionChanges) {
  TForm F(nullptr);
  auto* Combo = new TComboBox(&F);
  Combo->SetParent(&F);
  Combo->SetStyle(csDropDownList);
  auto* List = new TListBox(&F);
  List->SetParent(&F);
  std::vector<AnsiString> Events;
  for (TCustomListControl* C : std::initializer_list<TCustomListControl*>{Combo, List}) {
    for (const char* S : {"a", "b", "c"}) C->Items()->Add(S);
    C->SetItemIndex(0);
    C->OnClick = TNotifyEvent(nullptr, [&](TObject*) { Events.push_back("click"); });
  }
  // Only the combo box has this handler, which is why its key press gives two entries, the click
  // first, and the list's gives one.
  Combo->OnSelect = TNotifyEvent(nullptr, [&](TObject*) { Events.push_back("select"); });
  F.Show();
  QTest::keyClick(Combo->Widget(), Qt::Key_Down);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "b");
  QTest::keyClick(List->Widget(), Qt::Key_Down);
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(Events, (std::vector<AnsiString>{"click", "select", "click"}));
  List->SetItemIndex(2);  // by code: no events
  Combo->SetItemIndex(2);
  EXPECT_EQ(Events.size(), 3u);
}

TEST(ListControls, CheckMarks) {
  TForm F(nullptr);
  auto* List = new TCheckListBox(&F);
  List->SetParent(&F);
  for (const char* S : {"one", "two", "three"}) List->Items()->Add(S);
  int ByUser = 0;
  List->OnClickCheck = TNotifyEvent(nullptr, [&](TObject*) { ++ByUser; });
  List->SetChecked(1, true);
  EXPECT_TRUE(List->Checked(1));
  EXPECT_FALSE(List->Checked(0));
  EXPECT_EQ(ByUser, 0);
  // Three rows end at index 2, so this is the first index out of range.
  EXPECT_THROW(List->Checked(3), EListError);
  // The user's toggle (the row's check box) is reported.
  static_cast<QListWidget*>(List->Widget())->item(2)->setCheckState(Qt::Checked);
  EXPECT_EQ(ByUser, 1);
  EXPECT_TRUE(List->Checked(2));
  // The marks on rows 1 and 2 must move up with their rows to 0 and 1.
  List->Items()->Delete(0);
  EXPECT_TRUE(List->Checked(0));
  EXPECT_TRUE(List->Checked(1));
}

TEST(ImageListLinks, ChangesReachTheLinksUntilEitherGoes) {
  // Held by pointers so that the test can end the list and each link at a moment of its choice.
  auto List = std::make_unique<TImageList>(nullptr);
  int Changes = 0;
  TObject* Sender = nullptr;
  auto Link = std::make_unique<TChangeLink>();
  Link->OnChange = TNotifyEvent(nullptr, [&](TObject* S) { ++Changes; Sender = S; });
  List->RegisterChanges(Link.get());
  EXPECT_EQ(Link->Sender(), List.get());
  TBitmap B(16, 16);
  List->Add(&B);
  List->Add(&B);
  List->Replace(0, &B);
  List->Delete(1);
  List->Delete(7);  // nothing there: no change
  List->Clear();
  // Two adds, one replace, one delete and the clear make five.
  EXPECT_EQ(Changes, 5);
  EXPECT_EQ(Sender, List.get());
  // A link that goes first takes itself off; one that stays loses its sender.
  auto Second = std::make_unique<TChangeLink>();
  // This link has no OnChange, so the next Add also covers a link without a handler.
  List->RegisterChanges(Second.get());
  Link.reset();
  List->Add(&B);
  EXPECT_EQ(Changes, 5);
  List.reset();
  EXPECT_EQ(Second->Sender(), nullptr);
}

TEST(ColorBox, StyleGroupsAndPrettyNames) {
  TForm F(nullptr);
  auto* Box = new TColorBox(&F);
  Box->SetParent(&F);
  auto Names = [Box] {
    std::vector<AnsiString> N;
    for (Integer I = 0; I < Box->Items()->Count(); ++I) N.push_back(Box->ColorNames(I));
    return N;
  };
  Box->SetStyle((1 << cbStandardColors) | (1 << cbIncludeNone) | (1 << cbPrettyNames));
  std::vector<AnsiString> N = Names();
  // The "None" row in front of the 16 standard colours.
  ASSERT_EQ(N.size(), 17u);
  EXPECT_EQ(N[0], "None");
  EXPECT_EQ(N[1], "Black");
  EXPECT_EQ(Box->Colors(1), clBlack);
  Box->SetStyle(1 << cbExtendedColors);
  // Setting a style replaces the old list, and without cbPrettyNames the names keep their "cl"
  // prefix.
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"clMoneyGreen", "clSkyBlue", "clCream", "clMedGray"}));
  Box->SetSelected(clCream);
  EXPECT_EQ(Box->ItemIndex(), 2);
  Box->SetSelected(clRed);  // not listed, no custom row
  EXPECT_EQ(Box->ItemIndex(), -1);
}

}  // namespace
