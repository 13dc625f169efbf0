// Panels, notebooks and timers over Qt (ExtCtrls.h).
// Tested by tests/platform/vcl/controls_test.cpp (timers) and forms_test.cpp (notebooks).
#include "vcl/ExtCtrls.h"

#include <algorithm>
#include <cstdint>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFrame>
#include "rtl/TypInfo.h"
#include "vcl/vcl_qt.h"

namespace {
// Implements panels, notebooks with their pages, timers, images, bevels and colour boxes on top of
// Qt. Each class describes its published properties in a static class info chained to its
// parent's, and its setters store the value and then refresh what depends on it: the Qt frame, the
// visible page, the running timer, the painted area or the list rows. Order matters while a form
// is being read: a notebook holds a page name and a colour box postpones refilling its list until
// Loaded. Picking a custom colour goes through a process-wide handler when one is set, and through
// the Qt dialog otherwise.
const TTypeInfo kBevelType{tkEnumeration, "TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
// bvSpace counts as one pixel like the drawn bevels: it reserves room in ClientRect although
// ApplyBevel draws no frame for it.
Integer BevelWidth(TPanelBevel B) { return B == bvNone ? 0 : 1; }
}  // namespace

// ---- TPanel

const TClassInfo* TPanel::StaticClassInfo() {
  using T = TPanel;
  // Built on the first call and kept for the life of the program, so the returned pointer is
  // stable and can serve as the parent link of a derived class.
  static const TClassInfo Info = TClassBuilder<T>("TPanel", TWinControl::StaticClassInfo())
      .Enum("BevelOuter", &kBevelType, &T::BevelOuter, &T::SetBevelOuter, bvRaised)
      .Enum("BevelInner", &kBevelType, &T::BevelInner, &T::SetBevelInner, bvNone)
      .Int("BorderWidth", &T::BorderWidth, &T::SetBorderWidth, 0)
      .Enum("BorderStyle", &TypeInfoBorderStyle, &T::BorderStyle, &T::SetBorderStyle, bsNone).Build();
  return &Info;
}
const TClassInfo* TPanel::ClassInfo() const { return StaticClassInfo(); }

// The widget must be a QFrame, because ApplyBevel casts FWidget to one without a check.
TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QFrame>>()) {
  ApplyBevel();
  ApplyColor();
}

void TPanel::SetBevelOuter(TPanelBevel Value) { FBevelOuter = Value; ApplyBevel(); Realign(); }
void TPanel::SetBevelInner(TPanelBevel Value) { FBevelInner = Value; ApplyBevel(); Realign(); }
// Negative widths become 0. The frame needs no update, since this width enters only the ClientRect
// calculation.
void TPanel::SetBorderWidth(Integer Value) { FBorderWidth = std::max(Value, 0); Realign(); }

void TPanel::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value == bsSingle ? bsSingle : bsNone;
  ApplyBevel();
  Realign();
}

// A single border takes precedence and replaces the outer bevel's frame. Without it the frame
// follows BevelOuter.
void TPanel::ApplyBevel() {
  auto* F = static_cast<QFrame*>(FWidget);
  if (FBorderStyle == bsSingle) {
    F->setFrameShape(QFrame::Box);
    F->setFrameShadow(QFrame::Plain);
    F->setLineWidth(1);
    return;
  }
  if (FBevelOuter == bvNone || FBevelOuter == bvSpace) { F->setFrameShape(QFrame::NoFrame); return; }
  F->setFrameShape(QFrame::Panel);
  F->setFrameShadow(FBevelOuter == bvRaised ? QFrame::Raised : QFrame::Sunken);
  F->setLineWidth(1);
}

// The area left for children, inset equally on all sides. With a raised outer bevel, no inner
// bevel, BorderWidth 2 and no border, B is 3, so a 100 by 50 panel gives (3, 3, 97, 47). The max
// calls keep a panel smaller than its insets from giving a rectangle with right before left: at
// width 4 both sides are 3.
TRect TPanel::ClientRect() const {
  Integer B = BevelWidth(FBevelOuter) + BevelWidth(FBevelInner) + FBorderWidth +
              (FBorderStyle == bsSingle ? 1 : 0);
  return Rect(B, B, std::max(B, Width() - B), std::max(B, Height() - B));
}

// ---- TPage, TNotebook

