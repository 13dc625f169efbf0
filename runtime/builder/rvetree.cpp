// The builder's expression tree: compiling a text into the tree, writing the tree
// back as text, and the editing commands of the tree page.
// External interface: TQelRVEForm (Qelrveformunit.h).
// Tested by tests/runtime/builder/rvetree_test.cpp.
#include "builder/Qelrveformunit.h"

#include <cstdint>
#include <memory>
#include "components/Qelsearchconsts.h"
#include "language/compile.h"
#include "parsing/Qelyparser.h"
#include "rtl/ResStrings.h"

namespace {
// Turns an expression into a tree of words and operators and the tree back into text. The compiled
// program is run over a stack of nodes, where an operator takes its operands off the stack as
// children; writing back walks the tree recursively. A node's kind sits in its state index, while
// its operator tag and NOT flag share the data word. The editing commands change nodes directly
// and finish in TreeChanged, which makes the tree the source of the dialog's expression until the
// next rebuild clears that mark.
constexpr std::uintptr_t kNotFlag = 0x8000;  // bit 15 of the data word

// The node's data pointer is used as a plain number: it points to nothing and owns nothing. A
// negated NEAR operator holds 2 | 0x8000 = 0x8002, from which GetTag gives 2 and GetNOT true.
std::uintptr_t DataOf(const TTreeNode* Node) { return reinterpret_cast<std::uintptr_t>(Node->Data()); }
void SetDataOf(TTreeNode* Node, std::uintptr_t Value) { Node->SetData(reinterpret_cast<void*>(Value)); }

AnsiString OperatorWord(Integer Tag) { return Tag == otOr ? "OR" : Tag == otNear ? "NEAR" : "AND"; }
// The caption is for display. NodeText takes the operator from the tag, so a translated caption
// does not affect the expression.
AnsiString OperatorCaption(const AnsiString& Word) { return LoadResString(QelHx_OPERATOR_S) + " " + Word; }

// The kind is fixed at creation; the image indexes start out equal to it.
void MakeKind(TTreeNode* Node, TQelRVENodeKind Kind) {
  // Kinds can double as image indexes because the image list starts with group, word and operator
  // in the order 0, 1, 2.
  Node->SetStateIndex(Kind);
  Node->SetImageIndex(Kind);
  Node->SetSelectedIndex(Kind);
}

AnsiString Join(const std::vector<AnsiString>& Parts, const AnsiString& OP) {
  AnsiString R;
  for (const AnsiString& P : Parts) {
    // Empty parts are dropped together with their operator: "cat", "" and "dog" joined by AND give
    // "cat AND dog".
    if (P.empty()) continue;
    if (!R.empty()) R += " " + OP + " ";
    R += P;
  }
  return R;
}

// True when the "(" that opens S is the one its last character closes.
bool OuterParens(const AnsiString& S) {
  if (S.size() < 2 || S.front() != '(') return false;
  Integer Depth = 0;
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '(') ++Depth;
    else if (S[I] == ')') --Depth;
    // The first return to depth 0 decides. "(a OR b)" gets there at its last character, but "(a)
    // OR (b)" already at index 2, so its outer characters are not a pair.
    if (Depth == 0) return I == S.size() - 1;
  }
  return false;
}
}  // namespace

TQelRVENodeKind QelHxNodeKind(const TTreeNode* Node) { return TQelRVENodeKind(Node->StateIndex()); }

bool TQelRVEForm::GetNOT(TTreeNode* Node) const { return (DataOf(Node) & kNotFlag) != 0; }
void TQelRVEForm::SetNOT(TTreeNode* Node, bool Value) {
  SetDataOf(Node, Value ? DataOf(Node) | kNotFlag : DataOf(Node) & ~kNotFlag);
}
Integer TQelRVEForm::GetTag(TTreeNode* Node) const { return Integer(DataOf(Node) & ~kNotFlag); }
void TQelRVEForm::SetTag(TTreeNode* Node, Integer Value) {
  // The NOT flag is carried over and bit 15 of Value is masked out, so changing a node's operator
  // keeps its negation.
  SetDataOf(Node, (std::uintptr_t(Value) & ~kNotFlag) | (DataOf(Node) & kNotFlag));
}

Integer TQelRVEForm::GetUITag() const {
  if (ANDRadio->Checked()) return otAnd;
  if (ORRadio->Checked()) return otOr;
  // NEAR is the fallback when neither of the other two radio buttons is checked.
  return otNear;
}

// ---- Text to tree

