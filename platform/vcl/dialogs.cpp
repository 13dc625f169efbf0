// Message boxes over QMessageBox, with the interception point (Dialogs.h).
// Tested by tests/platform/vcl/forms_test.cpp.
#include "vcl/Dialogs.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include "vcl/vcl_qt.h"

// Publishes the type descriptions of the dialog option enumerations and sets, and provides message
// boxes and beeps. MessageDlg and MessageBox each translate their own arguments into a
// TMessageBoxRequest, and Show answers both. A handler installed by SetMessageBoxHandler takes the
// request in place of Qt, so no application or window is created on that path; otherwise a
// QMessageBox runs modally and its button is mapped back to a modal result. MessageBeep follows
// the same pattern with a handler of its own. The two handlers are process-wide state.
const TTypeInfo TypeInfoOpenOption{tkEnumeration, "TOpenOption",
    {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
     "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
     "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn",
     "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog",
     "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing", "ofDontAddToRecent",
     "ofForceShowHidden"}};
// Globals in one source file are initialised in the order they are defined, so keep each element
// type above the set type that takes its address.
const TTypeInfo TypeInfoOpenOptions = TTypeInfo::SetType("TOpenOptions", &TypeInfoOpenOption);
const TTypeInfo TypeInfoFontDialogOption{tkEnumeration, "TFontDialogOption",
    {"fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly", "fdForceFontExist",
     "fdNoFaceSel", "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel", "fdNoStyleSel",
     "fdNoVectorFonts", "fdShowHelp", "fdWysiwyg", "fdLimitSize", "fdScalableOnly",
     "fdApplyButton"}};
const TTypeInfo TypeInfoFontDialogOptions =
    TTypeInfo::SetType("TFontDialogOptions", &TypeInfoFontDialogOption);
const TTypeInfo TypeInfoColorDialogOption{tkEnumeration, "TColorDialogOption",
    {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor"}};
const TTypeInfo TypeInfoColorDialogOptions =
    TTypeInfo::SetType("TColorDialogOptions", &TypeInfoColorDialogOption);
const TTypeInfo TypeInfoPrintDialogOption{tkEnumeration, "TPrintDialogOption",
    {"poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp", "poDisablePrintToFile"}};
const TTypeInfo TypeInfoPrintDialogOptions =
    TTypeInfo::SetType("TPrintDialogOptions", &TypeInfoPrintDialogOption);
const TTypeInfo TypeInfoFindOption{tkEnumeration, "TFindOption",
    {"frDown", "frFindNext", "frHideMatchCase", "frHideWholeWord", "frHideUpDown", "frMatchCase",
     "frDisableMatchCase", "frDisableUpDown", "frDisableWholeWord", "frReplace", "frReplaceAll",
     "frWholeWord", "frShowHelp"}};
const TTypeInfo TypeInfoFindOptions = TTypeInfo::SetType("TFindOptions", &TypeInfoFindOption);

namespace {
// A function-local static is constructed on first call, so a handler can be installed even from
// another file's static initialiser.
TMessageBoxHandler& Handler() {
  static TMessageBoxHandler H;
  return H;
}

// One table serves both directions: request bit to Qt button, and Qt button back to modal result.
struct TButtonRow { TMsgDlgBtn Button; QMessageBox::StandardButton Qt; TModalResult Result; };
// mbAll and mbYesToAll share one Qt button. The lookup after exec stops at the first matching row,
// so both rows must keep the same result, here mrYes.
const TButtonRow kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo}, {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry}, {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrYes}, {mbNoToAll, QMessageBox::NoToAll, mrNo},
    {mbYesToAll, QMessageBox::YesToAll, mrYes}, {mbHelp, QMessageBox::Help, mrNone}};

TModalResult Show(const TMessageBoxRequest& R) {
  if (Handler()) return Handler()(R);
  vcl_qt::EnsureApplication();
  QMessageBox Box(R.Owner != nullptr ? R.Owner->Widget() : nullptr);
  Box.setWindowTitle(vcl_qt::ToQ(R.Caption));
  Box.setText(vcl_qt::ToQ(R.Text));
  // Indexed directly by R.Type, so the order must follow TMsgDlgType, as must Captions in
  // MessageDlg.
  static const QMessageBox::Icon Icons[] = {QMessageBox::Warning, QMessageBox::Critical,
      QMessageBox::Information, QMessageBox::Question, QMessageBox::NoIcon};
  Box.setIcon(Icons[R.Type]);
  QMessageBox::StandardButtons Buttons;
  // Buttons is a bit set numbered by TMsgDlgBtn: a request for mbYes and mbNo has the bits 1 <<
  // mbYes and 1 << mbNo, and picks up two rows here.
  for (const TButtonRow& B : kButtons)
    if (R.Buttons & (1u << B.Button)) Buttons |= B.Qt;
  // An empty request still gets an OK button, so the box can be answered.
  Box.setStandardButtons(Buttons == QMessageBox::NoButton ? QMessageBox::Ok : Buttons);
  Box.setWindowModality(Qt::ApplicationModal);
  auto Answer = QMessageBox::StandardButton(Box.exec());
  for (const TButtonRow& B : kButtons)
    if (B.Qt == Answer) return B.Result;
  // Reached when exec reports a button that no table row holds; the answer then counts as a
  // cancel.
  return mrCancel;
}
}  // namespace

