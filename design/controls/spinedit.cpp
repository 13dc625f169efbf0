// The spin edit and its button pair (Pqelspinedit.h).
// Tested by tests/design/controls/spinedit_test.cpp.
#include "Pqelspinedit.h"

#include <climits>
#include "rtl/SysUtils.h"
#include "rtl/TypInfo.h"
#include "vcl/Menus.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

namespace {
// Interval and TriangleSize are narrower than Integer in their setters (Word and Byte), so their
// entries in the property table of the spin edit name these types through OfType.
const TTypeInfo kWordType{tkInteger, "Word"};
const TTypeInfo kByteType{tkInteger, "Byte"};

// The system border height.
constexpr Integer kBorderY = 1;

// The integer conversion of the value's text: an optional sign and decimal digits,
// nothing else (no blanks, no hexadecimal), within the 32-bit range.
bool ConvertInteger(const AnsiString& S, Integer& Value) {
  std::size_t I = 0;
  bool Negative = false;
  // Only one sign is taken here. A second one, as in "+-5", reaches the digit loop and fails
  // there.
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  // Empty text and a lone sign have no digits and are refused. Value is written only on success,
  // so a caller keeps what it had.
  if (I == S.size()) return false;
  long long V = 0;
  for (; I < S.size(); ++I) {
    if (S[I] < '0' || S[I] > '9') return false;
    V = V * 10 + (S[I] - '0');
    // The bound is one above INT_MAX so that "-2147483648" can pass before its sign is applied.
    // The same digits without a minus fail at the range test below. Stopping here also keeps V
    // from overflowing on long digit strings.
    if (V > 2147483648LL) return false;
  }
  if (Negative) V = -V;
  if (V < INT_MIN || V > INT_MAX) return false;
  Value = Integer(V);
  return true;
}

// The size test has to come first: the sizes are unsigned, and the subtraction would wrap for a
// text shorter than Tail.
bool EndsWith(const AnsiString& S, const AnsiString& Tail) {
  return S.size() >= Tail.size() && S.compare(S.size() - Tail.size(), Tail.size(), Tail) == 0;
}
}  // namespace

// ---- Triangles

void QelDrawSpinTriangle(TCanvas* Canvas, Integer S, Integer X, Integer Y, bool Up, bool Enabled) {
  if (S < 2 || S > 15) return;
  auto Row = [Canvas](Integer X1, Integer X2, Integer Yr) {  // X1..X2 inclusive
    Canvas->MoveTo(X1, Yr);
    // LineTo leaves out its end point, hence the extra pixel. Without it a one-pixel row such as
    // the tip would not appear.
    Canvas->LineTo(X2 + 1, Yr);
  };
  auto Draw = [&](Integer X0, Integer Y0, TColor Colour) {
    Canvas->Pen()->Color = Colour;
    Canvas->Pen()->Width = 1;
    Canvas->Pen()->Style = psSolid;
    if (Up) {
      Integer C = X0 + S / 2 + 1;
      for (Integer I = 0; I <= S - 1; ++I) Row(C - I, C + I, Y0 + I);
    } else {
      for (Integer I = 0; I <= S - 2; ++I) Row(X0 + I, X0 + 2 * S - I - 2, Y0 + I);
      Row(X0 + S - 1, X0 + S - 1, Y0 + S - 1);
    }
  };
  if (Enabled) {
    Draw(X, Y, clBlack);
  } else {
    // The highlight copy, one pixel down and right, must be drawn first. The grey triangle then
    // covers all of it but a light edge, which gives the engraved look of a disabled control.
    Draw(X + 1, Y + 1, clHighlightText);
    Draw(X, Y, clGrayText);
  }
}

// ---- TQelSpinButton

const TClassInfo* TQelSpinButton::StaticClassInfo() {
  using T = TQelSpinButton;
  static const TClassInfo Info = TClassBuilder<T>("TQelSpinButton", TControl::StaticClassInfo())
      .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
      .Bool("ShowHint", &T::ShowHint, &T::SetShowHint)
      .Event("OnBottomClick", &T::OnBottomClick, &T::OnBottomClick)
      .Event("OnTopClick", &T::OnTopClick, &T::OnTopClick)
      .Build();
  return &Info;
}
const TClassInfo* TQelSpinButton::ClassInfo() const { return StaticClassInfo(); }

