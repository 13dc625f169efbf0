// The design-time package's string table (unit Pqelcst), registered in the package's
// own module when it loads. External interface: Pqelcst.h.
// Tested by tests/design/registration/package_test.cpp (texts in the package's module).
#include "registration/Pqelcst.h"

namespace {
const TResStringRec kStrings[] = {
    {IDS_About, "(About...)"},
    {IDS_DESCRIPTION, "Component-Suite"},
    {sQelCategoryName, "Qel Tools"},
};
const TResStringRegistrar kRegistrar(HInstance, kStrings);
}  // namespace

HINSTANCE QelDsgnStringsInstance() { return HInstance; }
