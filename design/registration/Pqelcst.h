// The design-time package's user-visible texts, kept in the package's own string
// table under these identifiers. Load a text at each use, LoadResString(IDS_About),
// so that a localisation registered later replaces it. The ids have a type of their
// own, so that LoadResString and RegisterResString reach the package's table from
// any caller, while the run-time package's texts under the same numbers stay apart.
#pragma once
#include "rtl/ResStrings.h"

enum TQelDsgnStringId : Integer {
  IDS_About = 65520,         // "(About...)": the value text of the About property
  IDS_DESCRIPTION = 65521,   // "Component-Suite": the about dialog's version line
  sQelCategoryName = 65522,  // "Qel Tools": the suite's property category
};

// The package's description, as the design host shows it.
constexpr const char* QelDsgnPackageDescription = "Qel-Tools Designtime Enhancements";

// The module that holds the package's table.
HINSTANCE QelDsgnStringsInstance();
inline AnsiString LoadResString(TQelDsgnStringId Id) { return LoadResString(QelDsgnStringsInstance(), Id); }
inline void RegisterResString(TQelDsgnStringId Id, const AnsiString& Text) {
  RegisterResString(QelDsgnStringsInstance(), Id, Text);
}
