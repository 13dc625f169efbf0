// Controls over Qt widgets: bounds, visibility, fonts, colours, alignment, anchors,
// focus order and the routing of widget events (Controls.h).
// Tested by tests/platform/vcl/controls_test.cpp.
#include "vcl/Controls.h"

#include <algorithm>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include "rtl/TypInfo.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/vcl_qt.h"

namespace {
// Ties each control object to a Qt widget: the control holds the properties, and Apply methods
// push them to the widget. The widget carries the control's address in a dynamic property, through
// which FromWidget leads back to the control. Parents pass fonts and colours down to children that
// follow them, and lay children out by anchors and alignment when their client area changes. While
// a form is being read this layout is held back, and Loaded catches up at the end. Destruction
// first cuts the link from widget to control, then leaves the parent, then deletes the widget.
const char* const kControlProperty = "qelhxControl";

const TTypeInfo kFontPitchType{tkEnumeration, "TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
}  // namespace

const TTypeInfo TypeInfoCaption{tkString, "TCaption"};
const TTypeInfo TypeInfoAlign{tkEnumeration, "TAlign",
                              {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
const TTypeInfo TypeInfoCursor{tkInteger, "TCursor"};
const TTypeInfo TypeInfoBorderStyle{tkEnumeration, "TBorderStyle", {"bsNone", "bsSingle"}};
const TTypeInfo TypeInfoAlignment{tkEnumeration, "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
const TTypeInfo TypeInfoDragMode{tkEnumeration, "TDragMode", {"dmManual", "dmAutomatic"}};
const TTypeInfo TypeInfoDragKind{tkEnumeration, "TDragKind", {"dkDrag", "dkDock"}};
const TTypeInfo TypeInfoBiDiMode{tkEnumeration, "TBiDiMode",
    {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"}};

const TClassInfo* TSizeConstraints::StaticClassInfo() {
  using T = TSizeConstraints;
  static const TClassInfo Info =
      TClassBuilder<T>("TSizeConstraints", TPersistent::StaticClassInfo())
          .Int("MaxHeight", &T::MaxHeight, &T::SetMaxHeight, 0)
          .Int("MaxWidth", &T::MaxWidth, &T::SetMaxWidth, 0)
          .Int("MinHeight", &T::MinHeight, &T::SetMinHeight, 0)
          .Int("MinWidth", &T::MinWidth, &T::SetMinWidth, 0)
          .Build();
  return &Info;
}
const TClassInfo* TSizeConstraints::ClassInfo() const { return StaticClassInfo(); }

// The fields are copied directly, so Changed runs once, after all four are in place, and the
// control is not resized by a mix of old and new limits. Sources of another class go to the
// inherited Assign.
void TSizeConstraints::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TSizeConstraints*>(Source);
  if (S == nullptr) { TPersistent::Assign(Source); return; }
  FMaxHeight = S->FMaxHeight; FMaxWidth = S->FMaxWidth;
  FMinHeight = S->FMinHeight; FMinWidth = S->FMinWidth;
  Changed();
}

// A limit of 0 means none. The minimum is applied last and wins when the two conflict: with a
// maximum of 100 and a minimum of 150, a width of 120 first becomes 100 and then 150.
Integer TSizeConstraints::ConstrainWidth(Integer W) const {
  if (FMaxWidth > 0 && W > FMaxWidth) W = FMaxWidth;
  if (FMinWidth > 0 && W < FMinWidth) W = FMinWidth;
  return W;
}
Integer TSizeConstraints::ConstrainHeight(Integer H) const {
  if (FMaxHeight > 0 && H > FMaxHeight) H = FMaxHeight;
  if (FMinHeight > 0 && H < FMinHeight) H = FMinHeight;
  return H;
}

namespace {
// Cursors without a case here show as the arrow. crDefault does not depend on this mapping,
// because SetCursor handles it by unsetting the widget's cursor.
Qt::CursorShape CursorShapeOf(TCursor C) {
  switch (C) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: case crVSplit: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: case crHSplit: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crDrag: case crMultiDrag: return Qt::DragMoveCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace
const TTypeInfo TypeInfoAnchorKind{tkEnumeration, "TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}};
const TTypeInfo TypeInfoAnchors = TTypeInfo::SetType("TAnchors", &TypeInfoAnchorKind);

const TClassInfo* TFont::StaticClassInfo() {
  using T = TFont;
  static const TClassInfo Info =
      TClassBuilder<T>("TFont", TPersistent::StaticClassInfo())
          .Int("Charset", &T::Charset, &T::SetCharset, DEFAULT_CHARSET)
          .Int("Color", &T::Color, &T::SetColor, clWindowText).OfType(&TypeInfoColor)
          .Int("Height", &T::Height, &T::SetHeight, -11)
          .String("Name", &T::Name, &T::SetName)
          .Enum("Pitch", &kFontPitchType, &T::Pitch, &T::SetPitch, fpDefault)
          .Int("Size", &T::Size, &T::SetSize).Stored(false)
          .SetOf("Style", &TypeInfoFontStyles, &T::Style, &T::SetStyle, 0)
          .Build();
  return &Info;
}
const TClassInfo* TFont::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TControl::StaticClassInfo() {
  using T = TControl;
  static const TClassInfo Info =
      TClassBuilder<T>("TControl", TComponent::StaticClassInfo())
          .Int("Left", &T::Left, &T::SetLeft, 0)
          .Int("Top", &T::Top, &T::SetTop, 0)
          .Int("Width", &T::Width, &T::SetWidth)
          .Int("Height", &T::Height, &T::SetHeight)
          .Int("ClientWidth", &T::ClientWidth, &T::SetClientWidth).Stored(false)
          .Int("ClientHeight", &T::ClientHeight, &T::SetClientHeight).Stored(false)
          .Enum("Align", &TypeInfoAlign, &T::Align, &T::SetAlign, alNone)
          .SetOf("Anchors", &TypeInfoAnchors, &T::Anchors, &T::SetAnchors, DefaultAnchors)
          .String("Caption", &T::Caption, &T::SetCaption).OfType(&TypeInfoCaption)
          .Int("Color", &T::Color, &T::SetColor, clBtnFace).OfType(&TypeInfoColor)
          .Bool("ParentColor", &T::ParentColor, &T::SetParentColor, false)
          .Object("Font", &T::Font)
          .Bool("ParentFont", &T::ParentFont, &T::SetParentFont, true)
          .String("Hint", &T::Hint, &T::SetHint)
          .Bool("Visible", &T::Visible, &T::SetVisible, true)
          .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
          .Object("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
          .Event("OnClick", &T::OnClick, &T::OnClick)
          .Event("OnMouseDown", &T::OnMouseDown, &T::OnMouseDown)
          .Build();
  return &Info;
}
const TClassInfo* TControl::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TWinControl::StaticClassInfo() {
  using T = TWinControl;
  static const TClassInfo Info =
      TClassBuilder<T>("TWinControl", TControl::StaticClassInfo())
          .Int("TabOrder", &T::TabOrder, &T::SetTabOrder, -1)
          .Bool("TabStop", &T::TabStop, &T::SetTabStop)
          .Event("OnKeyDown", &T::OnKeyDown, &T::OnKeyDown)
          .Build();
  return &Info;
}
const TClassInfo* TWinControl::ClassInfo() const { return StaticClassInfo(); }

// ---- TControl

TControl::TControl(TComponent* AOwner, QWidget* AWidget)
    : TComponent(AOwner), FWidget(AWidget), FFont(std::make_unique<TFont>()),
      FConstraints(std::make_unique<TSizeConstraints>()) {
  // Puts the current bounds through the new limits. Setting a maximum width of 100 on a control
  // 150 wide shrinks it to 100; lifting the limit later does not bring 150 back, as the old width
  // is not kept.
  FConstraints->OnChange = TNotifyEvent(this, [this](TObject*) {
    SetBounds(FLeft, FTop, FWidth, FHeight);
  });
  FWidget->setProperty(kControlProperty, QVariant::fromValue<quintptr>(quintptr(this)));
  FWidget->setAutoFillBackground(false);
  FFont->OnChange = TNotifyEvent(this, [this](TObject*) { FontChanged(); });
  // During construction this runs TControl's own ApplyFont, even for classes that override it.
  ApplyFont();
}

// The order matters. Detaching stops events and signals from reaching a half-destroyed object;
// SetParent(nullptr) takes the control out of the parent's list and the widget out of its Qt
// parent, which would otherwise own it; only then is the widget deleted, since both earlier steps
// still use it.
TControl::~TControl() {
  DetachWidget();
  if (FPopupMenu != nullptr) RemoveFreeNotification(FPopupMenu);
  SetParent(nullptr);
  delete FWidget;
}

// Derived destructors call this first, and ~TControl calls it again, which does no harm. The
// property is set to 0 and not removed: FromWidget then stops at this widget with null instead of
// climbing on to the parent's control.
void TControl::DetachWidget() {
  if (FWidget == nullptr) return;
  FWidget->setProperty(kControlProperty, QVariant::fromValue<quintptr>(0));
  QObject::disconnect(FWidget, nullptr, nullptr, nullptr);
}

// Climbs from Widget to the nearest ancestor that carries the property, so an inner widget, such
// as the viewport of a list, leads to the control around it.
TControl* TControl::FromWidget(const QWidget* Widget) {
  for (const QWidget* W = Widget; W != nullptr; W = W->parentWidget()) {
    QVariant V = W->property(kControlProperty);
    if (V.isValid()) return reinterpret_cast<TControl*>(V.value<quintptr>());
  }
  return nullptr;
}

// Setting the parent it already has does nothing. A null parent leaves the control without one,
// its widget unparented as well.
void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (FParent != nullptr) {
    FParent->RemoveControl(this);
    FWidget->setParent(nullptr);
  }
  FParent = AParent;
  if (FParent == nullptr) return;
  // The widget moves before InsertControl runs, because InsertControl compares Qt parents to find
  // the widgets it can stack under.
  FWidget->setParent(FParent->ClientWidget());
  FParent->InsertControl(this);
  if (FParentFont) TakeParentFont();
  ApplyColor();
  ApplyBounds();
  // Qt hides a widget when its parent changes, so visibility is applied again after the move.
  ApplyVisible();
}

TComponent* TControl::GetParentComponent() const { return FParent; }

// A component that is not a windowed control cannot be a parent; the cast gives null and the
// control ends up without one.
void TControl::SetParentComponent(TComponent* Value) {
  SetParent(dynamic_cast<TWinControl*>(Value));
}

// The constraints come first so that the comparison sees the size that will really be used.
// Negative sizes are stored as 0: a width of -5 becomes 0.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FConstraints != nullptr) {
    AWidth = FConstraints->ConstrainWidth(AWidth);
    AHeight = FConstraints->ConstrainHeight(AHeight);
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  ApplyBounds();
}

void TControl::ApplyBounds() { FWidget->setGeometry(FLeft, FTop, FWidth, FHeight); }

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  ApplyVisible();
  // Realign passes over hidden controls, so showing or hiding an aligned one changes the space its
  // siblings get.
  if (FParent != nullptr && FAlign != alNone) FParent->Realign();
}

void TControl::ApplyVisible() {
  // A widget without a parent would become a window of its own.
  if (FParent != nullptr) FWidget->setVisible(FVisible);
}

// The flags alone are not enough: a control whose whole parent chain is marked visible still does
// not show while its window is closed, which is what the widget's own state tells.
bool TControl::Showing() const {
  for (const TControl* C = this; C != nullptr; C = C->FParent)
    if (!C->FVisible) return false;
  return FWidget->isVisible();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  FWidget->setEnabled(Value);
  EnabledChanged();
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  // With its cursor unset, a widget shows the one of its parent widget.
  if (Value == crDefault) FWidget->unsetCursor();
  else FWidget->setCursor(QCursor(CursorShapeOf(Value)));
}

void TControl::SetCaption(const AnsiString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  ApplyCaption();
}

// The base only stores the caption. Controls that show it override this, as TSpeedButton does.
void TControl::ApplyCaption() {}

void TControl::SetHint(const AnsiString& Value) {
  FHint = Value;
  FWidget->setToolTip(vcl_qt::ToQ(Value));
}

// Going back to alNone keeps the bounds the alignment gave the control, while the parent's other
// aligned controls take over the space.
void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  if (FParent != nullptr) FParent->Realign();
}

// A font change made on the control itself ends its taking the parent's font.
void TControl::FontChanged() {
  // The copy made by TakeParentFont also reports a change; FCopyingFont keeps that report from
  // ending FParentFont. TakeParentFont applies the font itself once the copy is done.
  if (FCopyingFont) return;
  FParentFont = false;
  ApplyFontTree();
}

void TControl::TakeParentFont() {
  if (FParentFont && FParent != nullptr) {
    FCopyingFont = true;
    FFont->Assign(FParent->Font());
    FCopyingFont = false;
  }
  ApplyFontTree();
}

// Goes down the tree through TakeParentFont, which calls this again for each child that follows
// its parent. A child with its own font stops the descent there: a form's new font does not reach
// a label in a panel that has its own font.
void TControl::ApplyFontTree() {
  ApplyFont();
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->FControls)
      if (C->FParentFont) C->TakeParentFont();
}

// Switching this off keeps the font last copied; switching it on copies the parent's at once.
void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value) TakeParentFont();
}

// A QFont holds no colour, so the font's colour goes into the palette. Three roles are set because
// Qt widgets differ in which one they draw their text with. Starting from the widget's present
// palette keeps the background colour set by ApplyColor.
void TControl::ApplyFont() {
  FWidget->setFont(vcl_qt::ToQFont(FFont.get()));
  QPalette P = FWidget->palette();
  QColor C = vcl_qt::ToQColor(FFont->Color());
  P.setColor(QPalette::WindowText, C);
  P.setColor(QPalette::ButtonText, C);
  P.setColor(QPalette::Text, C);
  FWidget->setPalette(P);
}

void TControl::SetColor(TColor Value) {
  FColor = Value;
  FParentColor = false;
  ApplyColor();
}

// FColor is left alone, so a control that stops following its parent shows its own colour again.
void TControl::SetParentColor(bool Value) {
  FParentColor = Value;
  ApplyColor();
}

// Climbs until it meets a control that does not follow its parent, or one without a parent, and
// takes that control's colour. A button in a panel in a form, with both button and panel
// following, gets the form's.
TColor TControl::EffectiveColor() const {
  if (FParentColor && FParent != nullptr) return FParent->EffectiveColor();
  return FColor;
}

void TControl::ApplyColor() {
  auto* W = dynamic_cast<TWinControl*>(this);
  // Controls without a window get no background here.
  if (W == nullptr) return;
  QPalette P = FWidget->palette();
  P.setColor(QPalette::Window, vcl_qt::ToQColor(EffectiveColor()));
  FWidget->setPalette(P);
  FWidget->setAutoFillBackground(true);
  // Children that follow the parent's colour work theirs out again and pass it on in turn. A child
  // with its own colour is skipped together with everything below it, as nothing there depends on
  // this colour.
  for (Integer I = 0; I < W->ControlCount(); ++I)
    if (W->Controls(I)->FParentColor) W->Controls(I)->ApplyColor();
}

void TControl::Click() { OnClick(this); }

void TControl::DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FMouseCapture = true;
  // A left press only arms the click; DoMouseUp decides whether it happens.
  if (Button == mbLeft && FClickEvents) FClicked = true;
  MouseDown(Button, Shift, X, Y);
}
// A control with click events is clicked by a left press and release inside it; the
// click comes before the release's own handling.
void TControl::DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The capture ends with the last button released.
  if ((Shift & (ssLeft | ssRight | ssMiddle)) == 0) FMouseCapture = false;
  if (Button == mbLeft && FClicked) {
    // Cleared before Click runs, so a release handled while the click handler is still busy does
    // not click again. The control must outlive its click handler, because MouseUp is called on it
    // afterwards.
    FClicked = false;
    // The right and bottom edges are outside: on a control of 75 by 25, a release at (74, 24)
    // clicks and one at (75, 10) does not.
    if (X >= 0 && Y >= 0 && X < Width() && Y < Height()) Click();
  }
  MouseUp(Button, Shift, X, Y);
}
void TControl::DoMouseMove(TShiftState Shift, Integer X, Integer Y) { MouseMove(Shift, X, Y); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) { OnMouseMove(this, Shift, X, Y); }

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  return DoMouseWheelEvents(Shift, WheelDelta, MousePos);
}

