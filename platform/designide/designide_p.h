// Internal to platform/designide; include DesignIntf.h or DesignPackages.h.
// What the package loader and the registries share: the module that registrations
// belong to, and dropping a module's registrations.
#pragma once
#include "rtl/System.h"

namespace designide_detail {
using TModule = const void*;
// The module that registrations made now belong to (null: the host's own).
TModule CurrentModule();
TModule SetCurrentModule(TModule Module);  // returns the previous one
void DropModuleEditors(TModule Module);
void DropModuleCategories(TModule Module);
// Editors alive that registrations of Module made.
Integer LiveEditors(TModule Module);
}  // namespace designide_detail
