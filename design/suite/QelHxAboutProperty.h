// The About editor of the run-time suite's components.
#pragma once
#include "Pqelcomaboutdlg.h"

// The suite's product name, version and the component's class name in the box.
class TQelHxAboutProperty : public TQelCustomAboutProperty {
public:
  using TQelCustomAboutProperty::TQelCustomAboutProperty;
  QELHX_PROPERTY_EDITOR(TQelHxAboutProperty)
  void GetVersionValues(TQelAboutDlg* Dialog) override;
};

// What Register of the package does: the About editor for every component of the
// suite (the property is declared by their common base).
void QelHxRegisterAboutEditor();
