// Graphics (the common image, bitmaps, icons) and pictures (Graphics.h).
// Tested by tests/platform/vcl/images_test.cpp.
#include "vcl/Graphics.h"

#include <QtGui/QPainter>
#include "rtl/TypInfo.h"
#include "vcl/Jpeg.h"
#include "vcl/vcl_qt.h"

// ---- TGraphic

TGraphic::TGraphic() : FImpl(std::make_unique<TImpl>()) {}
TGraphic::~TGraphic() = default;
Integer TGraphic::Width() const { return FImpl->Image.width(); }
Integer TGraphic::Height() const { return FImpl->Image.height(); }

// Setting the value it already has returns early, so listeners hear of real changes alone.
void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

// Opens the file for reading and denies writers while it loads; the concrete class's
// LoadFromStream does the decoding.
void TGraphic::LoadFromFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

// Shared first half of the subclasses' Assign. It returns false when Source is null or not a
// graphic, and the caller then falls back to TPersistent::Assign or its own error path. It does
// not call Changed: callers do that once they have finished their own conversion.
bool TGraphic::AssignImage(TPersistent* Source) {
  auto* G = dynamic_cast<TGraphic*>(Source);
  if (G == nullptr) return false;
  if (G == this) return true;
  FImpl->Image = G->FImpl->Image.copy();
  // Transparency is taken over between graphics of the same class alone, so an icon's preset true
  // does not turn a bitmap transparent.
  if (std::string_view(G->ClassName()) == ClassName()) FTransparent = G->FTransparent;
  return true;
}

void TGraphic::Draw(TCanvas* Canvas, const TRect& R) const {
  if (Empty()) return;
  Canvas->Paint([&](QPainter& P) {
    // The target is a rectangle, not a point, so the image is stretched or shrunk to fill R.
    P.drawImage(QRect(R.Left, R.Top, R.Width(), R.Height()), FImpl->Image);
  });
}

// ---- TBitmap

TBitmap::TBitmap() = default;
TBitmap::TBitmap(Integer AWidth, Integer AHeight) : TBitmap() { SetSize(AWidth, AHeight); }
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  // Negative sizes count as 0, which gives a null image. The old pixels are dropped, not copied
  // into the new size.
  FImpl->Image = QImage(std::max(AWidth, 0), std::max(AHeight, 0), QImage::Format_ARGB32);
  FImpl->Image.fill(Qt::transparent);
  Changed();
}

// The canvas paints on ARGB32 whatever the image came as.
void TBitmap::Assign(TPersistent* Source) {
  if (!AssignImage(Source)) { TPersistent::Assign(Source); return; }
  // A null image has nothing to convert and stays null, which keeps Empty-style checks working on
  // it.
  if (!FImpl->Image.isNull()) FImpl->Image = FImpl->Image.convertToFormat(QImage::Format_ARGB32);
  Changed();
}

// No format name goes to the decoder here, while the icon and JPEG loaders name theirs. The result
// is brought to ARGB32, which Draw relies on when it reads pixels as 32-bit values.
void TBitmap::LoadFromStream(TStream* Stream) {
  QImage I = vcl_qt::DecodeImage(vcl_qt::ReadToEnd(Stream), nullptr, "Bitmap image is not valid");
  FImpl->Image = I.isNull() ? I : I.convertToFormat(QImage::Format_ARGB32);
  Changed();
}

// The data is PNG, although the class is a bitmap; PNG keeps the alpha channel of the ARGB32
// pixels.
void TBitmap::SaveToStream(TStream* Stream) const { vcl_qt::EncodeImage(Stream, FImpl->Image, "PNG"); }

// Assign takes a non-const pointer but just reads its source, hence the cast.
std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto Copy = std::make_unique<TBitmap>();
  Copy->Assign(const_cast<TBitmap*>(this));
  return Copy;
}

