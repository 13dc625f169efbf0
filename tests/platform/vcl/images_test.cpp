// Graphics and pictures: JPEG images from streams, bitmaps and icons through their
// formats, pictures that copy and load by extension, and fonts, brushes, pens and
// pictures as sub-properties of a form file.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include "rtl/Filer.h"
#include "rtl/TypInfo.h"
#include "vcl/Graphics.h"
#include "vcl/Jpeg.h"
#include "vcl/vcl_qt.h"

namespace {

// Checks graphics classes against images that Qt encodes in memory. Encode makes the file bytes,
// Put places them in a stream rewound to its start, and the class under test reads them. Results
// are judged by size, by pixels read from a bitmap's canvas and by raw bytes; JPEG loses detail,
// so its pixels are compared with a tolerance through Near. The last part sends a small component
// with painting sub-objects through the form-file text and back.
QByteArray Encode(const QImage& Image, const char* Format) {
  QByteArray Data;
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Image.save(&Buffer, Format, 95));
  return Data;
}

void Put(TMemoryStream& Stream, const QByteArray& Data) {
  // Clearing first keeps a longer earlier content from leaving a tail behind. The rewind is needed
  // because writing leaves the position at the end, where a load would find nothing.
  Stream.Clear();
  Stream.WriteBuffer(Data.constData(), Data.size());
  Stream.SetPosition(0);
}

AnsiString Bytes(TMemoryStream& Stream) {
  // Takes the whole buffer whatever the stream's position is. The explicit length keeps zero
  // bytes, which image data is full of.
  return AnsiString(static_cast<const char*>(Stream.Memory()), std::size_t(Stream.Size()));
}

// A 40 x 30 image: the left half a warm red, the right half a pale blue.
QImage TwoHalves() {
  QImage I(40, 30, QImage::Format_RGB32);
  I.fill(QColor(200, 40, 40));
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 20; X < 40; ++X) I.setPixelColor(X, Y, QColor(150, 190, 240));
  return I;
}

bool Near(TColor C, int R, int G, int B) {
  // A TColor holds red in the low byte, then green, then blue, so 0x30A050 is red 0x50, green 0xA0
  // and blue 0x30. Each channel may be off by 12.
  return std::abs(int(C & 0xFF) - R) <= 12 && std::abs(int((C >> 8) & 0xFF) - G) <= 12 &&
         std::abs(int((C >> 16) & 0xFF) - B) <= 12;
}

TEST(JPEGImage, LoadsFromAStreamAndWritesTheSameBytesBack) {
  QByteArray Data = Encode(TwoHalves(), "JPG");
  TMemoryStream Stream;
  Put(Stream, Data);
  TJPEGImage Jpeg;
  int Changes = 0;
  Jpeg.OnChange = TNotifyEvent(nullptr, [&](TObject*) { ++Changes; });
  Jpeg.LoadFromStream(&Stream);
  EXPECT_EQ(Changes, 1);
  ASSERT_EQ(Jpeg.Width(), 40);
  ASSERT_EQ(Jpeg.Height(), 30);
  TBitmap B(40, 30);
  // A JPEG image is drawn onto a bitmap to get at its pixels. The samples at x = 5 and x = 35 stay
  // well away from the colour edge at x = 20, which compression blurs.
  B.Canvas()->Draw(0, 0, &Jpeg);
  EXPECT_TRUE(Near(B.Canvas()->Pixel(5, 15), 200, 40, 40)) << std::hex << B.Canvas()->Pixel(5, 15);
  EXPECT_TRUE(Near(B.Canvas()->Pixel(35, 15), 150, 190, 240)) << std::hex << B.Canvas()->Pixel(35, 15);

  TMemoryStream Out;
  // Byte equality holds because the loaded data is kept and written out again; compressing the
  // pixels a second time would give no such guarantee.
  Jpeg.SaveToStream(&Out);
  EXPECT_EQ(Bytes(Out), AnsiString(Data.constData(), std::size_t(Data.size())));

  // Data that is not a JPEG image: an error, and the image stays.
  Put(Stream, Encode(TwoHalves(), "PNG"));
  // The data is a valid PNG, so the class has to check for JPEG itself and not take whatever Qt
  // can decode.
  EXPECT_THROW(Jpeg.LoadFromStream(&Stream), EInvalidGraphic);
  EXPECT_EQ(Jpeg.Width(), 40);
  TMemoryStream Kept;
  Jpeg.SaveToStream(&Kept);
  EXPECT_EQ(Bytes(Kept), Bytes(Out));
}

