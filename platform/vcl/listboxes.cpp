// Combo and list boxes over Qt: items with objects, owner drawing of rows through a
// canvas, fixed and variable row heights, the user's selection changes (StdCtrls.h).
// Tested by tests/platform/vcl/lists_test.cpp.
#include <algorithm>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>
#include "rtl/StringList.h"
#include "rtl/TypInfo.h"
#include "vcl/StdCtrls.h"
#include "vcl/vcl_qt.h"

using vcl_qt::FromQ;
using vcl_qt::ToQ;

// Implements combo and list boxes as two views of one item store. The strings and objects live in
// TListItemsImpl, whose hooks repeat each change in the Qt widget, so row numbers agree on both
// sides. Qt asks a delegate to paint and measure rows, and the delegate passes this to the
// control, which runs the draw and measure handlers. User selections come back from the widgets
// through SelectionChangedByUser. The hooks hold raw pointers to the widget and the control, so
// destructors detach the widget and clear them.
const TTypeInfo TypeInfoComboBoxStyle{tkEnumeration, "TComboBoxStyle",
    {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"}};
const TTypeInfo TypeInfoListBoxStyle{tkEnumeration, "TListBoxStyle",
    {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual", "lbVirtualOwnerDraw"}};
const TTypeInfo TypeInfoBevelCut{tkEnumeration, "TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
const TTypeInfo TypeInfoBevelKind{tkEnumeration, "TBevelKind", {"bkNone", "bkTile", "bkSoft", "bkFlat"}};
const TTypeInfo TypeInfoBevelEdge{tkEnumeration, "TBevelEdge", {"beLeft", "beTop", "beRight", "beBottom"}};
const TTypeInfo TypeInfoBevelEdges = TTypeInfo::SetType("TBevelEdges", &TypeInfoBevelEdge);

// The items of a list control: strings with an object each. Every change goes on to
// the widget at once through the hooks the control sets.
class TListItemsImpl : public TStrings {
public:
  const char* ClassName() const override { return "TStrings"; }
  Integer Count() const override { return Integer(FStrings.size()); }
  AnsiString Get(Integer Index) const override {
    Check(Index, Count());
    return FStrings[std::size_t(Index)];
  }
  void Put(Integer Index, const AnsiString& S) override {
    // The check comes first, so a bad index throws before the strings or the widget are touched.
    // The other changing methods keep the same order: check, own storage, widget hook, change
    // notice.
    Check(Index, Count());
    FStrings[std::size_t(Index)] = S;
    if (OnPut) OnPut(Index, S);
    Changed();
  }
  void Insert(Integer Index, const AnsiString& S) override {
    // The limit is one more than for the other methods, because inserting at the end is allowed:
    // with 3 items index 3 is valid and 4 throws.
    Check(Index, Count() + 1);
    FStrings.insert(FStrings.begin() + Index, S);
    FObjects.insert(FObjects.begin() + Index, nullptr);
    if (OnInsert) OnInsert(Index, S);
    Changed();
  }
  void Delete(Integer Index) override {
    Check(Index, Count());
    FStrings.erase(FStrings.begin() + Index);
    // Both vectors are changed together, since an item's string and object share one index.
    FObjects.erase(FObjects.begin() + Index);
    if (OnDelete) OnDelete(Index);
    Changed();
  }
  void Clear() override {
    FStrings.clear();
    FObjects.clear();
    if (OnClear) OnClear();
    Changed();
  }
  // Unlike Get and SetObject, a bad index gives null here instead of an exception.
  void* Object(Integer Index) const {
    return Index >= 0 && Index < Count() ? FObjects[std::size_t(Index)] : nullptr;
  }
  // Sends no change notice, as the widget does not show the objects.
  void SetObject(Integer Index, void* Value) {
    Check(Index, Count());
    FObjects[std::size_t(Index)] = Value;
  }
  // The hooks are empty until a control's constructor sets them, and each is tested before its
  // call.
  std::function<void(Integer, const AnsiString&)> OnInsert, OnPut;
  std::function<void(Integer)> OnDelete;
  std::function<void()> OnClear;
  std::function<void()> OnChanged;

private:
  void Changed() { if (OnChanged) OnChanged(); }
  static void Check(Integer Index, Integer Limit) {
    if (Index < 0 || Index >= Limit)
      throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  }
  std::vector<AnsiString> FStrings;
  // Plain pointers that belong to the caller; deleting an item or clearing the list does not free
  // them.
  std::vector<void*> FObjects;
};

namespace {

// Gives null when the widget's control is not a list control, so callers must test the result.
TCustomListControl* ListOf(const QWidget* W) {
  return dynamic_cast<TCustomListControl*>(TControl::FromWidget(W));
}

// Translates Qt's style flags to owner-draw flags. Qt marks what is enabled, so the disabled flag
// is set when that mark is absent.
TOwnerDrawState StateOf(const QStyleOptionViewItem& O) {
  TOwnerDrawState S = 0;
  if (O.state & QStyle::State_Selected) S |= odSelected;
  if (O.state & QStyle::State_HasFocus) S |= odFocused;
  if (!(O.state & QStyle::State_Enabled)) S |= odDisabled;
  return S;
}

// Rows of owner-drawn controls are painted and measured by the control.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
  // Parent is the widget, which deletes the delegate along with itself under Qt's ownership rules.
  TOwnerDrawDelegate(QObject* Parent, TCustomListControl* Control)
      : QStyledItemDelegate(Parent), FControl(Control) {}
  void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    if (!FControl->OwnerDraw()) { QStyledItemDelegate::paint(P, O, I); return; }
    TCanvas C(P);
    QRect R = O.rect;
    // QRect's right and bottom are the last pixels inside, while TRect's lie just outside, hence
    // the +1: a row from x = 0 with width 100 has right() 99 and becomes Right = 100.
    FControl->PaintItem(&C, I.row(), Rect(R.left(), R.top(), R.right() + 1, R.bottom() + 1), StateOf(O));
  }
  QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    // Qt's own hint supplies the width; just the height is replaced by the control's.
    QSize S = QStyledItemDelegate::sizeHint(O, I);
    if (FControl->RowsAtItemHeight()) S.setHeight(FControl->RowHeight(I.row()));
    return S;
  }
private:
  TCustomListControl* FControl;
};

class TComboWidget : public vcl_qt::TRouted<QComboBox> {
public:
  void showPopup() override {
    // Runs before the popup opens, so items changed here already show in it.
    if (auto* C = dynamic_cast<TCustomComboBox*>(ListOf(this))) C->DoDropDown();
    vcl_qt::TRouted<QComboBox>::showPopup();
  }
protected:
  // The closed box of an owner-drawn style shows the selected row drawn by the control.
  void paintEvent(QPaintEvent* E) override {
    TCustomListControl* C = ListOf(this);
    if (C == nullptr || !C->OwnerDraw()) { QComboBox::paintEvent(E); return; }
    QStylePainter P(this);
    QStyleOptionComboBox O;
    initStyleOption(&O);
    // Text and icon are removed from the option so that the style draws the box alone; PaintItem
    // then fills in the row.
    O.currentText.clear();
    O.currentIcon = QIcon();
    P.drawComplexControl(QStyle::CC_ComboBox, O);
    // With no row selected the box stays empty and the control is not asked to draw.
    if (currentIndex() < 0) return;
    QRect R = style()->subControlRect(QStyle::CC_ComboBox, &O, QStyle::SC_ComboBoxEditField, this);
    TCanvas Canvas(&P);
    // Tells the draw handler that this is the closed box and not a row of the dropped list.
    TOwnerDrawState S = odComboBoxEdit;
    if (hasFocus()) S |= odSelected | odFocused;
    C->PaintItem(&Canvas, currentIndex(), Rect(R.left(), R.top(), R.right() + 1, R.bottom() + 1), S);
  }
};

// The user's selection changes are the ones made by mouse or keys on the list.
class TListWidget : public vcl_qt::TRouted<QListWidget> {
protected:
  void mousePressEvent(QMouseEvent* E) override { Watch([&] { vcl_qt::TRouted<QListWidget>::mousePressEvent(E); }); }
  void mouseMoveEvent(QMouseEvent* E) override { Watch([&] { vcl_qt::TRouted<QListWidget>::mouseMoveEvent(E); }); }
  void keyPressEvent(QKeyEvent* E) override { Watch([&] { vcl_qt::TRouted<QListWidget>::keyPressEvent(E); }); }
private:
  template <class F>
  void Watch(F&& Fn) {
    // Qt's own handling runs in Fn, and the current row before and after it tells whether the user
    // moved the selection. Going from row 2 to row 3 reports once; a click on the current row
    // reports nothing. Changes made by code outside these events do not pass here.
    int Before = currentRow();
    // A handler run by Fn may delete this widget. The QPointer turns null then, and the function
    // leaves before it touches a member.
    QPointer<QListWidget> Self = this;
    Fn();
    if (Self == nullptr) return;
    if (currentRow() != Before)
      if (TCustomListControl* C = ListOf(this)) C->SelectionChangedByUser();
  }
};

// An unchecked cast: it holds because the combo box constructor creates its widget as a QComboBox.
QComboBox* ComboOf(QWidget* W) { return static_cast<QComboBox*>(W); }
QListWidget* ListWidgetOf(QWidget* W) { return static_cast<QListWidget*>(W); }

}  // namespace

// ---- TCustomListControl

TCustomListControl::TCustomListControl(TComponent* AOwner, QWidget* AWidget)
    : TWinControl(AOwner, AWidget), FItems(std::make_unique<TListItemsImpl>()) {
  SetTabStop(true);
}

// The widget is detached first; then the hooks, which captured the widget and the control, are
// cleared so that no later item change can reach them.
TCustomListControl::~TCustomListControl() {
  DetachWidget();
  FItems->OnInsert = nullptr;
  FItems->OnPut = nullptr;
  FItems->OnDelete = nullptr;
  FItems->OnClear = nullptr;
  FItems->OnChanged = nullptr;
}

TStrings* TCustomListControl::Items() const { return FItems.get(); }
// Copies the contents of Value into the existing store; the store itself, with its hooks, is not
// exchanged.
void TCustomListControl::SetItems(TStrings* Value) { FItems->Assign(Value); }
void* TCustomListControl::ItemObject(Integer Index) const { return FItems->Object(Index); }
void TCustomListControl::SetItemObject(Integer Index, void* Value) { FItems->SetObject(Index, Value); }

// The object is set after the string is in, so a hook or change notice that runs during Add does
// not see it yet.
Integer TCustomListControl::AddItem(const AnsiString& S, void* Object) {
  Integer I = FItems->Add(S);
  FItems->SetObject(I, Object);
  return I;
}

// Zero, negative and unchanged heights are ignored, which also saves a new layout of the rows.
void TCustomListControl::SetItemHeight(Integer Value) {
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  ApplyItemHeight();
}

// Both flags are stored before ApplyItemHeight, as the layout it starts measures rows with them.
void TCustomListControl::SetOwnerDrawStyle(bool OwnerDraw, bool Variable) {
  FOwnerDraw = OwnerDraw;
  FVariableHeight = Variable;
  ApplyItemHeight();
  Invalidate();
}

void TCustomListControl::ItemsChanged() { Invalidate(); }
void TCustomListControl::SelectionChangedByUser() { Click(); }

// The height starts at the fixed one, so a measure handler that leaves it alone gets the default:
// with ItemHeight 13 a row is 13 high unless the handler sets, say, 20.
Integer TCustomListControl::RowHeight(Integer Index) {
  Integer H = FItemHeight;
  if (FVariableHeight) MeasureItem(Index, H);
  return H;
}

void TCustomListControl::MeasureItem(Integer Index, Integer& Height) { OnMeasureItem(this, Index, Height); }

// Draws on FCanvas, which PaintItem sets for the length of one call. An assigned OnDrawItem
// replaces the default drawing completely, background included.
void TCustomListControl::DrawItem(Integer Index, TRect R, TOwnerDrawState State) {
  if (OnDrawItem.Assigned()) { OnDrawItem(this, Index, R, State); return; }
  FCanvas->FillRect(R);
  // The background is filled even for an index without an item; the text is written just for a
  // valid one, 2 pixels in from the left edge.
  if (Index >= 0 && Index < FItems->Count()) FCanvas->TextOut(R.Left + 2, R.Top, FItems->Get(Index));
}

// Prepares the canvas for one row and lends it to DrawItem as FCanvas. Font and brush are set anew
// for each row, so what a handler changed in the row before does not carry over.
void TCustomListControl::PaintItem(TCanvas* ACanvas, Integer Index, const TRect& R, TOwnerDrawState State) {
  ACanvas->Font()->Assign(Font());
  bool Selected = (State & odSelected) != 0;
  // A control coloured clBtnFace gets its rows in clWindow; other colours are used as they are.
  ACanvas->Brush()->Color = Selected ? clHighlight : (Color() == clBtnFace ? clWindow : Color());
  ACanvas->Brush()->Style = bsSolid;
  // Must follow the font's Assign above, which would overwrite the highlight colour.
  if (Selected) ACanvas->Font()->SetColor(clHighlightText);
  // The previous canvas is kept and put back on both ways out. The callers' canvases are local
  // objects, so FCanvas would otherwise point to a destroyed one after an exception.
  TCanvas* Old = FCanvas;
  FCanvas = ACanvas;
  try {
    // Without owner drawing the qualified call goes to the base version, so a subclass's DrawItem
    // is bypassed.
    if (FOwnerDraw) DrawItem(Index, R, State);
    else TCustomListControl::DrawItem(Index, R, State);
  } catch (...) {
    FCanvas = Old;
    throw;
  }
  FCanvas = Old;
}

// ---- TCustomComboBox

const TClassInfo* TCustomComboBox::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCustomComboBox>("TCustomComboBox", TWinControl::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TCustomComboBox::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TComboBox::StaticClassInfo() {
  using T = TComboBox;
  // Publishes under TComboBox the properties and events that TCustomComboBox implements. The
  // static is built on the first call and shared by later ones.
  static const TClassInfo Info = TClassBuilder<T>("TComboBox", TCustomComboBox::StaticClassInfo())
      .Enum("Style", &TypeInfoComboBoxStyle, &T::Style, &T::SetStyle, csDropDown)
      .Object("Items", &T::Items, &T::SetItems)
      .Int("ItemIndex", &T::ItemIndex, &T::SetItemIndex, -1)
      .Int("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
      .Int("DropDownCount", &T::DropDownCount, &T::SetDropDownCount, 8)
      .String("Text", &T::Text, &T::SetText).OfType(&TypeInfoCaption)
      .Event("OnChange", &T::OnChange, &T::OnChange)
      .Event("OnSelect", &T::OnSelect, &T::OnSelect)
      .Event("OnDropDown", &T::OnDropDown, &T::OnDropDown)
      .Event("OnDrawItem", &T::OnDrawItem, &T::OnDrawItem)
      .Event("OnMeasureItem", &T::OnMeasureItem, &T::OnMeasureItem)
      .Build();
  return &Info;
}
const TClassInfo* TComboBox::ClassInfo() const { return StaticClassInfo(); }

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomListControl(AOwner, vcl_qt::NewWidget<TComboWidget>()) {
  QComboBox* B = ComboOf(FWidget);
  B->setItemDelegate(new TOwnerDrawDelegate(B, this));
  // From here on each item change is repeated at the same index in the Qt box, which keeps
  // ItemIndex valid for both.
  FItems->OnInsert = [B](Integer I, const AnsiString& S) { B->insertItem(I, ToQ(S)); };
  FItems->OnPut = [B](Integer I, const AnsiString& S) { B->setItemText(I, ToQ(S)); };
  FItems->OnDelete = [B](Integer I) { B->removeItem(I); };
  FItems->OnClear = [B] { B->clear(); };
  FItems->OnChanged = [this] { ItemsChanged(); };
  // Qt sends activated for a choice by the user, not for setCurrentIndex, so setting ItemIndex in
  // code does not report a selection.
  QObject::connect(B, &QComboBox::activated, [this](int) { SelectionChangedByUser(); });
  // Unlike activated, this signal also comes when code sets the text of an editable box, so
  // SetText can run OnChange.
  QObject::connect(B, &QComboBox::editTextChanged, [this](const QString&) { OnChange(this); });
  // A new QComboBox is not editable, so the default style has to be applied to the widget and not
  // just stored.
  SetStyle(csDropDown);
  SetDropDownCount(8);
}

TCustomComboBox::~TCustomComboBox() { DetachWidget(); }

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  QComboBox* B = ComboOf(FWidget);
  // Free text can be typed in these two styles; the others let the user pick from the items alone.
  B->setEditable(Value == csDropDown || Value == csSimple);
  SetOwnerDrawStyle(Value == csOwnerDrawFixed || Value == csOwnerDrawVariable, Value == csOwnerDrawVariable);
}

void TCustomComboBox::ApplyItemHeight() {
  if (auto* V = ComboOf(FWidget)->view()) {
    // With uniform sizes Qt measures one row and uses it for the rest, so this must be off when
    // rows differ in height. The layout call then makes Qt ask for the sizes again.
    if (auto* L = qobject_cast<QListView*>(V)) L->setUniformItemSizes(!VariableHeight());
    V->doItemsLayout();
  }
}

Integer TCustomComboBox::ItemIndex() const { return ComboOf(FWidget)->currentIndex(); }
void TCustomComboBox::SetItemIndex(Integer Value) {
  // An index out of range clears the selection instead of throwing: with 3 items, 3 becomes -1.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  ComboOf(FWidget)->setCurrentIndex(Value);
}

AnsiString TCustomComboBox::Text() const { return FromQ(ComboOf(FWidget)->currentText()); }
// An editable box takes the text as it is. Otherwise the item with that text is selected; an empty
// text without a matching item gives -1 and clears the selection, and an unknown text leaves it
// alone.
void TCustomComboBox::SetText(const AnsiString& Value) {
  QComboBox* B = ComboOf(FWidget);
  if (B->isEditable()) { B->setEditText(ToQ(Value)); return; }
  Integer I = FItems->IndexOf(Value);
  if (I >= 0 || Value.empty()) B->setCurrentIndex(I);
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
  // At least one row is shown, so 0 or a negative count becomes 1.
  FDropDownCount = std::max(Value, 1);
  ComboOf(FWidget)->setMaxVisibleItems(FDropDownCount);
}

bool TCustomComboBox::DroppedDown() const { return ComboOf(FWidget)->view()->isVisible(); }
void TCustomComboBox::SetDroppedDown(bool Value) {
  if (Value) ComboOf(FWidget)->showPopup();
  else ComboOf(FWidget)->hidePopup();
}

// The user chose an item: the text follows, then the click and the choice.
void TCustomComboBox::SelectionChangedByUser() {
  // Click comes first. OnChange is called from here just when no OnSelect handler is assigned.
  Click();
  if (OnSelect.Assigned()) OnSelect(this);
  else OnChange(this);
}

// ---- TCustomListBox

const TClassInfo* TCustomListBox::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCustomListBox>("TCustomListBox", TWinControl::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TCustomListBox::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TListBox::StaticClassInfo() {
  using T = TListBox;
  static const TClassInfo Info = TClassBuilder<T>("TListBox", TCustomListBox::StaticClassInfo())
      .Enum("Style", &TypeInfoListBoxStyle, &T::Style, &T::SetStyle, lbStandard)
      .Object("Items", &T::Items, &T::SetItems)
      .Int("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
      .Bool("IntegralHeight", &T::IntegralHeight, &T::SetIntegralHeight, false)
      .Event("OnDrawItem", &T::OnDrawItem, &T::OnDrawItem)
      .Event("OnMeasureItem", &T::OnMeasureItem, &T::OnMeasureItem)
      .Build();
  return &Info;
}
const TClassInfo* TListBox::ClassInfo() const { return StaticClassInfo(); }

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListBox(AOwner, vcl_qt::NewWidget<TListWidget>()) {}

// AWidget must be a QListWidget, because later code casts FWidget to it without a check.
TCustomListBox::TCustomListBox(TComponent* AOwner, QWidget* AWidget) : TCustomListControl(AOwner, AWidget) {
  QListWidget* L = ListWidgetOf(FWidget);
  L->setItemDelegate(new TOwnerDrawDelegate(L, this));
  FItems->OnInsert = [this, L](Integer I, const AnsiString& S) { L->insertItem(I, NewItem(S)); };
  FItems->OnPut = [L](Integer I, const AnsiString& S) { L->item(I)->setText(ToQ(S)); };
  // takeItem removes the row and hands the item to the caller, so it has to be deleted here.
  FItems->OnDelete = [L](Integer I) { delete L->takeItem(I); };
  FItems->OnClear = [L] { L->clear(); };
  FItems->OnChanged = [this] { ItemsChanged(); };
  SetItemHeight(13);
}

TCustomListBox::~TCustomListBox() { DetachWidget(); }

// The new item has no list yet; the insert hook passes it to insertItem, which takes ownership.
QListWidgetItem* TCustomListBox::NewItem(const AnsiString& S) { return new QListWidgetItem(ToQ(S)); }

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  FStyle = Value;
  // lbVirtual is not owner-drawn, and of the three owner-drawn styles just lbOwnerDrawVariable
  // measures rows one by one.
  bool Owner = Value == lbOwnerDrawFixed || Value == lbOwnerDrawVariable || Value == lbVirtualOwnerDraw;
  SetOwnerDrawStyle(Owner, Value == lbOwnerDrawVariable);
}

void TCustomListBox::ApplyItemHeight() {
  QListWidget* L = ListWidgetOf(FWidget);
  L->setUniformItemSizes(!VariableHeight());
  L->doItemsLayout();
  // A new row height changes how many whole rows fit, so the current bounds are sent through the
  // rounding in SetBounds again.
  if (FIntegralHeight) SetBounds(Left(), Top(), Width(), Height());
}

Integer TCustomListBox::ItemIndex() const { return ListWidgetOf(FWidget)->currentRow(); }
void TCustomListBox::SetItemIndex(Integer Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  ListWidgetOf(FWidget)->setCurrentRow(Value);
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  FIntegralHeight = Value;
  // Setting the same bounds again applies the rounding at once when the option is turned on.
  // Turning it off keeps the height as last rounded.
  SetBounds(Left(), Top(), Width(), Height());
}

// With IntegralHeight the client area holds whole rows (at least one).
void TCustomListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Variable rows have no common height to round to, and the last test keeps the division below
  // from a zero height.
  if (FIntegralHeight && !VariableHeight() && ItemHeight() > 0) {
    Integer Frame = 2 * ListWidgetOf(FWidget)->frameWidth();
    // With ItemHeight 13 and a frame width of 1, Frame is 2. A height of 100 gives 98 / 13 = 7
    // rows and becomes 93; a height of 5 gives 0 rows, is raised to 1 and becomes 15.
    Integer Rows = std::max<Integer>(1, (AHeight - Frame) / ItemHeight());
    AHeight = Rows * ItemHeight() + Frame;
  }
  TCustomListControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

Integer TCustomListBox::TopIndex() const {
  QListWidget* L = ListWidgetOf(FWidget);
  // The first visible row is the one under the viewport's top left corner; an empty list gives 0.
  QListWidgetItem* I = L->itemAt(0, 0);
  return I != nullptr ? L->row(I) : 0;
}

Integer TCustomListBox::ItemAtPos(TPoint P, bool Existing) const {
  QListWidget* L = ListWidgetOf(FWidget);
  QListWidgetItem* I = L->itemAt(P.X, P.Y);
  if (I != nullptr) return L->row(I);
  // Below the last row the result depends on Existing: -1 for no item, or the item count, which is
  // the index for inserting at the end.
  return Existing ? -1 : FItems->Count();
}

TRect TCustomListBox::ItemRect(Integer Index) const {
  QListWidget* L = ListWidgetOf(FWidget);
  // An index without a row gives an empty rectangle instead of an exception.
  if (Index < 0 || Index >= L->count()) return TRect{};
  QRect R = L->visualItemRect(L->item(Index));
  // visualItemRect counts from the viewport, which lies inside the frame. Adding the viewport's
  // offset gives coordinates of the whole widget.
  QPoint O = L->viewport()->mapTo(L, QPoint(0, 0));
  R.translate(O);
  return Rect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
}
