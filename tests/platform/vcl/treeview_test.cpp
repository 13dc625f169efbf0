// Tree views: adding, moving and deleting nodes with their subtrees, tree order,
// selection in selection order, hit tests, in-place editing and images at paint time.
#include <memory>
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>
#include "gui_test_support.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"

namespace {

// Builds a form with a tree view and a one-image list for each test, then changes nodes through
// Items() and compares the outcome with a one-line dump of the tree. The form owns the tree and
// the image list, so destroying it ends them too. Tests that need row positions, mouse clicks or
// an in-place editor show the form first, since these depend on the real Qt widget.
class TreeViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 300);
    Tree = new TTreeView(Form.get());
    Tree->SetParent(Form.get());
    Tree->SetBounds(0, 0, 280, 260);
    Images = new TImageList(Form.get());
    TBitmap B(16, 16);
    Images->Add(&B);
    Tree->SetImages(Images);
  }
  TTreeNodes* Items() { return Tree->Items(); }
  // "a(b c) d": captions with children in parentheses.
  std::string Dump(TTreeNode* First) {
    std::string S;
    // Walks one level by its siblings and recurses for children, so every level handles its own
    // spaces and a node without children gets no parentheses.
    for (TTreeNode* N = First; N != nullptr; N = N->getNextSibling()) {
      if (!S.empty()) S += ' ';
      S += N->Text();
      if (N->Count() > 0) S += "(" + Dump(N->GetFirstChild()) + ")";
    }
    return S;
  }
  std::string Dump() { return Dump(Items()->GetFirstNode()); }
  std::unique_ptr<TForm> Form;
  TTreeView* Tree;
  TImageList* Images;
};

TEST_F(TreeViewTest, AddAndMoveWithSubtrees) {
  TTreeNode* A = Items()->Add(nullptr, "a");
  TTreeNode* B = Items()->AddChild(A, "b");
  Items()->AddChild(A, "c");
  // Add puts the new node on the level of the given one, so "d" becomes a sibling of "a" and not
  // its child.
  TTreeNode* D = Items()->Add(A, "d");
  Items()->AddChildFirst(B, "e");
  EXPECT_EQ(Dump(), "a(b(e) c) d");
  EXPECT_EQ(Items()->Count(), 5);
  EXPECT_EQ(B->Level(), 1);
  EXPECT_EQ(A->Item(1)->Text(), "c");
  EXPECT_THROW(A->Item(2), EListError);

  struct Row { const char* Name; std::function<void()> Move; const char* Tree; };
  // The rows share one tree and each starts from the result of the row before, so they can't be
  // reordered or removed singly. The two refused moves therefore expect the text of the third row
  // again.
  const Row Rows[] = {
      {"as last child", [&] { B->MoveTo(D, naAddChild); }, "a(c) d(b(e))"},
      {"before a sibling", [&] { B->MoveTo(A, naInsert); }, "b(e) a(c) d"},
      {"to the end of its level", [&] { B->MoveTo(D, naAdd); }, "a(c) d b(e)"},
      {"under its own child: refused", [&] { B->MoveTo(B->GetFirstChild(), naAddChild); }, "a(c) d b(e)"},
      {"onto itself: refused", [&] { B->MoveTo(B, naInsert); }, "a(c) d b(e)"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    R.Move();
    EXPECT_EQ(Dump(), R.Tree);
  }
  // The value is only compared, never dereferenced.
  B->SetData(reinterpret_cast<void*>(0x8001));
  B->MoveTo(A, naAddChildFirst);
  EXPECT_EQ(B->Data(), reinterpret_cast<void*>(0x8001));  // a move keeps the node itself
  EXPECT_EQ(B->Parent(), A);
}

TEST_F(TreeViewTest, TreeOrderWalksAndDeleteTakesTheSubtree) {
  TTreeNode* A = Items()->Add(nullptr, "a");
  TTreeNode* B = Items()->AddChild(A, "b");
  TTreeNode* C = Items()->AddChild(B, "c");
  TTreeNode* D = Items()->Add(nullptr, "d");
  EXPECT_EQ(A->GetNext(), B);
  // "c" has neither child nor next sibling, so the walk has to climb past "b" and "a" to reach
  // "d".
  EXPECT_EQ(C->GetNext(), D);
  EXPECT_EQ(D->GetPrev(), C);   // the last descendant of the previous sibling
  EXPECT_EQ(B->GetPrev(), A);
  EXPECT_EQ(A->GetPrev(), nullptr);
  // The index counts nodes of all levels in tree order: a is 0, b is 1, c is 2.
  EXPECT_EQ(Items()->Item(2), C);
  // Selects a node two levels below the one deleted next, so the selection has to be dropped for
  // the whole subtree and not just for "a".
  Tree->SetSelected(C);
  A->Delete();
  EXPECT_EQ(Dump(), "d");
  EXPECT_EQ(Items()->Count(), 1);
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Tree->SelectionCount(), 0);
  Items()->Clear();
  EXPECT_EQ(Items()->GetFirstNode(), nullptr);
}

