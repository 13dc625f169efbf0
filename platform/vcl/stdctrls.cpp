// Label, edit, memo, push button, check box and radio button over Qt (StdCtrls.h).
// Tested by tests/platform/vcl/controls_test.cpp.
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <limits>
#include <QtCore/QMimeData>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include "rtl/TypInfo.h"
#include "vcl/Forms.h"
#include "vcl/vcl_qt.h"

using vcl_qt::FromQ;
using vcl_qt::ToQ;

namespace {
// Maps the properties and events of labels, edits, buttons, check boxes and radio buttons onto Qt
// widgets. Setters push values into the widget; signals such as textChanged, clicked and toggled
// come back through lambdas to Change or Click. Widget subclasses catch certain keys, shortcuts,
// pastes and context menus first and look up their control with TControl::FromWidget, keeping Qt's
// behaviour when there is none. TMemo shares TCustomEdit with the single-line edit but runs over
// another widget type, so it has its own versions of the methods that need a QLineEdit. Selection
// positions are byte offsets outside and character positions in Qt.
const TTypeInfo kScrollStyleType{tkEnumeration, "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};

// The memo lets Enter through to the form unless it wants line breaks (Ctrl+Enter
// breaks the line all the same), and keeps typing and pasting within MaxLength.
class TMemoWidget : public vcl_qt::TRouted<QPlainTextEdit> {
protected:
  void keyPressEvent(QKeyEvent* E) override {
    auto* M = dynamic_cast<TMemo*>(TControl::FromWidget(this));
    bool Return = E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
    if (M != nullptr && Return && !M->WantReturns()) {
      Word Key = VK_RETURN;
      // This path does not reach the inherited handler, so the control's DoKeyDown is called here;
      // true ends the handling of the key.
      if (M->DoKeyDown(Key, vcl_qt::ShiftOf(E->modifiers()))) return;
      if ((E->modifiers() & Qt::ControlModifier) == 0) {
        // An ignored key event goes on to the parent widget, which is how Enter gets out of the
        // memo.
        E->ignore();
        return;
      }
      if (Room() > 0) textCursor().insertText(QStringLiteral("\n"));
      return;
    }
    // Only printable text is stopped at the limit; Backspace, arrows and the like still work in a
    // full memo.
    if (!E->text().isEmpty() && E->text()[0].isPrint() && Room() <= 0) return;
    if (Return && Room() <= 0) return;
    vcl_qt::TRouted<QPlainTextEdit>::keyPressEvent(E);
  }
  void insertFromMimeData(const QMimeData* Source) override {
    if (Source == nullptr || !Source->hasText()) return;
    QString Text = Source->text();
    qsizetype Left = Room();
    // With room for 5, a 7-character paste keeps its first 5. Room is negative when SetText put in
    // more than MaxLength, hence the zero.
    if (Left < Text.size()) Text.truncate(Left < 0 ? 0 : Left);
    textCursor().insertText(Text);
  }
private:
  // How many more characters the text may take, the selection being replaced.
  qsizetype Room() const {
    auto* M = dynamic_cast<TMemo*>(TControl::FromWidget(this));
    // Without a control, or with a MaxLength of 0, there is no limit.
    if (M == nullptr || M->MaxLength() <= 0) return std::numeric_limits<qsizetype>::max();
    QTextCursor C = textCursor();
    // With MaxLength 10 and 3 of 8 characters selected, Length is 5 and 5 more may come.
    qsizetype Length = toPlainText().size() - (C.selectionEnd() - C.selectionStart());
    return qsizetype(M->MaxLength()) - Length;
  }
};

// These casts are unchecked: LineOf fits only controls built over a QLineEdit, PlainOf only those
// over a QPlainTextEdit.
QLineEdit* LineOf(QWidget* W) { return static_cast<QLineEdit*>(W); }
QPlainTextEdit* PlainOf(QWidget* W) { return static_cast<QPlainTextEdit*>(W); }
}  // namespace

// ---- TCustomLabel, TLabel

namespace {
// A label's widget: the accelerator (Qt's mnemonic shortcut) ends in DoAccel.
class TLabelWidget : public vcl_qt::TRouted<QLabel> {
protected:
  bool event(QEvent* E) override {
    if (E->type() == QEvent::Shortcut) {
      // Taking the shortcut here keeps QLabel from moving the focus itself, so DoAccel decides
      // whether the control can take it.
      if (auto* L = dynamic_cast<TCustomLabel*>(TControl::FromWidget(this))) {
        L->DoAccel();
        return true;
      }
    }
    return vcl_qt::TRouted<QLabel>::event(E);
  }
};

// The accelerator text rules: "&&" is a plain "&", "&x" marks x.
AnsiString StripAccel(const AnsiString& S, char* Accel) {
  // "&Save && exit" comes out as "Save & exit" with S in Accel. The first marked character wins,
  // which relies on the caller setting *Accel to 0 beforehand. A lone "&" at the end is kept, and
  // a null Accel asks for the text only.
  AnsiString Out;
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&' && I + 1 < S.size()) {
      ++I;
      if (S[I] != '&' && Accel != nullptr && *Accel == 0) *Accel = S[I];
    }
    Out += S[I];
  }
  return Out;
}
}  // namespace

