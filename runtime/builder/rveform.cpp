// The builder form: construction from its form resource, captions, the simple-mode
// buttons, the enabling rules, the rebuild timer and the Evaluate button.
// External interface: TQelRVEForm (Qelrveformunit.h).
// Tested by tests/runtime/builder/rveform_test.cpp.
#include "builder/Qelrveformunit.h"

#include <memory>
#include "components/Qelsearchconsts.h"
#include "rtl/Filer.h"
#include "rtl/ResStrings.h"
#include "rtl/TypInfo.h"
#include "vcl/Dialogs.h"

// Creates the builder form from its resource and keeps its controls in step with the expression. A
// change to the memo goes to UpdateBuilder, which reports the expression at once and restarts a
// timer; when that fires, the memo is compiled into the tree. Changes to the word box, the radio
// buttons or the tree selection go to UpdateBtn, which works out anew what can be clicked. The
// buttons of the text page append their piece of syntax to the memo and then take the same path as
// typing.
void QelHxLoadBuilderImages(TQelRVEForm* Form);  // glyphs.cpp

const TClassInfo* TQelRVEForm::StaticClassInfo() {
  using T = TQelRVEForm;
  // The table is built on the first call and kept from then on. Its strings are the names by which
  // the form resource finds controls and handlers, so renaming a member, or adding a control or
  // event to the resource, needs a matching entry here.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelRVEForm", TForm::StaticClassInfo())
          .Bool("SimpleInterface", &T::SimpleInterface, &T::SetSimpleInterface)
          .Event("OnChangeSearchString", &T::OnChangeSearchString, &T::SetOnChangeSearchString)
          .Field("Panel", &T::Panel).Field("PageControl", &T::PageControl)
          .Field("VESheet", &T::VESheet).Field("Pages", &T::Pages).Field("VETree", &T::VETree)
          .Field("SearchMemo", &T::SearchMemo).Field("OpenBBtn", &T::OpenBBtn)
          .Field("CloseBBtn", &T::CloseBBtn).Field("AsteriskButton", &T::AsteriskButton)
          .Field("QuestButton", &T::QuestButton).Field("AndBtn", &T::AndBtn)
          .Field("OrBtn", &T::OrBtn).Field("NotBtn", &T::NotBtn).Field("NearBtn", &T::NearBtn)
          .Field("Label1", &T::Label1).Field("WordEdit", &T::WordEdit)
          .Field("AddButton", &T::AddButton).Field("NOTCheckBox", &T::NOTCheckBox)
          .Field("ANDRadio", &T::ANDRadio).Field("ORRadio", &T::ORRadio)
          .Field("NEARRadio", &T::NEARRadio).Field("AddOperatorBtn", &T::AddOperatorBtn)
          .Field("DelBtn", &T::DelBtn).Field("GroupBtn", &T::GroupBtn)
          .Field("UngroupBtn", &T::UngroupBtn).Field("OptionsPage", &T::OptionsPage)
          .Field("WWCheck", &T::WWCheck).Field("MCCheck", &T::MCCheck)
          .Field("BottomPanel", &T::BottomPanel).Field("EvaluateButton", &T::EvaluateButton)
          .Field("HelpButton", &T::HelpButton).Field("CancelButton", &T::CancelButton)
          .Field("OKButton", &T::OKButton).Field("TreeImageList", &T::TreeImageList)
          .Field("OperatorMenu", &T::OperatorMenu).Field("AND1", &T::AND1)
          .Field("OR1", &T::OR1).Field("NEAR1", &T::NEAR1).Field("UpdateTimer", &T::UpdateTimer)
          .Method("FormCreate", &T::FormCreate)
          .Method("SearchMemoChange", &T::SearchMemoChange)
          .Method("WordEditChange", &T::WordEditChange)
          .Method("WordEditKeyDown", &T::WordEditKeyDown)
          .Method("NEARRadioClick", &T::NEARRadioClick)
          .Method("VETreeChange", &T::VETreeChange)
          .Method("OpenBBtnClick", &T::OpenBBtnClick)
          .Method("CloseBBtnClick", &T::CloseBBtnClick)
          .Method("AsteriskButtonClick", &T::AsteriskButtonClick)
          .Method("QuestButtonClick", &T::QuestButtonClick)
          .Method("AndBtnClick", &T::AndBtnClick)
          .Method("OrBtnClick", &T::OrBtnClick)
          .Method("NotBtnClick", &T::NotBtnClick)
          .Method("NearBtnClick", &T::NearBtnClick)
          .Method("UpdateTimerTimer", &T::UpdateTimerTimer)
          .Method("EvaluateButtonClick", &T::EvaluateButtonClick)
          .Method("AddButtonClick", &T::AddButtonClick)
          .Method("AddOperatorBtnClick", &T::AddOperatorBtnClick)
          .Method("GroupBtnClick", &T::GroupBtnClick)
          .Method("UngroupBtnClick", &T::UngroupBtnClick)
          .Method("DelBtnClick", &T::DelBtnClick)
          .Method("AND1Click", &T::AND1Click)
          .Method("VETreeEditing", &T::VETreeEditing)
          .Method("VETreeEdited", &T::VETreeEdited)
          .Method("VETreeGetImageIndex", &T::VETreeGetImageIndex)
          .Method("VETreeMouseDown", &T::VETreeMouseDown)
          .Build();
  return &Info;
}
const TClassInfo* TQelRVEForm::ClassInfo() const { return StaticClassInfo(); }

