// Grid option types (Grids.h).
// Tested by tests/platform/designide/vcl_types_test.cpp.
#include "vcl/Grids.h"

// Run-time type descriptions for the grid options: an enumeration with its fifteen value names,
// and a set type that refers to that enumeration by address.
const TTypeInfo TypeInfoGridOption{tkEnumeration, "TGridOption",
    {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
     "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
     "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"}};
const TTypeInfo TypeInfoGridOptions = TTypeInfo::SetType("TGridOptions", &TypeInfoGridOption);