void TBitmap::Draw(TCanvas* Canvas, const TRect& R) const {
  if (!FTransparent || Empty()) { TGraphic::Draw(Canvas, R); return; }
  // The colour of the bottom-left pixel is the transparent one.
  QImage Masked = FImpl->Image.copy();
  // In an image 16 pixels high this reads pixel (0, 15). The comparison below covers all 32 bits,
  // so a pixel of the same colour but another alpha is kept. The work is done on a copy, and the
  // stored image keeps its colours.
  QRgb Key = Masked.pixel(0, Masked.height() - 1);
  for (int Y = 0; Y < Masked.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Masked.scanLine(Y));
    for (int X = 0; X < Masked.width(); ++X)
      if (Line[X] == Key) Line[X] = 0;
  }
  Canvas->Paint([&](QPainter& P) { P.drawImage(QRect(R.Left, R.Top, R.Width(), R.Height()), Masked); });
}

// The format is given explicitly, so the file holds PNG data whatever its extension. A failed
// write is reported by the result, not by an exception.
bool TBitmap::SaveToFile(const AnsiString& FileName) const {
  return FImpl->Image.save(vcl_qt::ToQ(FileName), "PNG");
}

// ---- TIcon

TIcon::TIcon() { FTransparent = true; }
TIcon::~TIcon() = default;

// Takes icons alone; a bitmap or a null source goes to TPersistent::Assign. After the cast has
// succeeded AssignImage cannot fail, so its result is not looked at.
void TIcon::Assign(TPersistent* Source) {
  if (dynamic_cast<TIcon*>(Source) == nullptr) { TPersistent::Assign(Source); return; }
  AssignImage(Source);
  Changed();
}

void TIcon::LoadFromStream(TStream* Stream) {
  QImage I = vcl_qt::DecodeImage(vcl_qt::ReadToEnd(Stream), "ICO", "Icon image is not valid");
  FImpl->Image = I.isNull() ? I : I.convertToFormat(QImage::Format_ARGB32);
  Changed();
}

void TIcon::SaveToStream(TStream* Stream) const { vcl_qt::EncodeImage(Stream, FImpl->Image, "ICO"); }

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto Copy = std::make_unique<TIcon>();
  Copy->Assign(const_cast<TIcon*>(this));
  return Copy;
}

// Maps a class name to a new, empty graphic. Unknown names give null, which ReadData turns into an
// EReadError.
std::unique_ptr<TGraphic> CreateGraphicOfClass(const AnsiString& ClassName) {
  if (SameIdent(ClassName, "TBitmap")) return std::make_unique<TBitmap>();
  if (SameIdent(ClassName, "TIcon")) return std::make_unique<TIcon>();
  if (SameIdent(ClassName, "TJPEGImage")) return std::make_unique<TJPEGImage>();
  return nullptr;
}

// ---- TPicture

