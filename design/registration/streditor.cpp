// The string editor dialog (unit Qelcpgetbase): the form from its form resource and
// QelCPGetCaption, its plain-mode run. External interface: Qelcpgetbase.h.
// Tested by tests/design/registration/streditor_test.cpp.
#include "registration/Qelcpgetbase.h"

#include <climits>
#include <memory>
#include "rtl/TypInfo.h"

const TClassInfo* TQelStrEditorDlg::StaticClassInfo() {
  using T = TQelStrEditorDlg;
  static const TClassInfo Info = TClassBuilder<T>("TQelStrEditorDlg", TForm::StaticClassInfo())
                                     .Field("sh", &T::sh)
                                     .Field("str", &T::str)
                                     .Field("Label2", &T::Label2)
                                     .Field("Bevel1", &T::Bevel1)
                                     .Field("lh", &T::lh)
                                     .Field("lbh", &T::lbh)
                                     .Field("ok", &T::ok)
                                     .Field("cancel", &T::cancel)
                                     .Build();
  return &Info;
}
const TClassInfo* TQelStrEditorDlg::ClassInfo() const { return StaticClassInfo(); }

TQelStrEditorDlg::TQelStrEditorDlg(TComponent* AOwner) : TForm(AOwner) { LoadFromResource("TQELSTREDITORDLG"); }

// The memo keeps its lines apart by line feeds; the dialog hands them back joined by
// CR LF, as the class library's memo gives its text.
AnsiString QelStrEditorText(const TMemo* Memo) {
  const AnsiString Text = Memo->Text();
  AnsiString Result;
  Result.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\n' && (I == 0 || Text[I - 1] != '\r')) Result += '\r';
    Result += Text[I];
  }
  return Result;
}

AnsiString QelCPGetCaption(const AnsiString& Text, Integer LengthLimit) {
  AnsiString Result = Text;
  auto Form = std::make_unique<TQelStrEditorDlg>(nullptr);
  Form->SetCaption("String-Editor");
  Form->str->SetScrollBars(ssBoth);
  Form->str->SetText(Text);
  Form->str->SetMaxLength(LengthLimit == -1 ? INT_MAX : LengthLimit);
  // The whole text as the memo holds it: once its line ends are converted it may be
  // shorter than Text, and a selection of Text's length would run past its end.
  Form->str->SelectAll();
  if (Form->ShowModal() == mrOk) Result = QelStrEditorText(Form->str);
  return Result;
}