const TClassInfo* TPage::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TPage>("TPage", TWinControl::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TPage::ClassInfo() const { return StaticClassInfo(); }

TPage::TPage(TComponent* AOwner) : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QWidget>>()) {
  SetParentColor(true);
}

const TClassInfo* TNotebook::StaticClassInfo() {
  using T = TNotebook;
  static const TClassInfo Info = TClassBuilder<T>("TNotebook", TWinControl::StaticClassInfo())
      .String("ActivePage", &T::ActivePage, &T::SetActivePage).Build();
  return &Info;
}
const TClassInfo* TNotebook::ClassInfo() const { return StaticClassInfo(); }

TNotebook::TNotebook(TComponent* AOwner) : TWinControl(AOwner, vcl_qt::NewWidget<vcl_qt::TRouted<QWidget>>()) {
  SetParentColor(true);
}

// While no valid page is selected, this reports the name still waiting to be resolved, so a value
// set during loading can be read back.
AnsiString TNotebook::ActivePage() const {
  if (FPageIndex < 0 || FPageIndex >= PageCount()) return FPendingPage;
  return FPages[std::size_t(FPageIndex)]->Caption();
}

// The first page with a matching caption wins when captions repeat. Outside loading, an unknown
// name leaves the current page as it is.
void TNotebook::SetActivePage(const AnsiString& Value) {
  for (Integer I = 0; I < PageCount(); ++I)
    if (FPages[std::size_t(I)]->Caption() == Value) { SetPageIndex(I); return; }
  // While the form is read the pages come after this property.
  if (HasState(csLoading)) FPendingPage = Value;
}

void TNotebook::SetPageIndex(Integer Value) {
  if (Value < 0 || Value >= PageCount()) return;
  FPageIndex = Value;
  // A page has now been chosen, so a name left from loading must not override it in Loaded.
  FPendingPage.clear();
  ShowPages();
}

void TNotebook::ShowPages() {
  for (Integer I = 0; I < PageCount(); ++I) FPages[std::size_t(I)]->SetVisible(I == FPageIndex);
}

void TNotebook::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The base call comes first because the pages are then sized from the new client area.
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  for (TPage* P : FPages) P->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

// Children that are not a TPage are inserted as ordinary controls and stay out of FPages. A new
// page is shown only if its position equals FPageIndex, which may have been set earlier.
void TNotebook::InsertControl(TControl* AControl) {
  TWinControl::InsertControl(AControl);
  auto* P = dynamic_cast<TPage*>(AControl);
  if (P == nullptr) return;
  FPages.push_back(P);
  P->SetBounds(0, 0, ClientWidth(), ClientHeight());
  ShowPages();
}

// A page named while reading is found once the pages have their names.
void TNotebook::Loaded() {
  TWinControl::Loaded();
  if (FPendingPage.empty()) return;
  // The copy is needed because the pending name is cleared before the search. Clearing first means
  // a name that matches no page is not simply left behind from before.
  AnsiString Name = FPendingPage;
  FPendingPage.clear();
  SetActivePage(Name);
}

void TNotebook::RemoveControl(TControl* AControl) {
  // Plain pointer comparison, so removing a control that is not a page leaves the list unchanged.
  FPages.erase(std::remove(FPages.begin(), FPages.end(), AControl), FPages.end());
  TWinControl::RemoveControl(AControl);
  // Keeps the index within the list: removing the last of three pages while it is active moves 2
  // to 1, and removing the sole page gives -1.
  if (FPageIndex >= PageCount()) FPageIndex = PageCount() - 1;
  if (!HasState(csDestroying)) ShowPages();
}

// ---- TTimer

const TClassInfo* TTimer::StaticClassInfo() {
  using T = TTimer;
  static const TClassInfo Info = TClassBuilder<T>("TTimer", TComponent::StaticClassInfo())
      .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
      .Int("Interval", &T::Interval, &T::SetInterval, 1000)
      .Event("OnTimer", &T::OnTimer, &T::SetOnTimer).Build();
  return &Info;
}
const TClassInfo* TTimer::ClassInfo() const { return StaticClassInfo(); }

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  vcl_qt::EnsureApplication();
  // The Qt timer has no parent, so this object owns it and the destructor must dispose of it. It
  // does not run yet: UpdateTimer starts it once a handler is assigned.
  FTimer = new QTimer;
  QObject::connect(FTimer, &QTimer::timeout, [this] { Tick(); });
}

