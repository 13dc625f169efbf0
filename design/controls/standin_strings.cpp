// The strings of the design package's table that the about box reads, for the
// stand-in library that holds the controls until the package takes them in (the
// package's string unit has them then).
#include "Pqelcomaboutdlg.h"
#include "rtl/Modules.h"
#include "rtl/ResStrings.h"

namespace {
const bool kRegistered = [] {
  ::RegisterResString(HInstance, IDS_About, "(About...)");
  ::RegisterResString(HInstance, IDS_DESCRIPTION, "Component-Suite");
  return true;
}();
}  // namespace
