// Links against the GUI library: the builder dialog's entry point must resolve there.
#include <cstdio>
#include "builder/Qelrveformunit.h"

int main() {
  TQelRefine Refine(nullptr);
  bool (TQelRefine::*Show)(TCustomForm*, Integer, Integer) = &TQelRefine::ShowDialog;
  std::printf("%s\n", Show != nullptr && Refine.ParseTemplate("a AND b") ? "linked" : "broken");
  return 0;
}
