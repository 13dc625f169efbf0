// The string editor dialog: a multi-line box for a string property, in plain mode
// (the string and caption editors) or hint mode (a second, one-line field for the
// long hint).
#pragma once
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

// The form, built from its form resource. Callers create it with no owner for one
// modal run and free it.
class TQelStrEditorDlg : public TForm {
public:
  explicit TQelStrEditorDlg(TComponent* AOwner);
  const char* ClassName() const override { return "TQelStrEditorDlg"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  // Bound by name when the form resource is read, in the form's field order.
  TLabel* sh = nullptr;        // "&String:" ("&ShortHint:" in hint mode)
  TMemo* str = nullptr;        // the text; Return presses OK, Ctrl+Return breaks the line
  TLabel* Label2 = nullptr;    // "Press Ctrl+Return for new line."
  TBevel* Bevel1 = nullptr;
  TEdit* lh = nullptr;         // the long hint, shown in hint mode
  TLabel* lbh = nullptr;       // "&LongHint:", focuses lh
  TButton* ok = nullptr;
  TButton* cancel = nullptr;
};

// The memo's text with its lines joined by CR LF, as the dialog hands texts back.
AnsiString QelStrEditorText(const TMemo* Memo);

// Shows the dialog modally in plain mode on Text, the memo accepting at most
// LengthLimit characters (-1: no limit); the edited text (lines joined by CR LF) when
// the user confirms with OK, else Text itself.
AnsiString QelCPGetCaption(const AnsiString& Text, Integer LengthLimit);