// OnMouseWheel gets the first say. If it does not handle the turn, the sign of WheelDelta picks
// the handler: -120 goes to DoMouseWheelDown, 120 to DoMouseWheelUp, and 0 to neither. The result
// tells whether a handler took the event.
bool TControl::DoMouseWheelEvents(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool Handled = false;
  OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  if (Handled || WheelDelta == 0) return Handled;
  return WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
}
bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  OnMouseWheelDown(this, Shift, MousePos, Handled);
  return Handled;
}
bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  OnMouseWheelUp(this, Shift, MousePos, Handled);
  return Handled;
}

// Repaint paints before it returns; Invalidate leaves the painting to the event loop, where
// several requests merge into one.
void TControl::Repaint() { FWidget->repaint(); }
void TControl::Invalidate() { FWidget->update(); }

// The topmost control counts, so a form returns itself, and a control whose chain of parents does
// not end in a form gets null.
TCustomForm* TControl::GetParentForm() const {
  const TControl* C = this;
  while (C->FParent != nullptr) C = C->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(C));
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Copies the parent's font once more after reading, so a control that still follows it ends up
  // with it whatever order the properties came in.
  if (FParentFont) TakeParentFont();
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* AOwner, QWidget* AWidget) : TControl(AOwner, AWidget) {
  FWidget->setFocusPolicy(Qt::NoFocus);
}