bool TQelRVEForm::BuildVE(const AnsiString& Text) {
  // Words keep the case they were typed in; keywords are known in any case.
  TSegment Program;
  const bool Correct = QelHxCompile(Text, {.MatchCase = true}, &Program, nullptr).Correct();
  // The tree is rebuilt even when the text was refused, so BuildTree has to cope with an
  // incomplete program.
  BuildTree(&Program);
  UpdateBtn();
  return Correct;
}

// The operand stack holds node numbers (index + 1 into Made); an empty cell, as a
// pop from an empty stack gives, stands for no node.
void TQelRVEForm::BuildTree(const TSegment* Program) {
  // A freshly built tree counts as unedited, which makes ExpressionText return the memo again.
  FTreeEdited = false;
  VETree->Items()->Clear();
  std::vector<TTreeNode*> Made;
  TSegment Stack;
  auto Push = [&](TTreeNode* N) {
    // A missing node still takes up a cell, which keeps the stack depth right for the operators
    // that follow.
    if (N == nullptr) { Stack.AddCode(TCodeCell()); return; }
    Made.push_back(N);
    Stack.AddCode(TCodeCell::Int(Integer(Made.size())));
  };
  auto Pop = [&]() -> TTreeNode* {
    TCodeCell C = Stack.Pop();
    return C.IsInteger() ? Made[std::size_t(C.AsInteger() - 1)] : nullptr;
  };
  for (Integer I = 0; Program != nullptr && I < Program->Count(); ++I) {
    TCodeCell C = Program->GetCode(I);
    if (!C.IsInteger()) continue;
    Integer Code = C.AsInteger();
    if (Code == rcWord) {
      if (++I >= Program->Count()) break;  // an opcode without its operand
      TCodeCell Operand = Program->GetCode(I);
      // A word starts as a root node and moves under an operator when one claims it. An operand
      // that is not a string gives an empty caption.
      TTreeNode* N = VETree->Items()->Add(nullptr, Operand.IsString() ? Operand.AsString() : AnsiString());
      MakeKind(N, nkWord);
      Push(N);
    } else if (Code == rcAnd || Code == rcOr || Code == rcNear) {
      // The right operand was pushed last and so comes off first. For the sequence cat, dog,
      // rcAnd, R is "dog" and L is "cat".
      TTreeNode* R = Pop();
      TTreeNode* L = Pop();
      // An operator that lacks an operand is left out; an operand that was found stays in the tree
      // as a root node.
      if (R == nullptr || L == nullptr) continue;
      const TQelRVEOperatorTag Tag = Code == rcAnd ? otAnd : Code == rcOr ? otOr : otNear;
      TTreeNode* Op = VETree->Items()->Add(nullptr, OperatorCaption(OperatorWord(Tag)));
      MakeKind(Op, nkOperator);
      SetDataOf(Op, std::uintptr_t(Tag));
      // Left is attached before right, because the order of the children is the order in which
      // NodeText writes them.
      L->MoveTo(Op, naAddChild);
      R->MoveTo(Op, naAddChild);
      Push(Op);
    } else if (Code == rcNot) {
      TTreeNode* N = Pop();
      // NOT gets no node of its own but flips the flag of its operand, so a double NOT cancels
      // out.
      if (N != nullptr) SetNOT(N, !GetNOT(N));
      Push(N);
    }
  }
  // Shown open, so that the expression's structure can be seen at once.
  VETree->FullExpand();
  VETree->Repaint();
}

// ---- Tree to text

AnsiString TQelRVEForm::BuildSearchString(TTreeNode* Node, const AnsiString& OP) {
  if (FSimpleInterface) return SearchMemo->Text();
  if (Node != nullptr) return NodeText(Node, OP);
  std::vector<AnsiString> Parts;
  // Several root nodes are possible, for instance words that no operator has claimed yet; they are
  // joined by OP. The roots "cat" and "(dog OR cow)" give "cat AND (dog OR cow)" for AND.
  for (TTreeNode* N = VETree->Items()->GetFirstNode(); N != nullptr; N = N->getNextSibling())
    Parts.push_back(NodeText(N, OP));
  AnsiString R = Join(Parts, OP);
  // A single operator root comes back as "(cat AND dog)"; the outer pair is not needed and is
  // taken off.
  if (OuterParens(R)) R = R.substr(1, R.size() - 2);
  return R;
}

