// The image combo and list boxes (Pqelimagebox.h). Both share one design; the
// templates below hold what they share.
// Tested by tests/design/controls/imagebox_test.cpp.
#include "Pqelimagebox.h"

#include <cmath>
#include "rtl/SysUtils.h"
#include "rtl/TypInfo.h"
#include "vcl/Menus.h"

namespace {

// Links a box to an image list; the other helpers here fill, select and draw its rows. The
// templates work on the fields of either class, passed by reference. SetList lets go of the old
// list, registers with the new one and calls the box's GetChange, which leads to Populate;
// SetIndex and Loaded keep the image index within the rows, and DrawRow paints one row. Assigning
// the same list again is harmless to the links: it is unregistered first and then registered once.
template <class Box>
void SetList(Box* B, TImageList*& Field, Integer& W, Integer& H, TChangeLink* Link, TImageList* Value) {
  if (Field != nullptr) {
    // A list that is going has dropped its links already.
    if (Link->Sender() == Field) Field->UnRegisterChanges(Link);
    B->RemoveFreeNotification(Field);
  }
  // Has to be set before GetChange is called below, because GetChange refills the rows only if its
  // sender equals the box's current list.
  Field = Value;
  // With null the width and height keep their last values; only the links and the rows go.
  if (Value != nullptr) {
    W = Value->Width();
    H = Value->Height();
    Value->RegisterChanges(Link);
    Value->FreeNotification(B);
  }
  // A null Value matches the field just set to null, so Populate runs with no list and empties the
  // rows.
  B->GetChange(Value);
}

// One " " row per image; the picture and the number come from the drawing. Without
// the window yet the rows wait for it.
template <class Box>
void Populate(Box* B, TImageList* List, bool& Pending) {
  if (!B->HandleAllocated()) {
    // CreateWnd looks at this flag once the window is there and calls PopulateList again.
    Pending = true;
    return;
  }
  TStrings* Rows = B->Items();
  // Holds back updates while the rows are replaced. EndUpdate must follow on both ways out, hence
  // the catch block that repeats it and rethrows.
  Rows->BeginUpdate();
  try {
    Rows->Clear();
    // No list counts as zero images, which leaves the box empty.
    Integer N = List != nullptr ? List->Count() : 0;
    // Rows are added in image order, so the row index is the image index; the selection code and
    // DrawRow both rely on that.
    for (Integer I = 0; I < N; ++I) Rows->Add(" ");
  } catch (...) {
    Rows->EndUpdate();
    Pending = false;
    throw;
  }
  Rows->EndUpdate();
  Pending = false;
}

// While a form file is read ImageIndex comes before ImageList: the value is kept as
// read and checked against the rows in Loaded.
template <class Box>
void SetIndex(Box* B, Integer& Field, Integer Value) {
  if (B->HasState(csLoading)) {
    Field = Value;
    return;
  }
  // Setting the index the field already holds leaves the control's selection untouched.
  if (Value == Field) return;
  // With 4 rows, 3 is kept while 4 and -2 both become -1, no selection.
  Field = Value >= 0 && Value < B->Items()->Count() ? Value : -1;
  if (B->HandleAllocated()) B->SetItemIndex(Field);
}

// The image and its number in row R. Draws nothing of the image when the list's
// images have no height (no scale can be taken) or no width is left for it.
void DrawRow(TCanvas* C, TImageList* List, Integer Index, const TRect& R, Integer ImageW, Integer ImageH,
             bool Scale) {
  // -1 stands for no row: not even the background is painted.
  if (Index == -1) return;
  C->FillRect(R);
  // Leaves a margin of one pixel on each side of the image area.
  TRect I = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  // Stays 0 unless the image has to be fitted to the row height; the width calculation below tests
  // for that.
  long double Factor = 0;
  // Scaling never enlarges. In a row 20 high H is 18, so an image 16 high moves down by (18 - 16)
  // / 2 = 1 and keeps its size. In a row 18 high H is 16, so an image 32 high gets the factor 0.5.
  // Without Scale the image area keeps the full height inside the margin.
  if (Scale) {
    Integer H = I.Bottom - I.Top;
    if (H > ImageH) {
      I.Top += (H - ImageH) / 2;
      I.Bottom = I.Top + ImageH;
    } else if (ImageH > 0) {
      Factor = (long double)H / ImageH;
    }
  }
  Integer W;
  // An image 25 wide at factor 0.5 gives 12.5 and is drawn 12 wide. No room is held back for the
  // number in this case.
  if (Factor != 0) W = Integer(std::llrint((long double)ImageW * Factor));  // ties to even
  else W = std::min(I.Right - I.Left - 30, ImageW);
  // A very narrow row can make the width negative; as 0 it places the number at the left edge and
  // skips the image.
  W = std::max(W, 0);
  I.Right = I.Left + W;
  // Centred by the height of one fixed letter, so the numbers sit alike in rows of equal height.
  Integer Y = R.Top + (R.Bottom - R.Top - C->TextHeight("W")) / 2;
  // Written before the checks below, so a row whose image cannot be drawn still shows its number.
  // With W = 16 the text starts at R.Left + 20, and the image covers R.Left + 1 to R.Left + 17.
  C->TextRect(R, R.Left + W + 4, Y, IntToStr(Index));
  if (List == nullptr || ImageH <= 0 || W <= 0 || I.Bottom <= I.Top) return;
  const TBitmap* Image = List->Image(Index);
  if (Image == nullptr) return;
  // The list's bitmap is const, so its content goes into a temporary, which is drawn and freed on
  // return.
  auto Temp = std::make_unique<TBitmap>();
  Temp->Assign(const_cast<TBitmap*>(Image));
  C->StretchDraw(I, Temp.get());
}

}  // namespace

