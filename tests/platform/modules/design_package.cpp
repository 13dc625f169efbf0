// A design package for the one-registry test: built against the platform layers and
// the design interface only (never the run-time code), it registers an editor for a
// property of a run-time class, which it finds by name in the class registry, and
// reports what the editor registry holds as it sees it from inside.
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "rtl/TypInfo.h"

namespace {

class TModulesTestTemplateProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TModulesTestTemplateProperty)
  AnsiString GetValue() override { return "template: " + GetStrValue(); }
};

void Register() {
  const TClassInfo* Refine = GetClass("TQelRefine");
  if (Refine == nullptr) throw EPackageError("TQelRefine is not registered");
  // The expression's type is the run-time package's own; the class table names it.
  const TPropInfo* Template = Refine->FindProperty("Template");
  if (Template == nullptr) throw EPackageError("TQelRefine has no Template");
  RegisterPropertyEditor(Template->Type, Refine, "Template", EditorClassOf<TModulesTestTemplateProperty>());
}

}  // namespace

extern "C" QELHX_DESIGN_EXPORT void QelDesignPackageRegister() { Register(); }

// The registrations in force, as the package sees them.
extern "C" QELHX_DESIGN_EXPORT std::size_t QelHxTestDesignRegistrations() {
  return GetPropertyEditorRegistrations().size();
}
