// The about box, the About editors' base, and the registration of the package's
// controls (Pqelcomaboutdlg.h).
// Tested by tests/design/controls/aboutdlg_test.cpp.
#include "Pqelcomaboutdlg.h"

#include <memory>
#include "Pqelcolorbox.h"
#include "Pqelimagebox.h"
#include "Pqelspinedit.h"
#include "QelProductSettings.h"
#include "registration/Pqelcom70.h"
#include "rtl/Registry.h"
#include "rtl/ResStrings.h"
#include "rtl/TypInfo.h"

void QelRegisterAboutDlgResource();  // generated with the form resource

namespace {
// FormCreate restores rows 0 to 6, that is the bits worth 1 to 64.
constexpr Integer kOptionRows = 7;
}  // namespace

// The box shows and writes the stored integer itself (40 stays 40), in the store the
// options unit reads.
Integer QelAboutReadEditorOptions() {
  TRegIniFile Store(QelDsgnOptionsKey);
  // The default is what the box shows as long as nothing has been stored.
  return Store.ReadInteger(QelDsgnOptionsSection, QelDsgnOptionsValue, QelDsgnDefaultOptions);
}

void QelAboutWriteEditorOptions(Integer Value) {
  TRegIniFile Store(QelDsgnOptionsKey);
  Store.WriteInteger(QelDsgnOptionsSection, QelDsgnOptionsValue, Value);
}

AnsiString QelTOOLS_COMPILERNAME() { return "(qel design host, Qt 6)"; }

// Registering again does nothing for a class still registered, and registers anew
// what a design package's unloading took away (a package loaded again may share its
// old mapping, so no once-only flag may stand in for the registry).
void QelRegisterDesignControls() {
  // Form loading creates components from their class names, so the classes a form resource uses
  // have to be registered before it is read.
  RegisterClasses({TQelURLLabel::StaticClassInfo(), TQelShSpinEdit::StaticClassInfo(),
                   TQelSpinButton::StaticClassInfo(), TQelColorBox::StaticClassInfo(),
                   TQelImageCBox::StaticClassInfo(), TQelImageLBox::StaticClassInfo()});
  QelRegisterAboutDlgResource();
}

// ---- TQelAboutDlg

const TClassInfo* TQelAboutDlg::StaticClassInfo() {
  using T = TQelAboutDlg;
  // Built on the first call and shared afterwards. The strings tie the components and event
  // handlers named in the form resource to these members, so renaming one there means changing it
  // here as well.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelAboutDlg", TForm::StaticClassInfo())
          .Bool("ShowHint", &T::ShowHint, &T::SetShowHint)
          .Field("ok", &T::ok).Field("qelvar", &T::qelvar).Field("Panel1", &T::Panel1)
          .Field("Image1", &T::Image1).Field("TabSheet1", &T::TabSheet1)
          .Field("lblversion", &T::lblversion).Field("bv", &T::bv)
          .Field("lblversionExt", &T::lblversionExt).Field("lblComponent", &T::lblComponent)
          .Field("lbldesc", &T::lbldesc).Field("QelSysURLLabel1", &T::QelSysURLLabel1)
          .Field("lblcopyright", &T::lblcopyright).Field("TabSheet2", &T::TabSheet2)
          .Field("lblquestion", &T::lblquestion).Field("lblsupport", &T::lblsupport)
          .Field("lblsite", &T::lblsite).Field("qelurl1", &T::qelurl1)
          .Field("lblnews", &T::lblnews).Field("qelurl2", &T::qelurl2)
          .Field("Label1", &T::Label1).Field("QelURLLabel1", &T::QelURLLabel1)
          .Field("TabSheet3", &T::TabSheet3).Field("Label5", &T::Label5)
          .Field("globalbox", &T::globalbox).Field("lblQelSettings", &T::lblQelSettings)
          .Field("QelBox", &T::QelBox).Field("Label4", &T::Label4)
          .Field("TabSheet4", &T::TabSheet4).Field("QelDesign", &T::QelDesign)
          .Field("Label2", &T::Label2).Field("Label3", &T::Label3).Field("Bevel2", &T::Bevel2)
          .Field("pnlQelTools", &T::pnlQelTools).Field("QelSimpleLabel9", &T::QelSimpleLabel9)
          .Field("QelSimpleLabel14", &T::QelSimpleLabel14)
          .Field("QelSimpleLabel10", &T::QelSimpleLabel10)
          .Field("QelSimpleLabel15", &T::QelSimpleLabel15).Field("Bevel1", &T::Bevel1)
          .Method("FormCreate", &T::FormCreate)
          .Method("FormShow", &T::FormShow)
          .Method("FormClose", &T::FormClose)
          .Build();
  return &Info;
}
const TClassInfo* TQelAboutDlg::ClassInfo() const { return StaticClassInfo(); }