TQelRVEForm::TQelRVEForm(TComponent* AOwner) : TForm(AOwner) {
  // The form resource has to be registered before it can be loaded, and loading has to come before
  // the images, because until then the control pointers that QelHxLoadBuilderImages uses are null.
  QelHxRegisterBuilder();
  LoadFromResource("TQELRVEFORM");
  QelHxLoadBuilderImages(this);
}

TQelRVEForm::~TQelRVEForm() {
  // Events of controls that go before the form must not reach it half-destroyed.
  FOnChangeSearchString.Clear();
  UpdateTimer->SetEnabled(false);
  if (VETree != nullptr) VETree->OnChange.Clear();
}

void TQelRVEForm::FormCreate(TObject*) {
  // A starting value that QelHxSetUpDialog replaces with the component's option.
  FSimpleInterface = true;
  SetCaption(LoadResString(QelHx_RVEFormCaption));
  VESheet->SetCaption(LoadResString(QelHx_RVEFormVESheetCaption));
  OptionsPage->SetCaption(LoadResString(QelHx_RVEFormOptionsPageCaption));
  EvaluateButton->SetCaption(LoadResString(QelHx_RVEFormEvaluateButtonCaption));
  CancelButton->SetCaption(LoadResString(QelHx_RVEFormCancelButtonCaption));
  OKButton->SetCaption(LoadResString(QelHx_RVEFormOKButtonCaption));
  HelpButton->SetCaption(LoadResString(QelHx_RVEFormHELPButtonCaption));
  MCCheck->SetCaption(LoadResString(QelHx_MatchCaseCheckBoxCaption));
  WWCheck->SetCaption(LoadResString(QelHx_MathWholeCheckBoxCaption));
}

void TQelRVEForm::UpdateBuilder() {
  ChangedSS();
  // Restarting the count makes a burst of changes lead to one rebuild.
  UpdateTimer->SetEnabled(false);
  // Switching the timer on again starts a full interval, so the tree is rebuilt once changes have
  // paused for that long.
  UpdateTimer->SetEnabled(true);
  UpdateEvaluateButton();
}

// Evaluate checks what OK would store, so it is enabled from that same text: in tree
// mode, once something was built there, the tree's expression and not the memo's.
void TQelRVEForm::UpdateEvaluateButton() {
  // While the button is hidden the expression is not worked out for it.
  if (EvaluateButton->Visible()) EvaluateButton->SetEnabled(!ExpressionText().empty());
}

void TQelRVEForm::UpdateTimerTimer(TObject*) {
  // Switched off first, which makes the timer fire once per UpdateBuilder call instead of
  // repeating.
  UpdateTimer->SetEnabled(false);
  // The tree is replaced by what the memo says, and BuildTree clears the edited mark, so a memo
  // change overrides earlier tree edits.
  BuildVE(SearchMemo->Text());
}