TQelSpinButton::TQelSpinButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 20, 20);
}

TQelSpinButton::~TQelSpinButton() { FreeTimer(); }

// The pointer is cleared because MouseDown takes null to mean that a new timer has to be made.
void TQelSpinButton::FreeTimer() {
  delete FRepeatTimer;
  FRepeatTimer = nullptr;
}

void TQelSpinButton::SetTriangleSize(Byte Value) {
  if (Value == FTriangleSize) return;
  FTriangleSize = Value;
  // A strip that does not exist yet is left to Paint, which builds it with the size stored here.
  if (FImageStrip != nullptr) BuildStrip();
  Invalidate();
}

// FState also selects the frame that Paint copies. Leaving sbUp here also keeps MouseDown from
// starting a press.
void TQelSpinButton::EnabledChanged() {
  FState = Enabled() ? sbUp : sbDisabled;
  Invalidate();
}

// The click fires on the press itself, not on the release, and the timer then repeats it while the
// button is held. FPressedHalf remembers which half was pressed, so that MouseMove can let the
// button pop up and go down again.
void TQelSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  if (FState == sbUp) {
    FPressedHalf = sbUp;
    // The row at Height / 2 belongs to the upper half. At height 20 the lower half starts at 11,
    // and a press at Y = 10 counts as a top click. MouseMove and DrawFrame split the button at the
    // same row, so the three must change together.
    Integer LowerTop = Height() / 2 + 1;
    if (Y >= LowerTop && Y < Height() && X >= 0 && X < Width()) {
      FState = sbBottomDown;
      OnBottomClick(this);
    } else {
      FState = sbTopDown;
      OnTopClick(this);
    }
    // FPressedHalf is still sbUp here, so this holds unless the click handler has put the state
    // back to sbUp.
    if (FState != FPressedHalf) {
      FPressedHalf = FState;
      Invalidate();
    }
    if (FRepeatTimer == nullptr) {
      FRepeatTimer = new TTimer(nullptr);
      FRepeatTimer->SetOnTimer(TNotifyEvent(this, [this](TObject* S) { TimerExpired(S); }));
    }
    // The first repeat waits 200 ms longer than the later ones, so that a short click steps once.
    // With an interval of 100 it comes after 300 ms, and TimerExpired then sets 100.
    FRepeatTimer->SetInterval(Cardinal(FInterval) + 200);
    FRepeatTimer->SetEnabled(true);
  }
  FMouseDown = true;
}

// While the state is sbUp or the mouse capture is gone, a tick does nothing, but the timer goes on
// running. Moving back onto the pressed half therefore resumes the repeats without a new press.
void TQelSpinButton::TimerExpired(TObject*) {
  FRepeatTimer->SetInterval(FInterval);
  if (FState == sbUp || !MouseCapture()) return;
  try {
    if (FState == sbBottomDown) OnBottomClick(this);
    else OnTopClick(this);
  } catch (...) {
    // A handler that throws must not be called again at each tick, so the timer goes before the
    // exception travels on.
    FreeTimer();
    throw;
  }
}

// During a press only the half that was pressed first can go down again. Sliding to the other half
// or off the button shows it raised, which also pauses the repeats in TimerExpired.
void TQelSpinButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FMouseDown) return;
  TQelSpinButtonState New = FState;
  bool Inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  if (!Inside) {
    New = sbUp;
  } else if (Y >= Height() / 2 + 1) {
    if (FState != sbBottomDown) New = FPressedHalf == sbBottomDown ? sbBottomDown : sbUp;
  } else if (FState != sbTopDown) {
    New = FPressedHalf == sbTopDown ? sbTopDown : sbUp;
  }
  if (New != FState) {
    FState = New;
    Invalidate();
  }
}

void TQelSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FMouseDown) return;
  FMouseDown = false;
  // Only a release inside the button frees the timer. After a release outside it may still tick,
  // without effect while the state is sbUp, and the next press uses it again.
  if (X >= 0 && Y >= 0 && X < Width() && Y < Height()) {
    FState = sbUp;
    FPressedHalf = sbUp;
    FreeTimer();
    Invalidate();
  }
}