TTimer::~TTimer() {
  // The connected lambda holds a bare this pointer, so the connection is cut before the object
  // goes away.
  QObject::disconnect(FTimer, nullptr, nullptr, nullptr);
  FTimer->stop();
  // Freed from its own tick: the Qt timer is still delivering its signal, so it goes
  // from the event loop; the tick notices through FFreed.
  if (FFreed != nullptr) {
    *FFreed = true;
    FTimer->deleteLater();
  } else {
    delete FTimer;
  }
}

void TTimer::Tick() {
  // The handler may free this timer: it runs from a copy, and nothing of the timer is
  // touched once it has gone.
  bool Freed = false;
  bool* Outer = FFreed;
  // Lets the destructor report back through a flag on this stack frame. FFreed being non-null is
  // also how the destructor knows a tick is in progress.
  FFreed = &Freed;
  TNotifyEvent Handler = FOnTimer;
  try {
    Handler(this);
  } catch (...) {
    // An exception must restore the pointer too, or FFreed would keep the address of a local
    // variable that no longer exists.
    if (!Freed) FFreed = Outer;
    throw;
  }
  if (!Freed) FFreed = Outer;
}

void TTimer::SetEnabled(bool Value) {
  // Setting the same value returns early, so it does not restart a count already under way;
  // SetInterval does the same. SetOnTimer makes no such comparison and restarts the count each
  // time.
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

// Every change stops the count; a timer that may run starts from zero again.
void TTimer::UpdateTimer() {
  FTimer->stop();
  // An interval of 0 means stopped here, whereas a QTimer started with 0 would fire on every pass
  // of the event loop.
  if (FEnabled && FInterval != 0 && FOnTimer.Assigned()) FTimer->start(int(FInterval));
}

bool TTimer::Active() const { return FTimer->isActive(); }

// ---- TImage

const TClassInfo* TImage::StaticClassInfo() {
  using T = TImage;
  static const TClassInfo Info = TClassBuilder<T>("TImage", TControl::StaticClassInfo())
      .Bool("AutoSize", &T::AutoSize, &T::SetAutoSize, false)
      .Bool("Center", &T::Center, &T::SetCenter, false)
      .Object("Picture", &T::Picture, &T::SetPicture)
      .Bool("Proportional", &T::Proportional, &T::SetProportional, false)
      .Bool("Stretch", &T::Stretch, &T::SetStretch, false)
      .Bool("Transparent", &T::Transparent, &T::SetTransparent, false)
      .Build();
  return &Info;
}
const TClassInfo* TImage::ClassInfo() const { return StaticClassInfo(); }

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  // Changes inside the picture object, not just its replacement through SetPicture, come back to
  // the image through this hook.
  FPicture->OnChange = TNotifyEvent(this, [this](TObject*) { PictureChanged(); });
  SetClickEvents(true);
  SetBounds(Left(), Top(), 105, 105);
}

// FPicture is destroyed after this body has run, so the hook is removed first; a late change
// notice would otherwise call into an image already being torn down.
TImage::~TImage() { FPicture->OnChange.Clear(); }

// Fills the image's own picture object rather than swapping the pointer, so FPicture remains the
// one hooked in the constructor.
void TImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TImage::SetAutoSize(bool Value) {
  FAutoSize = Value;
  PictureChanged();
}

// The flag is remembered even with no graphic loaded; PictureChanged applies it to whichever
// graphic arrives later.
void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  if (TGraphic* G = FPicture->Graphic()) G->SetTransparent(Value);
  Invalidate();
}

void TImage::PictureChanged() {
  TGraphic* G = FPicture->Graphic();
  // Set only on a difference, so a change notice raised by the setter itself finds the values
  // equal on re-entry and does not recurse further.
  if (G != nullptr && FTransparent != G->Transparent()) G->SetTransparent(FTransparent);
  // With no graphic or an empty one the control keeps its last size instead of collapsing to
  // nothing.
  if (FAutoSize && G != nullptr && !G->Empty()) SetBounds(Left(), Top(), G->Width(), G->Height());
  Invalidate();
}

