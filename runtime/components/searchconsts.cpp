// The built-in English texts of the search components' string table.
// External interface: QelHxRegisterSearchConsts() and the ids in Qelsearchconsts.h.
// Tested by tests/runtime/components/searchbase_test.cpp.
#include "components/Qelsearchconsts.h"

namespace {

// Holds the default texts and puts them into the string table of the module this code is linked
// into. A registrar object does so at static initialisation, and QelHxRegisterSearchConsts can
// repeat it later, filling gaps only. Each row carries its own id, so the jump from 65511 to 65520
// needs no filler rows.
const TResStringRec kSearchConsts[] = {
    {QelHx_DBRefineDialogCloseButtonCaption, "Close"},
    {QelHx_RVEFormCaption, "Visual Search Builder"},
    {QelHx_RVEFormVESheetCaption, "Visual Editor"},
    {QelHx_RVEFormOptionsPageCaption, "&Options"},
    {QelHx_RVEFormEvaluateButtonCaption, "&Evaluate"},
    {QelHx_RVEFormHELPButtonCaption, "&Help"},
    {QelHx_RVEFormCancelButtonCaption, "Cancel"},
    {QelHx_RVEFormOKButtonCaption, "OK"},
    {QelHx_MathWholeCheckBoxCaption, "&Whole Words"},
    {QelHx_MatchCaseCheckBoxCaption, "Match &Case"},
    {QelHx_FinishedSearchingDocument, "Search expression was not found."},
    {QelHx_InvalidTemplate, "Invalid search expression"},
    {QelHx_CriteriaCaption, "Cr&iteria"},
    {QelHx_GROUP_S, "Group"},
    {QelHx_OPERATOR_S, "Operator"},
    {QelHx_CorrectTemplate, "Expression syntax is correct!"},
    {QelHx_InCorrectTemplate, "Syntax error! Please check expression and fix syntax error."},
    {QelHx_DBRefineDialogFormCaption, "Find"},
    {QelHx_DBRefineDialogFindWhatLabelCaption, "Fi&nd what:"},
    {QelHx_DBRefineDialogDirectionGroupBoxCaption, "Direction"},
    {QelHx_DBRefineDialogUpRadioButtonCaption, "&Up"},
    {QelHx_DBRefineDialogDownRadioButtonCaption, "&Down"},
    {QelHx_DBRefineDialogBuildButtonCaption, "&Build..."},
    {QelHx_DBRefineDialogFindNextButtonCaption, "&Find Next"},
};

// Must stay below the table: objects in one file are initialised from top to bottom.
const TResStringRegistrar kRegistrar(HInstance, kSearchConsts);

}  // namespace

// Kept out of the header so that callers in other modules get this module's handle, not their own.
HINSTANCE QelHxSearchConstsInstance() { return HInstance; }

// Repeated calls are harmless, since an id that already has a non-empty text is skipped.
void QelHxRegisterSearchConsts() {
  // A text already there may be a localisation: keep it.
  for (const TResStringRec& Row : kSearchConsts)
    if (LoadResString(HInstance, Row.Id).empty()) RegisterResString(HInstance, Row.Id, Row.Text);
}