// Paints one of four frames: 0 raised, 1 upper half pressed, 2 lower half pressed, 3 disabled. The
// frame is made in a bitmap of its own, so nothing can spill into its neighbours, and is then
// copied to column F * W of the strip.
void TQelSpinButton::DrawFrame(TBitmap* Strip, Integer F) {
  Integer W = Width(), H = Height();
  TBitmap B(W, H);
  TCanvas C(&B);
  C.Brush()->Color = clBtnFace;
  C.Brush()->Style = bsSolid;
  C.FillRect(Rect(0, 0, W, H));
  // Returns how far the triangle moves, 1 for a pressed half and 0 for a raised one, so that the
  // arrow goes down with its face.
  auto Half = [&](TRect R, bool Sunken) {
    if (Sunken) {
      TRect Outer = R;
      DrawEdge(&C, Outer, BDR_SUNKENOUTER, BF_RECT);
      TRect Inner = R;
      DrawEdge(&C, Inner, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
      return 1;
    }
    // BF_ADJUST shrinks R to the inside of the outer edge, and the second call draws the inner
    // edge there. The order of the two calls matters.
    DrawEdge(&C, R, BDR_RAISEDOUTER, BF_RECT | BF_SOFT | BF_ADJUST);
    DrawEdge(&C, R, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
    return 0;
  };
  bool Enabled = F != 3;
  // At height 20 the upper half covers rows 1 to 9 and the lower one 11 to 19. Rows 0 and 10 stay
  // in the face colour.
  Integer P = Half(Rect(0, 1, W, H / 2), F == 1);
  QelDrawSpinTriangle(&C, FTriangleSize, W / 2 - 2 + P, (H / 2) / 2 - 2 + P, true, Enabled);
  Integer Top = H / 2 + 1;
  P = Half(Rect(0, Top, W, H), F == 2);
  QelDrawSpinTriangle(&C, FTriangleSize, W / 2 - 2 + P, Top + (H - Top) / 2 - 2 + P, false, Enabled);
  TCanvas S(Strip);
  S.Draw(F * W, 0, &B);
}

void TQelSpinButton::BuildStrip() {
  Integer W = Width(), H = Height();
  // The bitmap is kept at least one pixel in each direction, even when the button has no area and
  // no frame is drawn.
  FImageStrip = std::make_unique<TBitmap>(std::max(W * 4, 1), std::max(H, 1));
  if (W <= 0 || H <= 0) return;
  for (Integer F = 0; F < 4; ++F) DrawFrame(FImageStrip.get(), F);
}

// Frames are made on demand: the strip is rebuilt when it is missing or no longer fits the
// button's size, and otherwise a paint is a single copy. At width 20 the strip is 80 wide, and
// state 2 is copied from columns 40 to 59.
void TQelSpinButton::Paint() {
  if (FImageStrip == nullptr || FImageStrip->Height() != Height() || FImageStrip->Width() / 4 != Width())
    BuildStrip();
  // A button disabled in the middle of a press stops tracking the mouse here, since MouseMove and
  // MouseUp act only while FMouseDown is set.
  if (!Enabled() && !HasState(csDesigning)) FMouseDown = false;
  Integer W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  TCanvas* C = Canvas();
  TCanvas Strip(FImageStrip.get());
  Integer S = Integer(FState);
  C->CopyRect(Rect(0, 0, W, H), &Strip, Rect(S * W, 0, (S + 1) * W, H));
}

// ---- TQelShSpinEdit

const TClassInfo* TQelShSpinEdit::StaticClassInfo() {
  using T = TQelShSpinEdit;
  // The defaults given for LineSize, MaxValue, MinValue, PageSize and TriangleSize repeat the
  // values that the constructor sets. Change both places together.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelShSpinEdit", TWinControl::StaticClassInfo())
          .Enum("Alignment", &TypeInfoAlignment, &T::Alignment, &T::SetAlignment, taLeftJustify)
          .Bool("EditorEnabled", &T::EditorEnabled, &T::SetEditorEnabled, true)
          .Int("Interval", &T::GetInterval, &T::SetInterval, 100).OfType(&kWordType)
          .Int("LineSize", &T::LineSize, &T::SetLineSize, 1)
          .Int("MaxValue", &T::MaxValue, &T::SetMaxValue, 100)
          .Int("MinValue", &T::MinValue, &T::SetMinValue, 0)
          .Int("PageSize", &T::PageSize, &T::SetPageSize, 10)
          .String("Suffix", &T::Suffix, &T::SetSuffix)
          .Int("TriangleSize", &T::TriangleSize, &T::SetTriangleSize, 3).OfType(&kByteType)
          .Bool("AutoSelect", &T::AutoSelect, &T::SetAutoSelect, true)
          .Bool("AutoSize", &T::AutoSize, &T::SetAutoSize, true)
          .Enum("BorderStyle", &TypeInfoBorderStyle, &T::BorderStyle, &T::SetBorderStyle, bsSingle)
          .Int("Color", &T::Color, &T::SetColor, clWindow).OfType(&TypeInfoColor)
          .Int("DragCursor", &T::DragCursor, &T::SetDragCursor, crDrag).OfType(&TypeInfoCursor)
          .Enum("DragMode", &TypeInfoDragMode, &T::DragMode, &T::SetDragMode, dmManual)
          .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
          .Object("Font", &T::Font)
          .Int("MaxLength", &T::MaxLength, &T::SetMaxLength, 0)
          .Bool("ParentColor", &T::ParentColor, &T::SetParentColor, false)
          .Bool("ParentFont", &T::ParentFont, &T::SetParentFont, true)
          .Bool("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint, true)
          .Object("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
          .Bool("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false)
          .Bool("ShowHint", &T::ShowHint, &T::SetShowHint)
          .Int("TabOrder", &T::TabOrder, &T::SetTabOrder, -1)
          .Bool("TabStop", &T::TabStop, &T::SetTabStop, true)
          .Bool("Visible", &T::Visible, &T::SetVisible, true)
          .Event("OnChange", &T::OnChange, &T::OnChange)
          .Event("OnClick", &T::OnClick, &T::OnClick)
          .Event("OnDblClick", &T::OnDblClick, &T::OnDblClick)
          .Event("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop)
          .Event("OnDragOver", &T::OnDragOver, &T::OnDragOver)
          .Event("OnEndDrag", &T::OnEndDrag, &T::OnEndDrag)
          .Event("OnEnter", &T::OnEnter, &T::OnEnter)
          .Event("OnExit", &T::OnExit, &T::OnExit)
          .Event("OnKeyDown", &T::OnKeyDown, &T::OnKeyDown)
          .Event("OnKeyPress", &T::OnKeyPress, &T::OnKeyPress)
          .Event("OnKeyUp", &T::OnKeyUp, &T::OnKeyUp)
          .Event("OnMouseDown", &T::OnMouseDown, &T::OnMouseDown)
          .Event("OnMouseMove", &T::OnMouseMove, &T::OnMouseMove)
          .Event("OnMouseUp", &T::OnMouseUp, &T::OnMouseUp)
          .Event("OnStartDrag", &T::OnStartDrag, &T::OnStartDrag)
          .SetOf("Anchors", &TypeInfoAnchors, &T::Anchors, &T::SetAnchors, DefaultAnchors)
          .Object("Constraints", &T::Constraints, &T::SetConstraints)
          .Enum("DragKind", &TypeInfoDragKind, &T::DragKind, &T::SetDragKind, dkDrag)
          .Enum("BiDiMode", &TypeInfoBiDiMode, &T::BiDiMode, &T::SetBiDiMode)
          .Bool("ParentBiDiMode", &T::ParentBiDiMode, &T::SetParentBiDiMode, true)
          .Event("OnEndDock", &T::OnEndDock, &T::OnEndDock)
          .Event("OnStartDock", &T::OnStartDock, &T::OnStartDock)
          .Event("OnMouseWheelDown", &T::OnMouseWheelDown, &T::OnMouseWheelDown)
          .Event("OnMouseWheelUp", &T::OnMouseWheelUp, &T::OnMouseWheelUp)
          .Build();
  return &Info;
}
const TClassInfo* TQelShSpinEdit::ClassInfo() const { return StaticClassInfo(); }

// The button sits in a panel of its own at the right of the edit. The sizes given here are
// provisional: no layout runs until a window handle exists, and CreateWnd then does the first one.
TQelShSpinEdit::TQelShSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetColor(clWindow);
  auto* Container = new TPanel(this);
  Container->SetBevelOuter(bvNone);
  FBtnWindow = Container;
  FBtnWindow->SetVisible(true);
  FBtnWindow->SetParent(this);
  FBtnWindow->SetBounds(0, 0, Height(), Height());
  FAlignment = taLeftJustify;
  FTriangleSize = 3;
  FButton = new TQelSpinButton(this);
  FButton->SetTriangleSize(FTriangleSize);
  FButton->SetParent(FBtnWindow);
  // Through the virtual slots, so that overrides apply.
  FButton->OnTopClick = TNotifyEvent(this, [this](TObject* S) { UpClick(S); });
  FButton->OnBottomClick = TNotifyEvent(this, [this](TObject* S) { DownClick(S); });
  FButton->SetBounds(0, 0, FBtnWindow->Width(), FBtnWindow->Height());
  TCustomEdit::SetText("0");
  FLineSize = 1;
  FPageSize = 10;
  FMinValue = 0;
  FMaxValue = 100;
  FEditorEnabled = true;
  SetBounds(Left(), Top(), 121, 21);
}

// The button goes before the panel that is its parent. Both pointers are cleared because
// AdjustSizeQel tests the two of them and EnabledChanged tests the button.
TQelShSpinEdit::~TQelShSpinEdit() {
  DetachWidget();
  delete FButton;
  FButton = nullptr;
  delete FBtnWindow;
  FBtnWindow = nullptr;
}

Integer TQelShSpinEdit::BorderSize() const { return BorderStyle() == bsSingle ? 2 : 0; }
Integer TQelShSpinEdit::ClientWidth() const { return std::max(0, Width() - 2 * BorderSize()); }
Integer TQelShSpinEdit::ClientHeight() const { return std::max(0, Height() - 2 * BorderSize()); }

// Equal limits mean no limits: with both at 0, a value of 500 is returned as it is. With 0 and
// 100, 150 gives 100 and -5 gives 0.
Integer TQelShSpinEdit::CheckValue(Integer Value) const {
  if (FMinValue == FMaxValue) return Value;
  Integer Result = Value;
  if (Value < FMinValue) Result = FMinValue;
  if (Value > FMaxValue) Result = FMaxValue;
  return Result;
}

// With a suffix the number is what is left of the text once the suffix is taken off
// its end: its signs and digits, in order (so "5 p9x" with the suffix " px" reads 59,
// and "5 m2" with " m2" reads 5, not 52).
Integer TQelShSpinEdit::GetValue() {
  AnsiString T = Text();
  Integer Result = 0;
  if (!FSuffix.empty()) {
    AnsiString Body = EndsWith(T, FSuffix) ? T.substr(0, T.size() - FSuffix.size()) : T;
    AnsiString Collected;
    for (char C : Body)
      if (C == '+' || C == '-' || (C >= '0' && C <= '9')) Collected += C;
    // With a minimum of 0 and the suffix " px", the text "abc px" leaves nothing to convert, so it
    // reads 0 and becomes "0 px".
    if (Collected.empty()) Collected = IntToStr(FMinValue);
    if (ConvertInteger(Collected, Result)) {
      // Written back on success too, which restores a damaged suffix: "12 p" becomes "12 px".
      TCustomEdit::SetText(Collected + FSuffix);
    } else {
      Result = FMinValue;
      TCustomEdit::SetText(IntToStr(FMinValue) + FSuffix);
    }
    return Result;
  }
  if (T.empty()) {
    T = IntToStr(FMinValue);
    TCustomEdit::SetText(T);
  }
  if (!ConvertInteger(T, Result)) {
    Result = FMinValue;
    TCustomEdit::SetText(IntToStr(FMinValue));
  }
  return Result;
}

void TQelShSpinEdit::SetValue(Integer Value) {
  TCustomEdit::SetText(IntToStr(CheckValue(Value)) + FSuffix);
}

// Index selects the maximum (0), minimum (1), line step (2) or page step (3). Outside loading, a
// limit that would meet or cross the other is ignored, so going from 0..100 to 200..300 needs the
// maximum first.
void TQelShSpinEdit::SetInteger(Integer Index, Integer Value) {
  // While loading, the limits arrive one at a time and may cross for a moment. For a range of -10
  // to -5, a maximum of -5 would be refused against the initial minimum of 0. The text is not
  // clamped then either.
  bool Loading = HasState(csLoading);
  switch (Index) {
    case 0:
      if (Value == FMaxValue) return;
      if (Value <= FMinValue && !Loading) return;
      FMaxValue = Value;
      if (!Loading && GetValue() > FMaxValue) SetValue(FMaxValue);
      return;
    case 1:
      if (Value == FMinValue) return;
      if (Value >= FMaxValue && !Loading) return;
      FMinValue = Value;
      if (!Loading && GetValue() < FMinValue) SetValue(FMinValue);
      return;
    case 2: FLineSize = Value; return;
    case 3: FPageSize = Value; return;
    default: return;
  }
}

void TQelShSpinEdit::SetSuffix(const AnsiString& Value) {
  if (Value == FSuffix) return;
  FSuffix = Value;
  // The text still ends in the former suffix when GetValue reads it with the new one. Going from "
  // px" to " cm", "5 px" is filtered down to 5 and written as "5 cm".
  SetValue(GetValue());
}

void TQelShSpinEdit::SetSize(Byte Value) {
  if (Value == FTriangleSize) return;
  FTriangleSize = Value;
  FButton->SetTriangleSize(Value);
}

// The interval is stored only in the button, whose timer uses it.
Word TQelShSpinEdit::GetInterval() const { return FButton->Interval(); }
void TQelShSpinEdit::SetInterval(Word Value) { FButton->SetInterval(Value); }

void TQelShSpinEdit::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  SetEditAlignment(Value);
}

// Steps go no further than the integer range.
Integer TQelShSpinEdit::Step(Integer Value, Integer Delta, bool Down) {
  long long V = (long long)Value + (Down ? -(long long)Delta : (long long)Delta);
  if (V > INT_MAX) V = INT_MAX;
  if (V < INT_MIN) V = INT_MIN;
  return Integer(V);
}

// The button, the Up key and the mouse wheel all step through here. With a maximum of 100 and a
// line size of 5, 98 goes to 100.
void TQelShSpinEdit::UpClick(TObject*) {
  if (ReadOnly()) MessageBeep(0);
  else SetValue(Step(GetValue(), FLineSize, false));
}

void TQelShSpinEdit::DownClick(TObject*) {
  if (ReadOnly()) MessageBeep(0);
  else SetValue(Step(GetValue(), FLineSize, true));
}

bool TQelShSpinEdit::IsValidChar(char Key) {
  // The unsigned copy matters where char is signed: bytes above 127 would be negative there and
  // pass as control characters.
  Byte C = Byte(Key);
  bool Valid = Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || C < 32;
  // With the editor off, digits, signs and Backspace (8) are refused, but other control characters
  // still pass, so Enter and Escape reach the form.
  if (Valid && !FEditorEnabled && (C >= 32 || C == 8)) Valid = false;
  return Valid;
}

// The text height in the control's font, plus a quarter of the smaller of the two heights, plus 4
// for a border. With both heights at 13 that is 13 + 3 + 4 = 20.
Integer TQelShSpinEdit::GetMinHeight() const {
  TBitmap B(1, 1);
  TCanvas C(&B);
  Integer S = C.TextHeight("W");  // the screen's default font
  C.Font()->Assign(Font());
  Integer F = C.TextHeight("W");
  Integer I = std::min(S, F);
  Integer Result = F + I / 4;
  if (BorderStyle() == bsSingle) Result += 4 * kBorderY;
  return Result;
}

// When the height cannot reach the minimum (constraints), the layout goes on at the
// height there is instead of asking again and again.
void TQelShSpinEdit::AdjustSizeQel() {
  if (FButton == nullptr || FBtnWindow == nullptr) return;
  Integer M = GetMinHeight();
  FButton->SetTriangleSize(FTriangleSize);
  if (Height() < M && !FAdjusting) {
    FAdjusting = true;
    SetHeight(M);
    FAdjusting = false;
    // The change of height has come back here through SetBounds, and that nested call has done the
    // layout already.
    if (Height() >= M) return;
  }
  Integer B = BorderSize();
  Integer Side = BorderStyle() == bsSingle ? Height() - 4 * kBorderY : Height();
  // For a bordered control of 121 by 21, the panel is 17 square at (102, 2), which leaves 2 pixels
  // of border on the right.
  FBtnWindow->SetBounds(Width() - Height() + B, B, std::max(Side, 0), std::max(Side, 0));
  FButton->SetBounds(0, 0, FBtnWindow->Height(), FBtnWindow->Height());
  SetEditRect();
}

void TQelShSpinEdit::SetEditRect() {
  // Keeps the text clear of the button with a gap of 2 pixels. At 121 by 21 with a border, the
  // width is 117 - 17 - 2 = 98.
  TCustomEdit::SetEditRect(Rect(0, 0, ClientWidth() - FButton->Width() - 2, ClientHeight() + 1));
  (void)EditRect();
}

void TQelShSpinEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  Integer OldW = Width(), OldH = Height();
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The size is compared after the inherited call, so the layout runs only if the control really
  // changed. A mere move skips it.
  if ((Width() != OldW || Height() != OldH) && HandleAllocated()) AdjustSizeQel();
}

void TQelShSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  AdjustSizeQel();
  // AdjustSizeQel can return before it reaches its own call of this.
  SetEditRect();
}

void TQelShSpinEdit::EnabledChanged() {
  TCustomEdit::EnabledChanged();
  if (FButton != nullptr) FButton->SetEnabled(Enabled());
}

void TQelShSpinEdit::DoEnter() {
  // A held mouse capture means that the focus came from a click, and the selection is then left
  // alone.
  if (AutoSelect() && !MouseCapture()) SelectAll();
  TWinControl::DoEnter();
}

// Typed values are held to the limits only when the focus leaves: with 0 to 100, a typed 150 turns
// into 100 here.
void TQelShSpinEdit::DoExit() {
  TCustomEdit::DoExit();
  Integer V = GetValue();
  if (CheckValue(V) != V) SetValue(V);
}

void TQelShSpinEdit::Change() {
  if (HasState(csLoading)) return;
  TCustomEdit::Change();
}

// With the editor off, the clipboard must not change the text any more than typing may;
// IsValidChar keeps the same rule for keys.
void TQelShSpinEdit::CutToClipboard() {
  if (FEditorEnabled && !ReadOnly()) TCustomEdit::CutToClipboard();
}

void TQelShSpinEdit::PasteFromClipboard() {
  if (FEditorEnabled && !ReadOnly()) TCustomEdit::PasteFromClipboard();
}

// The inherited result is ignored: the value steps in any case, and the wheel is reported as
// handled.
bool TQelShSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  TCustomEdit::DoMouseWheelDown(Shift, MousePos);
  DownClick(this);
  return true;
}

bool TQelShSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  TCustomEdit::DoMouseWheelUp(Shift, MousePos);
  UpClick(this);
  return true;
}