// An image from another graphic is compressed when saved, and reads back alike.
TEST(JPEGImage, CompressesPixelsAssignedFromABitmap) {
  TBitmap B(24, 12);
  B.Canvas()->Brush()->Color = 0x30A050;
  B.Canvas()->FillRect(Rect(0, 0, 24, 12));
  TJPEGImage Jpeg;
  Jpeg.SetCompressionQuality(95);
  // After this the image has pixels but no JPEG data to write back, so the save below has to
  // compress them.
  Jpeg.Assign(&B);
  TMemoryStream Out;
  Jpeg.SaveToStream(&Out);
  ASSERT_GT(Out.Size(), 2);
  EXPECT_EQ(Bytes(Out).substr(0, 2), AnsiString("\xFF\xD8"));  // a JPEG start marker
  // Saving left the position at the end, so the stream must be rewound before it can be read.
  Out.SetPosition(0);
  TJPEGImage Back;
  Back.LoadFromStream(&Out);
  EXPECT_EQ(Back.Width(), 24);
  TBitmap Check(24, 12);
  Check.Canvas()->Draw(0, 0, &Back);
  EXPECT_TRUE(Near(Check.Canvas()->Pixel(12, 6), 0x50, 0xA0, 0x30));

  // And a bitmap takes a JPEG image's pixels.
  TBitmap Copy;
  Copy.Assign(&Back);
  EXPECT_EQ(Copy.Width(), 24);
  EXPECT_TRUE(Near(Copy.Canvas()->Pixel(12, 6), 0x50, 0xA0, 0x30));
}

TEST(Bitmap, StreamsKeepTheAlphaChannelAndReadOtherFormats) {
  TBitmap B(5, 4);
  // One painted pixel among untouched ones lets the round trip check colour and transparency
  // together.
  B.Canvas()->SetPixel(1, 2, clRed);
  TMemoryStream S;
  B.SaveToStream(&S);
  S.SetPosition(0);
  TBitmap Back;
  Back.LoadFromStream(&S);
  EXPECT_EQ(Back.Width(), 5);
  EXPECT_EQ(Back.Canvas()->Pixel(1, 2), clRed);
  EXPECT_EQ(Back.Canvas()->Pixel(0, 0), clNone);  // still transparent

  Put(S, Encode(TwoHalves(), "BMP"));
  Back.LoadFromStream(&S);
  EXPECT_EQ(Back.Height(), 30);
  Back.Canvas()->Brush()->Color = clBlue;  // the canvas paints on what was read
  Back.Canvas()->FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(Back.Canvas()->Pixel(1, 1), clBlue);

  Put(S, QByteArray("not an image"));
  // A failed load must leave the earlier image in place, so the height is still the 30 of the BMP.
  EXPECT_THROW(Back.LoadFromStream(&S), EInvalidGraphic);
  EXPECT_EQ(Back.Height(), 30);

  // An empty bitmap streams as nothing and reads back empty.
  TBitmap Empty;
  TMemoryStream None;
  Empty.SaveToStream(&None);
  EXPECT_EQ(None.Size(), 0);
  // Back still holds a 40 by 30 image here. A stream of no bytes counts as an empty bitmap, not as
  // an invalid image like the text above, so it must clear Back without an error.
  Back.LoadFromStream(&None);
  EXPECT_TRUE(Back.Empty());
}

