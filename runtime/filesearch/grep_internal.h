// Internal to the file search; include "filesearch/Qelsearchfilegrep.h".
// State of one running search, shared by the component and the walk so that the
// component can be destroyed from one of the search's own events.
#pragma once
#include <memory>
#include <vector>
#include "filesearch/Qelsearchfilegrep.h"

struct TQelGrepRun {
  bool Destroyed = false;                        // the component is gone: touch nothing of it
  std::vector<std::unique_ptr<TObject>> Kept;    // its parts the walk still uses, freed at its end
};