// The keys act, then go on as usual (the key is not consumed).
bool TQelShSpinEdit::DoKeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    // The page keys do nothing on a read-only control, while the arrow keys beep through UpClick
    // and DownClick.
    case VK_PRIOR: if (!ReadOnly()) SetValue(Step(GetValue(), FPageSize, false)); break;
    case VK_NEXT: if (!ReadOnly()) SetValue(Step(GetValue(), FPageSize, true)); break;
    case VK_UP: UpClick(this); break;
    case VK_DOWN: DownClick(this); break;
    default: break;
  }
  return TCustomEdit::DoKeyDown(Key, Shift);
}

// Enter and Escape go to the form as dialog keys (its default or cancel button acts);
// Enter never reaches the text. Without a form there is nobody to tell: Enter is
// dropped and Escape goes on as usual.
void TQelShSpinEdit::DoKeyPress(char& Key) {
  if (!IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  }
  // The inherited call comes before the dialog test and gets Key by reference, so a key that is
  // cleared there is not offered to the form.
  if (Key != 0) TCustomEdit::DoKeyPress(Key);
  if (Key == char(VK_RETURN) || Key == char(VK_ESCAPE)) {
    bool Taken = false;
    if (TCustomForm* F = GetParentForm()) Taken = F->DialogKey(Word(Byte(Key)));
    if (Key == char(VK_RETURN) || Taken) Key = 0;
  }
}
