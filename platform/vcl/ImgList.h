// Image lists: images of one size, used by index.
#pragma once
#include <memory>
#include <vector>
#include "vcl/Graphics.h"

class TImageList;

// A link that an image list calls at every change of its images; a control that
// shows the images registers one. The list unregisters its links when it goes (the
// link's Sender becomes null); a link that goes takes itself off its list.
class TChangeLink : public TObject {
public:
  ~TChangeLink() override;
  const char* ClassName() const override { return "TChangeLink"; }
  TImageList* Sender() const { return FSender; }
  void SetSender(TImageList* Value) { FSender = Value; }
  // Raises OnChange with the list as sender.
  virtual void Change();
  TNotifyEvent OnChange;
private:
  TImageList* FSender = nullptr;
};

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
  void Clear();
  // Removes image Index (nothing outside the list).
  void Delete(Integer Index);
  // Replaces image Index by a copy of Image (nothing outside the list).
  void Replace(Integer Index, const TBitmap* Image);
  Integer ChangeCount() const { return FChangeCount; }  // grows at every change
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  // Tells every registered link; Add, Clear, Delete and Replace call it.
  void Change();
private:
  std::vector<TChangeLink*> FLinks;
  Integer FWidth = 16;
  Integer FHeight = 16;
  std::vector<std::unique_ptr<TBitmap>> FImages;
  Integer FChangeCount = 0;
};
