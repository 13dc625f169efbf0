// The expression tree: text to tree to text, the text written for hand-made trees,
// and the editing commands with the enabling rules that follow them.
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>
#include "builder_test_support.h"
#include "components/Qelsearchconsts.h"
#include "../../platform/vcl/gui_test_support.h"

namespace {

// Tests of the tree commands start in tree mode with the tree page active. In simple mode the
// search text comes from the memo, so TreeText would say nothing about the nodes.
class TreeTest : public BuilderFixture {
protected:
  void SetUp() override {
    BuilderFixture::SetUp();
    Form->SetSimpleInterface(false);
    Form->Pages->SetActivePage("ExtPage");
  }
  void SelectOnly(TTreeNode* N) { Form->VETree->SetSelected(N); }
  void AddToSelection(TTreeNode* N) { Form->VETree->Select(N, true); }
  void TypeWord(const AnsiString& W) { Form->WordEdit->SetText(W); }
  // The tree page's enabled controls, in the order of the enabling rules.
  std::string Enabled() const {
    std::string S;
    // Names are joined by single spaces with none in front, so add and not give "add not", and a
    // page with nothing enabled gives an empty string.
    auto Put = [&](bool On, const char* Name) { if (On) S += S.empty() ? Name : std::string(" ") + Name; };
    Put(Form->AddButton->Enabled(), "add");
    Put(Form->DelBtn->Enabled(), "del");
    Put(Form->GroupBtn->Enabled(), "group");
    Put(Form->AddOperatorBtn->Enabled(), "op");
    // The three radio buttons are reported as one word because they are enabled together. ANDRadio
    // stands for them, and the two checks below fail if another one differs from it.
    bool Radios = Form->ANDRadio->Enabled();
    EXPECT_EQ(Form->ORRadio->Enabled(), Radios);
    EXPECT_EQ(Form->NEARRadio->Enabled(), Radios);
    Put(Radios, "radios");
    Put(Form->NOTCheckBox->Enabled(), "not");
    Put(Form->UngroupBtn->Enabled(), "ungroup");
    return S;
  }
};

// A session of tree commands; after each, the tree and the enabled controls.
TEST_F(TreeTest, EveryCommandLeavesTheEnablingRulesApplied) {
  // Do runs first, then Tree and Enabled are compared with the form. The steps share one form and
  // each continues from the state the one before left, so inserting or moving a step changes what
  // later ones must expect.
  struct Step { const char* Name; std::function<void()> Do; const char* Tree; const char* Enabled; };
  const Step Steps[] = {
      {"type a word", [&] { TypeWord("a"); }, "", "add not"},
      {"add it", [&] { Form->AddButtonClick(nullptr); }, "a", "add not"},
      {"select it, add b beside it", [&] { SelectOnly(Root(0)); TypeWord("b"); Form->AddButtonClick(nullptr); },
       "a b", "add del not"},
      {"clear the word field", [&] { TypeWord(""); }, "a b", "del"},
      {"select both", [&] { AddToSelection(Root(1)); }, "a b", "del group op radios"},
      {"group them", [&] { Form->GroupBtnClick(nullptr); }, "G(a, b)", ""},
      {"select the group", [&] { SelectOnly(Root(0)); }, "G(a, b)", "del ungroup"},
      {"select a child of it", [&] { SelectOnly(Root(0)->Item(1)); }, "G(a, b)", "del ungroup"},
      {"ungroup the group", [&] { SelectOnly(Root(0)); Form->UngroupBtnClick(nullptr); }, "a b", ""},
      {"join both by AND", [&] {
         // Ungrouping left del disabled, so both words are selected again here. The radio button
         // is set before the click because the handler takes the operator from it.
         SelectOnly(Root(0)); AddToSelection(Root(1)); Form->ANDRadio->SetChecked(true);
         Form->AddOperatorBtnClick(nullptr);
       }, "AND(a, b)", ""},
      {"select the operator", [&] { SelectOnly(Root(0)); }, "AND(a, b)", "del"},
      {"delete a word", [&] { SelectOnly(Root(0)->Item(0)); Form->DelBtnClick(nullptr); }, "AND(b)", "del"},
      {"delete the operator", [&] { SelectOnly(Root(0)); Form->DelBtnClick(nullptr); }, "", ""},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    S.Do();
    EXPECT_EQ(DumpTree(), S.Tree);
    EXPECT_EQ(Enabled(), S.Enabled);
  }
}

TEST_F(TreeTest, CompiledExpressionsReadBackAsTreesAndText) {
  // Text is written from the tree, not copied from Expression, so it comes out in one fixed form.
  // For instance "a - b" becomes a NOT mark on b and is written "a AND NOT b", a double NOT
  // cancels out, and a nested operator gets parentheses even where the input had none.
  struct Row { const char* Expression; const char* Tree; const char* Text; };
  const Row Rows[] = {
      {"a AND b OR c", "OR(AND(a, b), c)", "(a AND b) OR c"},
      {"a AND (b OR c)", "AND(a, OR(b, c))", "a AND (b OR c)"},
      {"NOT a", "!a", "NOT a"},
      {"NOT (a OR b)", "!OR(a, b)", "NOT (a OR b)"},
      {"a - b", "AND(a, !b)", "a AND NOT b"},
      {"a + b", "AND(a, b)", "a AND b"},
      {"a | b", "OR(a, b)", "a OR b"},
      {"a NEAR b", "NEAR(a, b)", "a NEAR b"},
      {"NOT NOT a", "a", "a"},
      {"\"red apple\"", "red apple", "red apple"},
      {"Apple and Pear", "AND(Apple, Pear)", "Apple AND Pear"},  // captions keep their case
      {"(a OR b) AND (c OR d)", "AND(OR(a, b), OR(c, d))", "(a OR b) AND (c OR d)"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Expression);
    EXPECT_TRUE(Form->BuildVE(R.Expression));
    EXPECT_EQ(DumpTree(), R.Tree);
    EXPECT_EQ(TreeText(), R.Text);
  }
}

TEST_F(TreeTest, EmptyAndWrongTextsLeaveAnEmptyTree) {
  // An empty expression counts as success although it gives no nodes, unlike the wrong texts
  // below, which return false.
  EXPECT_TRUE(Form->BuildVE(""));
  EXPECT_EQ(Items()->Count(), 0);
  EXPECT_EQ(TreeText(), "");
  // A valid tree is built first so that the count of 0 after the next call proves that a failed
  // build removes the old nodes.
  Form->BuildVE("a AND b");
  EXPECT_FALSE(Form->BuildVE("a AND"));
  EXPECT_EQ(Items()->Count(), 0);
  EXPECT_FALSE(Form->BuildVE("a b"));
  EXPECT_EQ(Items()->Count(), 0);
}

TEST_F(TreeTest, ProgramWithMissingOperandsKeepsTheWords) {
  // The program is put together by hand because its operators lack operands. Operands come before
  // their operators, and a word is two cells: the opcode and then its string. The expected "a b"
  // shows that the stray operators neither lose the word a nor mark it NOT.
  TSegment Program;
  Program.AddCode(TCodeCell::Int(rcWord));
  Program.AddCode(TCodeCell::Str("a"));
  Program.AddCode(TCodeCell::Int(rcAnd));   // one operand only: no operator node
  Program.AddCode(TCodeCell::Int(rcNot));   // on an empty stack
  Program.AddCode(TCodeCell::Int(rcWord));
  Program.AddCode(TCodeCell::Str("b"));
  // This opcode is the last cell, so BuildTree has to notice that no string follows instead of
  // reading beyond the end. It adds no node.
  Program.AddCode(TCodeCell::Int(rcWord));   // an opcode without its operand
  Form->BuildTree(&Program);
  EXPECT_EQ(DumpTree(), "a b");
}

TEST_F(TreeTest, TextOfHandMadeTrees) {
  // Build makes nodes directly, which allows shapes such as empty groups, operators short of
  // children and unknown tags. The number given to Op is the tag: 0 is written as OR and 2 as
  // NEAR.
  struct Row { const char* Name; std::function<void()> Build; const char* Text; };
  const Row Rows[] = {
      {"two root words", [&] { Word(nullptr, "a"); Word(nullptr, "b"); }, "a AND b"},
      {"two root ORs keep their parentheses", [&] {
         // Several roots are joined by AND, so each OR needs its parentheses; without them the
         // text would group differently when read back.
         TTreeNode* L = Op(nullptr, 0); Word(L, "x"); Word(L, "y");
         TTreeNode* R = Op(nullptr, 0); Word(R, "z"); Word(R, "w");
       }, "(x OR y) AND (z OR w)"},
      {"NOT over OR", [&] { TTreeNode* O = Op(nullptr, 0, true); Word(O, "a"); Word(O, "b"); }, "NOT (a OR b)"},
      {"NOT word without caption", [&] { Word(nullptr, "", true); Word(nullptr, "b"); }, "b"},
      {"NOT operator without children", [&] { Op(nullptr, 1, true); }, "NOT "},
      {"NEAR writes its first two children only", [&] {
         // The third child c is left out, and the NOT mark on a is not written under NEAR either.
         TTreeNode* N = Op(nullptr, 2); Word(N, "a", true); Word(N, "b"); Word(N, "c");
       }, "a NEAR b"},
      {"NEAR with one child writes nothing", [&] { Word(Op(nullptr, 2), "a"); Word(nullptr, "b"); }, "b"},
      {"a group under OR joins with OR", [&] {
         // A group has no operator of its own and borrows its parent's: under this OR it is
         // written "(a OR b)".
         TTreeNode* O = Op(nullptr, 0); TTreeNode* G = Group(O); Word(G, "a"); Word(G, "b"); Word(O, "c");
       }, "(a OR b) OR c"},
      {"a group at the root joins with AND", [&] {
         // The same group without a parent falls back to AND, the word that also joins the roots,
         // hence "(a AND b) AND c".
         TTreeNode* G = Group(nullptr); Word(G, "a"); Word(G, "b"); Word(nullptr, "c");
       }, "(a AND b) AND c"},
      {"empty group and NOT group", [&] { Group(nullptr); Word(Group(nullptr, true), "a"); }, "() AND NOT (a)"},
      {"unknown tag writes AND", [&] { TTreeNode* O = Op(nullptr, 7); Word(O, "a"); Word(O, "b"); }, "a AND b"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Without clearing, the nodes of the row before would remain as further roots and be joined to
    // this row's text by AND.
    Items()->Clear();
    R.Build();
    EXPECT_EQ(TreeText(), R.Text);
  }
}

TEST_F(TreeTest, SimpleModeWritesTheMemoText) {
  Form->BuildVE("a AND b");
  // The memo text differs from the tree's on purpose. In simple mode BuildSearchString returns it
  // unchanged, whichever node and operator are passed.
  Form->SearchMemo->SetText("typed text");
  Form->SetSimpleInterface(true);
  EXPECT_EQ(Form->BuildSearchString(nullptr, "AND"), "typed text");
  EXPECT_EQ(Form->BuildSearchString(Root(0), "OR"), "typed text");
}

TEST_F(TreeTest, DataWordKeepsTagAndNotApart) {
  // The tag and the NOT mark share the node's Data word, so each setter must leave the other's
  // part alone. This node starts with tag 2 and NOT unset.
  TTreeNode* N = Op(nullptr, 2);
  Form->SetNOT(N, true);
  EXPECT_EQ(Form->GetTag(N), 2);
  Form->SetTag(N, 0);
  EXPECT_TRUE(Form->GetNOT(N));
  // NOT is the bit 0x8000 and the tag sits below it. With tag 2 and NOT set the word was 0x8002;
  // setting the tag to 0 leaves just 0x8000.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(N->Data()), 0x8000u);
  Form->SetNOT(N, false);
  EXPECT_EQ(Form->GetTag(N), 0);
}

TEST_F(TreeTest, AddWordFollowsTheSelection) {
  AnsiString Reported;
  // The handler keeps the latest reported text, so after each add Reported shows whether the
  // change event carried the text of the tree as it is after the new word.
  Form->SetOnChangeSearchString(TOnQelRVEChange(nullptr, [&](TObject*, const AnsiString& S) { Reported = S; }));
  Form->UpdateBtn();
  EXPECT_FALSE(Form->AddButton->Enabled());
  EXPECT_FALSE(Form->NOTCheckBox->Enabled());
  TypeWord("x");
  EXPECT_TRUE(Form->AddButton->Enabled());
  EXPECT_TRUE(Form->NOTCheckBox->Enabled());
  Form->AddButtonClick(Form->AddButton);
  EXPECT_EQ(DumpTree(), "x");
  EXPECT_EQ(Reported, "x");

  // BuildVE replaces the whole tree, so the x added above is gone and Root(0) is the OR.
  Form->BuildVE("a OR b");
  SelectOnly(Root(0));                  // an operator: the word goes under it
  TypeWord("c");
  Form->NOTCheckBox->SetChecked(true);
  Form->AddButtonClick(Form->AddButton);
  EXPECT_EQ(DumpTree(), "OR(a, b, !c)");
  EXPECT_EQ(Reported, "a OR b OR NOT c");

  SelectOnly(Root(0)->Item(0));          // a word: the new one goes to its level
  Form->NOTCheckBox->SetChecked(false);
  TypeWord("d");
  Form->AddButtonClick(Form->AddButton);
  EXPECT_EQ(DumpTree(), "OR(a, b, !c, d)");
  SelectOnly(Root(0));
  // With no selection there is neither a parent nor a level to follow, so the new word becomes a
  // root after the OR.
  Form->VETree->SetSelected(nullptr);
  TypeWord("e");
  Form->AddButtonClick(Form->AddButton);
  EXPECT_EQ(DumpTree(), "OR(a, b, !c, d) e");
}

TEST_F(TreeTest, EnterInTheWordFieldAddsEvenAnEmptyWord) {
  Form->Show();
  Form->WordEdit->SetFocus();
  // The key adds a word although the field is empty, a state in which the add button is disabled.
  // The key handling therefore does not depend on that button's state.
  QTest::keyClick(Form->WordEdit->Widget(), Qt::Key_Return);
  // The count is what proves the add: DumpTree gives an empty string both for no nodes and for a
  // single word without caption.
  ASSERT_EQ(Items()->Count(), 1);
  EXPECT_EQ(DumpTree(), "");
  EXPECT_EQ(QelHxNodeKind(Root(0)), nkWord);
  EXPECT_EQ(TreeText(), "");
  Form->Hide();
}

TEST_F(TreeTest, AddOperatorWrapsTheSelectionInSelectionOrder) {
  Form->BuildVE("a AND b");
  // The roots are now AND(a, b), c and d, at positions 0, 1 and 2.
  Word(nullptr, "c");
  Word(nullptr, "d");
  // d is selected before c although it stands after c in the tree. The later result OR(d, c) shows
  // that the operator takes its children in the order of selection.
  SelectOnly(Root(2));
  Form->UpdateBtn();
  EXPECT_TRUE(Form->DelBtn->Enabled());
  EXPECT_FALSE(Form->GroupBtn->Enabled());
  EXPECT_FALSE(Form->AddOperatorBtn->Enabled());
  EXPECT_FALSE(Form->ORRadio->Enabled());
  AddToSelection(Root(1));
  EXPECT_TRUE(Form->GroupBtn->Enabled());
  EXPECT_TRUE(Form->AddOperatorBtn->Enabled());
  EXPECT_TRUE(Form->ORRadio->Enabled());
  // Grouping and joining need at least two selected nodes with the same parent. This one is a
  // child of the AND while c and d are roots, so the buttons go off.
  AddToSelection(Root(0)->Item(0));      // another parent: no longer allowed
  EXPECT_FALSE(Form->GroupBtn->Enabled());
  // Index 2 is the node selected last, a. After it is deselected, SelectionChanged is called so
  // that the enabling rules run again on the two roots that are left.
  Form->VETree->Selections(2)->SetSelected(false);
  Form->VETree->SelectionChanged();
  EXPECT_TRUE(Form->GroupBtn->Enabled());

  Form->ORRadio->SetChecked(true);
  Form->AddOperatorBtnClick(Form->AddOperatorBtn);
  EXPECT_EQ(DumpTree(), "AND(a, b) OR(d, c)");
  TTreeNode* New = Root(1);
  EXPECT_EQ(New->Text(), LoadResString(QelHx_OPERATOR_S) + " OR");
  EXPECT_EQ(Form->GetTag(New), 0);
  EXPECT_TRUE(New->Expanded());
  // The new operator is one of two roots, so AND joins it to the first and both get parentheses.
  EXPECT_EQ(TreeText(), "(a AND b) AND (d OR c)");
}

TEST_F(TreeTest, AddOperatorWithoutRadioChoiceIsNear) {
  Word(nullptr, "a");
  Word(nullptr, "b");
  SelectOnly(Root(0));
  AddToSelection(Root(1));
  // No radio button has been checked, and NEAR is what the handler uses when neither of the others
  // is chosen.
  Form->AddOperatorBtnClick(Form->AddOperatorBtn);
  EXPECT_EQ(DumpTree(), "NEAR(a, b)");
  EXPECT_EQ(Root(0)->Text(), LoadResString(QelHx_OPERATOR_S) + " NEAR");
  // CheckForNearParam looks at the node's parent: it is true for a child of NEAR and false for the
  // NEAR node itself.
  EXPECT_TRUE(Form->CheckForNearParam(Root(0)->Item(1)));
  EXPECT_FALSE(Form->CheckForNearParam(Root(0)));
}

TEST_F(TreeTest, GroupAndUngroup) {
  Word(nullptr, "a");
  Word(nullptr, "b");
  Word(nullptr, "c");
  // The handler is called directly, so the disabled button does not shield it; it has to cope with
  // an empty selection on its own.
  Form->GroupBtnClick(Form->GroupBtn);  // nothing selected: nothing happens
  EXPECT_EQ(DumpTree(), "a b c");

  SelectOnly(Root(1));
  AddToSelection(Root(2));
  Form->GroupBtnClick(Form->GroupBtn);
  EXPECT_EQ(DumpTree(), "a G(b, c)");
  EXPECT_EQ(Root(1)->Text(), LoadResString(QelHx_GROUP_S));
  EXPECT_EQ(TreeText(), "a AND (b AND c)");

  SelectOnly(Root(1));
  EXPECT_TRUE(Form->UngroupBtn->Enabled());   // a group
  SelectOnly(Root(0));
  EXPECT_FALSE(Form->UngroupBtn->Enabled());  // a root word
  SelectOnly(Root(1)->Item(0));
  EXPECT_TRUE(Form->UngroupBtn->Enabled());   // a group's child

  SelectOnly(Root(1));
  // The children take the group's place in their old order, so grouping followed by ungrouping
  // gives back the same tree.
  Form->UngroupBtnClick(Form->UngroupBtn);
  EXPECT_EQ(DumpTree(), "a b c");

  Form->BuildVE("a OR b");
  SelectOnly(Root(0)->Item(1));
  // The selected node is a child of an operator here, not a group, so only that node moves: b goes
  // up to its parent's level. The OR stays with its single child and is written as "(a)" without
  // an operator word.
  Form->UngroupBtnClick(Form->UngroupBtn);     // out of its parent, before it
  EXPECT_EQ(DumpTree(), "b OR(a)");
  EXPECT_EQ(TreeText(), "b AND (a)");
}

TEST_F(TreeTest, DeleteMovesTheFocusOnAndTakesTheSubtree) {
  Form->BuildVE("(a OR b) AND c");
  SelectOnly(Root(0)->Item(0));   // OR(a, b): its next sibling c takes the focus
  // The deletes that follow make no selection of their own. Each works on the node that the delete
  // before it selected, so repeated clicks can clear the tree.
  Form->DelBtnClick(Form->DelBtn);
  EXPECT_EQ(DumpTree(), "AND(c)");
  EXPECT_EQ(Form->VETree->Selected(), Root(0)->Item(0));
  Form->DelBtnClick(Form->DelBtn); // c has no sibling: the node before it, AND
  EXPECT_EQ(DumpTree(), "AND()");
  EXPECT_EQ(Form->VETree->Selected(), Root(0));
  Form->DelBtnClick(Form->DelBtn);
  EXPECT_EQ(Items()->Count(), 0);
  EXPECT_FALSE(Form->DelBtn->Enabled());
  Form->DelBtnClick(Form->DelBtn); // no selection: only the rules and the report
  EXPECT_EQ(Items()->Count(), 0);
}

// The point of a node's icon, found through the tree view's own hit test.
QPoint IconPoint(TTreeView* Tree, TTreeNode* Node) {
  // DisplayRect(false) gives the node's whole row, where true would give the caption only. The
  // search needs the whole row because the icon lies outside the caption.
  TRect R = Node->DisplayRect(false);
  Integer Y = (R.Top + R.Bottom) / 2;
  // The scan goes from left to right along the middle of the row and stops at the first pixel that
  // hits the icon. Adding 2 moves the point off the icon's edge. If nothing is hit the result is
  // (-1, -1), which the caller's ASSERT_GE catches.
  for (Integer X = R.Left; X < R.Right; ++X)
    if (Tree->GetHitTestInfoAt(X, Y) & htOnIcon) return QPoint(X + 2, Y);
  return QPoint(-1, -1);
}

TEST_F(TreeTest, PressOnTheIconTogglesNotInTreeModeOnly) {
  Form->Show();
  Form->BuildVE("NOT a AND b");
  TTreeNode* A = Root(0)->Item(0);
  // The image shows the NOT mark: 3 for a word with NOT, 1 for the same word after the toggle
  // below.
  EXPECT_EQ(A->ImageIndex(), 3);
  QPoint P = IconPoint(Form->VETree, A);
  ASSERT_GE(P.x(), 0);
  // The events go to the viewport because a Qt scroll area handles mouse input there, and the
  // point is in its coordinates.
  auto* Viewport = static_cast<QTreeWidget*>(Form->VETree->Widget())->viewport();
  QTest::mousePress(Viewport, Qt::LeftButton, Qt::NoModifier, P);
  QTest::mouseRelease(Viewport, Qt::LeftButton, Qt::NoModifier, P);
  EXPECT_EQ(A->ImageIndex(), 1);
  EXPECT_EQ(TreeText(), "a AND b");

  // Not on the caption, and not on an operator's group sibling.
  TRect Label = A->DisplayRect(true);
  QTest::mouseClick(Viewport, Qt::LeftButton, Qt::NoModifier, QPoint(Label.Right - 2, (Label.Top + Label.Bottom) / 2));
  EXPECT_EQ(TreeText(), "a AND b");

  // P is the very point that toggled NOT before, so only the mode can make the difference. Tree
  // mode is restored before the text is read, as simple mode would give the memo's text instead.
  Form->SetSimpleInterface(true);
  QTest::mouseClick(Viewport, Qt::LeftButton, Qt::NoModifier, P);
  Form->SetSimpleInterface(false);
  EXPECT_EQ(TreeText(), "a AND b");
  Form->Hide();
}

TEST_F(TreeTest, EditingOperatorsOpensTheMenuInstead) {
  Form->Show();
  Form->BuildVE("NOT (a OR b)");
  TTreeNode* Or = Root(0);
  SelectOnly(Or);
  // EditText returns false because no editor opens for an operator; the menu comes up in its
  // place, with the node's present operator, OR, checked.
  EXPECT_FALSE(Or->EditText());
  EXPECT_TRUE(Form->OperatorMenu->IsPoppedUp());
  EXPECT_FALSE(Form->AND1->Checked());
  EXPECT_TRUE(Form->OR1->Checked());
  EXPECT_FALSE(Form->NEAR1->Checked());
  Form->OperatorMenu->CloseMenu();
  // The menu item acts on the selected node. It changes the tag and the caption but has to keep
  // the NOT mark, which is stored in the same Data word.
  Form->NEAR1->Click();
  EXPECT_EQ(Or->Text(), LoadResString(QelHx_OPERATOR_S) + " NEAR");
  EXPECT_TRUE(Form->GetNOT(Or));
  EXPECT_EQ(Form->GetTag(Or), 2);
  EXPECT_EQ(TreeText(), "NOT (a NEAR b)");
  Form->Hide();
}

TEST_F(TreeTest, GroupsAreNotEditedAndWordsAreRenamedInPlace) {
  Form->Show();
  Form->BuildVE("a AND b");
  TTreeNode* B = Root(0)->Item(1);
  // This empty group is a second root, and it is the reason why the text reported at the end
  // finishes with "AND ()".
  TTreeNode* G = Group(nullptr);
  SelectOnly(G);
  EXPECT_FALSE(G->EditText());
  EXPECT_FALSE(Form->OperatorMenu->IsPoppedUp());

  AnsiString Reported;
  Form->SetOnChangeSearchString(TOnQelRVEChange(nullptr, [&](TObject*, const AnsiString& S) { Reported = S; }));
  SelectOnly(B);
  ASSERT_TRUE(B->EditText());
  // The line edit is looked up among the tree widget's children after EditText, since it is the
  // editor opened for this node.
  auto* Editor = Form->VETree->Widget()->findChild<QLineEdit*>();
  ASSERT_NE(Editor, nullptr);
  Editor->setText("beta");
  QTest::keyClick(Editor, Qt::Key_Return);
  // Closing the editor may need the event loop, so the caption and the report are checked only
  // after editing has ended.
  EXPECT_TRUE(gui_test::WaitFor([&] { return !Form->VETree->IsEditing(); }));
  EXPECT_EQ(B->Text(), "beta");
  EXPECT_EQ(Reported, "(a AND beta) AND ()");
  Form->Hide();
}

}  // namespace
