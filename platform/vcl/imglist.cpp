// Image lists (ImgList.h).
// Tested by tests/platform/vcl/controls_test.cpp (canvas) and treeview_test.cpp.
#include "vcl/ImgList.h"

#include <algorithm>
#include "rtl/TypInfo.h"

// Keeps an ordered list of bitmap copies and tells registered change links when the list changes.
// A link and its list point at each other: registering sets the link's sender, a dying link
// unregisters itself, and a dying list clears the sender of its links. The methods that alter the
// images end in Change, which calls the links' handlers.
const TClassInfo* TImageList::StaticClassInfo() {
  using T = TImageList;
  static const TClassInfo Info = TClassBuilder<T>("TImageList", TComponent::StaticClassInfo())
      .Int("Width", &T::Width, &T::SetWidth, 16)
      .Int("Height", &T::Height, &T::SetHeight, 16).Build();
  return &Info;
}
const TClassInfo* TImageList::ClassInfo() const { return StaticClassInfo(); }

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() {
  for (TChangeLink* L : FLinks) L->SetSender(nullptr);
}

TChangeLink::~TChangeLink() {
  if (FSender != nullptr) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() { OnChange(FSender); }

void TImageList::RegisterChanges(TChangeLink* Value) {
  if (Value == nullptr) return;
  // A link registered twice is still stored once, so it is called once per change.
  if (std::find(FLinks.begin(), FLinks.end(), Value) == FLinks.end()) FLinks.push_back(Value);
  Value->SetSender(this);
}

void TImageList::UnRegisterChanges(TChangeLink* Value) {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Value), FLinks.end());
  // The sender is cleared just when it is this list; a link that now belongs to another list keeps
  // it.
  if (Value != nullptr && Value->Sender() == this) Value->SetSender(nullptr);
}

// A link's handler may register or unregister links: the round works on a copy and
// skips links that went meanwhile.
void TImageList::Change() {
  ++FChangeCount;
  std::vector<TChangeLink*> Links = FLinks;
  // The pointer is looked up before it is used, because a link deleted by an earlier handler has
  // left FLinks and must not be touched.
  for (TChangeLink* L : Links)
    if (std::find(FLinks.begin(), FLinks.end(), L) != FLinks.end()) L->Change();
}

void TImageList::Clear() {
  FImages.clear();
  Change();
}

void TImageList::Delete(Integer Index) {
  // An index out of range is ignored, with no change notice.
  if (Index < 0 || Index >= Count()) return;
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TImageList::Replace(Integer Index, const TBitmap* Image) {
  if (Index < 0 || Index >= Count()) return;
  FImages[std::size_t(Index)]->Assign(const_cast<TBitmap*>(Image));
  Change();
}

Integer TImageList::Add(const TBitmap* Image) {
  auto Copy = std::make_unique<TBitmap>();
  Copy->Assign(const_cast<TBitmap*>(Image));
  FImages.push_back(std::move(Copy));
  Change();
  return Count() - 1;
}

// The bitmap stays owned by the list; the pointer ends with Delete or Clear of that image, while
// Replace keeps the object.
const TBitmap* TImageList::Image(Integer Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FImages[std::size_t(Index)].get();
}
