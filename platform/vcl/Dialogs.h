// Message boxes, with an interception point through which a host or a test can
// answer them instead of the user.
#pragma once
#include <functional>
#include "vcl/Forms.h"

// Options of the common dialogs, as sets over their option enumerations (bit n =
// member n). The dialogs themselves are Qt's; these types serve properties that keep
// such options.
enum TOpenOption : Byte {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing,
  ofDontAddToRecent, ofForceShowHidden };
using TOpenOptions = Cardinal;
enum TFontDialogOption : Byte {
  fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel,
  fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp,
  fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton };
using TFontDialogOptions = Cardinal;
enum TColorDialogOption : Byte { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = Byte;
enum TPrintDialogOption : Byte {
  poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = Byte;
enum TFindOption : Byte {
  frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
  frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll,
  frWholeWord, frShowHelp };
using TFindOptions = Cardinal;
extern const TTypeInfo TypeInfoOpenOption, TypeInfoOpenOptions;
extern const TTypeInfo TypeInfoFontDialogOption, TypeInfoFontDialogOptions;
extern const TTypeInfo TypeInfoColorDialogOption, TypeInfoColorDialogOptions;
extern const TTypeInfo TypeInfoPrintDialogOption, TypeInfoPrintDialogOptions;
extern const TTypeInfo TypeInfoFindOption, TypeInfoFindOptions;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : Byte { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,
                         mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = Word;  // bit n = TMsgDlgBtn n
constexpr TMsgDlgButtons MsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons) {
  TMsgDlgButtons S = 0;
  for (TMsgDlgBtn B : Buttons) S = TMsgDlgButtons(S | (1u << B));
  return S;
}

// Flags of the platform message box: one button set and one icon.
constexpr Cardinal MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
                   MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
                   MB_ICONINFORMATION = 0x40;
constexpr Integer IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// What a message box asks; the answer is a modal result (mrOk, mrYes, ...).
struct TMessageBoxRequest {
  TCustomForm* Owner = nullptr;  // the form it stands over, or null
  AnsiString Caption;
  AnsiString Text;
  TMsgDlgType Type = mtCustom;
  TMsgDlgButtons Buttons = 0;
};
using TMessageBoxHandler = std::function<TModalResult(const TMessageBoxRequest&)>;

// Installs Handler to answer every message box instead of showing it (an empty one
// shows them again); returns the handler it replaces.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler);

// A modal message box; the caption is the type's ("Error", "Information", ...).
TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        Integer HelpCtx = 0);
// The platform message box over Owner (may be null) with MB_ flags; returns IDOK, ...
Integer MessageBox(TCustomForm* Owner, const AnsiString& Text, const AnsiString& Caption,
                   Cardinal Flags);

// The platform's beep (Type 0: the default sound). A handler replaces the sound (tests
// record beeps); SetBeepHandler returns the previous one, an empty one restores Qt's.
using TBeepHandler = std::function<void(Cardinal Type)>;
TBeepHandler SetBeepHandler(TBeepHandler Handler);
void MessageBeep(Cardinal Type);