const TClassInfo* TCustomLabel::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCustomLabel>("TCustomLabel", TControl::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TCustomLabel::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TLabel::StaticClassInfo() {
  using T = TLabel;
  // TCustomLabel publishes nothing of its own, so TLabel lists here what it offers.
  static const TClassInfo Info = TClassBuilder<T>("TLabel", TCustomLabel::StaticClassInfo())
      .Bool("AutoSize", &T::AutoSize, &T::SetAutoSize, true)
      .Enum("Alignment", &TypeInfoAlignment, &T::Alignment, &T::SetAlignment, taLeftJustify)
      .Bool("Transparent", &T::Transparent, &T::SetTransparent, false)
      .Bool("ShowAccelChar", &T::ShowAccelChar, &T::SetShowAccelChar, true)
      .Object("FocusControl", &T::FocusControl, &T::SetFocusControl)
      .Int("Cursor", &T::Cursor, &T::SetCursor, crDefault).OfType(&TypeInfoCursor)
      .Event("OnMouseUp", &T::OnMouseUp, &T::OnMouseUp)
      .Event("OnMouseMove", &T::OnMouseMove, &T::OnMouseMove)
      .Event("OnDblClick", &T::OnDblClick, &T::OnDblClick)
      .Build();
  return &Info;
}
const TClassInfo* TLabel::ClassInfo() const { return StaticClassInfo(); }

TCustomLabel::TCustomLabel(TComponent* AOwner) : TControl(AOwner, vcl_qt::NewWidget<TLabelWidget>()) {
  // Keeps QLabel from detecting rich text: a caption that looks like HTML shows as typed.
  static_cast<QLabel*>(FWidget)->setTextFormat(Qt::PlainText);
  SetClickEvents(true);
  ApplyColor();
}

TCustomLabel::~TCustomLabel() {
  DetachWidget();
  // Without this the control would later notify a label that is gone.
  if (FFocusControl != nullptr) RemoveFreeNotification(FFocusControl);
}

AnsiString TCustomLabel::DisplayText() const {
  if (!FShowAccelChar) return Caption();
  return StripAccel(Caption(), nullptr);
}

char TCustomLabel::AccelChar() const {
  char A = 0;
  // Only the marked character is wanted, so the stripped text is dropped; A stays 0 when nothing
  // is marked.
  if (FShowAccelChar) StripAccel(Caption(), &A);
  return A;
}

void TCustomLabel::DoAccel() {
  if (FFocusControl != nullptr && FFocusControl->CanFocus()) FFocusControl->SetFocus();
}

// With an accelerator and a control to focus, Qt's mnemonic does the work (it
// underlines the character and owns the shortcut); otherwise the text shows as it
// reads, "&" rules applied.
void TCustomLabel::ApplyText() {
  auto* L = static_cast<QLabel*>(FWidget);
  // With a control to focus, "&Name" goes to Qt as it is and N is underlined; without one the
  // label reads "Name".
  bool Mnemonic = FShowAccelChar && FFocusControl != nullptr && AccelChar() != 0;
  if (Mnemonic) {
    L->setText(ToQ(Caption()));
    L->setBuddy(FFocusControl->Widget());
  } else {
    // The buddy goes first: while one is set, QLabel would take an "&" left in the stripped text
    // for a mnemonic again.
    L->setBuddy(nullptr);
    L->setText(ToQ(DisplayText()));
  }
  Qt::Alignment A = FAlignment == taCenter ? Qt::AlignHCenter
                    : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  L->setAlignment(A | Qt::AlignTop);
  AdjustSize();
}

void TCustomLabel::ApplyCaption() { ApplyText(); }

// An auto-sized label follows its font too.
void TCustomLabel::ApplyFont() {
  TControl::ApplyFont();
  AdjustSize();
}

void TCustomLabel::SetAutoSize(bool Value) { FAutoSize = Value; AdjustSize(); }

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  ApplyText();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  ApplyColor();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  ApplyText();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == FFocusControl) return;
  // The old registration is dropped before the new one is made, so the label stays registered only
  // with the control it points to.
  if (FFocusControl != nullptr) RemoveFreeNotification(FFocusControl);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  ApplyText();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) {
    // The pointer would dangle once the control is freed. ApplyText then takes the mnemonic away
    // and shows the stripped text.
    FFocusControl = nullptr;
    ApplyText();
  }
}