AnsiString TQelRVEForm::NodeText(TTreeNode* Node, const AnsiString& OP) {
  AnsiString Not = GetNOT(Node) ? "NOT " : "";
  switch (QelHxNodeKind(Node)) {
    case nkGroup: {
      std::vector<AnsiString> Parts;
      // A group has no operator of its own and passes on the one around it: "cat" and "dog"
      // grouped under an OR operator become "(cat OR dog)".
      for (Integer I = 0; I < Node->Count(); ++I) Parts.push_back(NodeText(Node->Item(I), OP));
      return Not + "(" + Join(Parts, OP) + ")";
    }
    case nkOperator: {
      Integer Tag = GetTag(Node);
      AnsiString Word = OperatorWord(Tag), R;
      if (Tag == otNear) {
        // NEAR joins two words: the first two captions as they stand.
        if (Node->Count() >= 2) R = Node->Item(0)->Text() + " NEAR " + Node->Item(1)->Text();
      } else {
        std::vector<AnsiString> Parts;
        // The operands receive this operator's word in place of OP, so that groups among them are
        // joined by it.
        for (Integer I = 0; I < Node->Count(); ++I) Parts.push_back(NodeText(Node->Item(I), Word));
        R = Join(Parts, Word);
      }
      if (!R.empty()) R = "(" + R + ")";
      return Not + R;
    }
    default: {
      AnsiString Caption = Node->Text();
      // An empty word yields nothing even when negated, so Join can skip it and no lone NOT is
      // left.
      return Caption.empty() ? Caption : Not + Caption;
    }
  }
}

// ---- Editing commands

TTreeNode* TQelRVEForm::AddNewNode(TTreeNode* Node) {
  // The new node becomes a sibling of Node, or a root when Node is null or itself a root. Kind and
  // caption are left to the caller.
  if (Node == nullptr || Node->Parent() == nullptr) return VETree->Items()->Add(nullptr, "");
  return VETree->Items()->AddChild(Node->Parent(), "");
}

bool TQelRVEForm::CheckSelected() const {
  if (VETree->SelectionCount() < 2) return false;
  TTreeNode* Parent = VETree->Selections(0)->Parent();
  // Root nodes share the null parent and so count as siblings of one another.
  for (Integer I = 1; I < VETree->SelectionCount(); ++I)
    if (VETree->Selections(I)->Parent() != Parent) return false;
  return true;
}

bool TQelRVEForm::CheckForNearParam(TTreeNode* Node) const {
  TTreeNode* P = Node != nullptr ? Node->Parent() : nullptr;
  return P != nullptr && QelHxNodeKind(P) == nkOperator && GetTag(P) == otNear;
}

void TQelRVEForm::ChangedSS() {
  if (FOnChangeSearchString.Assigned()) FOnChangeSearchString(this, BuildSearchString(nullptr, "AND"));
}

void TQelRVEForm::TreeChanged() {
  // Set before the two calls below, since UpdateEvaluateButton goes through ExpressionText, which
  // chooses between memo and tree by this mark.
  FTreeEdited = !FSimpleInterface;
  ChangedSS();
  UpdateEvaluateButton();
}

// In tree mode the memo keeps the text the dialog was opened with; once the user has
// built something in the tree, that is the expression the dialog stands for.
AnsiString TQelRVEForm::ExpressionText() {
  if (FSimpleInterface || !FTreeEdited) return SearchMemo->Text();
  return BuildSearchString(nullptr, "AND");
}

void TQelRVEForm::AddButtonClick(TObject*) {
  // The selection decides where the word goes: to the root level with nothing selected, under a
  // selected operator as a further operand, otherwise beside the selected node.
  TTreeNode* S = VETree->Selected();
  TTreeNode* N;
  if (S == nullptr) N = VETree->Items()->Add(nullptr, "");
  else if (QelHxNodeKind(S) == nkOperator) N = VETree->Items()->AddChild(S, "");
  else N = AddNewNode(S);
  if (N->Parent() != nullptr) N->Parent()->Expand(false);
  MakeKind(N, nkWord);
  N->SetText(WordEdit->Text());
  SetNOT(N, NOTCheckBox->Checked());
  UpdateBtn();
  VETree->Repaint();
  TreeChanged();
}

// The new node stands where the first selected node stood; CheckSelected makes the
// selected nodes siblings, so all of them fit under it.
TTreeNode* TQelRVEForm::WrapSelection() {
  // The selection is copied before the tree changes, so that the moves below do not depend on what
  // they do to it.
  std::vector<TTreeNode*> Chosen;
  for (Integer I = 0; I < VETree->SelectionCount(); ++I) Chosen.push_back(VETree->Selections(I));
  TTreeNode* Ref = Chosen.empty() ? nullptr : Chosen.front();
  TTreeNode* New = AddNewNode(Ref);
  // Must happen while Ref is still in its old place; after the loop below Ref is a child of New.
  if (Ref != nullptr) New->MoveTo(Ref, naInsert);
  for (TTreeNode* N : Chosen) N->MoveTo(New, naAddChild);
  return New;
}

