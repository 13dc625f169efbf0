// A builder form for the tests, and a dump of its tree that names each node's kind,
// NOT flag and children: "OR(AND(a, b), !c)".
#pragma once
#include <memory>
#include <gtest/gtest.h>
#include "builder/Qelrveformunit.h"

// Gives each test a fresh builder form and two ways to look at its tree: Dump shows the node
// structure, TreeText the expression built from it. Nodes can come from the form's own work or be
// made by hand with Word, Op and Group, which all go through Make.
class BuilderFixture : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TQelRVEForm>(nullptr);
  }
  TTreeNodes* Items() const { return Form->VETree->Items(); }
  TTreeNode* Root(Integer I) const {
    // Counts top-level nodes from 0 and gives null when there are too few.
    TTreeNode* N = Items()->GetFirstNode();
    while (N != nullptr && I-- > 0) N = N->getNextSibling();
    return N;
  }

  std::string Dump(TTreeNode* N) const {
    std::string S = Form->GetNOT(N) ? "!" : "";
    switch (QelHxNodeKind(N)) {
      // A word returns at once, so children under one would not show in the dump.
      case nkWord: return S + N->Text();
      case nkGroup: S += "G"; break;
      case nkOperator: {
        Integer Tag = Form->GetTag(N);
        // Tag 0 is OR and 2 is NEAR; any other value shows as AND.
        S += Tag == 0 ? "OR" : Tag == 2 ? "NEAR" : "AND";
        break;
      }
    }
    S += "(";
    for (Integer I = 0; I < N->Count(); ++I) S += (I ? ", " : "") + Dump(N->Item(I));
    return S + ")";
  }
  std::string DumpTree() const {
    std::string S;
    for (TTreeNode* N = Items()->GetFirstNode(); N != nullptr; N = N->getNextSibling())
      S += (S.empty() ? "" : " ") + Dump(N);
    return S;
  }

  // Hand-made nodes for the tree-to-text tests.
  TTreeNode* Make(TTreeNode* Parent, TQelRVENodeKind Kind, const AnsiString& Text, Integer Tag = 0,
                  bool Not = false) {
    TTreeNode* N = Items()->AddChild(Parent, Text);
    N->SetStateIndex(Kind);
    N->SetImageIndex(Kind);
    N->SetSelectedIndex(Kind);
    N->SetData(nullptr);
    // A tag passed for another kind is dropped.
    if (Kind == nkOperator) Form->SetTag(N, Tag);
    Form->SetNOT(N, Not);
    return N;
  }
  TTreeNode* Word(TTreeNode* Parent, const AnsiString& Text, bool Not = false) {
    return Make(Parent, nkWord, Text, 0, Not);
  }
  TTreeNode* Op(TTreeNode* Parent, Integer Tag, bool Not = false) {
    return Make(Parent, nkOperator, "op", Tag, Not);
  }
  TTreeNode* Group(TTreeNode* Parent, bool Not = false) { return Make(Parent, nkGroup, "Group", 0, Not); }

  AnsiString TreeText() { return Form->BuildSearchString(nullptr, "AND"); }

  std::unique_ptr<TQelRVEForm> Form;
};