void TCustomLabel::ApplyColor() {
  QPalette P = FWidget->palette();
  P.setColor(QPalette::Window, vcl_qt::ToQColor(EffectiveColor()));
  FWidget->setPalette(P);
  // The colour is set even for a transparent label; this flag alone decides whether it is painted,
  // so SetTransparent need only call this method.
  FWidget->setAutoFillBackground(!FTransparent);
}

void TCustomLabel::AdjustSize() {
  // An auto-sized label overwrites any size given to it at the next change of text or font; its
  // top left corner stays put.
  if (!FAutoSize) return;
  QSize S = FWidget->sizeHint();
  SetBounds(Left(), Top(), S.width(), S.height());
}

// ---- TCustomEdit, TEdit

namespace {
// The single-line edit's widget: cut and paste, by key or by the context menu, go
// through the control, which may refuse them.
class TLineEditWidget : public vcl_qt::TRouted<QLineEdit> {
protected:
  void keyPressEvent(QKeyEvent* E) override {
    if (auto* C = dynamic_cast<TCustomEdit*>(TControl::FromWidget(this))) {
      // Cut and paste do not reach the inherited handler, so DoKeyDown gets its turn here and can
      // stop the command by returning true. A key whose KeyCode is 0 skips that question and goes
      // straight to the command.
      if (E->matches(QKeySequence::Cut)) {
        Word Key = vcl_qt::KeyCode(E);
        if (Key != 0 && C->DoKeyDown(Key, vcl_qt::ShiftOf(E->modifiers()))) { E->accept(); return; }
        C->CutToClipboard();
        E->accept();
        return;
      }
      if (E->matches(QKeySequence::Paste)) {
        Word Key = vcl_qt::KeyCode(E);
        if (Key != 0 && C->DoKeyDown(Key, vcl_qt::ShiftOf(E->modifiers()))) { E->accept(); return; }
        C->PasteFromClipboard();
        E->accept();
        return;
      }
    }
    vcl_qt::TRouted<QLineEdit>::keyPressEvent(E);
  }
  void contextMenuEvent(QContextMenuEvent* E) override {
    auto* C = dynamic_cast<TCustomEdit*>(TControl::FromWidget(this));
    QMenu* Menu = createStandardContextMenu();
    if (C != nullptr) {
      for (QAction* A : Menu->actions()) {
        if (A->objectName() == QLatin1String("edit-cut")) {
          // Qt's own connection has to go first, or the widget would cut once by itself and once
          // more through the control.
          QObject::disconnect(A, &QAction::triggered, nullptr, nullptr);
          QObject::connect(A, &QAction::triggered, this, [C] { C->CutToClipboard(); });
        } else if (A->objectName() == QLatin1String("edit-paste")) {
          QObject::disconnect(A, &QAction::triggered, nullptr, nullptr);
          QObject::connect(A, &QAction::triggered, this, [C] { C->PasteFromClipboard(); });
        }
      }
    }
    // popup returns at once, so the menu cannot be freed here; it deletes itself when it closes.
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->popup(E->globalPos());
  }
};
}  // namespace

