// Image lists: images of one size, used by index.
#pragma once
#include <memory>
#include <vector>
#include "vcl/Graphics.h"

class TImageList : public TComponent {
public:
  explicit TImageList(TComponent* AOwner);
  ~TImageList() override;
  const char* ClassName() const override { return "TImageList"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }
  Integer Count() const { return Integer(FImages.size()); }
  // Adds a copy of Image and returns its index.
  Integer Add(const TBitmap* Image);
  // The image at Index, or null outside the list.
  const TBitmap* Image(Integer Index) const;
  void Clear() { FImages.clear(); ++FChangeCount; }
  Integer ChangeCount() const { return FChangeCount; }  // grows at every change
private:
  Integer FWidth = 16;
  Integer FHeight = 16;
  std::vector<std::unique_ptr<TBitmap>> FImages;
  Integer FChangeCount = 0;
};