// Destroying comes first so that RemoveControl and Realign, which test csDestroying, do no layout
// for a dying parent. Deleting a child makes it take itself out of FControls through
// SetParent(nullptr), which is what ends the loop. The children go while this control's widget
// still exists, so each deletes its own widget before Qt could do it along with the parent's.
TWinControl::~TWinControl() {
  Destroying();
  while (!FControls.empty()) delete FControls.back();
}

// Controls without a window of their own (labels, bevels) lie under the windowed
// ones of the same parent, whatever the order they were made in; among themselves
// they keep that order.
void TWinControl::InsertControl(TControl* AControl) {
  FControls.push_back(AControl);
  if (dynamic_cast<TWinControl*>(AControl) != nullptr) return;
  for (TControl* C : FControls)
    if (C != AControl && dynamic_cast<TWinControl*>(C) != nullptr && C->FWidget->parentWidget() == AControl->FWidget->parentWidget()) {
      // FControls is in order of insertion, so the first windowed sibling found is the lowest
      // unless something restacked them. Going directly beneath it puts the new control above the
      // windowless ones inserted earlier. Qt can stack only widgets with the same parent, hence
      // the test above.
      AControl->FWidget->stackUnder(C->FWidget);
      return;
    }
}

void TWinControl::SetParent(TWinControl* AParent) {
  TControl::SetParent(AParent);
  // While a form is being read the window creation waits for Loaded, when the properties are in
  // place.
  if (AParent != nullptr && !HasState(csLoading)) HandleNeeded();
}