const TClassInfo* TEdit::StaticClassInfo() {
  using T = TEdit;
  // The parent given is TWinControl, not TCustomEdit, so TEdit and TMemo each list the properties
  // they share, such as Text and MaxLength.
  static const TClassInfo Info = TClassBuilder<T>("TEdit", TWinControl::StaticClassInfo())
      .String("Text", &T::Text, &T::SetText).OfType(&TypeInfoCaption)
      .Event("OnChange", &T::OnChange, &T::OnChange)
      .Bool("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false)
      .Int("MaxLength", &T::MaxLength, &T::SetMaxLength, 0)
      .Bool("AutoSelect", &T::AutoSelect, &T::SetAutoSelect, true)
      .Event("OnKeyPress", &T::OnKeyPress, &T::OnKeyPress)
      .Event("OnEnter", &T::OnEnter, &T::OnEnter)
      .Event("OnExit", &T::OnExit, &T::OnExit)
      .Build();
  return &Info;
}
const TClassInfo* TEdit::ClassInfo() const { return StaticClassInfo(); }

// For the single-line widget, whose textChanged is hooked up here. The constructor it delegates to
// takes another widget as well and connects nothing, so TMemo connects its own signal.
TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner, vcl_qt::NewWidget<TLineEditWidget>()) {
  QObject::connect(LineOf(FWidget), &QLineEdit::textChanged, [this] { Change(); });
}
TCustomEdit::TCustomEdit(TComponent* AOwner, QWidget* AWidget) : TWinControl(AOwner, AWidget) {
  SetTabStop(true);
}
TCustomEdit::~TCustomEdit() { DetachWidget(); }

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomEdit::Change() { OnChange(this); }

AnsiString TCustomEdit::Text() const { return FromQ(LineOf(FWidget)->text()); }
void TCustomEdit::SetText(const AnsiString& Value) {
  // Setting the same text again would still move the caret, so it is skipped.
  if (Value != Text()) LineOf(FWidget)->setText(ToQ(Value));
}
Integer TCustomEdit::SelStart() const {
  QLineEdit* E = LineOf(FWidget);
  // The caret may stand at either end of a selection, so the selection's start is asked for when
  // there is one.
  Integer C = E->hasSelectedText() ? Integer(E->selectionStart()) : Integer(E->cursorPosition());
  return vcl_qt::BytesFromChars(Text(), C);
}
Integer TCustomEdit::SelLength() const {
  QLineEdit* E = LineOf(FWidget);
  if (!E->hasSelectedText()) return 0;
  AnsiString T = Text();
  // Each end is converted by itself, since characters may differ in how many bytes they take.
  return vcl_qt::BytesFromChars(T, E->selectionEnd()) - vcl_qt::BytesFromChars(T, E->selectionStart());
}
// Moving the caret clears the selection, so SelStart has to be set before SelLength.
void TCustomEdit::SetSelStart(Integer Value) { LineOf(FWidget)->setCursorPosition(vcl_qt::CharsFromBytes(Text(), Value)); }
void TCustomEdit::SetSelLength(Integer Value) {
  AnsiString T = Text();
  Integer Start = SelStart();
  // Value counts bytes from Start. If the first character there takes two bytes, a Value of 2
  // selects just that character.
  Integer From = vcl_qt::CharsFromBytes(T, Start), To = vcl_qt::CharsFromBytes(T, Start + Value);
  LineOf(FWidget)->setSelection(From, To - From);
}
AnsiString TCustomEdit::SelText() const { return FromQ(LineOf(FWidget)->selectedText()); }

// These call the widget's slots directly and send no key event, so TLineEditWidget does not route
// them back here.
void TCustomEdit::CutToClipboard() { LineOf(FWidget)->cut(); }
void TCustomEdit::CopyToClipboard() { LineOf(FWidget)->copy(); }
void TCustomEdit::PasteFromClipboard() { LineOf(FWidget)->paste(); }

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  // Tested casts instead of LineOf, because TMemo uses this method too, over a QPlainTextEdit.
  if (auto* L = qobject_cast<QLineEdit*>(FWidget)) L->setReadOnly(Value);
  else if (auto* P = qobject_cast<QPlainTextEdit*>(FWidget)) P->setReadOnly(Value);
}

