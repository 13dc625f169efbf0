// Image lists (ImgList.h).
// Tested by tests/platform/vcl/controls_test.cpp (canvas) and treeview_test.cpp.
#include "vcl/ImgList.h"

#include "rtl/TypInfo.h"

const TClassInfo* TImageList::StaticClassInfo() {
  using T = TImageList;
  static const TClassInfo Info = TClassBuilder<T>("TImageList", TComponent::StaticClassInfo())
      .Int("Width", &T::Width, &T::SetWidth, 16)
      .Int("Height", &T::Height, &T::SetHeight, 16).Build();
  return &Info;
}
const TClassInfo* TImageList::ClassInfo() const { return StaticClassInfo(); }

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() = default;

Integer TImageList::Add(const TBitmap* Image) {
  auto Copy = std::make_unique<TBitmap>();
  Copy->Assign(const_cast<TBitmap*>(Image));
  FImages.push_back(std::move(Copy));
  ++FChangeCount;
  return Count() - 1;
}

const TBitmap* TImageList::Image(Integer Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FImages[std::size_t(Index)].get();
}
