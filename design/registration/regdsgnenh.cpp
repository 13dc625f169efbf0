// Register and the package's registration entry (unit _qelregdsgnenh): the enhanced
// editors for the property types each editor option covers.
// External interface: Register (_qelregdsgnenh.h), QelDesignPackageRegister and
// QelDesignPackageDescription. Tested by tests/design/registration/registration_test.cpp
// and package_test.cpp.
#include "registration/_qelregdsgnenh.h"

#include "designide/DesignPackages.h"
#include "editors/Pqelglobaleditors.h"
#include "editors/Pqeloienh.h"
#include "registration/Pqelcom70.h"
#include "Pqelcomaboutdlg.h"
#include "registration/Pqelcst.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"

namespace {
template <class E>
void Any(const TTypeInfo* Type) {
  RegisterPropertyEditor(Type, nullptr, "", EditorClassOf<E>());
}
}  // namespace

void Register() {
  const TQelDsgnGlobalEditorOptions Options = QelDsgnGetOptions();
  // geoBrushEditor is stored and shown like the others, but has no registration.
  if (QelDsgnHasOption(Options, geoStringEditor)) Any<TQelStringProperty>(&TypeInfoString);
  if (QelDsgnHasOption(Options, geoHintEditor))
    RegisterPropertyEditor(&TypeInfoString, TControl::StaticClassInfo(), "Hint", EditorClassOf<TQelHintProperty>());
  if (QelDsgnHasOption(Options, geoCaptionEditor)) Any<TQelStdCaptionProperty>(&TypeInfoCaption);
  if (QelDsgnHasOption(Options, geoFontOI)) Any<TQelFontProperty>(TFont::StaticClassInfo()->TypeInfo());
  if (QelDsgnHasOption(Options, geoBooleanOI)) {
    Any<TQelBoolProperty>(&TypeInfoByteBool);
    Any<TQelBooleanProperty>(&TypeInfoBoolean);
    Any<TQelBoolProperty>(&TypeInfoLongBool);
    Any<TQelBoolProperty>(&TypeInfoWordBool);
  }
  if (QelDsgnHasOption(Options, geoSetOI))
    for (const TTypeInfo* Set : {&TypeInfoFontStyles, &TypeInfoBorderIcons, &TypeInfoMenuAnimation,
                                 &TypeInfoAnchors, &TypeInfoGridOptions, &TypeInfoOpenOptions,
                                 &TypeInfoFontDialogOptions, &TypeInfoColorDialogOptions,
                                 &TypeInfoPrintDialogOptions, &TypeInfoFindOptions})
      Any<TQelSetProperty>(Set);
}

// The units are initialised when the package loads, before Register runs: the check
// box size comes from the style now that the host has its application.
// Loading the package makes its controls creatable by name (form files, hosts), then
// registers the editors the options ask for.
extern "C" QELHX_DESIGN_EXPORT void QelDesignPackageRegister() {
  (void)CheckBoxWidth();
  QelRegisterDesignControls();
  Register();
}

extern "C" QELHX_DESIGN_EXPORT const char* QelDesignPackageDescription() { return QelDsgnPackageDescription; }