const TClassInfo* TPicture::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TPicture>("TPicture", TPersistent::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TPicture::ClassInfo() const { return StaticClassInfo(); }

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

Integer TPicture::Width() const { return FGraphic != nullptr ? FGraphic->Width() : 0; }
Integer TPicture::Height() const { return FGraphic != nullptr ? FGraphic->Height() : 0; }

// The one place where the picture's graphic is replaced; the old one is destroyed here. The new
// graphic's OnChange is routed to the picture, so a later edit of the graphic counts as a change
// of the picture. Null is allowed and empties the picture.
void TPicture::Take(std::unique_ptr<TGraphic> Value) {
  FGraphic = std::move(Value);
  if (FGraphic != nullptr) FGraphic->OnChange = TNotifyEvent(this, [this](TObject*) { Changed(); });
  Changed();
}

// Stores a clone, so the caller keeps ownership of Value. Passing the picture's own graphic does
// nothing.
void TPicture::SetGraphic(const TGraphic* Value) {
  if (Value == FGraphic.get()) return;
  Take(Value != nullptr ? Value->Clone() : nullptr);
}

void TPicture::Assign(TPersistent* Source) {
  if (Source == nullptr) { Take(nullptr); return; }
  if (auto* P = dynamic_cast<TPicture*>(Source)) {
    if (P != this) Take(P->FGraphic != nullptr ? P->FGraphic->Clone() : nullptr);
    return;
  }
  if (auto* G = dynamic_cast<TGraphic*>(Source)) { SetGraphic(G); return; }
  TPersistent::Assign(Source);
}

// Lets a picture be assigned straight to a graphic. The destination's own Assign decides whether
// it accepts the class: a bitmap takes an icon, but an icon refuses a bitmap.
void TPicture::AssignTo(TPersistent* Dest) {
  if (FGraphic != nullptr && dynamic_cast<TGraphic*>(Dest) != nullptr) { Dest->Assign(FGraphic.get()); return; }
  TPersistent::AssignTo(Dest);
}

namespace {
// ".ext" of the file name's last part, or empty.
AnsiString ExtensionOf(const AnsiString& FileName) {
  std::size_t Dot = FileName.rfind('.');
  std::size_t Slash = FileName.rfind('/');
  // A dot before the last slash belongs to a directory: in "img.d/readme" the dot is at 3 and the
  // slash at 5, so the result is empty. "a.tar.gz" gives ".gz".
  if (Dot == AnsiString::npos || (Slash != AnsiString::npos && Dot < Slash)) return AnsiString();
  return FileName.substr(Dot);
}
}  // namespace

void TPicture::LoadFromFile(const AnsiString& FileName) {
  AnsiString Ext = LowerCase(ExtensionOf(FileName));
  const char* Class = Ext == ".bmp" || Ext == ".png" ? "TBitmap"
                    : Ext == ".ico" ? "TIcon"
                    : Ext == ".jpg" || Ext == ".jpeg" ? "TJPEGImage" : nullptr;
  // Raised before the file is opened, so the current graphic stays.
  if (Class == nullptr) throw EInvalidGraphic("Unknown picture file extension (" + Ext + ")");
  std::unique_ptr<TGraphic> G = CreateGraphicOfClass(Class);
  G->LoadFromFile(FileName);
  // The new graphic is taken after it has loaded; if loading throws, the picture still holds the
  // old one.
  Take(std::move(G));
}

// An empty picture creates no file. The data format follows the graphic's class, not the file's
// extension.
void TPicture::SaveToFile(const AnsiString& FileName) const {
  if (FGraphic == nullptr) return;
  TFileStream Stream(FileName, fmCreate);
  FGraphic->SaveToStream(&Stream);
}

// Data: the graphic's class name (a length byte and the name), then its stream.
void TPicture::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // The last argument says whether there is data to write. WriteData uses FGraphic without a check
  // and relies on it.
  Filer->DefineBinaryProperty("Data", [this](TStream* S) { ReadData(S); },
                              [this](TStream* S) { WriteData(S); }, FGraphic != nullptr);
}

void TPicture::ReadData(TStream* Stream) {
  Byte Length = 0;
  Stream->ReadBuffer(&Length, 1);
  // The string is made Length characters long and filled in place: "TBitmap" is stored as the byte
  // 7 and seven characters.
  AnsiString Name(Length, '\0');
  Stream->ReadBuffer(Name.data(), Length);
  std::unique_ptr<TGraphic> G = CreateGraphicOfClass(Name);
  if (G == nullptr) throw EReadError("Unknown graphic class " + Name);
  G->LoadFromStream(Stream);
  Take(std::move(G));
}

void TPicture::WriteData(TStream* Stream) const {
  AnsiString Name = FGraphic->ClassName();
  Byte Length = Byte(Name.size());
  Stream->WriteBuffer(&Length, 1);
  Stream->WriteBuffer(Name.data(), Length);
  FGraphic->SaveToStream(Stream);
}
