// JPEG images through Qt's JPEG support (Jpeg.h).
// Tested by tests/platform/vcl/images_test.cpp.
#include "vcl/Jpeg.h"

#include "vcl/vcl_qt.h"

// Holds a JPEG both as a decoded image and as the bytes it was loaded from. Saving writes those
// bytes back unchanged, which avoids another lossy encoding; without them the image is encoded at
// the compression quality.
TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::SetCompressionQuality(Integer Value) { FQuality = std::clamp<Integer>(Value, 1, 100); }

void TJPEGImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  auto* J = dynamic_cast<TJPEGImage*>(Source);
  if (!AssignImage(Source)) { TPersistent::Assign(Source); return; }
  // Bytes left from an earlier picture must go when the source is not a JPEG, or the next save
  // would write the old picture.
  FData = J != nullptr ? J->FData : AnsiString();
  if (J != nullptr) FQuality = J->FQuality;
  Changed();
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  QByteArray Data = vcl_qt::ReadToEnd(Stream);
  FImpl->Image = vcl_qt::DecodeImage(Data, "JPG", "JPEG image is not valid");
  // Set after decoding, so if that throws, the old image and its bytes stay together.
  FData.assign(Data.constData(), std::size_t(Data.size()));
  Changed();
}

void TJPEGImage::SaveToStream(TStream* Stream) const {
  if (!FData.empty()) { Stream->WriteBuffer(FData.data(), Int64(FData.size())); return; }
  vcl_qt::EncodeImage(Stream, FImpl->Image, "JPG", FQuality);
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
  auto Copy = std::make_unique<TJPEGImage>();
  Copy->Assign(const_cast<TJPEGImage*>(this));
  return Copy;
}
