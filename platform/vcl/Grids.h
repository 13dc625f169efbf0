// Grid options: the set type that grid controls keep their behaviour switches in.
#pragma once
#include "rtl/TypInfo.h"

enum TGridOption : Byte {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
  goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
  goAlwaysShowEditor, goThumbTracking };
using TGridOptions = Word;  // bit n = TGridOption n
extern const TTypeInfo TypeInfoGridOption;
extern const TTypeInfo TypeInfoGridOptions;