TEST(Picture, AssignTakesACopyAndReportsChanges) {
  TPicture A, B;
  int Changes = 0;
  B.OnChange = TNotifyEvent(nullptr, [&](TObject*) { ++Changes; });
  TBitmap Source(6, 3);
  Source.Canvas()->SetPixel(2, 1, clLime);
  // The picture copies the graphic, so Source stays with the caller and its later red pixel must
  // not show up in A or B.
  A.SetGraphic(&Source);
  ASSERT_NE(A.Graphic(), &Source);
  Source.Canvas()->SetPixel(2, 1, clRed);  // the picture has its own copy
  B.Assign(&A);
  EXPECT_EQ(Changes, 1);
  ASSERT_NE(B.Graphic(), nullptr);
  EXPECT_NE(B.Graphic(), A.Graphic());
  EXPECT_STREQ(B.Graphic()->ClassName(), "TBitmap");
  EXPECT_EQ(B.Width(), 6);
  EXPECT_EQ(B.Height(), 3);
  // Points into B and is not owned here; it must not be used after B is assigned null below. The
  // cast relies on the class name just checked.
  auto* Copy = static_cast<TBitmap*>(B.Graphic());
  EXPECT_EQ(Copy->Canvas()->Pixel(2, 1), clLime);

  static_cast<TBitmap*>(A.Graphic())->Canvas()->SetPixel(0, 0, clBlue);
  // Painting on A's graphic neither reaches B's copy nor counts as a change of B, which is why the
  // count is 2, not 3, after the next line.
  EXPECT_EQ(Copy->Canvas()->Pixel(0, 0), clNone);
  Copy->Canvas()->SetPixel(0, 0, clBlue);  // painting on the held graphic is a change
  EXPECT_EQ(Changes, 2);

  TBitmap Out;
  Out.Assign(&B);  // a picture hands its graphic to a graphic
  EXPECT_EQ(Out.Canvas()->Pixel(2, 1), clLime);

  B.Assign(nullptr);
  EXPECT_EQ(B.Graphic(), nullptr);
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(Changes, 3);

  TIcon Icon;
  EXPECT_THROW(Icon.Assign(&Out), EConvertError);  // an icon takes only icons
}

TEST(Picture, LoadsTheClassThatTheExtensionNames) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  auto Write = [&](const char* Name, const QByteArray& Data) {
    // The file closes when the lambda returns, so the data is on disk before a picture opens the
    // path.
    QFile F(Dir.filePath(Name));
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Data);
    return vcl_qt::FromQ(F.fileName());
  };
  QImage Small(16, 16, QImage::Format_ARGB32);
  Small.fill(QColor(10, 20, 30));
  struct TRow {
    const char* File;
    QByteArray Data;
    const char* Class;
  } Rows[] = {
      {"a.png", Encode(Small, "PNG"), "TBitmap"},
      {"b.BMP", Encode(Small, "BMP"), "TBitmap"},
      {"c.ico", Encode(Small, "ICO"), "TIcon"},
      {"d.jpeg", Encode(Small, "JPG"), "TJPEGImage"},
      {"e.jpg", Encode(Small, "JPG"), "TJPEGImage"},
  };
  TPicture P;
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.File);
    // One picture takes every row in turn, so a change of extension must also replace the class of
    // graphic it held before.
    P.LoadFromFile(Write(Row.File, Row.Data));
    ASSERT_NE(P.Graphic(), nullptr);
    EXPECT_STREQ(P.Graphic()->ClassName(), Row.Class);
    EXPECT_EQ(P.Width(), 16);
  }
  // Errors keep what the picture had.
  EXPECT_THROW(P.LoadFromFile(Write("f.gif.txt", Encode(Small, "PNG"))), EInvalidGraphic);
  EXPECT_THROW(P.LoadFromFile(Write("g.png", QByteArray("garbage"))), EInvalidGraphic);
  EXPECT_THROW(P.LoadFromFile(vcl_qt::FromQ(Dir.filePath("missing.png"))), EFOpenError);
  // The class of the last good row, e.jpg, is still held after three failed loads.
  EXPECT_STREQ(P.Graphic()->ClassName(), "TJPEGImage");

  AnsiString Saved = vcl_qt::FromQ(Dir.filePath("out.jpg"));
  P.SaveToFile(Saved);
  TPicture Q;
  Q.LoadFromFile(Saved);
  EXPECT_EQ(Q.Height(), 16);
}

