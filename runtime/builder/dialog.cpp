// Showing the builder for a search component: set-up, placement, the modal run and
// storing the values back; the file search's builder and its refused-expression
// message. External interface: QelHxSetUpDialog, QelHxAssignDialogValues,
// QelHxCenterChild, QelHxCenterForm, QelHxShowBuilderDialog (the hook behind
// TQelRefine::ShowDialog and TQelSearchFileGrep::ShowBuilderDialog). Tested by
// tests/runtime/builder/dialog_test.cpp.
#include <memory>
#include "builder/Qelrveformunit.h"
#include "components/Qelsearchconsts.h"
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/ResStrings.h"
#include "vcl/Dialogs.h"

// Puts the builder dialog up for a search component and brings the result back. The component's
// template, flags and dialog options are copied into the form's controls, the form is placed and
// run modally, and after OK the expression and check boxes are copied back. Registration installs
// the dialog routine and the error message as hooks, which is how callers elsewhere reach them.
// Set-up has to come before placement and the customize event, so that these find the form already
// filled.
void QelHxRegisterRVEFormResource();  // generated from Qelrveformunit.dfm

namespace {
bool Has(TQelHxDialogOptions Set, TQelHxDialogOption Member) { return QelHxHasDialogOption(Set, Member); }

// The file search's refine component has just refused the expression: its
// description (where and why) goes below the message.
void ShowInvalidTemplate(TComponent* Sender) {
  AnsiString Text = LoadResString(QelHx_InvalidTemplate);
  if (const auto* Grep = dynamic_cast<const TQelSearchFileGrep*>(Sender))
    if (const TQelHxSyntaxError& Error = Grep->Refine()->SyntaxError(); Error.Failed)
      Text += "\n\n" + Error.Message;
  MessageDlg(Text, mtError, MsgDlgButtons({mbYes}), 0);
}

// The monitor's extent that placement keeps the dialog in.
TMonitor* PlacementMonitor() {
  // With a main form present, the active form's monitor is used, or the main form's own when no
  // form is active.
  if (TCustomForm* Main = Screen->MainForm()) {
    TCustomForm* Active = Screen->ActiveForm();
    return (Active != nullptr ? Active : Main)->Monitor();
  }
  // Without a main form the first monitor serves.
  return Screen->Monitors(0);
}

// The initialiser is evaluated for its side effect, the registration; the constant itself is not
// read.
const bool kRegistered = (QelHxRegisterBuilder(), true);
}  // namespace

void QelHxRegisterBuilder() {
  QelHxRegisterSearchConsts();
  QelHxRegisterRVEFormResource();
  QelHxInvalidTemplateHook = ShowInvalidTemplate;
  QelHxBuilderDialogHook = QelHxShowBuilderDialog;
}

void QelHxSetUpDialog(TQelRVEForm* Form, TQelSearchBaseDlgComponent* Component) {
  // A null Form is tolerated, but Component is dereferenced without a check and must not be null.
  if (Form == nullptr) return;
  TQelHxDialogOptions O = Component->DlgBuilderOptions();
  Form->EvaluateButton->SetVisible(Has(O, vboShowEvaluateButton));
  Form->CancelButton->SetVisible(Has(O, vboShowCancelButton));
  Form->HelpButton->SetVisible(Has(O, vboShowHelpButton));
  // The visibility set above is read back here, so these steps must stay below the three
  // SetVisible calls.
  if (Has(O, vboShowGlyphs)) {
    if (Form->HelpButton->Visible()) Form->HelpButton->SetKind(bkHelp);
    if (Form->CancelButton->Visible()) Form->CancelButton->SetKind(bkCancel);
    Form->OKButton->SetKind(bkOK);
  }
  // Without an assigned help event the button keeps the handler it already has.
  if (Form->HelpButton->Visible() && Component->OnDlgHelpClick.Assigned())
    Form->HelpButton->OnClick = Component->OnDlgHelpClick;
  Form->OptionsPage->SetTabVisible(Has(O, vboShowOptionsPage));
  bool Simple = Has(O, vboSimpleInterface);
  Form->Pages->SetActivePage(Simple ? "SimplePage" : "ExtPage");
  // This must precede UpdateBuilder below: the flag decides whether the reported expression comes
  // from the memo or from the tree.
  Form->SetSimpleInterface(Simple);
  // A TQelRefine holds the template and both flags itself; another component keeps the flags in
  // its SearchOptions. QelHxAssignDialogValues makes the same split and has to be kept in step.
  if (auto* Refine = dynamic_cast<TQelRefine*>(Component)) {
    Form->SearchMemo->SetText(Refine->Template());
    Form->MCCheck->SetChecked(Refine->MatchCase());
    Form->WWCheck->SetChecked(Refine->WholeWordsOnly());
  } else {
    Form->SearchMemo->SetText(Component->GetTemplate());
    Form->MCCheck->SetChecked(Component->SearchOptions()->MatchCase());
    Form->WWCheck->SetChecked(Component->SearchOptions()->WholeWordsOnly());
  }
  // Besides reporting the text, this starts the timer that later builds the tree from the memo
  // just filled.
  Form->UpdateBuilder();
  if (!Simple) return;
  // For a template of 9 characters, vboAutoSelect gives start 0 and length 9, the whole text
  // selected; without it start 9 and length 0 put the caret at the end.
  Integer Length = Integer(Form->SearchMemo->Text().size());
  Form->SearchMemo->SetSelStart(Has(O, vboAutoSelect) ? 0 : Length);
  Form->SearchMemo->SetSelLength(Has(O, vboAutoSelect) ? Length : 0);
  Form->SetActiveControl(Form->SearchMemo);
}