// Where the picture lands, in client coordinates. Proportional alone shrinks a picture that is too
// big but does not enlarge a small one; together with Stretch it does both. A 200 by 100 picture
// in a 100 by 100 area has scale min(0.5, 1.0) = 0.5 and becomes 100 by 50; Center then puts it at
// (0, 25, 100, 75).
TRect TImage::DestRect() const {
  TGraphic* G = FPicture->Graphic();
  if (G == nullptr || G->Empty()) return Rect(0, 0, 0, 0);
  Integer W = G->Width(), H = G->Height(), CW = ClientWidth(), CH = ClientHeight();
  if (FStretch || (FProportional && (W > CW || H > CH))) {
    if (FProportional && W > 0 && H > 0) {
      double Scale = std::min(double(CW) / W, double(CH) / H);
      W = Integer(W * Scale);
      H = Integer(H * Scale);
    } else {
      W = CW;
      H = CH;
    }
  }
  TRect R = Rect(0, 0, W, H);
  if (FCenter) {
    // For a picture larger than the area the offset is negative, so it is cropped evenly: width
    // 200 in 100 gives Left -50.
    R.Left = (CW - W) / 2;
    R.Top = (CH - H) / 2;
    R.Right = R.Left + W;
    R.Bottom = R.Top + H;
  }
  return R;
}

void TImage::Paint() {
  TGraphic* G = FPicture->Graphic();
  if (G == nullptr || G->Empty()) return;
  Canvas()->StretchDraw(DestRect(), G);
}

// ---- TBevel