// ---- TQelImageCBox

const TClassInfo* TQelImageCBox::StaticClassInfo() {
  using T = TQelImageCBox;
  // Built on the first call and shared by all instances. ImageIndex stands before ImageList, the
  // order SetIndex allows for while a form is loading.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelImageCBox", TCustomComboBox::StaticClassInfo())
          .Int("ImageIndex", &T::GetImageIndex, &T::SetImageIndex, -1)
          .Object("ImageList", &T::ImageList, &T::SetImageList)
          .Event("OnSelect", &T::OnSelect, &T::OnSelect)
          .SetOf("Anchors", &TypeInfoAnchors, &T::Anchors, &T::SetAnchors, DefaultAnchors)
          .SetOf("BevelEdges", &TypeInfoBevelEdges, &T::BevelEdges, &T::SetBevelEdges, 0x0F)
          .Enum("BevelInner", &TypeInfoBevelCut, &T::BevelInner, &T::SetBevelInner, bvRaised)
          .Enum("BevelKind", &TypeInfoBevelKind, &T::BevelKind, &T::SetBevelKind, bkNone)
          .Enum("BevelOuter", &TypeInfoBevelCut, &T::BevelOuter, &T::SetBevelOuter, bvLowered)
          .Enum("BiDiMode", &TypeInfoBiDiMode, &T::BiDiMode, &T::SetBiDiMode)
          .Int("Color", &T::Color, &T::SetColor).OfType(&TypeInfoColor)
          .Object("Constraints", &T::Constraints, &T::SetConstraints)
          .Bool("Ctl3D", &T::Ctl3D, &T::SetCtl3D)
          .Int("DropDownCount", &T::DropDownCount, &T::SetDropDownCount, 8)
          .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
          .Object("Font", &T::Font)
          .Int("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
          .Bool("ParentBiDiMode", &T::ParentBiDiMode, &T::SetParentBiDiMode, true)
          .Bool("ParentColor", &T::ParentColor, &T::SetParentColor, false)
          .Bool("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D, true)
          .Bool("ParentFont", &T::ParentFont, &T::SetParentFont, true)
          .Bool("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint, true)
          .Object("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
          .Bool("ShowHint", &T::ShowHint, &T::SetShowHint)
          .Int("TabOrder", &T::TabOrder, &T::SetTabOrder, -1)
          .Bool("TabStop", &T::TabStop, &T::SetTabStop, true)
          .Bool("Visible", &T::Visible, &T::SetVisible, true)
          .Event("OnChange", &T::OnChange, &T::OnChange)
          .Event("OnClick", &T::OnClick, &T::OnClick)
          .Event("OnContextPopup", &T::OnContextPopup, &T::OnContextPopup)
          .Event("OnDblClick", &T::OnDblClick, &T::OnDblClick)
          .Event("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop)
          .Event("OnDragOver", &T::OnDragOver, &T::OnDragOver)
          .Event("OnDropDown", &T::OnDropDown, &T::OnDropDown)
          .Event("OnEndDock", &T::OnEndDock, &T::OnEndDock)
          .Event("OnEndDrag", &T::OnEndDrag, &T::OnEndDrag)
          .Event("OnEnter", &T::OnEnter, &T::OnEnter)
          .Event("OnExit", &T::OnExit, &T::OnExit)
          .Event("OnKeyDown", &T::OnKeyDown, &T::OnKeyDown)
          .Event("OnKeyPress", &T::OnKeyPress, &T::OnKeyPress)
          .Event("OnKeyUp", &T::OnKeyUp, &T::OnKeyUp)
          .Event("OnStartDock", &T::OnStartDock, &T::OnStartDock)
          .Event("OnStartDrag", &T::OnStartDrag, &T::OnStartDrag)
          .Build();
  return &Info;
}
const TClassInfo* TQelImageCBox::ClassInfo() const { return StaticClassInfo(); }

TQelImageCBox::TQelImageCBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), FChangeLink(std::make_unique<TChangeLink>()) {
  // Fixed style gives the rows one height that does not depend on the images, which is why
  // DrawItem asks DrawRow to scale.
  SetStyle(csOwnerDrawFixed);
  // Passes the sender on, so that GetChange can tell the current list from any other object.
  FChangeLink->OnChange = TNotifyEvent(this, [this](TObject* S) { GetChange(S); });
  FImageIndex = -1;
}

TQelImageCBox::~TQelImageCBox() {
  // The widget is detached first, while the list pointer and the link are still intact.
  DetachWidget();
  // A list that outlives the box would otherwise notify a destroyed component when it is freed.
  if (FImageList != nullptr) RemoveFreeNotification(FImageList);
  // Destroying a change link also takes it off the list it is registered with.
  FChangeLink.reset();
}

void TQelImageCBox::SetImageList(TImageList* Value) {
  SetList(this, FImageList, FImageWidth, FImageHeight, FChangeLink.get(), Value);
}

void TQelImageCBox::GetChange(TObject* Sender) {
  // Only the current list, or null when there is none, rebuilds the rows; any other sender just
  // causes a repaint.
  if (Sender == FImageList) PopulateList();
  if (HandleAllocated()) Invalidate();
}

void TQelImageCBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomComboBox::Notification(AComponent, Operation);
  // The list is being freed, so the pointer must be dropped now. SetList then unregisters the link
  // only if it still names this list. The null test keeps a null component from matching an empty
  // FImageList.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FImageList) SetImageList(nullptr);
}

void TQelImageCBox::PopulateList() { Populate(this, FImageList, FPopulatePending); }

void TQelImageCBox::CreateWnd() {
  // The inherited call creates the window, without which Populate would only set the pending flag
  // again.
  TCustomComboBox::CreateWnd();
  if (FPopulatePending) PopulateList();
}

void TQelImageCBox::Loaded() {
  TCustomComboBox::Loaded();
  // The rows must be filled before the index is checked, since the check uses their count.
  PopulateList();
  Integer Read = FImageIndex;
  // The value read from the form was stored unchecked. With 4 rows a read 3 stays selected and a
  // read 4 turns into -1.
  FImageIndex = Read >= 0 && Read < Items()->Count() ? Read : -1;
  SetItemIndex(FImageIndex);
}

void TQelImageCBox::SetImageIndex(Integer Value) { SetIndex(this, FImageIndex, Value); }

// With a window the control's own selection is the answer; without one the stored field is.
Integer TQelImageCBox::GetImageIndex() const { return HandleAllocated() ? ItemIndex() : FImageIndex; }

// The user's choice: the text is the row's (the combo shows it already), then the
// click and OnSelect, once each.
void TQelImageCBox::SelectionChangedByUser() {
  // Stored before the handlers run, so the field agrees with the new row; SetIndex compares
  // against it later.
  FImageIndex = ItemIndex();
  Click();
  DoSelect();
}

void TQelImageCBox::DrawItem(Integer Index, TRect R, TOwnerDrawState) {
  DrawRow(Canvas(), FImageList, Index, R, FImageWidth, FImageHeight, true);
}

// ---- TQelImageLBox

const TClassInfo* TQelImageLBox::StaticClassInfo() {
  using T = TQelImageLBox;
  // Same property order as in the combo: ImageIndex before ImageList.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelImageLBox", TCustomListBox::StaticClassInfo())
          .Int("ImageIndex", &T::GetImageIndex, &T::SetImageIndex, -1)
          .Object("ImageList", &T::ImageList, &T::SetImageList)
          .Event("OnSelect", &T::OnSelect, &T::OnSelect)
          .SetOf("Anchors", &TypeInfoAnchors, &T::Anchors, &T::SetAnchors, DefaultAnchors)
          .SetOf("BevelEdges", &TypeInfoBevelEdges, &T::BevelEdges, &T::SetBevelEdges, 0x0F)
          .Enum("BevelInner", &TypeInfoBevelCut, &T::BevelInner, &T::SetBevelInner, bvRaised)
          .Enum("BevelKind", &TypeInfoBevelKind, &T::BevelKind, &T::SetBevelKind, bkNone)
          .Enum("BevelOuter", &TypeInfoBevelCut, &T::BevelOuter, &T::SetBevelOuter, bvLowered)
          .Enum("BiDiMode", &TypeInfoBiDiMode, &T::BiDiMode, &T::SetBiDiMode)
          .Int("Color", &T::Color, &T::SetColor).OfType(&TypeInfoColor)
          .Object("Constraints", &T::Constraints, &T::SetConstraints)
          .Bool("Ctl3D", &T::Ctl3D, &T::SetCtl3D)
          .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
          .Object("Font", &T::Font)
          .Int("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
          .Bool("ParentBiDiMode", &T::ParentBiDiMode, &T::SetParentBiDiMode, true)
          .Bool("ParentColor", &T::ParentColor, &T::SetParentColor, false)
          .Bool("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D, true)
          .Bool("ParentFont", &T::ParentFont, &T::SetParentFont, true)
          .Bool("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint, true)
          .Object("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
          .Bool("ShowHint", &T::ShowHint, &T::SetShowHint)
          .Int("TabOrder", &T::TabOrder, &T::SetTabOrder, -1)
          .Bool("TabStop", &T::TabStop, &T::SetTabStop, true)
          .Bool("Visible", &T::Visible, &T::SetVisible, true)
          .Event("OnClick", &T::OnClick, &T::OnClick)
          .Event("OnContextPopup", &T::OnContextPopup, &T::OnContextPopup)
          .Event("OnDblClick", &T::OnDblClick, &T::OnDblClick)
          .Event("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop)
          .Event("OnDragOver", &T::OnDragOver, &T::OnDragOver)
          .Event("OnEndDock", &T::OnEndDock, &T::OnEndDock)
          .Event("OnEndDrag", &T::OnEndDrag, &T::OnEndDrag)
          .Event("OnEnter", &T::OnEnter, &T::OnEnter)
          .Event("OnExit", &T::OnExit, &T::OnExit)
          .Event("OnKeyDown", &T::OnKeyDown, &T::OnKeyDown)
          .Event("OnKeyPress", &T::OnKeyPress, &T::OnKeyPress)
          .Event("OnKeyUp", &T::OnKeyUp, &T::OnKeyUp)
          .Event("OnStartDock", &T::OnStartDock, &T::OnStartDock)
          .Event("OnStartDrag", &T::OnStartDrag, &T::OnStartDrag)
          .Build();
  return &Info;
}
const TClassInfo* TQelImageLBox::ClassInfo() const { return StaticClassInfo(); }

TQelImageLBox::TQelImageLBox(TComponent* AOwner)
    : TCustomListBox(AOwner), FChangeLink(std::make_unique<TChangeLink>()) {
  // Variable style makes the control ask MeasureItem for the row heights, so the rows follow the
  // image height.
  SetStyle(lbOwnerDrawVariable);
  FChangeLink->OnChange = TNotifyEvent(this, [this](TObject* S) { GetChange(S); });
  FImageIndex = -1;
}

TQelImageLBox::~TQelImageLBox() {
  // Same order as in the combo: widget, free notification, link.
  DetachWidget();
  if (FImageList != nullptr) RemoveFreeNotification(FImageList);
  FChangeLink.reset();
}

void TQelImageLBox::SetImageList(TImageList* Value) {
  SetList(this, FImageList, FImageWidth, FImageHeight, FChangeLink.get(), Value);
}

void TQelImageLBox::GetChange(TObject* Sender) {
  // SetList relies on this comparison after setting the field, for a new list as well as for null.
  if (Sender == FImageList) PopulateList();
  if (HandleAllocated()) Invalidate();
}

void TQelImageLBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListBox::Notification(AComponent, Operation);
  // Clears the pointer through SetImageList, which also empties the rows of the freed list.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FImageList) SetImageList(nullptr);
}

void TQelImageLBox::PopulateList() { Populate(this, FImageList, FPopulatePending); }

void TQelImageLBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // Runs only if rows were asked for before the window existed; otherwise there is nothing to
  // catch up on.
  if (FPopulatePending) PopulateList();
}

void TQelImageLBox::Loaded() {
  TCustomListBox::Loaded();
  // Fills the rows first, so that the index read from the form can be held against their count
  // below.
  PopulateList();
  Integer Read = FImageIndex;
  FImageIndex = Read >= 0 && Read < Items()->Count() ? Read : -1;
  SetItemIndex(FImageIndex);
}

void TQelImageLBox::SetImageIndex(Integer Value) { SetIndex(this, FImageIndex, Value); }

Integer TQelImageLBox::GetImageIndex() const { return HandleAllocated() ? ItemIndex() : FImageIndex; }

void TQelImageLBox::SelectionChangedByUser() {
  FImageIndex = ItemIndex();
  Integer I = ItemIndex();
  // The caption follows the selected row's text, a single space as Populate adds it, and becomes
  // empty when no row is selected. It is set before Click, so the handlers find it updated.
  SetCaption(I >= 0 ? Items()->Get(I) : AnsiString());
  Click();
  DoSelect();
}

void TQelImageLBox::DrawItem(Integer Index, TRect R, TOwnerDrawState) {
  // No scaling by height: the image fills the row inside the margin, and its width is limited to
  // leave room for the number.
  DrawRow(Canvas(), FImageList, Index, R, FImageWidth, FImageHeight, false);
}

// The index is ignored, as the images of a list share one size. The height is the one copied by
// SetList, and 0 until a list has been assigned.
void TQelImageLBox::MeasureItem(Integer, Integer& Height) { Height = FImageHeight; }