// A component with the painting sub-objects as published properties.
class TSwatch : public TComponent {
public:
  explicit TSwatch(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TSwatch"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    using T = TSwatch;
    // Each entry returns the address of a member, so the reader fills the existing sub-object in
    // place and its properties appear under a prefix such as "Brush.".
    static const TClassInfo Info = TClassBuilder<T>("TSwatch", TComponent::StaticClassInfo())
        .Object("Brush", [](T* S) { return &S->Brush; })
        .Object("Font", [](T* S) { return &S->Font; })
        .Object("Pen", [](T* S) { return &S->Pen; })
        .Object("Picture", [](T* S) { return &S->Picture; })
        .Build();
    return &Info;
  }
  TBrush Brush;
  TFont Font;
  TPen Pen;
  TPicture Picture;
};

TEST(PaintingProperties, StreamAsSubPropertiesOfAFormFile) {
  TSwatch Out(nullptr);
  Out.SetName("Swatch1");
  Out.Brush.Style = bsDiagCross;
  Out.Brush.Color = clNavy;
  Out.Pen.Width = 3;
  // 12 points become a height of -16: 12 * 96 / 72 = 16 at 96 dots per inch, negative because it
  // measures the characters without the extra leading.
  Out.Font.SetSize(12);
  Out.Font.SetPitch(fpFixed);
  Out.Font.SetStyle(fsBold | fsItalic);
  TBitmap Image(3, 2);
  Image.Canvas()->SetPixel(2, 1, clRed);
  Out.Picture.SetGraphic(&Image);
  AnsiString Text = ComponentToText(&Out);
  // The number 8388608 is 0x800000, clNavy with its blue in the high byte.
  for (const char* Line : {"Brush.Color = 8388608", "Brush.Style = bsDiagCross", "Pen.Width = 3",
                           "Font.Height = -16", "Font.Pitch = fpFixed", "Font.Style = [fsBold, fsItalic]",
                           "Picture.Data = {"})
    EXPECT_NE(Text.find(Line), AnsiString::npos) << Line << "\n" << Text;
  EXPECT_EQ(Text.find("Font.Size"), AnsiString::npos) << Text;  // Height says it
  EXPECT_EQ(Text.find("Pen.Color"), AnsiString::npos) << Text;  // defaults stay out

  TSwatch In(nullptr);
  // In starts with default values, so whatever matches below has come through the text.
  ReadComponentResText(Text, &In);
  EXPECT_EQ(In.Brush.Style, bsDiagCross);
  EXPECT_EQ(In.Brush.Color, clNavy);
  EXPECT_EQ(In.Pen.Width, 3);
  EXPECT_EQ(In.Font.Size(), 12);
  EXPECT_EQ(In.Font.Pitch(), fpFixed);
  ASSERT_NE(In.Picture.Graphic(), nullptr);
  EXPECT_STREQ(In.Picture.Graphic()->ClassName(), "TBitmap");
  EXPECT_EQ(static_cast<TBitmap*>(In.Picture.Graphic())->Canvas()->Pixel(2, 1), clRed);

  // A JPEG picture keeps its class and bytes; an empty picture writes no data.
  TMemoryStream Jpeg;
  Put(Jpeg, Encode(TwoHalves(), "JPG"));
  TJPEGImage J;
  J.LoadFromStream(&Jpeg);
  Out.Picture.SetGraphic(&J);
  // In still holds the bitmap from the first read, so the graphic's class has to come from the
  // data and not from what is already there.
  ReadComponentResText(ComponentToText(&Out), &In);
  ASSERT_NE(In.Picture.Graphic(), nullptr);
  EXPECT_STREQ(In.Picture.Graphic()->ClassName(), "TJPEGImage");
  TMemoryStream Back;
  In.Picture.Graphic()->SaveToStream(&Back);
  // Loading moved the position of the source stream, which does not matter here because Bytes
  // reads the whole buffer.
  EXPECT_EQ(Bytes(Back), Bytes(Jpeg));
  Out.Picture.SetGraphic(nullptr);
  EXPECT_EQ(ComponentToText(&Out).find("Picture.Data"), AnsiString::npos);
}

}  // namespace