void TCustomEdit::SetMaxLength(Integer Value) {
  FMaxLength = std::max(Value, 0);
  // 0 means no limit, for which a line edit gets Qt's own default of 32767; negative values have
  // become 0. A memo has nothing to set here: TMemoWidget reads MaxLength at each key or paste.
  if (auto* L = qobject_cast<QLineEdit*>(FWidget)) L->setMaxLength(FMaxLength == 0 ? 32767 : FMaxLength);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  // Any style other than bsNone counts as bsSingle. QPlainTextEdit is a QFrame and QLineEdit is
  // not, hence the two ways to switch the border.
  FBorderStyle = Value == bsNone ? bsNone : bsSingle;
  if (auto* L = qobject_cast<QLineEdit*>(FWidget)) L->setFrame(FBorderStyle == bsSingle);
  else if (auto* F = qobject_cast<QFrame*>(FWidget))
    F->setFrameShape(FBorderStyle == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

// The formatting rectangle of a line edit is its text margins.
void TCustomEdit::SetEditRect(const TRect& R) {
  // Stored as given, so EditRect returns it unclamped. With a client width of 100 and a right edge
  // of 80 the right margin becomes 20; negative margins become 0.
  FEditRect = R;
  FHasEditRect = true;
  if (auto* L = qobject_cast<QLineEdit*>(FWidget))
    L->setTextMargins(std::max(R.Left, 0), std::max(R.Top, 0), std::max(ClientWidth() - R.Right, 0), 0);
}

TRect TCustomEdit::EditRect() const {
  if (FHasEditRect) return FEditRect;
  return Rect(0, 0, ClientWidth(), ClientHeight());
}

void TCustomEdit::SetEditAlignment(TAlignment Value) {
  Qt::Alignment A = Value == taCenter ? Qt::AlignHCenter : Value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  if (auto* L = qobject_cast<QLineEdit*>(FWidget)) L->setAlignment(A | Qt::AlignVCenter);
}

// Focus by the keyboard selects the whole text; a click places the caret instead.
void TCustomEdit::DoEnter() {
  // The cast leaves memos out. Selecting comes before the inherited DoEnter, so code run from
  // there already finds the text selected.
  if (FAutoSelect && qobject_cast<QLineEdit*>(FWidget) != nullptr &&
      !(QGuiApplication::mouseButtons() & Qt::LeftButton))
    SelectAll();
  TWinControl::DoEnter();
}

// ---- TMemo

const TClassInfo* TMemo::StaticClassInfo() {
  using T = TMemo;
  static const TClassInfo Info = TClassBuilder<T>("TMemo", TWinControl::StaticClassInfo())
      .String("Text", &T::Text, &T::SetText).OfType(&TypeInfoCaption)
      .Enum("ScrollBars", &kScrollStyleType, &T::ScrollBars, &T::SetScrollBars, ssNone)
      .Bool("WantReturns", &T::WantReturns, &T::SetWantReturns, true)
      .Int("MaxLength", &T::MaxLength, &T::SetMaxLength, 0)
      .Event("OnChange", &T::OnChange, &T::OnChange).Build();
  return &Info;
}
const TClassInfo* TMemo::ClassInfo() const { return StaticClassInfo(); }

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner, vcl_qt::NewWidget<TMemoWidget>()) {
  SetAutoSize(false);
  SetScrollBars(ssNone);
  QObject::connect(PlainOf(FWidget), &QPlainTextEdit::textChanged, [this] { Change(); });
}
TMemo::~TMemo() { DetachWidget(); }

AnsiString TMemo::Text() const { return FromQ(PlainOf(FWidget)->toPlainText()); }
void TMemo::SetText(const AnsiString& Value) {
  if (Value != Text()) PlainOf(FWidget)->setPlainText(ToQ(Value));
}
Integer TMemo::SelStart() const {
  // Without a selection this is the caret's position, so the line edit's separate case is not
  // needed.
  return vcl_qt::BytesFromChars(Text(), PlainOf(FWidget)->textCursor().selectionStart());
}
Integer TMemo::SelLength() const {
  QTextCursor C = PlainOf(FWidget)->textCursor();
  AnsiString T = Text();
  return vcl_qt::BytesFromChars(T, C.selectionEnd()) - vcl_qt::BytesFromChars(T, C.selectionStart());
}
void TMemo::SetSelStart(Integer Value) {
  QTextCursor C = PlainOf(FWidget)->textCursor();
  C.setPosition(vcl_qt::CharsFromBytes(Text(), Value));
  PlainOf(FWidget)->setTextCursor(C);
}
void TMemo::SetSelLength(Integer Value) {
  AnsiString T = Text();
  QTextCursor C = PlainOf(FWidget)->textCursor();
  Integer Start = vcl_qt::BytesFromChars(T, C.selectionStart());
  // The plain setPosition drops the old selection and puts the anchor at its start; KeepAnchor
  // then moves only the caret to the new end.
  C.setPosition(vcl_qt::CharsFromBytes(T, Start));
  C.setPosition(vcl_qt::CharsFromBytes(T, Start + Value), QTextCursor::KeepAnchor);
  PlainOf(FWidget)->setTextCursor(C);
}
AnsiString TMemo::SelText() const { return FromQ(PlainOf(FWidget)->textCursor().selectedText()); }
void TMemo::CutToClipboard() { PlainOf(FWidget)->cut(); }
void TMemo::CopyToClipboard() { PlainOf(FWidget)->copy(); }
void TMemo::PasteFromClipboard() { PlainOf(FWidget)->paste(); }

void TMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  bool V = Value == ssVertical || Value == ssBoth, H = Value == ssHorizontal || Value == ssBoth;
  PlainOf(FWidget)->setVerticalScrollBarPolicy(V ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  PlainOf(FWidget)->setHorizontalScrollBarPolicy(H ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Lines are left unwrapped just when there is a horizontal bar to reach their ends with.
  PlainOf(FWidget)->setLineWrapMode(H ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

// ---- TButton

const TClassInfo* TButton::StaticClassInfo() {
  using T = TButton;
  static const TClassInfo Info = TClassBuilder<T>("TButton", TWinControl::StaticClassInfo())
      .Int("ModalResult", &T::ModalResult, &T::SetModalResult, mrNone)
      .Bool("Default", &T::Default, &T::SetDefault, false)
      .Bool("Cancel", &T::Cancel, &T::SetCancel, false).Build();
  return &Info;
}
const TClassInfo* TButton::ClassInfo() const { return StaticClassInfo(); }

TButton::TButton(TComponent* AOwner) : TButton(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QPushButton>>()) {}

TButton::TButton(TComponent* AOwner, QWidget* AWidget) : TWinControl(AOwner, AWidget) {
  SetTabStop(true);
  // A push button in a QDialog is auto-default unless told otherwise; here only SetDefault makes
  // it the default one.
  static_cast<QPushButton*>(FWidget)->setAutoDefault(false);
  QObject::connect(static_cast<QPushButton*>(FWidget), &QPushButton::clicked, [this] { Click(); });
}

void TButton::Click() {
  // The form gets its result before the inherited Click, so code run from there can still change
  // it. With mrNone, or without a parent form, no result is set.
  if (FModalResult != mrNone)
    if (TCustomForm* F = GetParentForm()) F->SetModalResult(FModalResult);
  TWinControl::Click();
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  static_cast<QPushButton*>(FWidget)->setDefault(Value);
}

void TButton::ApplyCaption() { static_cast<QPushButton*>(FWidget)->setText(ToQ(Caption())); }

// ---- TCheckBox

const TClassInfo* TCheckBox::StaticClassInfo() {
  using T = TCheckBox;
  static const TClassInfo Info = TClassBuilder<T>("TCheckBox", TWinControl::StaticClassInfo())
      .Bool("Checked", &T::Checked, &T::SetChecked, false).Build();
  return &Info;
}
const TClassInfo* TCheckBox::ClassInfo() const { return StaticClassInfo(); }

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QCheckBox>>()) {
  SetTabStop(true);
  // toggled follows a change of state from any source, so SetChecked from code reaches Click too;
  // setting the state it already has does not.
  QObject::connect(static_cast<QCheckBox*>(FWidget), &QCheckBox::toggled, [this] { Click(); });
}
TCheckBox::~TCheckBox() { DetachWidget(); }
// The widget holds the state and the control keeps no copy, so the two cannot differ.
bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(FWidget)->isChecked(); }
void TCheckBox::SetChecked(bool Value) { static_cast<QCheckBox*>(FWidget)->setChecked(Value); }
void TCheckBox::ApplyCaption() { static_cast<QCheckBox*>(FWidget)->setText(ToQ(Caption())); }

// ---- TRadioButton

const TClassInfo* TRadioButton::StaticClassInfo() {
  using T = TRadioButton;
  static const TClassInfo Info = TClassBuilder<T>("TRadioButton", TWinControl::StaticClassInfo())
      .Bool("Checked", &T::Checked, &T::SetChecked, false).Build();
  return &Info;
}
const TClassInfo* TRadioButton::ClassInfo() const { return StaticClassInfo(); }

TRadioButton::TRadioButton(TComponent* AOwner)
    : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QRadioButton>>()) {
  SetTabStop(true);
  // Choosing one radio button switches off its checked sibling and both signal; only the one going
  // on calls Click.
  QObject::connect(static_cast<QRadioButton*>(FWidget), &QRadioButton::toggled, [this](bool On) {
    if (On) Click();
  });
}
TRadioButton::~TRadioButton() { DetachWidget(); }
bool TRadioButton::Checked() const { return static_cast<QRadioButton*>(FWidget)->isChecked(); }
void TRadioButton::SetChecked(bool Value) { static_cast<QRadioButton*>(FWidget)->setChecked(Value); }
void TRadioButton::ApplyCaption() { static_cast<QRadioButton*>(FWidget)->setText(ToQ(Caption())); }
