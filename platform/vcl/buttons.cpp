// Bitmap buttons with their standard kinds and glyphs, and speed buttons (Buttons.h).
// Tested by tests/platform/vcl/controls_test.cpp.
#include "vcl/Buttons.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include "rtl/TypInfo.h"
#include "vcl/vcl_qt.h"

namespace {
// Gives bitmap buttons and speed buttons their captions, results and pictures, using Qt's push
// button and tool button as the widgets. A change of kind on TBitBtn looks up a table row, sets
// caption and modal result, draws the glyph and hands it to the widget. Glyphs live in a TBitmap
// owned by the button, and Qt gets its own copy as an icon, so a changed bitmap shows once the
// icon is set again. Speed buttons take no focus and pass the widget's clicked signal on to Click.
const TTypeInfo kKindType{tkEnumeration, "TBitBtnKind",
    {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry",
     "bkIgnore", "bkAll"}};

// A missing or empty glyph becomes a null icon, so the button shows no picture. The pixmap is a
// copy of the image: drawing on Glyph later does not change an icon already made.
QIcon IconOf(const TBitmap* Glyph) {
  if (Glyph == nullptr || Glyph->Empty()) return QIcon();
  return QIcon(QPixmap::fromImage(Glyph->Impl()->Image));
}

// A green tick.
void DrawOK(TCanvas* C) {
  C->Pen()->Color = 0x008000;
  C->Pen()->Width = 2;
  C->Polyline({{3, 9}, {7, 13}, {15, 4}});
}

// A red diagonal cross.
void DrawCancel(TCanvas* C) {
  // Colours keep red in the low byte, so 0x0000C0 is a red of 192 with no green or blue.
  C->Pen()->Color = 0x0000C0;
  C->Pen()->Width = 2;
  C->Polyline({{4, 4}, {14, 14}});
  C->Polyline({{14, 4}, {4, 14}});
}

// A navy question mark over a yellow disc.
void DrawHelp(TCanvas* C) {
  C->Pen()->Color = 0x808000;
  C->Brush()->Color = 0x80FFFF;
  C->Ellipse(1, 1, 17, 17);
  C->Pen()->Color = clNavy;
  C->Pen()->Width = 2;
  C->Polyline({{6, 6}, {7, 4}, {11, 4}, {12, 6}, {12, 7}, {9, 9}, {9, 11}});
  // The dot of the question mark is a small filled rectangle, so the brush turns from the disc's
  // yellow to navy, and the pen goes back to width 1 to keep the dot small.
  C->Brush()->Color = clNavy;
  C->Pen()->Width = 1;
  C->Rectangle(8, 13, 11, 15);
}
}  // namespace

// The drawing routines use fixed coordinates within 18 by 18 pixels, so the size is set before
// they run. Kinds without a picture here (bkCustom, bkClose, bkRetry, bkIgnore) end with a 0 by 0
// bitmap.
void DrawBitBtnGlyph(TBitBtnKind Kind, TBitmap* Target) {
  Target->SetSize(18, 18);
  switch (Kind) {
    case bkOK: case bkYes: case bkAll: DrawOK(Target->Canvas()); break;
    case bkCancel: case bkNo: case bkAbort: DrawCancel(Target->Canvas()); break;
    case bkHelp: DrawHelp(Target->Canvas()); break;
    default: Target->SetSize(0, 0); break;
  }
}

// ---- TBitBtn

const TClassInfo* TBitBtn::StaticClassInfo() {
  using T = TBitBtn;
  static const TClassInfo Info = TClassBuilder<T>("TBitBtn", TButton::StaticClassInfo())
      .Enum("Kind", &kKindType, &T::Kind, &T::SetKind, bkCustom).Build();
  return &Info;
}
const TClassInfo* TBitBtn::ClassInfo() const { return StaticClassInfo(); }

TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QPushButton>>()), FGlyph(std::make_unique<TBitmap>()) {}

// bkCustom has no row in the table, so switching to it leaves the caption and modal result as they
// were and only replaces the glyph. bkHelp and bkClose carry mrNone, so by TButton's rule their
// click does not set the form's modal result.
void TBitBtn::SetKind(TBitBtnKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  struct TKindRow { TBitBtnKind Kind; const char* Caption; TModalResult Result; };
  static const TKindRow Rows[] = {
      {bkOK, "OK", mrOk}, {bkCancel, "Cancel", mrCancel}, {bkHelp, "&Help", mrNone},
      {bkYes, "&Yes", mrYes}, {bkNo, "&No", mrNo}, {bkClose, "&Close", mrNone},
      {bkAbort, "Abort", mrAbort}, {bkRetry, "&Retry", mrRetry}, {bkIgnore, "&Ignore", mrIgnore},
      {bkAll, "&All", mrNone}};
  for (const TKindRow& R : Rows) {
    if (R.Kind != Value) continue;
    SetCaption(R.Caption);
    SetModalResult(R.Result);
    if (Value == bkOK || Value == bkYes) SetDefault(true);
    if (Value == bkCancel || Value == bkNo) SetCancel(true);
  }
  DrawBitBtnGlyph(Value, FGlyph.get());
  ApplyGlyph();
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  ApplyGlyph();
}

// Must run after each change of FGlyph. The icon size is set to the bitmap's own size because Qt
// would otherwise fit the icon to the style's default size.
void TBitBtn::ApplyGlyph() {
  auto* B = static_cast<QPushButton*>(FWidget);
  B->setIcon(IconOf(FGlyph.get()));
  B->setIconSize(QSize(FGlyph->Width(), FGlyph->Height()));
}

// ---- TSpeedButton

const TClassInfo* TSpeedButton::StaticClassInfo() {
  using T = TSpeedButton;
  static const TClassInfo Info = TClassBuilder<T>("TSpeedButton", TControl::StaticClassInfo())
      .Bool("Flat", &T::Flat, &T::SetFlat, false).Build();
  return &Info;
}
const TClassInfo* TSpeedButton::ClassInfo() const { return StaticClassInfo(); }

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QToolButton>>()), FGlyph(std::make_unique<TBitmap>()) {
  auto* B = static_cast<QToolButton*>(FWidget);
  // Without focus, a click on a speed button leaves the focus in the control the user was working
  // in.
  B->setFocusPolicy(Qt::NoFocus);
  B->setToolButtonStyle(Qt::ToolButtonIconOnly);
  QObject::connect(B, &QToolButton::clicked, [this] { Click(); });
}
// Detaching here drops the clicked connection, whose lambda holds this object, before the members
// go; the widget itself is deleted later by ~TControl.
TSpeedButton::~TSpeedButton() { DetachWidget(); }

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  auto* B = static_cast<QToolButton*>(FWidget);
  B->setIcon(IconOf(FGlyph.get()));
  B->setIconSize(QSize(FGlyph->Width(), FGlyph->Height()));
  // With an empty glyph the caption is shown instead of the icon.
  B->setToolButtonStyle(FGlyph->Empty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  // Qt draws an auto-raise button's frame only while the mouse is over it or it is pressed or
  // checked.
  static_cast<QToolButton*>(FWidget)->setAutoRaise(Value);
}

void TSpeedButton::ApplyCaption() { static_cast<QToolButton*>(FWidget)->setText(vcl_qt::ToQ(Caption())); }