// Returns the previous handler so that a caller can put it back later. An empty handler brings
// back the Qt box.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler NewHandler) {
  TMessageBoxHandler Old = std::move(Handler());
  Handler() = std::move(NewHandler);
  return Old;
}

TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer) {
  static const char* const Captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  TMessageBoxRequest R;
  R.Owner = Screen->ActiveForm();
  R.Caption = Captions[DlgType];
  R.Text = Msg;
  R.Type = DlgType;
  R.Buttons = Buttons;
  return Show(R);
}

Integer MessageBox(TCustomForm* Owner, const AnsiString& Text, const AnsiString& Caption, Cardinal Flags) {
  TMessageBoxRequest R;
  R.Owner = Owner;
  R.Caption = Caption;
  R.Text = Text;
  // The icon sits in the second hex digit of the flags and the button set in the lowest. MB_YESNO
  // | MB_ICONQUESTION is 0x24: 0x20 selects mtConfirmation here, and 0x04 selects Yes and No
  // below.
  switch (Flags & 0xF0) {
    case MB_ICONERROR: R.Type = mtError; break;
    case MB_ICONQUESTION: R.Type = mtConfirmation; break;
    case MB_ICONWARNING: R.Type = mtWarning; break;
    case MB_ICONINFORMATION: R.Type = mtInformation; break;
    default: R.Type = mtCustom; break;
  }
  switch (Flags & 0x0F) {
    case MB_OKCANCEL: R.Buttons = MsgDlgButtons({mbOK, mbCancel}); break;
    case MB_YESNOCANCEL: R.Buttons = MsgDlgButtons({mbYes, mbNo, mbCancel}); break;
    case MB_YESNO: R.Buttons = MsgDlgButtons({mbYes, mbNo}); break;
    // MB_OK is zero and so has no case of its own; it arrives here.
    default: R.Buttons = MsgDlgButtons({mbOK}); break;
  }
  return Show(R);  // modal results and the box's ID values coincide
}

namespace {
TBeepHandler& BeepHandler() {
  static TBeepHandler H;
  return H;
}
}  // namespace

TBeepHandler SetBeepHandler(TBeepHandler Handler) {
  TBeepHandler Old = BeepHandler();
  BeepHandler() = std::move(Handler);
  return Old;
}

// Type reaches the handler alone; the Qt beep has one sound and takes no kind.
void MessageBeep(Cardinal Type) {
  if (BeepHandler()) { BeepHandler()(Type); return; }
  vcl_qt::EnsureApplication();
  QApplication::beep();
}
