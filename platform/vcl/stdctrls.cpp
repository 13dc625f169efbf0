// Label, edit, memo, push button, check box and radio button over Qt (StdCtrls.h).
// Tested by tests/platform/vcl/controls_test.cpp.
#include "vcl/StdCtrls.h"

#include <QtWidgets/QCheckBox>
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
const TTypeInfo kScrollStyleType{tkEnumeration, "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};

// The memo lets Enter through to the form unless it wants line breaks.
class TMemoWidget : public vcl_qt::TRouted<QPlainTextEdit> {
protected:
  void keyPressEvent(QKeyEvent* E) override {
    auto* M = dynamic_cast<TMemo*>(TControl::FromWidget(this));
    bool Return = E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
    if (M != nullptr && Return && !M->WantReturns()) {
      Word Key = VK_RETURN;
      if (!M->DoKeyDown(Key, vcl_qt::ShiftOf(E->modifiers()))) E->ignore();
      return;
    }
    vcl_qt::TRouted<QPlainTextEdit>::keyPressEvent(E);
  }
};

QLineEdit* LineOf(QWidget* W) { return static_cast<QLineEdit*>(W); }
QPlainTextEdit* PlainOf(QWidget* W) { return static_cast<QPlainTextEdit*>(W); }
}  // namespace

// ---- TLabel

const TClassInfo* TLabel::StaticClassInfo() {
  using T = TLabel;
  static const TClassInfo Info = TClassBuilder<T>("TLabel", TControl::StaticClassInfo())
      .Bool("AutoSize", &T::AutoSize, &T::SetAutoSize, true).Build();
  return &Info;
}
const TClassInfo* TLabel::ClassInfo() const { return StaticClassInfo(); }

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, vcl_qt::NewWidget<QLabel>()) {
  static_cast<QLabel*>(FWidget)->setTextFormat(Qt::PlainText);
}

void TLabel::ApplyCaption() {
  static_cast<QLabel*>(FWidget)->setText(ToQ(Caption()));
  AdjustSize();
}

void TLabel::SetAutoSize(bool Value) { FAutoSize = Value; AdjustSize(); }

void TLabel::AdjustSize() {
  if (!FAutoSize) return;
  QSize S = FWidget->sizeHint();
  SetBounds(Left(), Top(), S.width(), S.height());
}

// ---- TEdit

const TClassInfo* TEdit::StaticClassInfo() {
  using T = TEdit;
  static const TClassInfo Info = TClassBuilder<T>("TEdit", TWinControl::StaticClassInfo())
      .String("Text", &T::Text, &T::SetText).OfType(&TypeInfoCaption)
      .Event("OnChange", &T::OnChange, &T::OnChange).Build();
  return &Info;
}
const TClassInfo* TEdit::ClassInfo() const { return StaticClassInfo(); }

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QLineEdit>>()) {
  SetTabStop(true);
  QObject::connect(LineOf(FWidget), &QLineEdit::textChanged, [this] { OnChange(this); });
}
TEdit::~TEdit() { DetachWidget(); }

AnsiString TEdit::Text() const { return FromQ(LineOf(FWidget)->text()); }
void TEdit::SetText(const AnsiString& Value) {
  if (Value != Text()) LineOf(FWidget)->setText(ToQ(Value));
}
Integer TEdit::SelStart() const {
  QLineEdit* E = LineOf(FWidget);
  Integer C = E->hasSelectedText() ? Integer(E->selectionStart()) : Integer(E->cursorPosition());
  return vcl_qt::BytesFromChars(Text(), C);
}
Integer TEdit::SelLength() const {
  QLineEdit* E = LineOf(FWidget);
  if (!E->hasSelectedText()) return 0;
  AnsiString T = Text();
  return vcl_qt::BytesFromChars(T, E->selectionEnd()) - vcl_qt::BytesFromChars(T, E->selectionStart());
}
void TEdit::SetSelStart(Integer Value) { LineOf(FWidget)->setCursorPosition(vcl_qt::CharsFromBytes(Text(), Value)); }
void TEdit::SetSelLength(Integer Value) {
  AnsiString T = Text();
  Integer Start = SelStart();
  Integer From = vcl_qt::CharsFromBytes(T, Start), To = vcl_qt::CharsFromBytes(T, Start + Value);
  LineOf(FWidget)->setSelection(From, To - From);
}

// ---- TMemo

const TClassInfo* TMemo::StaticClassInfo() {
  using T = TMemo;
  static const TClassInfo Info = TClassBuilder<T>("TMemo", TWinControl::StaticClassInfo())
      .String("Text", &T::Text, &T::SetText).OfType(&TypeInfoCaption)
      .Enum("ScrollBars", &kScrollStyleType, &T::ScrollBars, &T::SetScrollBars, ssNone)
      .Bool("WantReturns", &T::WantReturns, &T::SetWantReturns, true)
      .Event("OnChange", &T::OnChange, &T::OnChange).Build();
  return &Info;
}
const TClassInfo* TMemo::ClassInfo() const { return StaticClassInfo(); }

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner, vcl_qt::NewWidget<TMemoWidget>()) {
  SetTabStop(true);
  SetScrollBars(ssNone);
  QObject::connect(PlainOf(FWidget), &QPlainTextEdit::textChanged, [this] { OnChange(this); });
}
TMemo::~TMemo() { DetachWidget(); }

AnsiString TMemo::Text() const { return FromQ(PlainOf(FWidget)->toPlainText()); }
void TMemo::SetText(const AnsiString& Value) {
  if (Value != Text()) PlainOf(FWidget)->setPlainText(ToQ(Value));
}
Integer TMemo::SelStart() const {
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
  C.setPosition(vcl_qt::CharsFromBytes(T, Start));
  C.setPosition(vcl_qt::CharsFromBytes(T, Start + Value), QTextCursor::KeepAnchor);
  PlainOf(FWidget)->setTextCursor(C);
}
void TMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  bool V = Value == ssVertical || Value == ssBoth, H = Value == ssHorizontal || Value == ssBoth;
  PlainOf(FWidget)->setVerticalScrollBarPolicy(V ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  PlainOf(FWidget)->setHorizontalScrollBarPolicy(H ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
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
  static_cast<QPushButton*>(FWidget)->setAutoDefault(false);
  QObject::connect(static_cast<QPushButton*>(FWidget), &QPushButton::clicked, [this] { Click(); });
}

void TButton::Click() {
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
  QObject::connect(static_cast<QCheckBox*>(FWidget), &QCheckBox::toggled, [this] { Click(); });
}
TCheckBox::~TCheckBox() { DetachWidget(); }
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
  QObject::connect(static_cast<QRadioButton*>(FWidget), &QRadioButton::toggled, [this](bool On) {
    if (On) Click();
  });
}
TRadioButton::~TRadioButton() { DetachWidget(); }
bool TRadioButton::Checked() const { return static_cast<QRadioButton*>(FWidget)->isChecked(); }
void TRadioButton::SetChecked(bool Value) { static_cast<QRadioButton*>(FWidget)->setChecked(Value); }
void TRadioButton::ApplyCaption() { static_cast<QRadioButton*>(FWidget)->setText(ToQ(Caption())); }