TEST_F(TreeViewTest, SelectionKeepsItsOrderAndTellsOfChanges) {
  TTreeNode* A = Items()->Add(nullptr, "a");
  TTreeNode* B = Items()->Add(nullptr, "b");
  TTreeNode* C = Items()->Add(nullptr, "c");
  std::vector<TTreeNode*> Changes;
  Tree->OnChange = TTVChangedEvent(nullptr, [&](TObject*, TTreeNode* N) { Changes.push_back(N); });
  // SetSelected starts a new selection, while Select with true adds to it. The order is that of
  // the calls, C, A, B, and not that of the tree.
  Tree->SetSelected(C);
  Tree->Select(A, true);
  Tree->Select(B, true);
  ASSERT_EQ(Tree->SelectionCount(), 3);
  EXPECT_EQ(Tree->Selections(0), C);
  EXPECT_EQ(Tree->Selections(1), A);
  EXPECT_EQ(Tree->Selections(2), B);
  // Selected() is the node added last, not the first in the list.
  EXPECT_EQ(Tree->Selected(), B);
  EXPECT_EQ(Changes, (std::vector<TTreeNode*>{C, A, B}));
  A->SetSelected(false);
  Tree->SelectionChanged();
  // Taking out A, the middle one, leaves C and B.
  EXPECT_EQ(Tree->SelectionCount(), 2);
  A->SetFocused(true);   // the focused node becomes the one selected
  EXPECT_EQ(Tree->Selected(), A);
  EXPECT_EQ(Tree->SelectionCount(), 1);

  // With MultiSelect a Ctrl+click extends the selection.
  Tree->SetMultiSelect(true);
  Form->Show();
  auto* View = static_cast<QTreeWidget*>(Tree->Widget());
  QRect R = View->visualItemRect(C->Item());
  // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not to
  // the tree widget.
  QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::ControlModifier, R.center());
  EXPECT_EQ(Tree->SelectionCount(), 2);
  // A was selected before the click, so C is added behind it although both orders would give a
  // count of 2.
  EXPECT_EQ(Tree->Selections(1), C);
  Form->Hide();
}

TEST_F(TreeViewTest, HitTestsTellIconFromLabel) {
  Form->Show();
  TTreeNode* A = Items()->Add(nullptr, "a long caption");
  A->SetImageIndex(0);
  // False asks for the whole row, true for the caption alone.
  TRect Row = A->DisplayRect(false), Label = A->DisplayRect(true);
  Integer Y = (Row.Top + Row.Bottom) / 2;
  EXPECT_EQ(Tree->GetNodeAt(Label.Left + 2, Y), A);
  EXPECT_TRUE(Tree->GetHitTestInfoAt(Label.Left + 2, Y) & htOnLabel);
  EXPECT_FALSE(Tree->GetHitTestInfoAt(Label.Left + 2, Y) & htOnIcon);
  // The images are 16 pixels wide and stand left of the caption, so 8 pixels to its left is within
  // the icon.
  EXPECT_TRUE(Tree->GetHitTestInfoAt(Label.Left - 8, Y) & htOnIcon);
  EXPECT_EQ(Tree->GetHitTestInfoAt(Label.Left, Row.Bottom + 40), htNowhere);
  EXPECT_EQ(Tree->GetNodeAt(Label.Left, Row.Bottom + 40), nullptr);
  Form->Hide();
}

TEST_F(TreeViewTest, EditingAskedFirstAndEditedTextStored) {
  Form->Show();
  TTreeNode* A = Items()->Add(nullptr, "a");
  TTreeNode* B = Items()->Add(nullptr, "b");
  Tree->OnEditing = TTVEditingEvent(nullptr, [&](TObject*, TTreeNode* N, bool& Allow) { Allow = N == A; });
  Tree->OnEdited = TTVEditedEvent(nullptr, [&](TObject*, TTreeNode*, AnsiString& S) { S += "!"; });
  EXPECT_FALSE(B->EditText());
  ASSERT_TRUE(A->EditText());
  // The line edit is looked up after EditText has succeeded, as it is the editor opened for this
  // node.
  auto* Editor = Tree->Widget()->findChild<QLineEdit*>();
  ASSERT_NE(Editor, nullptr);
  Editor->setText("alpha");
  QTest::keyClick(Editor, Qt::Key_Return);
  // The editor may close only after further events have run, so the text is not read before
  // editing has ended.
  ASSERT_TRUE(gui_test::WaitFor([&] { return !Tree->IsEditing(); }));
  EXPECT_EQ(A->Text(), "alpha!");  // what OnEdited left in S
  Tree->SetReadOnly(true);
  // Read-only wins even for A, which the OnEditing handler would allow.
  EXPECT_FALSE(A->EditText());
  Form->Hide();
}

TEST_F(TreeViewTest, ImagesAreAskedForAtPaintTime) {
  TTreeNode* A = Items()->Add(nullptr, "a");
  int Asked = 0;
  Tree->OnGetImageIndex = TTVExpandedEvent(nullptr, [&](TObject*, TTreeNode* N) { ++Asked; N->SetImageIndex(0); });
  Tree->Repaint();
  // The number of paint calls is left open; what counts is that painting asked at least once.
  EXPECT_GT(Asked, 0);
  EXPECT_EQ(A->ImageIndex(), 0);
  // A freed image list leaves the tree without images rather than dangling.
  delete Images;
  EXPECT_EQ(Tree->Images(), nullptr);
  Form->Show();
  // Nothing is compared after this: the test passes if painting gets through while the handler
  // still sets an image index and there is no list.
  Tree->Repaint();
  Form->Hide();
}

}  // namespace
