// Links against the GUI library: loading it installs the builder dialog behind the
// core's TQelRefine::ShowDialog.
#include <cstdio>
#include "builder/Qelrveformunit.h"

int main() {
  // A symbol of the GUI library itself, so that the linker keeps it as needed.
  bool (*Show)(TQelRefine&, TCustomForm*, Integer, Integer) = &QelHxShowBuilderDialog;
  TQelRefine Refine(nullptr);
  const bool Linked = QelHxBuilderDialogHook == Show && Refine.ParseTemplate("a AND b");
  std::printf("%s\n", Linked ? "linked" : "broken");
  return 0;
}