void TWinControl::HandleNeeded() {
  if (FHandleAllocated) return;
  // Set before CreateWnd, so a call that comes back here from inside it does not run it a second
  // time.
  FHandleAllocated = true;
  CreateWnd();
}

void TWinControl::RemoveControl(TControl* AControl) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  // The departed control's space is shared out again only if it was aligned; one with alNone took
  // none.
  if (!HasState(csDestroying) && AControl->Align() != alNone) Realign();
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The client area is measured before and after because only its change matters to the children.
  // A plain move gives DX and DY of 0 and leaves them alone, since their positions are relative to
  // this control.
  Integer OldW = ClientWidth(), OldH = ClientHeight();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  Integer DX = ClientWidth() - OldW, DY = ClientHeight() - OldH;
  if (DX == 0 && DY == 0) return;
  AnchorChildren(DX, DY);
  Realign();
}

// Right and bottom anchors keep their distance to the parent's edge. While a form is
// being read the stored bounds already fit the designed parent size.
void TWinControl::AnchorChildren(Integer DX, Integer DY) {
  if (HasState(csLoading)) return;
  for (TControl* C : FControls) {
    // Aligned controls get their place from Realign, and a child still being read keeps its stored
    // bounds.
    if (C->Align() != alNone || C->HasState(csLoading)) continue;
    TAnchors A = C->Anchors();
    Integer L = C->Left(), T = C->Top(), W = C->Width(), H = C->Height();
    bool Left = A & (1u << akLeft), Right = A & (1u << akRight);
    bool Top = A & (1u << akTop), Bottom = A & (1u << akBottom);
    // With the parent 100 wider, a control at Left 10 and 50 wide moves to Left 110 when only the
    // right anchor is set, and grows to a width of 150 when both are. Without the right anchor it
    // stays as it is. Height works the same way with top and bottom.
    if (Right) { if (Left) W += DX; else L += DX; }
    if (Bottom) { if (Top) H += DY; else T += DY; }
    C->SetBounds(L, T, W, H);
  }
}

