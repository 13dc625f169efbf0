// The editor option set: its integer form, the store it is read from, and the JPEG
// resource loader.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "design_sample.h"
#include "registration/Pqelcom70.h"
#include "rtl/Registry.h"
#include "rtl/Streams.h"
#include "vcl/Jpeg.h"

using namespace design_test;

namespace {

// Checks the editor options as a number and as a set, then their path through the stored value,
// and last the loading of a JPEG resource into a picture. The store tests redirect the
// configuration folder before the first read, so the options come from a scratch file and a change
// to it shows at the next call. The damage and JPEG tests share one rule: a call that fails raises
// and leaves what was there before, file or picture, unchanged.
TEST(EditorOptions, IntegerFormKeepsTheLowSevenBits) {
  // Bits above the seventh are dropped: 383 is 256 + 127 and gives 127, -128 gives 0, and
  // 0x80000001 gives 1. Negative values go by their two's complement bits, so -1 gives 127.
  for (Integer V : {0, 1, 2, 40, 96, 127, 128, 255, 383, -1, -128, 0x7FFFFFFF, Integer(0x80000001u)}) {
    SCOPED_TRACE(V);
    TQelDsgnGlobalEditorOptions Set = QelDsgnIntToOptions(V);
    EXPECT_EQ(QelDsgnOptionsToInt(Set), V & 127);
    // Each option's ordinal is its bit number, and geoSetOI is the highest one tested.
    for (Integer I = 0; I <= geoSetOI; ++I)
      EXPECT_EQ(QelDsgnHasOption(Set, TQelDsgnGlobalEditorOption(I)), ((V >> I) & 1) != 0) << "bit " << I;
  }
  EXPECT_EQ(QelDsgnIntToOptions(255), QelDsgnIntToOptions(127));
  EXPECT_EQ(QelDsgnIntToOptions(383), QelDsgnIntToOptions(127));
}

TEST(EditorOptions, ReadFromTheStoreAtEveryCall) {
  TOptionStore Store;
  EXPECT_EQ(QelDsgnOptionsToInt(QelDsgnGetOptions()), 127);  // missing: every option
  EXPECT_FALSE(std::filesystem::exists(Store.FileName()));   // and reading wrote nothing
  Store.Store(40);
  EXPECT_EQ(QelDsgnOptionsToInt(QelDsgnGetOptions()), 40);
  Store.Store(0);
  EXPECT_EQ(QelDsgnOptionsToInt(QelDsgnGetOptions()), 0);
  // Where the store lives: the key's folders under the per-user configuration folder.
  EXPECT_EQ(Store.FileName(), Store.Folder() + "/SOFTWARE/Tarnwell/Qel-Tools 2003/values.ini");
}

TEST(EditorOptions, ADamagedStoreRaisesAndStaysAsItWas) {
  TOptionStore Store;
  // A proper write first, so that the folders and the file exist before the file is overwritten.
  Store.Store(40);
  const std::string Damaged = "[Shared]\nEditorOptions=40\n\x7f\x45LF garbage\n";
  // The stream is a temporary, closed at the end of this statement, so the bytes are on file
  // before the options are read.
  std::ofstream(Store.FileName(), std::ios::binary | std::ios::trunc) << Damaged;
  EXPECT_THROW(QelDsgnGetOptions(), ERegistryException);
  std::ifstream In(Store.FileName(), std::ios::binary);
  // The read must neither repair nor rewrite the file, so it is compared byte for byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), Damaged);
}

// A JPEG image of W x H pixels, as the bytes of a file.
AnsiString JpegBytes(Integer W, Integer H) {
  // Draws a red bitmap, converts it through TJPEGImage and returns the saved stream, so the test
  // needs no image file.
  TBitmap B(W, H);
  B.Canvas()->Brush()->Color = clRed;
  B.Canvas()->FillRect(Rect(0, 0, W, H));
  TJPEGImage J;
  J.Assign(&B);
  TMemoryStream S;
  J.SaveToStream(&S);
  return AnsiString(static_cast<const char*>(S.Memory()), std::size_t(S.Size()));
}

TEST(JpegResource, LoadsIntoThePictureOrLeavesItAlone) {
  // Static, so the bytes that are registered by pointer below live until the program ends.
  static const AnsiString Jpeg = JpegBytes(20, 10);
  static const char kNoJpeg[] = "not a jpeg at all";
  RegisterResource(HInstance, "JPEG", "DCLTEST_PHOTO", Jpeg.data(), Int64(Jpeg.size()));
  RegisterResource(HInstance, "JPEG", "DCLTEST_EMPTY", "", 0);
  // One less than the array's size leaves out the closing zero.
  RegisterResource(HInstance, "JPEG", "DCLTEST_BAD", kNoJpeg, Int64(sizeof kNoJpeg - 1));
  // Valid JPEG bytes under another resource type: the lookup must go by type as well as name, so
  // this one counts as missing.
  RegisterResource(HInstance, "RCDATA", "DCLTEST_OTHERTYPE", Jpeg.data(), Int64(Jpeg.size()));

  TPicture Picture;
  QelDsgnGetJPEGResource(HInstance, "DCLTEST_PHOTO", &Picture);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(Picture.Graphic()), nullptr);
  EXPECT_EQ(Picture.Width(), 20);
  EXPECT_EQ(Picture.Height(), 10);

  // What the picture holds before each call must still be there after it.
  TBitmap Before(3, 4);
  struct Row { const char* Name; bool Raises; };
  const Row Rows[] = {{"DCLTEST_EMPTY", false}, {"DCLTEST_MISSING", true}, {"DCLTEST_OTHERTYPE", true},
                      {"DCLTEST_BAD", true}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    Picture.SetGraphic(&Before);
    // The same pointer afterwards proves that the graphic was not replaced, not even by an equal
    // one. An empty resource leaves the picture alone too, but without raising.
    TGraphic* Held = Picture.Graphic();
    if (R.Raises) EXPECT_ANY_THROW(QelDsgnGetJPEGResource(HInstance, R.Name, &Picture));
    else QelDsgnGetJPEGResource(HInstance, R.Name, &Picture);
    EXPECT_EQ(Picture.Graphic(), Held);
    EXPECT_EQ(Picture.Width(), 3);
  }
  // A missing resource and unreadable data raise different exceptions, so a caller can tell them
  // apart.
  EXPECT_THROW(QelDsgnGetJPEGResource(HInstance, "DCLTEST_MISSING", &Picture), EResNotFound);
  EXPECT_THROW(QelDsgnGetJPEGResource(HInstance, "DCLTEST_BAD", &Picture), EInvalidGraphic);
}

}  // namespace
