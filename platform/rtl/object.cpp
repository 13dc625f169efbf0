// Persistent objects: assignment and its error for unrelated classes.
#include "rtl/Object.h"

void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  AssignTo(this);  // nil source: reported as an assignment of nil
}

void TPersistent::AssignTo(TPersistent* Dest) {
  AnsiString Source = this == Dest ? AnsiString("nil") : AnsiString(ClassName());
  throw EConvertError("Cannot assign a " + Source + " to a " + Dest->ClassName());
}

void TPersistent::DefineProperties(TFiler* Filer) { (void)Filer; }
