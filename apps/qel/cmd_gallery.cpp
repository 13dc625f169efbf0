// qel gallery: the shared design controls live on one form (hyperlink label, spin
// edit, colour box, image combo and list boxes) and the about box, to try them or to
// save a picture (--screenshot).
// Tested by tests/design/controls/gallery_test.cpp.
#include <memory>
#include <CLI/CLI.hpp>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include "Pqelcolorbox.h"
#include "Pqelcomaboutdlg.h"
#include "Pqelimagebox.h"
#include "Pqelspinedit.h"
#include "Pqelurllabel.h"
#include "cli_support.h"
#include "commands.h"
#include "vcl/ImgList.h"
#include "vcl/Vcl.h"

namespace {

// The command line parser writes these fields through the references given in AddGalleryCommand,
// and RunGallery reads them afterwards. An empty Screenshot leaves the form open until the user
// closes it.
struct TGallerySettings {
  std::string Screenshot;
  std::string About;  // empty: the controls' form
};

// A name's position here is the page index given to SetActivePageIndex, so "support" opens page 1.
// The same names stand in the --about check in AddGalleryCommand, and the loop in RunGallery
// counts to 4: change the three together.
const char* const kAboutPages[] = {"general", "support", "settings", "contributions"};

// Has to run before the QApplication is constructed, because Qt picks its platform plugin from the
// environment at that point. A platform the user has set is left as it is.
void ChoosePlatform(const TGallerySettings& S) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
  // With no display nobody could see or close the form, so only a screenshot run may go on, drawn
  // by Qt's offscreen plugin.
  if (S.Screenshot.empty())
    throw TUsageError("no display to show the gallery on (set DISPLAY, or use --screenshot)");
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Eight small glyphs in colours of their own, for the image boxes.
void FillImages(TImageList* List) {
  const TColor Colours[] = {clRed, clGreen, clBlue, clOlive, clPurple, clTeal, clMaroon, clNavy};
  List->SetWidth(16);
  List->SetHeight(16);
  // The order of the colours is the image index: 1 gives the green glyph and 2 the blue one, which
  // MakeGallery selects. The circle runs from 1 to 15 in a 16 pixel square, which leaves a white
  // rim around it.
  for (TColor C : Colours) {
    TBitmap B(16, 16);
    TCanvas Canvas(&B);
    Canvas.Brush()->Color = clWhite;
    Canvas.FillRect(Rect(0, 0, 16, 16));
    Canvas.Brush()->Color = C;
    Canvas.Pen()->Color = clBlack;
    Canvas.Ellipse(1, 1, 15, 15);
    List->Add(&B);
  }
}

TLabel* Caption(TForm* F, const char* Text, Integer Left, Integer Top) {
  auto* L = new TLabel(F);
  L->SetParent(F);
  L->SetCaption(Text);
  L->SetLeft(Left);
  L->SetTop(Top);
  return L;
}

// The controls' form: each control under a caption naming its class.
std::unique_ptr<TForm> MakeGallery() {
  auto F = std::make_unique<TForm>(nullptr);
  F->SetBorderStyle(bsDialog);
  F->SetCaption("qel gallery: the shared design controls");
  F->SetClientWidth(440);
  F->SetClientHeight(250);
  // One list serves both the combo and the list box below, so it is filled before either is given
  // it.
  auto* Images = new TImageList(F.get());
  FillImages(Images);

  Caption(F.get(), "TQelURLLabel", 12, 12);
  auto* Link = new TQelURLLabel(F.get());
  Link->SetParent(F.get());
  Link->SetCaption("https://qelhx.example.org/");
  Link->SetLeft(12);
  Link->SetTop(30);

  Caption(F.get(), "TQelShSpinEdit", 230, 12);
  auto* Spin = new TQelShSpinEdit(F.get());
  Spin->SetParent(F.get());
  Spin->SetBounds(230, 28, 120, 22);
  Spin->SetSuffix(" px");
  Spin->SetValue(42);

  Caption(F.get(), "TQelColorBox", 12, 62);
  auto* Colours = new TQelColorBox(F.get());
  Colours->SetParent(F.get());
  Colours->SetBounds(12, 80, 190, 22);
  Colours->SetStyle(QelColorBoxStyle);
  Colours->SetSelected(clTeal);

  Caption(F.get(), "TQelImageCBox", 230, 62);
  auto* Combo = new TQelImageCBox(F.get());
  Combo->SetParent(F.get());
  Combo->SetBounds(230, 80, 120, 22);
  Combo->SetImageList(Images);
  Combo->SetImageIndex(2);

  Caption(F.get(), "TQelImageLBox", 12, 114);
  auto* List = new TQelImageLBox(F.get());
  List->SetParent(F.get());
  List->SetBounds(12, 132, 190, 106);
  List->SetImageList(Images);
  List->SetImageIndex(1);

  auto* About = new TButton(F.get());
  About->SetParent(F.get());
  About->SetCaption("About...");
  About->SetBounds(230, 132, 90, 25);
  // The dialog lives for one click: it is built anew, and freed when ShowModal returns.
  About->OnClick = TNotifyEvent(nullptr, [](TObject*) {
    auto D = std::make_unique<TQelAboutDlg>(nullptr);
    D->ProductName = "qelhx";
    D->NewsGroupSuffix = "components";
    D->lblversion->SetCaption("qelhx 2.0");
    D->lblComponent->SetCaption("TQelShSpinEdit");
    D->SetNoQelTools(true);
    D->ShowModal();
  });
  auto* Close = new TButton(F.get());
  Close->SetParent(F.get());
  Close->SetCaption("Close");
  Close->SetBounds(340, 213, 90, 25);
  // The modal result ends the ShowModal call in RunGallery, and Cancel lets Esc press the button
  // too.
  Close->SetModalResult(mrOk);
  Close->SetCancel(true);
  return F;
}

// The about box as the suite's About editor fills it, with a banner for its picture.
std::unique_ptr<TQelAboutDlg> MakeAbout(Integer Page) {
  auto D = std::make_unique<TQelAboutDlg>(nullptr);
  D->lblversionExt->SetCaption("Component-Suite " + QelTOOLS_COMPILERNAME());
  D->ProductName = "qelhx";
  D->NewsGroupSuffix = "components";
  D->lblversion->SetCaption("qelhx 2.0");
  D->lblComponent->SetCaption("TQelRefine");
  D->SetNoQelTools(true);
  TBitmap Banner(440, 200);
  TCanvas C(&Banner);
  for (Integer Y = 0; Y < 200; ++Y) {
    // TColor holds blue in the high byte, then green, then red. Blue climbs from 0x50 and red from
    // 0 while green stays 0x30: row 0 is 0x503000 and row 199 is 0xCE303F. Blue cannot pass 0xCF,
    // so no carry leaves its byte.
    C.Pen()->Color = TColor(0x503000 + ((Y * 0x7F / 200) << 16) + (Y * 0x40 / 200));
    C.MoveTo(0, Y);
    C.LineTo(440, Y);
  }
  // A clear brush lets the gradient show behind the letters; a solid one would paint a box under
  // the text.
  C.Brush()->Style = bsClear;
  C.Font()->SetName("Sans Serif");
  C.Font()->SetHeight(-48);
  C.Font()->SetStyle(fsBold);
  C.Font()->SetColor(clWhite);
  C.TextOut(24, 60, "qelhx");
  C.Font()->SetHeight(-16);
  C.Font()->SetStyle(0);
  C.TextOut(28, 124, "full-text search components");
  D->Image1->Picture()->SetGraphic(&Banner);
  D->qelvar->SetActivePageIndex(Page);
  return D;
}

// Must be called before ShowModal, which blocks: the timer then fires inside the modal loop. Saved
// is held by reference, so the caller's variable has to outlive that loop.
void ScheduleScreenshot(TCustomForm* Form, const std::string& File, bool& Saved) {
  auto* Poll = new QTimer;
  Poll->setInterval(20);
  QObject::connect(Poll, &QTimer::timeout, [Poll, Form, File, &Saved] {
    // Ticks that come before the form is modal do nothing, and the next one tries again 20 ms
    // later.
    if (!Form->Modal()) return;
    // Stopped first, so that no later tick takes a second picture. The timer has no parent and is
    // inside its own signal here, hence deleteLater rather than delete.
    Poll->stop();
    Poll->deleteLater();
    Form->Repaint();
    // A failed save leaves Saved false, which RunGallery reports once the form has closed.
    Saved = Form->Widget()->grab().save(QString::fromStdString(File), "PNG");
    Form->SetModalResult(mrCancel);
  });
  Poll->start();
}

int RunGallery(const TGallerySettings& S) {
  ChoosePlatform(S);
  // QApplication keeps references to the count and the array for its whole life, so they are
  // static. Qt sees just the program name, not the options of qel.
  static int Argc = 1;
  static char Name[] = "qel";
  static char* Argv[] = {Name, nullptr};
  QApplication App(Argc, Argv);
  RegisterVclClasses();
  QelRegisterDesignControls();
  // Declared after App, so it is destroyed before it: widgets must not outlive the QApplication.
  std::unique_ptr<TCustomForm> Form;
  if (S.About.empty()) {
    Form = MakeGallery();
  } else {
    // Stays -1 when no name matches, which catches settings that did not pass the parser's own
    // check.
    Integer Page = -1;
    for (Integer I = 0; I < 4; ++I)
      if (S.About == kAboutPages[I]) Page = I;
    if (Page < 0) throw TUsageError("--about: unknown page " + Quote(S.About));
    Form = MakeAbout(Page);
  }
  bool Saved = false;
  if (!S.Screenshot.empty()) ScheduleScreenshot(Form.get(), S.Screenshot, Saved);
  Form->ShowModal();
  if (!S.Screenshot.empty() && !Saved) throw TUsageError("cannot write the screenshot " + Quote(S.Screenshot));
  return kExitMatch;
}

}  // namespace

// Run holds a share of the settings, which keeps them alive after this function returns. The
// options write into them by reference, so Run has to be kept until parsing is done, and called
// after it.
CLI::App* AddGalleryCommand(CLI::App& App, std::function<int()>& Run) {
  auto S = std::make_shared<TGallerySettings>();
  CLI::App* Cmd = App.add_subcommand("gallery", "Show the shared design controls on one form");
  Cmd->add_option("--screenshot", S->Screenshot, "Save a PNG of the form once it shows, then close it");
  Cmd->add_option("--about", S->About, "Show the about box instead, on this page")
      ->check(CLI::IsMember({"general", "support", "settings", "contributions"}));
  Cmd->footer("Example: qel gallery --screenshot controls.png");
  Run = [S] { return RunGallery(*S); };
  return Cmd;
}