TQelAboutDlg::TQelAboutDlg(TComponent* AOwner) : TForm(AOwner) {
  // Has to come before LoadFromResource, which looks the control classes up by name.
  QelRegisterDesignControls();
  // Creates the controls and sets the component fields; the lines below would use null pointers if
  // they ran earlier.
  LoadFromResource("TQELABOUTDLG");
  const TQelProductSettings& P = QelProductSettings();
  QelSysURLLabel1->SetCaption(P.WebSite);
  QelSysURLLabel1->SetJump(P.WebSite);
  lblcopyright->SetCaption(P.LegalNotice);
  lblsupport->SetCaption(P.SupportMail);
  qelurl1->SetCaption(P.SupportSite);
  QelURLLabel1->SetCaption(P.IssueTracker);
  Label2->SetCaption(P.DesignCredit.Title);
  Label3->SetCaption(P.DesignCredit.Line);
  QelSimpleLabel9->SetCaption(P.ToolsCredits[0].Title);
  QelSimpleLabel14->SetCaption(P.ToolsCredits[0].Line);
  QelSimpleLabel10->SetCaption(P.ToolsCredits[1].Title);
  QelSimpleLabel15->SetCaption(P.ToolsCredits[1].Line);
}

void TQelAboutDlg::FormCreate(TObject*) {
  Integer Options = QelAboutReadEditorOptions();
  // A stored 40 is 8 + 32, so rows 3 and 5 get checked. Stopping at the row count passes over bits
  // that have no row.
  for (Integer I = 0; I < kOptionRows && I < globalbox->Items()->Count(); ++I)
    if (Options & (1 << I)) globalbox->SetChecked(I, true);
}

void TQelAboutDlg::FormShow(TObject*) {
  const TQelProductSettings& P = QelProductSettings();
  SetCaption("Info " + ProductName + "...");
  lblquestion->SetCaption("If you have any questions or suggestions regarding " + ProductName +
                          " send email to:");
  lblsite->SetCaption(ProductName + " SupportSite:");
  lblnews->SetCaption(ProductName + " Newsgroups:");
  // The AnsiString conversion makes the + signs join text; two plain char pointers cannot be
  // added.
  qelurl2->SetCaption(AnsiString(P.NewsServer) + ", Group " + P.NewsGroupPrefix + NewsGroupSuffix);
  qelurl2->SetJump("news://" + AnsiString(P.NewsServer) + "/" + P.NewsGroupPrefix + NewsGroupSuffix);
  // Puts the prefix before the caption as it stands, so the component's name must be set by now
  // and the handler counts on one showing per dialog. Edit makes a new dialog each time.
  lblComponent->SetCaption("Component: " + lblComponent->Caption());
}

// Every close writes the check marks back, whatever the modal result.
void TQelAboutDlg::FormClose(TObject*, TCloseAction&) {
  // The sum starts from zero, not from the stored value, so bits without a row are not carried
  // over. Rows 3 and 5 checked give 8 + 32 = 40.
  Integer Sum = 0;
  for (Integer I = 0; I < globalbox->Items()->Count() && I < 31; ++I)
    if (globalbox->Checked(I)) Sum += 1 << I;
  QelAboutWriteEditorOptions(Sum);
}

// Hides the settings box and its label in both cases. With true the tools panel is hidden and the
// design panel moved up; with false the whole credits page is removed. A call with true must not
// follow one with false, as the panels it uses are gone by then.
void TQelAboutDlg::SetNoQelTools(bool Flag) {
  QelBox->Hide();
  lblQelSettings->Hide();
  if (Flag) {
    pnlQelTools->Hide();
    QelDesign->SetTop(32);
    Bevel2->Hide();
  } else if (TabSheet4 != nullptr) {
    TTabSheet* Page = TabSheet4;
    // Cleared before the delete, so a second call with false finds null and does not free the page
    // again.
    TabSheet4 = nullptr;
    delete Page;
    // The controls on the page are destroyed together with it; their fields are cleared so that
    // none points at a freed object.
    pnlQelTools = nullptr;
    QelDesign = nullptr;
    Label2 = Label3 = QelSimpleLabel9 = QelSimpleLabel14 = QelSimpleLabel10 = QelSimpleLabel15 = nullptr;
    Bevel1 = Bevel2 = nullptr;
  }
}

// ---- TQelCustomAboutProperty

TPropertyAttributes TQelCustomAboutProperty::GetAttributes() { return paDialog | paReadOnly; }

AnsiString TQelCustomAboutProperty::GetValue() { return LoadResString(IDS_About); }

// A concrete editor has to override this. The base version throws, which ends Edit before the
// dialog is shown.
void TQelCustomAboutProperty::GetVersionValues(TQelAboutDlg*) {
  throw EAbstractError("Abstract error");
}

void TQelCustomAboutProperty::Edit() {
  // Created without an owner, so the unique_ptr alone frees the dialog, also when GetVersionValues
  // throws.
  auto Dialog = std::make_unique<TQelAboutDlg>(nullptr);
  // Set before GetVersionValues, which can therefore still replace this text.
  Dialog->lblversionExt->SetCaption(LoadResString(IDS_DESCRIPTION) + " " + QelTOOLS_COMPILERNAME());
  GetVersionValues(Dialog.get());
  Dialog->ShowModal();
}
