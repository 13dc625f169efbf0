// The image combo and list boxes: their rows as the image list changes or goes, the
// image index (from code and from a form file), the user's selection, the drawing of
// a row by pixels (scaling, centring, squeezing); the colour box's style groups.
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include "Pqelcolorbox.h"
#include "Pqelcomaboutdlg.h"
#include "Pqelimagebox.h"
#include "rtl/Filer.h"
#include "rtl/TypInfo.h"
#include "vcl/Vcl.h"
#include "vcl/Forms.h"

namespace {

void AddImages(TImageList* L, int N, TColor Colour = clRed) {
  TBitmap B(L->Width(), L->Height());
  TCanvas C(&B);
  C.Brush()->Color = Colour;
  C.FillRect(Rect(0, 0, L->Width(), L->Height()));
  for (int I = 0; I < N; ++I) L->Add(&B);
}

template <class TBox>
struct TBoxOnForm {
  TBoxOnForm() : Form(std::make_unique<TForm>(nullptr)) {
    List = new TImageList(Form.get());
    AddImages(List, 5);
    Box = new TBox(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(0, 0, 200, 120);
    Form->Show();
  }
  std::unique_ptr<TForm> Form;
  TImageList* List;
  TBox* Box;
};

template <class B>
class ImageBoxes : public ::testing::Test {};
using TBoxTypes = ::testing::Types<TQelImageCBox, TQelImageLBox>;
TYPED_TEST_SUITE(ImageBoxes, TBoxTypes);

TYPED_TEST(ImageBoxes, RowsFollowTheImageList) {
  TBoxOnForm<TypeParam> F;
  F.Box->SetImageList(F.List);
  EXPECT_EQ(F.Box->Items()->Count(), 5);
  EXPECT_EQ(F.Box->Items()->Get(4), " ");
  F.List->Delete(0);
  F.List->Delete(0);
  EXPECT_EQ(F.Box->Items()->Count(), 3);
  AddImages(F.List, 1);
  EXPECT_EQ(F.Box->Items()->Count(), 4);
  F.Box->SetImageList(nullptr);
  EXPECT_EQ(F.Box->Items()->Count(), 0);
  F.List->Add(F.List->Image(0));  // no longer followed
  EXPECT_EQ(F.Box->Items()->Count(), 0);
  F.Box->SetImageList(F.List);
  EXPECT_EQ(F.Box->Items()->Count(), 5);
  delete F.List;
  EXPECT_EQ(F.Box->ImageList(), nullptr);
  EXPECT_EQ(F.Box->Items()->Count(), 0);
}

TYPED_TEST(ImageBoxes, RowsWaitForTheWindow) {
  TImageList List(nullptr);
  AddImages(&List, 3);
  TForm Form(nullptr);
  auto* Box = new TypeParam(&Form);
  Box->SetImageList(&List);
  EXPECT_TRUE(Box->PopulatePending());
  EXPECT_EQ(Box->Items()->Count(), 0);
  Box->SetParent(&Form);
  EXPECT_FALSE(Box->PopulatePending());
  EXPECT_EQ(Box->Items()->Count(), 3);
  delete Box;  // goes before the list; its link leaves the list
  List.Clear();
}

TYPED_TEST(ImageBoxes, ImageIndex) {
  TBoxOnForm<TypeParam> F;
  F.Box->SetImageIndex(2);
  EXPECT_EQ(F.Box->GetImageIndex(), -1);  // no rows yet
  F.Box->SetImageList(F.List);
  F.Box->SetImageIndex(3);
  EXPECT_EQ(F.Box->GetImageIndex(), 3);
  EXPECT_EQ(F.Box->ItemIndex(), 3);
  F.Box->SetImageIndex(7);
  EXPECT_EQ(F.Box->GetImageIndex(), -1);
  F.Box->SetImageIndex(1);
  F.Box->SetImageIndex(-5);
  EXPECT_EQ(F.Box->GetImageIndex(), -1);
}

// A form file names ImageIndex before ImageList: the index is kept until loading ends.
TYPED_TEST(ImageBoxes, ImageIndexReadBeforeTheList) {
  RegisterVclClasses();
  QelRegisterDesignControls();
  TForm Root(nullptr);
  AnsiString Class = TypeParam::StaticClassInfo()->Name;
  ReadComponentResText("object R: TForm\n"
                       "  object Images: TImageList\n"
                       "  end\n"
                       "  object Box: " + Class + "\n"
                       "    ImageIndex = 2\n"
                       "    ImageList = Images\n"
                       "  end\n"
                       "end\n", &Root);
  auto* Box = dynamic_cast<TypeParam*>(Root.FindComponent("Box"));
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->Items()->Count(), 0);  // the list read has no images
  EXPECT_EQ(Box->GetImageIndex(), -1);
  // With images present at the end of loading the stored index is applied.
  TForm Root2(nullptr);
  auto* Images = new TImageList(&Root2);
  Images->SetName("Images");
  AddImages(Images, 4);
  ReadComponentResText("object R: TForm\n"
                       "  object Box: " + Class + "\n"
                       "    ImageIndex = 2\n"
                       "    ImageList = Images\n"
                       "  end\n"
                       "end\n", &Root2);
  auto* Box2 = dynamic_cast<TypeParam*>(Root2.FindComponent("Box"));
  ASSERT_NE(Box2, nullptr);
  EXPECT_EQ(Box2->Items()->Count(), 4);
  EXPECT_EQ(Box2->GetImageIndex(), 2);
}

TYPED_TEST(ImageBoxes, UserSelectionRaisesClickThenSelect) {
  TBoxOnForm<TypeParam> F;
  F.Box->SetImageList(F.List);
  F.Box->SetImageIndex(1);
  std::vector<AnsiString> Events;
  F.Box->OnClick = TNotifyEvent(nullptr, [&](TObject*) { Events.push_back("click"); });
  F.Box->OnSelect = TNotifyEvent(nullptr, [&](TObject*) { Events.push_back("select"); });
  QTest::keyClick(F.Box->Widget(), Qt::Key_Down);
  EXPECT_EQ(Events, (std::vector<AnsiString>{"click", "select"}));
  EXPECT_EQ(F.Box->GetImageIndex(), 2);
  F.Box->SetImageIndex(0);  // by code: no events
  EXPECT_EQ(Events.size(), 2u);
}

// ---- Rows by pixels

struct TRowShot {
  TRowShot(int W, int H) : Shot(W, H), Canvas(&Shot) {}
  // The red image's extent in the row.
  TRect Red() {
    TRect R{1000, 1000, -1, -1};
    for (int Y = 0; Y < Shot.Height(); ++Y)
      for (int X = 0; X < Shot.Width(); ++X)
        if (Canvas.Pixel(X, Y) == clRed) {
          R.Left = std::min(R.Left, X);
          R.Top = std::min(R.Top, Y);
          R.Right = std::max(R.Right, X + 1);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    return R;
  }
  TBitmap Shot;
  TCanvas Canvas;
};

template <class Box>
TRect DrawRow(int ImageW, int ImageH, int RowW, int RowH) {
  TForm Form(nullptr);
  auto* List = new TImageList(&Form);
  List->SetWidth(ImageW);
  List->SetHeight(ImageH);
  AddImages(List, 2);
  auto* B = new Box(&Form);
  B->SetParent(&Form);
  B->SetImageList(List);
  TRowShot S(RowW, RowH);
  B->PaintItem(&S.Canvas, 1, Rect(0, 0, RowW, RowH), 0);
  return S.Red();
}

TEST(ImageBoxDrawing, ComboScalesATallImage) {
  // 32 high in a 16-pixel row: 14 inside the margin, scale 14/32; the width rounds
  // to the nearest, ties to even (24 x 0.4375 = 10.5 gives 10, 40 x 0.4375 = 17.5 18).
  EXPECT_EQ(DrawRow<TQelImageCBox>(32, 32, 200, 16), Rect(1, 1, 15, 15));
  EXPECT_EQ(DrawRow<TQelImageCBox>(24, 32, 200, 16), Rect(1, 1, 11, 15));
  EXPECT_EQ(DrawRow<TQelImageCBox>(40, 32, 200, 16), Rect(1, 1, 19, 15));
}

TEST(ImageBoxDrawing, ComboCentresALowImage) {
  // 10 high in 16: 2 pixels above and below inside the 1-pixel margin.
  EXPECT_EQ(DrawRow<TQelImageCBox>(10, 10, 200, 16), Rect(1, 3, 11, 13));
}

TEST(ImageBoxDrawing, NarrowRowsSqueezeTheImage) {
  EXPECT_EQ(DrawRow<TQelImageCBox>(20, 10, 40, 16), Rect(1, 3, 9, 13));  // 40 - 32
  EXPECT_EQ(DrawRow<TQelImageLBox>(20, 20, 40, 20), Rect(1, 1, 9, 19));
  // The list box draws at the row's height, 2 pixels shorter than the image.
  EXPECT_EQ(DrawRow<TQelImageLBox>(16, 16, 200, 16), Rect(1, 1, 17, 15));
  // No room left at all: no image, and no mirrored one.
  EXPECT_EQ(DrawRow<TQelImageLBox>(20, 20, 20, 20).Right, -1);
}

TEST(ImageBoxDrawing, ImagesWithoutHeightDrawOnlyTheNumber) {
  EXPECT_NO_THROW(DrawRow<TQelImageCBox>(16, 0, 200, 16));
  EXPECT_EQ(DrawRow<TQelImageCBox>(16, 0, 200, 0).Right, -1);
  EXPECT_EQ(DrawRow<TQelImageLBox>(16, 0, 200, 16).Right, -1);
}

TEST(ImageBoxDrawing, ListRowsAreAsTallAsTheImages) {
  TBoxOnForm<TQelImageLBox> F;
  F.List->SetHeight(24);
  F.Box->SetImageList(F.List);
  EXPECT_EQ(F.Box->RowHeight(0), 24);
}

// ---- Colour box

TEST(QelColorBox, LoadedStyleIsFixed) {
  RegisterVclClasses();
  QelRegisterDesignControls();
  TForm Root(nullptr);
  ReadComponentResText("object R: TForm\n"
                       "  object Colours: TQelColorBox\n"
                       "    Style = [cbStandardColors, cbIncludeNone, cbPrettyNames]\n"
                       "  end\n"
                       "end\n", &Root);
  auto* Box = dynamic_cast<TQelColorBox*>(Root.FindComponent("Colours"));
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->Style(), 39);
  EXPECT_EQ(Box->Style(), (1 << cbStandardColors) | (1 << cbExtendedColors) | (1 << cbSystemColors) |
                              (1 << cbCustomColor));
  std::vector<AnsiString> Names;
  for (Integer I = 0; I < Box->Items()->Count(); ++I) Names.push_back(Box->ColorNames(I));
  ASSERT_FALSE(Names.empty());
  EXPECT_EQ(Names.front(), "Custom...");
  auto Has = [&](const char* N) { return std::find(Names.begin(), Names.end(), N) != Names.end(); };
  EXPECT_TRUE(Has("clRed"));
  EXPECT_TRUE(Has("clMoneyGreen"));
  EXPECT_TRUE(Has("clBtnFace"));
  EXPECT_FALSE(Has("clNone"));
  EXPECT_FALSE(Has("clDefault"));
  EXPECT_FALSE(Has("Red"));
  Box->SetSelected(clRed);
  EXPECT_EQ(Box->Selected(), clRed);
  Box->SetSelected(0x123456);  // not listed: the custom row takes it
  EXPECT_EQ(Box->ItemIndex(), 0);
  EXPECT_EQ(Box->Selected(), 0x123456);
}

TEST(QelColorBox, CustomRowAsksForAColour) {
  auto Old = SetColorPickHandler([](TColor& C) { C = 0x00AA55; return true; });
  TForm Form(nullptr);
  auto* Box = new TQelColorBox(&Form);
  Box->SetParent(&Form);
  Box->SetStyle(QelColorBoxStyle);
  Box->SetItemIndex(1);
  int Selects = 0;
  Box->OnSelect = TNotifyEvent(nullptr, [&](TObject*) { ++Selects; });
  QTest::keyClick(Box->Widget(), Qt::Key_Home);
  EXPECT_EQ(Box->ItemIndex(), 0);
  EXPECT_EQ(Box->Selected(), 0x00AA55);
  EXPECT_EQ(Selects, 1);
  SetColorPickHandler(Old);
}

}  // namespace