void TQelRVEForm::UpdateBtn() {
  // The states are chained from here on: NOT follows Add, which needs a word in the box, while the
  // add-operator button and the three radio buttons follow Group, which needs at least two
  // selected siblings. With "cat" typed and one node selected, Add, NOT and Delete are enabled,
  // but Group and the radio buttons are not.
  AddButton->SetEnabled(!WordEdit->Text().empty());
  TTreeNode* S = VETree->Selected();
  DelBtn->SetEnabled(S != nullptr);
  GroupBtn->SetEnabled(CheckSelected());
  AddOperatorBtn->SetEnabled(GroupBtn->Enabled());
  for (TRadioButton* R : {ANDRadio, ORRadio, NEARRadio}) R->SetEnabled(AddOperatorBtn->Enabled());
  NOTCheckBox->SetEnabled(AddButton->Enabled());
  TTreeNode* P = S != nullptr ? S->Parent() : nullptr;
  // Ungrouping has two meanings: a selected group is dissolved, and a node directly inside a group
  // is lifted out of it. UngroupBtnClick carries out both.
  UngroupBtn->SetEnabled(S != nullptr && (QelHxNodeKind(S) == nkGroup ||
                                          (P != nullptr && QelHxNodeKind(P) == nkGroup)));
}

void TQelRVEForm::AddSearchString(const AnsiString& S) {
  // The piece goes to the end of the memo, whatever the caret position. With "cat" in the memo the
  // AND button gives "cat AND ".
  SearchMemo->SetText(SearchMemo->Text() + S);
  if (SearchMemo->CanFocus()) SearchMemo->SetFocus();
  // The caret is put behind the new text with nothing selected, so that typing continues the
  // expression instead of replacing part of it.
  SearchMemo->SetSelStart(Integer(SearchMemo->Text().size()));
  SearchMemo->SetSelLength(0);
  UpdateBuilder();
}

void TQelRVEForm::SetSearchString(const AnsiString& S) {
  SearchMemo->SetText(S);
  // Built directly and not through the timer, so the tree already matches S on return.
  BuildVE(S);
}

void TQelRVEForm::UpdateOnShow() {
  Pages->SetActivePage(FSimpleInterface ? "SimplePage" : "ExtPage");
  WordEdit->SetText("");
  SearchMemo->SetText("");
  VETree->Items()->Clear();
  // Comes last because the button states are read from the word box and the tree selection that
  // were just cleared.
  UpdateBtn();
}

void TQelRVEForm::SearchMemoChange(TObject*) { UpdateBuilder(); }
void TQelRVEForm::WordEditChange(TObject*) { UpdateBtn(); }
void TQelRVEForm::NEARRadioClick(TObject*) { UpdateBtn(); }
void TQelRVEForm::VETreeChange(TObject*, TTreeNode*) { UpdateBtn(); }

// Enter adds the word and is used up, so that it does not also close the dialog
// through the default button.
void TQelRVEForm::WordEditKeyDown(TObject* Sender, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  AddButtonClick(Sender);
  Key = 0;
}

void TQelRVEForm::OpenBBtnClick(TObject*) { AddSearchString("("); }
void TQelRVEForm::CloseBBtnClick(TObject*) { AddSearchString(")"); }
// Wildcards are added without spaces so that they attach to the word before them: "cat" becomes
// "cat*".
void TQelRVEForm::AsteriskButtonClick(TObject*) { AddSearchString("*"); }
void TQelRVEForm::QuestButtonClick(TObject*) { AddSearchString("?"); }
// The operator words bring their own spaces, which keep them apart from the words on either side.
void TQelRVEForm::AndBtnClick(TObject*) { AddSearchString(" AND "); }
void TQelRVEForm::OrBtnClick(TObject*) { AddSearchString(" OR "); }
void TQelRVEForm::NotBtnClick(TObject*) { AddSearchString(" NOT "); }
void TQelRVEForm::NearBtnClick(TObject*) { AddSearchString(" NEAR "); }

// Checks what OK would store, compiled with default settings.
void TQelRVEForm::EvaluateButtonClick(TObject*) {
  // Declared outside the inner block so that the result outlives the temporary component, which is
  // destroyed before the message box opens.
  bool Correct;
  {
    // A separate TQelRefine does the parsing, so the check does not touch the component the dialog
    // was opened for.
    auto Refine = std::make_unique<TQelRefine>(nullptr);
    Correct = Refine->ParseTemplate(ExpressionText());
  }
  MessageBox(this, LoadResString(Correct ? QelHx_CorrectTemplate : QelHx_InCorrectTemplate), "",
             MB_OK | (Correct ? MB_ICONINFORMATION : MB_ICONERROR));
}
