// JPEG images, read and written by Qt's JPEG support.
#pragma once
#include "vcl/Graphics.h"

// A JPEG image. The bytes read are kept, so saving an image that was not changed
// writes them back unaltered; an image assigned from another graphic is compressed at
// CompressionQuality when saved.
class TJPEGImage : public TGraphic {
public:
  TJPEGImage();
  ~TJPEGImage() override;
  const char* ClassName() const override { return "TJPEGImage"; }
  // 1 (smallest) to 100 (best); 90 until set.
  Integer CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(Integer Value);
  // Another JPEG image (bytes and all), or any graphic's pixels.
  void Assign(TPersistent* Source) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) const override;
  std::unique_ptr<TGraphic> Clone() const override;
private:
  AnsiString FData;  // the JPEG bytes read, empty once the pixels came from elsewhere
  Integer FQuality = 90;
};
