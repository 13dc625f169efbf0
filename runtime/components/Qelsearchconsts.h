// The search components' user-visible texts, kept in the string table under these
// identifiers. Load a text at each use, LoadResString(QelHx_InvalidTemplate), so
// that a localisation registered later replaces it (rtl/ResStrings.h). The table is
// the run-time package's own, in the module that holds this unit (libqelhx_core):
// the ids have a type of their own, so that LoadResString and RegisterResString
// reach that table from any caller, the builder dialog in libqelhx20_b6 among them,
// while a design package's texts under the same numbers stay apart.
#pragma once
#include "rtl/ResStrings.h"

// The find-dialog captions have no user in this system; they keep their ids because
// they belong to the unit's interface.
enum TQelHxStringId : Integer {
  QelHx_DBRefineDialogCloseButtonCaption = 65504,      // "Close"
  QelHx_RVEFormCaption = 65505,                        // "Visual Search Builder"
  QelHx_RVEFormVESheetCaption = 65506,                 // "Visual Editor"
  QelHx_RVEFormOptionsPageCaption = 65507,             // "&Options"
  QelHx_RVEFormEvaluateButtonCaption = 65508,          // "&Evaluate"
  QelHx_RVEFormHELPButtonCaption = 65509,              // "&Help"
  QelHx_RVEFormCancelButtonCaption = 65510,            // "Cancel"
  QelHx_RVEFormOKButtonCaption = 65511,                // "OK"
  QelHx_MathWholeCheckBoxCaption = 65520,              // "&Whole Words"
  QelHx_MatchCaseCheckBoxCaption = 65521,              // "Match &Case"
  QelHx_FinishedSearchingDocument = 65522,             // "Search expression was not found."
  QelHx_InvalidTemplate = 65523,                       // "Invalid search expression"
  QelHx_CriteriaCaption = 65524,                       // "Cr&iteria"
  QelHx_GROUP_S = 65525,                               // "Group"
  QelHx_OPERATOR_S = 65526,                            // "Operator"
  QelHx_CorrectTemplate = 65527,                       // "Expression syntax is correct!"
  QelHx_InCorrectTemplate = 65528,                     // "Syntax error! Please check ..."
  QelHx_DBRefineDialogFormCaption = 65529,             // "Find"
  QelHx_DBRefineDialogFindWhatLabelCaption = 65530,    // "Fi&nd what:"
  QelHx_DBRefineDialogDirectionGroupBoxCaption = 65531,// "Direction"
  QelHx_DBRefineDialogUpRadioButtonCaption = 65532,    // "&Up"
  QelHx_DBRefineDialogDownRadioButtonCaption = 65533,  // "&Down"
  QelHx_DBRefineDialogBuildButtonCaption = 65534,      // "&Build..."
  QelHx_DBRefineDialogFindNextButtonCaption = 65535,   // "&Find Next"
};

// Registers the built-in texts above where an id has no text yet. They are registered
// at static initialisation already; the search components call this once more so that
// a static link cannot drop the table.
void QelHxRegisterSearchConsts();

// The module that holds this unit's table.
HINSTANCE QelHxSearchConstsInstance();
inline AnsiString LoadResString(TQelHxStringId Id) { return LoadResString(QelHxSearchConstsInstance(), Id); }
inline void RegisterResString(TQelHxStringId Id, const AnsiString& Text) {
  RegisterResString(QelHxSearchConstsInstance(), Id, Text);
}