void TQelRVEForm::AddOperatorBtnClick(TObject*) {
  AnsiString Word = ANDRadio->Checked() ? "AND" : ORRadio->Checked() ? "OR" : "NEAR";
  TTreeNode* New = WrapSelection();
  MakeKind(New, nkOperator);
  New->SetText(OperatorCaption(Word));
  // This writes the whole data word, so a new operator starts without NOT. GetUITag tests the
  // radio buttons in the same order as the caption above, which keeps the two in agreement.
  SetDataOf(New, std::uintptr_t(GetUITag()));
  New->Expand(true);
  UpdateBtn();
  TreeChanged();
}

void TQelRVEForm::GroupBtnClick(TObject*) {
  // Without this, WrapSelection would create an empty group.
  if (VETree->SelectionCount() == 0) return;
  TTreeNode* New = WrapSelection();
  MakeKind(New, nkGroup);
  New->SetText(LoadResString(QelHx_GROUP_S));
  TreeChanged();
}

void TQelRVEForm::UngroupBtnClick(TObject*) {
  TTreeNode* S = VETree->Selected();
  if (S == nullptr) { ChangedSS(); return; }
  if (QelHxNodeKind(S) == nkGroup) {
    while (S->Count() > 0) S->Item(0)->MoveTo(S, naInsert);
    // The loop has moved the children out in front of the group, in their order, because deleting
    // a node deletes what is still under it.
    S->Delete();
  } else if (TTreeNode* P = S->Parent()) {
    // The node moves up one level, to just before its former parent.
    S->MoveTo(P, naInsert);
  }
  UpdateBtn();
  TreeChanged();
}

void TQelRVEForm::DelBtnClick(TObject*) {
  TTreeNode* S = VETree->Selected();
  if (S != nullptr) {
    // The node to focus next has to be found before the deletion: the following sibling or,
    // failing that, the node before S in the tree.
    TTreeNode* Next = S->getNextSibling();
    if (Next == nullptr) Next = S->GetPrev();
    if (Next != nullptr) Next->SetFocused(true);
    S->Delete();
  }
  UpdateBtn();
  VETree->Repaint();
  // S has been deleted by now and is only compared with null, never dereferenced.
  if (S != nullptr) TreeChanged();
  else ChangedSS();
}

void TQelRVEForm::VETreeMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
  if (FSimpleInterface) return;
  TTreeNode* N = VETree->GetNodeAt(X, Y);
  if (N == nullptr || (VETree->GetHitTestInfoAt(X, Y) & htOnIcon) == 0) return;
  // Groups have no crossed-out picture: 0 + 2 would show the plain operator image.
  if (QelHxNodeKind(N) == nkGroup) return;
  SetNOT(N, !GetNOT(N));
  VETree->Repaint();
  TreeChanged();
}

void TQelRVEForm::VETreeEditing(TObject*, TTreeNode* Node, bool& AllowEdit) {
  TQelRVENodeKind Kind = QelHxNodeKind(Node);
  // Words are edited in place; for an operator the menu below opens instead, with the item for its
  // current tag checked.
  AllowEdit = Kind == nkWord;
  if (Kind != nkOperator) return;
  TMenuItem* Items = OperatorMenu->Items();
  for (Integer I = 0; I < Items->Count(); ++I) Items->Items(I)->SetChecked(Items->Items(I)->Tag() == GetTag(Node));
  TPoint P = GetCursorPos();
  OperatorMenu->Popup(P.X, P.Y);
}

void TQelRVEForm::AND1Click(TObject* Sender) {
  TTreeNode* S = VETree->Selected();
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (S == nullptr || Item == nullptr) return;
  // SetTag rather than SetDataOf, so that a negated operator stays negated when its kind changes.
  SetTag(S, Item->Tag());
  S->SetText(OperatorCaption(OperatorWord(Item->Tag())));
  TreeChanged();
}

void TQelRVEForm::VETreeEdited(TObject*, TTreeNode* Node, AnsiString& S) {
  // The caption is stored first because TreeChanged writes the expression from the nodes'
  // captions.
  Node->SetText(S);
  TreeChanged();
  VETree->Repaint();
}

void TQelRVEForm::VETreeGetImageIndex(TObject*, TTreeNode* Node) {
  // A negated word gives 1 + 2 = 3 and a negated operator 2 + 2 = 4, the crossed-out pictures in
  // the image list.
  Integer Index = Node->StateIndex() + (GetNOT(Node) ? 2 : 0);
  Node->SetImageIndex(Index);
  Node->SetSelectedIndex(Index);
}
