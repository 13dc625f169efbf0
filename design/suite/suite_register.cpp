// The run-time suite's design package: its registration entry and the About editor
// (QelHxAboutProperty.h).
// Tested by tests/design/controls/suite_package_test.cpp.
#include "QelHxAboutProperty.h"

#include "components/Qelsearchbase.h"
#include "designide/DesignPackages.h"
#include "rtl/TypInfo.h"

namespace {
// Registers the About editor for the suite's components and fills in its dialog. The exported
// entry runs QelHxRegisterAboutEditor, and GetVersionValues later writes the constants below into
// the dialog it is given.
const char* const kProductName = "qelhx";
const char* const kVersion = "2.0";
const char* const kNewsGroupSuffix = "components";
}  // namespace

void TQelHxAboutProperty::GetVersionValues(TQelAboutDlg* Dialog) {
  Dialog->ProductName = kProductName;
  Dialog->NewsGroupSuffix = kNewsGroupSuffix;
  // Gives "qelhx 2.0"; the AnsiString conversion is needed because two character pointers cannot
  // be joined with +.
  Dialog->lblversion->SetCaption(AnsiString(kProductName) + " " + kVersion);
  TPersistent* C = GetComponent(0);
  // The caption is left empty when there is no component.
  Dialog->lblComponent->SetCaption(C != nullptr ? C->ClassName() : "");
  Dialog->SetNoQelTools(true);
}

void QelHxRegisterAboutEditor() {
  QelRegisterDesignControls();
  RegisterPropertyEditor(&TypeInfoString, TQelSearchBaseComponent::StaticClassInfo(), "About",
                         EditorClassOf<TQelHxAboutProperty>());
}

extern "C" QELHX_DESIGN_EXPORT void QelDesignPackageRegister() { QelHxRegisterAboutEditor(); }
