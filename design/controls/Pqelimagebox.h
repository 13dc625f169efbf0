// Image combo and list boxes: one row per image of an image list, each row the image
// and its index number; picking a row selects an image index.
#pragma once
#include <memory>
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

// Declares two owner-drawn controls that show the images of an image list they do not own.
// SetImageList copies the image size, and a change link plus a free notification keep the rows in
// step with the list until it goes. Rows can only be filled once the window exists; a request
// before that is marked in FPopulatePending and carried out by CreateWnd. GetImageIndex answers
// from the selected row when there is a window and from FImageIndex before.
class TQelImageCBox : public TCustomComboBox {
public:
  explicit TQelImageCBox(TComponent* AOwner);
  ~TQelImageCBox() override;
  const char* ClassName() const override { return "TQelImageCBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TImageList* ImageList() const { return FImageList; }
  void SetImageList(TImageList* Value);
  Integer GetImageIndex() const;
  void SetImageIndex(Integer Value);
  void PopulateList();
  void GetChange(TObject* Sender);
  void SelectionChangedByUser() override;
  bool PopulatePending() const { return FPopulatePending; }
  Integer ImageWidth() const { return FImageWidth; }
  Integer ImageHeight() const { return FImageHeight; }
protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void DoSelect() { OnSelect(this); }
private:
  TImageList* FImageList = nullptr;
  Integer FImageWidth = 0;
  Integer FImageHeight = 0;
  // Owned here; its OnChange leads to GetChange, so it must not outlive the control.
  std::unique_ptr<TChangeLink> FChangeLink;
  bool FPopulatePending = false;
  // -1 means no image. While a form is loading this may hold an index not yet checked against the
  // rows.
  Integer FImageIndex = -1;
};

// Unlike the combo, this one declares OnSelect itself, is asked for its row height through
// MeasureItem and draws without scaling by height.
class TQelImageLBox : public TCustomListBox {
public:
  explicit TQelImageLBox(TComponent* AOwner);
  ~TQelImageLBox() override;
  const char* ClassName() const override { return "TQelImageLBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TImageList* ImageList() const { return FImageList; }
  void SetImageList(TImageList* Value);
  Integer GetImageIndex() const;
  void SetImageIndex(Integer Value);
  void PopulateList();
  void GetChange(TObject* Sender);
  void SelectionChangedByUser() override;
  bool PopulatePending() const { return FPopulatePending; }
  Integer ImageWidth() const { return FImageWidth; }
  Integer ImageHeight() const { return FImageHeight; }
  TNotifyEvent OnSelect;  // after the user changed the selection
protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(Integer Index, Integer& Height) override;
  void DoSelect() { OnSelect(this); }
private:
  TImageList* FImageList = nullptr;
  Integer FImageWidth = 0;
  Integer FImageHeight = 0;
  std::unique_ptr<TChangeLink> FChangeLink;
  bool FPopulatePending = false;
  Integer FImageIndex = -1;
};