// R is the space still free, and each aligned control cuts its strip from it. In a client area of
// 200 by 100, a top control 20 high leaves 200 by 80; a left one 50 wide is then 80 high, and an
// alClient control gets 150 by 80 at (50, 20). Controls of the same kind are served in the order
// of FControls.
void TWinControl::Realign() {
  if (HasState(csLoading) || HasState(csDestroying)) return;
  TRect R = ClientRect();
  for (TAlign Kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* C : FControls) {
      if (C->Align() != Kind || !C->Visible()) continue;
      switch (Kind) {
        // The height is read again after SetBounds because constraints may have changed it; the
        // free space must shrink by what the control really takes.
        case alTop: C->SetBounds(R.Left, R.Top, R.Width(), C->Height()); R.Top += C->Height(); break;
        case alBottom: C->SetBounds(R.Left, R.Bottom - C->Height(), R.Width(), C->Height()); R.Bottom -= C->Height(); break;
        case alLeft: C->SetBounds(R.Left, R.Top, C->Width(), R.Height()); R.Left += C->Width(); break;
        case alRight: C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), R.Height()); R.Right -= C->Width(); break;
        // R is not reduced here, so several alClient controls cover the same area.
        case alClient: C->SetBounds(R.Left, R.Top, R.Width(), R.Height()); break;
        case alNone: break;
      }
    }
  }
}

