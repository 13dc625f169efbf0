// The suite's about box and the base of the About property editors: the inspector
// cell shows "(About...)", read-only, with an ellipsis button that opens the box. The
// box's "Settings" page shows the design-time editor options and writes them back to
// the option store whenever the box closes.
#pragma once
#include "controls/Pqelurllabel.h"
#include "registration/Pqelcst.h"
#include "designide/DesignEditors.h"
#include "vcl/CheckLst.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

class TQelAboutDlg : public TForm {
public:
  // Reads the form resource (FormCreate runs) and fills in the product settings.
  explicit TQelAboutDlg(TComponent* AOwner);
  const char* ClassName() const override { return "TQelAboutDlg"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  // Fill these (GetVersionValues) before the box shows.
  AnsiString ProductName;
  AnsiString NewsGroupSuffix;

  // True: a product outside the suite's main family (the suite-specific settings and
  // the second credit panel go); false: inside it (the credits page goes).
  void SetNoQelTools(bool Flag);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  TButton* ok = nullptr;
  TPageControl* qelvar = nullptr;
  TPanel* Panel1 = nullptr;
  TImage* Image1 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TLabel* lblversion = nullptr;
  TBevel* bv = nullptr;
  TLabel* lblversionExt = nullptr;
  TLabel* lblComponent = nullptr;
  TLabel* lbldesc = nullptr;
  TQelURLLabel* QelSysURLLabel1 = nullptr;
  TLabel* lblcopyright = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TLabel* lblquestion = nullptr;
  TQelURLLabel* lblsupport = nullptr;
  TLabel* lblsite = nullptr;
  TQelURLLabel* qelurl1 = nullptr;
  TLabel* lblnews = nullptr;
  TQelURLLabel* qelurl2 = nullptr;
  TLabel* Label1 = nullptr;
  TQelURLLabel* QelURLLabel1 = nullptr;
  TTabSheet* TabSheet3 = nullptr;
  TLabel* Label5 = nullptr;
  TCheckListBox* globalbox = nullptr;
  TLabel* lblQelSettings = nullptr;
  TCheckListBox* QelBox = nullptr;
  TLabel* Label4 = nullptr;
  TTabSheet* TabSheet4 = nullptr;
  TPanel* QelDesign = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TBevel* Bevel2 = nullptr;
  TPanel* pnlQelTools = nullptr;
  TLabel* QelSimpleLabel9 = nullptr;
  TLabel* QelSimpleLabel14 = nullptr;
  TLabel* QelSimpleLabel10 = nullptr;
  TLabel* QelSimpleLabel15 = nullptr;
  TBevel* Bevel1 = nullptr;
};

// The base of the suite's About editors. A concrete editor fills the product's parts
// of the box in GetVersionValues (ProductName, NewsGroupSuffix, the captions of
// lblversion and lblComponent; it may set a picture and call SetNoQelTools).
class TQelCustomAboutProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TQelCustomAboutProperty)
  // Creates the box, lets GetVersionValues fill it, shows it modally, frees it (also
  // when a step failed).
  void Edit() override;
  TPropertyAttributes GetAttributes() override;  // paDialog | paReadOnly (68)
  AnsiString GetValue() override;                // IDS_About, "(About...)"
  // Raises EAbstractError here.
  virtual void GetVersionValues(TQelAboutDlg* Dialog);
};

// The design host the package is built for, in parentheses.
AnsiString QelTOOLS_COMPILERNAME();

// Registers the package's controls for form streaming (TQelURLLabel, TQelShSpinEdit,
// TQelSpinButton, TQelColorBox, TQelImageCBox, TQelImageLBox) and the box's form
// resource, so that hosts and form files create them by name. The package's load runs
// it; running it again registers anew only what is missing. The platform's own
// controls are the host's to register (RegisterVclClasses).
void QelRegisterDesignControls();

// The editor option value as the box reads and writes it (default 127). The box's
// own access to the option store; to be switched to the options unit's functions
// when the package is assembled.
Integer QelAboutReadEditorOptions();
void QelAboutWriteEditorOptions(Integer Value);
