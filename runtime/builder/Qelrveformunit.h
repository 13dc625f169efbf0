// The visual search builder: the dialog form TQelRVEForm with its expression tree,
// and the routines that load it from a search component, place it and store its
// values back.
#pragma once
#include "components/Qelrefineunit.h"
#include "components/Qelsearchbase.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

class TSegment;

// Sender (the form) and the whole expression.
using TOnQelRVEChange = TClosure<TObject*, const AnsiString&>;

// Kinds of tree nodes, kept in their state index.
enum TQelRVENodeKind : Integer { nkGroup = 0, nkWord = 1, nkOperator = 2 };
// An operator node's tag (GetTag), which the operator menu's items carry as their Tag.
enum TQelRVEOperatorTag : Integer { otOr = 0, otAnd = 1, otNear = 2 };

class TQelRVEForm : public TForm {
public:
  // Builds the form from its form resource (FormCreate runs at the end).
  explicit TQelRVEForm(TComponent* AOwner);
  ~TQelRVEForm() override;
  const char* ClassName() const override { return "TQelRVEForm"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  // Controls, bound by name when the form resource is read.
  TPanel* Panel = nullptr;
  TPageControl* PageControl = nullptr;
  TTabSheet* VESheet = nullptr;
  TNotebook* Pages = nullptr;
  TTreeView* VETree = nullptr;
  TMemo* SearchMemo = nullptr;
  TBitBtn* OpenBBtn = nullptr;
  TBitBtn* CloseBBtn = nullptr;
  TBitBtn* AsteriskButton = nullptr;
  TBitBtn* QuestButton = nullptr;
  TBitBtn* AndBtn = nullptr;
  TBitBtn* OrBtn = nullptr;
  TBitBtn* NotBtn = nullptr;
  TBitBtn* NearBtn = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* WordEdit = nullptr;
  TSpeedButton* AddButton = nullptr;
  TCheckBox* NOTCheckBox = nullptr;
  TRadioButton* ANDRadio = nullptr;
  TRadioButton* ORRadio = nullptr;
  TRadioButton* NEARRadio = nullptr;
  TSpeedButton* AddOperatorBtn = nullptr;
  TSpeedButton* DelBtn = nullptr;
  TSpeedButton* GroupBtn = nullptr;
  TSpeedButton* UngroupBtn = nullptr;
  TTabSheet* OptionsPage = nullptr;
  TCheckBox* WWCheck = nullptr;
  TCheckBox* MCCheck = nullptr;
  TPanel* BottomPanel = nullptr;
  TBitBtn* EvaluateButton = nullptr;
  TBitBtn* HelpButton = nullptr;
  TBitBtn* CancelButton = nullptr;
  TBitBtn* OKButton = nullptr;
  TImageList* TreeImageList = nullptr;
  TPopupMenu* OperatorMenu = nullptr;
  TMenuItem* AND1 = nullptr;
  TMenuItem* OR1 = nullptr;
  TMenuItem* NEAR1 = nullptr;
  TTimer* UpdateTimer = nullptr;

  // Simple (text) mode; the setter only stores the flag, the page is switched by the
  // set-up routine or UpdateOnShow.
  bool SimpleInterface() const { return FSimpleInterface; }
  void SetSimpleInterface(bool Value) { FSimpleInterface = Value; }
  const TOnQelRVEChange& OnChangeSearchString() const { return FOnChangeSearchString; }
  void SetOnChangeSearchString(TOnQelRVEChange Value) { FOnChangeSearchString = std::move(Value); }

  // Reports the expression, restarts the 100 ms rebuild timer, enables Evaluate for
  // a non-empty text.
  void UpdateBuilder();
  void UpdateEvaluateButton();
  // The enabling rules of the tree page's buttons.
  void UpdateBtn();
  void AddSearchString(const AnsiString& S);
  void SetSearchString(const AnsiString& S);
  void UpdateOnShow();

  // ---- The expression tree.
  // Compiles Text and rebuilds the tree from its program; true when it compiled.
  bool BuildVE(const AnsiString& Text);
  // Clears the tree and rebuilds it from a search program.
  void BuildTree(const TSegment* Program);
  // The expression text of Node's subtree (the whole tree when Node is null), whose
  // operands are joined by OP; in simple mode the memo text.
  AnsiString BuildSearchString(TTreeNode* Node, const AnsiString& OP);
  bool GetNOT(TTreeNode* Node) const;
  void SetNOT(TTreeNode* Node, bool Value);
  Integer GetTag(TTreeNode* Node) const;
  void SetTag(TTreeNode* Node, Integer Value);
  Integer GetUITag() const;
  TTreeNode* AddNewNode(TTreeNode* Node);
  bool CheckSelected() const;
  bool CheckForNearParam(TTreeNode* Node) const;
  void ChangedSS();
  // The expression the dialog stands for: the memo text, or in tree mode, once a tree
  // command has changed the tree since it was last built, the text written from the
  // tree. OK stores it and Evaluate checks it.
  AnsiString ExpressionText();
  bool TreeEdited() const { return FTreeEdited; }

  // ---- Event handlers, bound by the form resource.
  void FormCreate(TObject* Sender);
  void SearchMemoChange(TObject* Sender);
  void WordEditChange(TObject* Sender);
  void WordEditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void NEARRadioClick(TObject* Sender);
  void VETreeChange(TObject* Sender, TTreeNode* Node);
  void OpenBBtnClick(TObject* Sender);
  void CloseBBtnClick(TObject* Sender);
  void AsteriskButtonClick(TObject* Sender);
  void QuestButtonClick(TObject* Sender);
  void AndBtnClick(TObject* Sender);
  void OrBtnClick(TObject* Sender);
  void NotBtnClick(TObject* Sender);
  void NearBtnClick(TObject* Sender);
  void UpdateTimerTimer(TObject* Sender);
  void EvaluateButtonClick(TObject* Sender);
  void AddButtonClick(TObject* Sender);
  void AddOperatorBtnClick(TObject* Sender);
  void GroupBtnClick(TObject* Sender);
  void UngroupBtnClick(TObject* Sender);
  void DelBtnClick(TObject* Sender);
  void AND1Click(TObject* Sender);
  void VETreeEditing(TObject* Sender, TTreeNode* Node, bool& AllowEdit);
  void VETreeEdited(TObject* Sender, TTreeNode* Node, AnsiString& S);
  void VETreeGetImageIndex(TObject* Sender, TTreeNode* Node);
  void VETreeMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

private:
  AnsiString NodeText(TTreeNode* Node, const AnsiString& OP);
  // A new operator or group node before the first selected node, with the selected
  // nodes moved under it in selection order.
  TTreeNode* WrapSelection();
  // A tree command changed the tree: remember it (tree mode) and report the text.
  void TreeChanged();
  bool FSimpleInterface = true;
  bool FTreeEdited = false;  // tree mode: the tree was edited since it was built
  TOnQelRVEChange FOnChangeSearchString;
};

// The node's kind (its state index).
TQelRVENodeKind QelHxNodeKind(const TTreeNode* Node);

// ---- Dialog set-up and placement (the search components' side of the dialog).
// Loads Component's template, options and dialog settings into Form; nothing when
// Form is null.
void QelHxSetUpDialog(TQelRVEForm* Form, TQelSearchBaseDlgComponent* Component);
// Stores Form's expression and check boxes into Component; nothing when Form is null.
void QelHxAssignDialogValues(TQelRVEForm* Form, TQelSearchBaseDlgComponent* Component);
// Centres Form over Parent, kept inside the monitor's extent; nothing when either is null.
void QelHxCenterChild(TCustomForm* Parent, TCustomForm* Form);
// Centres Form on the monitor; nothing when Form is null.
void QelHxCenterForm(TCustomForm* Form);
// The builder dialog for Refine, run modally and placed by Parent, Left and Top and
// its dialog options; true when accepted, Refine then holding the dialog's values.
// TQelRefine::ShowDialog reaches it through QelHxBuilderDialogHook.
bool QelHxShowBuilderDialog(TQelRefine& Refine, TCustomForm* Parent, Integer Left, Integer Top);

// Registers the builder's form resource and images and installs the file search's
// message for a refused expression and the dialog behind ShowDialog. Runs at load time; calling it again is harmless.
void QelHxRegisterBuilder();