void QelHxAssignDialogValues(TQelRVEForm* Form, TQelSearchBaseDlgComponent* Component) {
  if (Form == nullptr) return;
  if (auto* Refine = dynamic_cast<TQelRefine*>(Component)) {
    Refine->SetTemplate(Form->ExpressionText());
    Refine->SetMatchCase(Form->MCCheck->Checked());
    Refine->SetWholeWordsOnly(Form->WWCheck->Checked());
    return;
  }
  Component->SetTemplate(Form->ExpressionText());
  Component->SearchOptions()->SetMatchCase(Form->MCCheck->Checked());
  Component->SearchOptions()->SetWholeWordsOnly(Form->WWCheck->Checked());
}

void QelHxCenterChild(TCustomForm* Parent, TCustomForm* Form) {
  if (Parent == nullptr || Form == nullptr) return;
  TMonitor* M = PlacementMonitor();
  Integer W = M->Width(), H = M->Height();
  // For example, a parent at 900 that is 400 wide and a form 600 wide give 900 - 100 = 800. On a
  // monitor 1280 wide the form would end at 1400, so the next step pulls it back to 680.
  Integer Left = Parent->Left() + (Parent->Width() - Form->Width()) / 2;
  if (W < Left + Form->Width()) Left = W - Form->Width();
  // Checked last, so that a form wider than the monitor, for which W minus its width is negative,
  // still starts at 0. Top is treated the same way.
  if (Left < 0) Left = 0;
  Integer Top = Parent->Top() + (Parent->Height() - Form->Height()) / 2;
  if (H < Top + Form->Height()) Top = H - Form->Height();
  if (Top < 0) Top = 0;
  Form->SetBounds(Left, Top, Form->Width(), Form->Height());
}

void QelHxCenterForm(TCustomForm* Form) {
  if (Form == nullptr) return;
  TMonitor* M = PlacementMonitor();
  Form->SetBounds((M->Width() - Form->Width()) / 2, (M->Height() - Form->Height()) / 2,
                  Form->Width(), Form->Height());
}

bool QelHxShowBuilderDialog(TQelRefine& Refine, TCustomForm* Parent, Integer Left, Integer Top) {
  // The form has no owner; the unique_ptr destroys it on return, so its values must be copied out
  // before then.
  auto Form = std::make_unique<TQelRVEForm>(nullptr);
  QelHxSetUpDialog(Form.get(), &Refine);
  TQelHxDialogOptions O = Refine.DlgBuilderOptions();
  if (Parent != nullptr) {
    // A given Parent takes precedence over the centring options and over Left and Top.
    QelHxCenterChild(Parent, Form.get());
  } else if (Has(O, vboCenterDialog)) {
    if (!Has(O, vboCenterOwnerForm)) QelHxCenterForm(Form.get());
    else if (auto* OwnerForm = dynamic_cast<TCustomForm*>(Refine.Owner())) QelHxCenterChild(OwnerForm, Form.get());
  } else {
    // -1 stands for "not given", separately for the two coordinates: Left = -1 and Top = 50 move
    // the form vertically only.
    if (Left != -1) Form->SetLeft(Left);
    if (Top != -1) Form->SetTop(Top);
  }
  // Called after set-up and placement, so a handler can override both.
  if (Refine.OnDlgCustomize.Assigned()) Refine.OnDlgCustomize(Form.get());
  // A result other than mrOk returns before the values are stored.
  if (Form->ShowModal() != mrOk) return false;
  QelHxAssignDialogValues(Form.get(), &Refine);
  return true;
}