// Without a tab stop the control can still be focused by a click. StrongFocus contains the
// TabFocus bit that CollectFocusOrder looks for, and ClickFocus does not.
void TWinControl::SetTabStop(bool Value) {
  FTabStop = Value;
  FWidget->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

// One hidden or disabled control in the chain of parents is enough to refuse the focus. Only the
// controls' own flags are tested, so the answer can be true before the window is on screen.
bool TWinControl::CanFocus() const {
  for (const TControl* C = this; C != nullptr; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return FWidget->hasFocus(); }

void TWinControl::SetFocus() { FWidget->setFocus(Qt::OtherFocusReason); }

// A handler swallows the key by setting Key to 0, and only then is the result true. Without a
// handler the result is false.
bool TWinControl::DoKeyDown(Word& Key, TShiftState Shift) {
  if (!OnKeyDown.Assigned()) return false;
  OnKeyDown(this, Key, Shift);
  return Key == 0;
}

void TWinControl::DoKeyPress(char& Key) { OnKeyPress(this, Key); }

// Lists a control ahead of its children and finishes one branch before starting the next. The sort
// works on a copy because the order of FControls also decides alignment and stacking. Being
// stable, it keeps controls with equal TabOrder in the order of insertion.
void TWinControl::CollectFocusOrder(std::vector<QWidget*>& Out) const {
  std::vector<TControl*> Sorted(FControls);
  std::stable_sort(Sorted.begin(), Sorted.end(), [](TControl* A, TControl* B) {
    auto Order = [](TControl* C) {
      auto* W = dynamic_cast<TWinControl*>(C);
      return W != nullptr ? W->TabOrder() : 0;
    };
    return Order(A) < Order(B);
  });
  for (TControl* C : Sorted) {
    auto* W = dynamic_cast<TWinControl*>(C);
    if (W == nullptr) continue;
    // A container that is no tab stop is left out itself, but its children are still collected.
    if (W->Widget()->focusPolicy() & Qt::TabFocus) Out.push_back(W->Widget());
    W->CollectFocusOrder(Out);
  }
}

void TWinControl::ApplyTabOrder() {
  std::vector<QWidget*> Order;
  CollectFocusOrder(Order);
  // Qt takes the order in pairs, each widget linked to the one before it: A to B, then B to C.
  // Fewer than two widgets need no link.
  for (std::size_t I = 1; I < Order.size(); ++I) QWidget::setTabOrder(Order[I - 1], Order[I]);
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Children with another owner, such as parts a compound control made for itself, are not
  // reported.
  for (TControl* C : FControls)
    if (C->Owner() == Root) Proc(C);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // A control that is neither a form nor has a parent yet gets its window later, from SetParent.
  if (Parent() != nullptr || dynamic_cast<TCustomForm*>(this) != nullptr) HandleNeeded();
  // Makes up for the calls that Realign ignored while the form was being read, so it has to follow
  // the inherited Loaded.
  Realign();
}

// ---- TGraphicControl

namespace {
class TGraphicWidget : public vcl_qt::TRouted<QWidget> {
protected:
  void paintEvent(QPaintEvent*) override {
    // After DetachWidget the lookup gives null, so a paint event that arrives during destruction
    // draws nothing.
    if (auto* C = dynamic_cast<TGraphicControl*>(TControl::FromWidget(this))) {
      QPainter P(this);
      C->PaintWidget(&P);
    }
  }
};
}  // namespace

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner, vcl_qt::NewWidget<TGraphicWidget>()) {}

TGraphicControl::~TGraphicControl() { DetachWidget(); }

void TGraphicControl::PaintWidget(QPainter* Painter) {
  // This canvas lives only for the one paint event; PaintTo takes care that FCanvas does not keep
  // pointing to it.
  TCanvas C(Painter);
  PaintTo(&C);
}

// Paint draws on FCanvas, which is set only for the duration of the call. The previous value is
// put back even when Paint throws, so a nested call, say into a bitmap during a screen paint,
// returns to the outer canvas. The control's font is copied in first, so Paint starts with it.
void TGraphicControl::PaintTo(TCanvas* ACanvas) {
  ACanvas->Font()->Assign(Font());
  TCanvas* Old = FCanvas;
  FCanvas = ACanvas;
  try {
    Paint();
  } catch (...) {
    FCanvas = Old;
    throw;
  }
  FCanvas = Old;
}
