// The hyperlink label (Pqelurllabel.h).
// Tested by tests/design/controls/urllabel_test.cpp.
#include "Pqelurllabel.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include "rtl/SysUtils.h"
#include "rtl/TypInfo.h"
#include "vcl/Menus.h"

namespace {
// One handler serves all labels. While it is empty, Click uses QelDefaultShellOpen.
TQelShellOpenHandler& ShellOpen() {
  static TQelShellOpenHandler H;
  return H;
}
// TColor holds blue in its high byte and red in its low one, so 0x800080 is purple and 0xFF0000 is
// blue, not red.
constexpr TColor kActive = 0x800080;
constexpr TColor kInActive = 0xFF0000;
}  // namespace

// Hands back the handler that was set before, so that a caller can restore it later. Passing an
// empty one brings back the default opening.
TQelShellOpenHandler QelSetShellOpenHandler(TQelShellOpenHandler Handler) {
  TQelShellOpenHandler Old = ShellOpen();
  ShellOpen() = std::move(Handler);
  return Old;
}

bool QelDefaultShellOpen(const AnsiString& Target) {
  QString T = QString::fromUtf8(Target.data(), qsizetype(Target.size()));
  QUrl Url;
  if (QFileInfo::exists(T)) Url = QUrl::fromLocalFile(QFileInfo(T).absoluteFilePath());
  else if (T.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) Url = QUrl(QLatin1String("http://") + T);
  else Url = QUrl(T, QUrl::StrictMode);
  if (!Url.isValid() || Url.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(Url);
}

const TClassInfo* TQelURLLabel::StaticClassInfo() {
  using T = TQelURLLabel;
  // SetColor of this class takes an index and hides the inherited one, so the Color entry has to
  // name the TControl version with a cast.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelURLLabel", TCustomLabel::StaticClassInfo())
          .Object("Action", &T::Action, &T::SetAction)
          .String("Caption", &T::Caption, &T::SetCaption).OfType(&TypeInfoCaption)
          .Int("ActiveColor", &T::ActiveColor, &T::SetActiveColor, kActive).OfType(&TypeInfoColor)
          .String("Jump", &T::Jump, &T::SetJump)
          .Int("InActiveColor", &T::InActiveColor, &T::SetInActiveColor, kInActive).OfType(&TypeInfoColor)
          .Bool("JumpUnderline", &T::JumpUnderline, &T::SetJumpUnderLine, true)
          .Enum("Align", &TypeInfoAlign, &T::Align, &T::SetAlign, alNone)
          .Enum("Alignment", &TypeInfoAlignment, &T::Alignment, &T::SetAlignment, taLeftJustify)
          .Bool("AutoSize", &T::AutoSize, &T::SetAutoSize, true)
          .Int("Color", &T::Color, static_cast<void (TControl::*)(TColor)>(&TControl::SetColor), clBtnFace)
          .OfType(&TypeInfoColor)
          .Int("DragCursor", &T::DragCursor, &T::SetDragCursor, crDrag).OfType(&TypeInfoCursor)
          .Enum("DragMode", &TypeInfoDragMode, &T::DragMode, &T::SetDragMode, dmManual)
          .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
          .Object("FocusControl", &T::FocusControl, &T::SetFocusControl)
          .Object("Font", &T::Font)
          .Bool("ParentColor", &T::ParentColor, &T::SetParentColor, true)
          .Bool("ParentFont", &T::ParentFont, &T::SetParentFont, true)
          .Bool("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint, true)
          .Object("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
          .Bool("ShowAccelChar", &T::ShowAccelChar, &T::SetShowAccelChar, true)
          .Bool("ShowHint", &T::ShowHint, &T::SetShowHint)
          .Bool("Transparent", &T::Transparent, &T::SetTransparent, false)
          .Bool("Visible", &T::Visible, &T::SetVisible, true)
          .Event("OnClick", &T::OnClick, &T::OnClick)
          .Event("OnDblClick", &T::OnDblClick, &T::OnDblClick)
          .Event("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop)
          .Event("OnDragOver", &T::OnDragOver, &T::OnDragOver)
          .Event("OnEndDrag", &T::OnEndDrag, &T::OnEndDrag)
          .Event("OnMouseDown", &T::OnMouseDown, &T::OnMouseDown)
          .Event("OnMouseMove", &T::OnMouseMove, &T::OnMouseMove)
          .Event("OnMouseUp", &T::OnMouseUp, &T::OnMouseUp)
          .Event("OnStartDrag", &T::OnStartDrag, &T::OnStartDrag)
          .SetOf("Anchors", &TypeInfoAnchors, &T::Anchors, &T::SetAnchors, DefaultAnchors)
          .Enum("BiDiMode", &TypeInfoBiDiMode, &T::BiDiMode, &T::SetBiDiMode)
          .Enum("DragKind", &TypeInfoDragKind, &T::DragKind, &T::SetDragKind, dkDrag)
          .Object("Constraints", &T::Constraints, &T::SetConstraints)
          .Bool("ParentBiDiMode", &T::ParentBiDiMode, &T::SetParentBiDiMode, true)
          .Event("OnEndDock", &T::OnEndDock, &T::OnEndDock)
          .Event("OnStartDock", &T::OnStartDock, &T::OnStartDock)
          .Build();
  return &Info;
}
const TClassInfo* TQelURLLabel::ClassInfo() const { return StaticClassInfo(); }

// The font is set directly because the property setters return early when a value equals the
// stored field, and the fields already hold these defaults.
TQelURLLabel::TQelURLLabel(TComponent* AOwner)
    : TCustomLabel(AOwner), FActiveColor(kActive), FInActiveColor(kInActive), FJumpUnderline(true),
      FCounter(0) {
  SetParentColor(true);
  Font()->SetColor(kInActive);
  Font()->SetStyle(TFontStyles(Font()->Style() | fsUnderline));
  SetCursor(crHandPoint);
}

// Without this, the component in FAction would keep a reference to a label that no longer exists.
TQelURLLabel::~TQelURLLabel() {
  if (FAction != nullptr) RemoveFreeNotification(FAction);
}

void TQelURLLabel::SetAction(TComponent* Value) {
  if (Value == FAction) return;
  if (FAction != nullptr) RemoveFreeNotification(FAction);
  FAction = Value;
  // Asks the component to report its destruction, which Notification uses to clear FAction.
  // SetAction withdraws the request from the former component first.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TQelURLLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomLabel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAction) FAction = nullptr;
}

// Index 0 is the active colour. It is only stored, and shows from the next press or Execute on.
// The inactive colour is the resting one, so the font takes it at once.
void TQelURLLabel::SetColor(Integer Index, TColor Value) {
  if (Index == 0) {
    if (Value != FActiveColor) FActiveColor = Value;
  } else if (Value != FInActiveColor) {
    FInActiveColor = Value;
    Font()->SetColor(Value);
  }
}

void TQelURLLabel::SetJumpUnderLine(bool Value) {
  if (Value == FJumpUnderline) return;
  FJumpUnderline = Value;
  TFontStyles S = Font()->Style();
  // Only the underline bit changes; bold, italic and other styles stay as they were.
  Font()->SetStyle(TFontStyles(Value ? S | fsUnderline : S & ~fsUnderline));
}

// Also returns the label to its resting look, in colour and, if JumpUnderline is set, underline.
void TQelURLLabel::ResetCounter() {
  FCounter = 0;
  Font()->SetColor(FInActiveColor);
  if (FJumpUnderline) Font()->SetStyle(TFontStyles(Font()->Style() | fsUnderline));
}

// Does from code what a press and click do. No mouse release follows, so the active colour stays
// until something such as ResetCounter sets the inactive one.
void TQelURLLabel::Execute() {
  ++FCounter;
  Font()->SetColor(FActiveColor);
  Click();
}

// The counter goes up at the press, so a press that is dragged off the label counts as well.
void TQelURLLabel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    ++FCounter;
    Font()->SetColor(FActiveColor);
  }
  TCustomLabel::MouseDown(Button, Shift, X, Y);
}

void TQelURLLabel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) Font()->SetColor(FInActiveColor);
  TCustomLabel::MouseUp(Button, Shift, X, Y);
}

// Trim drops blanks and control characters at both ends.
AnsiString TQelURLLabel::Target() const {
  // Trim only decides whether Jump counts as empty; its text is returned with any blanks it has. A
  // Jump gets no "mailto:" either, while a caption such as "name@host" becomes "mailto:name@host".
  if (!Trim(FJump).empty()) return FJump;
  AnsiString Text = Caption();
  if (Text.find('@') != AnsiString::npos) return "mailto:" + Text;
  return Text;
}

// The label disables itself when the target cannot be opened. An exception counts as a failure too
// and goes no further than this method. With the default opening, an empty Jump and caption also
// end that way.
void TQelURLLabel::Click() {
  bool Opened = false;
  try {
    AnsiString T = Target();
    Opened = ShellOpen() ? ShellOpen()(T) : QelDefaultShellOpen(T);
  } catch (...) {
    Opened = false;
  }
  if (!Opened) SetEnabled(false);
}