const TTypeInfo TypeInfoBevelShape{tkEnumeration, "TBevelShape",
    {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"}};
const TTypeInfo TypeInfoBevelStyle{tkEnumeration, "TBevelStyle", {"bsLowered", "bsRaised"}};

const TClassInfo* TBevel::StaticClassInfo() {
  using T = TBevel;
  static const TClassInfo Info = TClassBuilder<T>("TBevel", TControl::StaticClassInfo())
      .Enum("Shape", &TypeInfoBevelShape, &T::Shape, &T::SetShape, bsBox)
      .Enum("Style", &TypeInfoBevelStyle, &T::Style, &T::SetStyle, bsLowered)
      .Build();
  return &Info;
}
const TClassInfo* TBevel::ClassInfo() const { return StaticClassInfo(); }

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(Left(), Top(), 50, 50); }

// Lowered: shadow above and left, highlight below and right; raised the other way.
void TBevel::Paint() {
  TCanvas* C = Canvas();
  TColor First = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor Second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  Integer W = ClientWidth(), H = ClientHeight();
  // LineTo leaves out its end pixel, as in GDI. That is why lines that must cover the last column
  // or row end at W or H, and the leftward one in bsBox ends at -1.
  auto Line = [C](TColor Colour, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    C->Pen()->Color = Colour;
    C->Pen()->Width = 1;
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  switch (FShape) {
    case bsBox:
      Line(First, 0, H - 1, 0, 0); Line(First, 0, 0, W - 1, 0);
      Line(Second, W - 1, 0, W - 1, H - 1); Line(Second, W - 1, H - 1, -1, H - 1);
      break;
    // Two outlines, the second shifted one pixel right and down, make an etched groove. At width
    // 10 the first colour has its right edge in column 8 and the second in column 9.
    case bsFrame:
      Line(First, 0, 0, W - 1, 0); Line(First, 0, 0, 0, H - 1);
      Line(First, W - 2, 1, W - 2, H - 2); Line(First, 1, H - 2, W - 1, H - 2);
      Line(Second, 1, 1, W - 2, 1); Line(Second, 1, 1, 1, H - 2);
      Line(Second, W - 1, 0, W - 1, H); Line(Second, 0, H - 1, W, H - 1);
      break;
    // The four single-edge shapes are pairs of adjacent one-pixel lines, First on the upper or
    // left side, so Style swaps groove and ridge.
    case bsTopLine: Line(First, 0, 0, W, 0); Line(Second, 0, 1, W, 1); break;
    case bsBottomLine: Line(First, 0, H - 2, W, H - 2); Line(Second, 0, H - 1, W, H - 1); break;
    case bsLeftLine: Line(First, 0, 0, 0, H); Line(Second, 1, 0, 1, H); break;
    case bsRightLine: Line(First, W - 2, 0, W - 2, H); Line(Second, W - 1, 0, W - 1, H); break;
    // Draws nothing; the control just takes up room.
    case bsSpacer: break;
  }
}

// ---- TCustomColorBox

const TTypeInfo TypeInfoColorBoxStyles{tkEnumeration, "TColorBoxStyles",
    {"cbStandardColors", "cbExtendedColors", "cbSystemColors", "cbIncludeNone", "cbIncludeDefault",
     "cbCustomColor", "cbPrettyNames"}};
const TTypeInfo TypeInfoColorBoxStyle = TTypeInfo::SetType("TColorBoxStyle", &TypeInfoColorBoxStyles);

namespace {
TColorPickHandler& PickHandler() {
  static TColorPickHandler H;
  return H;
}

// Returns false when the Qt dialog is cancelled, with Color left untouched.
bool PickColor(TColor& Color) {
  if (PickHandler()) return PickHandler()(Color);
  QColor Picked = QColorDialog::getColor(vcl_qt::ToQColor(Color));
  if (!Picked.isValid()) return false;
  // TColor keeps red in the lowest byte, the reverse of the usual RGB hex order. Red 255, green
  // 128, blue 0 gives 0x0080FF.
  Color = TColor(Picked.red() | (Picked.green() << 8) | (Picked.blue() << 16));
  return true;
}

// Which group of the colour box a named colour belongs to (-1: none of them).
Integer ColorGroup(const AnsiString& Name, TColor C) {
  // The special values are compared exactly before the system bit is tested, so they get their own
  // groups whatever bits they contain. Whatever matches no test counts as a standard colour.
  if (C == clNone) return cbIncludeNone;
  if (C == clDefault) return cbIncludeDefault;
  if (C == clMoneyGreen || C == clSkyBlue || C == clCream || C == clMedGray) return cbExtendedColors;
  if ((C & clSystemColor) != 0) return cbSystemColors;
  (void)Name;
  return cbStandardColors;
}

const char* const kCustomRow = "Custom...";
}  // namespace

TColorPickHandler SetColorPickHandler(TColorPickHandler Handler) {
  TColorPickHandler Old = PickHandler();
  PickHandler() = std::move(Handler);
  return Old;
}

const TClassInfo* TCustomColorBox::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCustomColorBox>("TCustomColorBox", TCustomComboBox::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TCustomColorBox::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TColorBox::StaticClassInfo() {
  using T = TColorBox;
  static const TClassInfo Info = TClassBuilder<T>("TColorBox", TCustomColorBox::StaticClassInfo())
      .Int("DefaultColorColor", &T::DefaultColorColor, &T::SetDefaultColorColor, clBlack).OfType(&TypeInfoColor)
      .Int("NoneColorColor", &T::NoneColorColor, &T::SetNoneColorColor, clBlack).OfType(&TypeInfoColor)
      .Int("Selected", &T::Selected, &T::SetSelected, clBlack).OfType(&TypeInfoColor)
      .SetOf("Style", &TypeInfoColorBoxStyle, &T::Style, &T::SetStyle, DefaultColorBoxStyle)
      .Int("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
      .Int("DropDownCount", &T::DropDownCount, &T::SetDropDownCount, 8)
      .Event("OnChange", &T::OnChange, &T::OnChange)
      .Event("OnSelect", &T::OnSelect, &T::OnSelect)
      .Build();
  return &Info;
}
const TClassInfo* TColorBox::ClassInfo() const { return StaticClassInfo(); }

TCustomColorBox::TCustomColorBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  // Qualified because this class declares its own SetStyle for the colour groups, which hides the
  // combo box one.
  TCustomComboBox::SetStyle(csOwnerDrawFixed);
  PopulateList();
}

void TCustomColorBox::SetStyle(TColorBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // During loading the rows are left alone, since Loaded rebuilds them once with the final
  // properties.
  if (!HasState(csLoading)) PopulateList();
}

void TCustomColorBox::Loaded() {
  TCustomComboBox::Loaded();
  PopulateList();
}

// The rows: the custom row first, then none and default, then the colours of the
// groups in Style, in the order of the colour names. The selection is kept.
void TCustomColorBox::PopulateList() {
  // The colour is kept rather than the row number, because the same colour may land on another row
  // after a change of Style.
  TColor Keep = FSelected;
  Items()->BeginUpdate();
  Clear();
  bool Pretty = FStyle & (1u << cbPrettyNames);
  // Each row carries its colour as a number packed into the item's object pointer; it is not an
  // address and must not be dereferenced. The custom row must stay at index 0, where SetSelected
  // and SelectionChangedByUser expect it.
  if (FStyle & (1u << cbCustomColor)) AddItem(kCustomRow, reinterpret_cast<void*>(std::intptr_t(FCustomColor)));
  std::vector<std::pair<AnsiString, TColor>> Named;
  GetColorValues([&Named](const AnsiString& Name) {
    Integer C = 0;
    if (IdentToColor(Name, C)) Named.emplace_back(Name, C);
  });
  // The outer loop fixes the order of the groups, while the inner one keeps name order within a
  // group.
  for (Integer Group : {Integer(cbIncludeNone), Integer(cbIncludeDefault), Integer(cbStandardColors),
                        Integer(cbExtendedColors), Integer(cbSystemColors)}) {
    if (!(FStyle & (1u << Group))) continue;
    for (const auto& [Name, C] : Named) {
      if (ColorGroup(Name, C) != Group) continue;
      // With cbPrettyNames the prefix is dropped for display: clRed is shown as Red.
      AnsiString Shown = Pretty && Name.rfind("cl", 0) == 0 ? Name.substr(2) : Name;
      AddItem(Shown, reinterpret_cast<void*>(std::intptr_t(C)));
    }
  }
  Items()->EndUpdate();
  SetSelected(Keep);
}

TColor TCustomColorBox::Colors(Integer Index) const {
  Items()->Get(Index);
  return TColor(reinterpret_cast<std::intptr_t>(ItemObject(Index)));
}

// With no row selected this falls back to the last colour set, so a colour the list does not
// contain is still reported.
TColor TCustomColorBox::Selected() const {
  Integer I = ItemIndex();
  return I >= 0 ? Colors(I) : FSelected;
}

void TCustomColorBox::SetSelected(TColor Value) {
  FSelected = Value;
  bool Custom = FStyle & (1u << cbCustomColor);
  // The search skips the custom row, so a colour that also has a named row selects the named one.
  for (Integer I = Custom ? 1 : 0; I < Items()->Count(); ++I)
    if (Colors(I) == Value) { SetItemIndex(I); return; }
  if (Custom && Items()->Count() > 0) {
    // An unlisted colour is stored in the custom row, which is then selected. Without a custom row
    // the index becomes -1 and FSelected alone holds the colour.
    FCustomColor = Value;
    SetItemObject(0, reinterpret_cast<void*>(std::intptr_t(Value)));
    SetItemIndex(0);
    return;
  }
  SetItemIndex(-1);
}

// Choosing the custom row asks for a colour first.
void TCustomColorBox::SelectionChangedByUser() {
  if ((FStyle & (1u << cbCustomColor)) && ItemIndex() == 0) {
    TColor C = FCustomColor;
    // If the choice is cancelled, the row stays selected with its previous custom colour.
    if (PickColor(C)) {
      FCustomColor = C;
      SetItemObject(0, reinterpret_cast<void*>(std::intptr_t(C)));
    }
  }
  // Updated before the base call, so code that it notifies finds the new colour in place.
  FSelected = Selected();
  TCustomComboBox::SelectionChangedByUser();
}

// A swatch as high as the row (1 pixel inside) and a third of it wide... at least
// the row's height, the name to its right.
void TCustomColorBox::DrawItem(Integer Index, TRect R, TOwnerDrawState State) {
  TCanvas* C = Canvas();
  C->FillRect(R);
  if (Index < 0 || Index >= Items()->Count()) return;
  TColor Colour = Colors(Index);
  // The substitution affects the swatch alone; the row's stored colour stays clNone or clDefault.
  if (Colour == clNone) Colour = FNoneColorColor;
  else if (Colour == clDefault) Colour = FDefaultColorColor;
  // The swatch is a square two pixels lower than the row. For a row at (0, 0) of height 18, Side
  // is 16, the swatch is (1, 1, 17, 17) and the text starts at x 21.
  Integer Side = R.Height() - 2;
  TRect Swatch = Rect(R.Left + 1, R.Top + 1, R.Left + 1 + Side, R.Bottom - 1);
  TColor Back = C->Brush()->Color;
  C->Brush()->Color = Colour;
  C->Pen()->Color = (State & odSelected) ? clHighlightText : clBlack;
  C->Rectangle(Swatch.Left, Swatch.Top, Swatch.Right, Swatch.Bottom);
  C->Brush()->Color = Back;
  // A clear brush lets the name be drawn without painting a box behind it. It is set back to solid
  // at the end so that the next row's FillRect fills again.
  C->Brush()->Style = bsClear;
  Integer Y = R.Top + (R.Height() - C->TextHeight("W")) / 2;
  C->TextOut(Swatch.Right + 4, Y, Items()->Get(Index));
  C->Brush()->Style = bsSolid;
}
