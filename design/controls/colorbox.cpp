// The colour box (Pqelcolorbox.h).
// Tested by tests/design/controls/imagebox_test.cpp (with the image boxes).
#include "Pqelcolorbox.h"

#include "rtl/TypInfo.h"

const TClassInfo* TQelColorBox::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TQelColorBox>("TQelColorBox", TColorBox::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TQelColorBox::ClassInfo() const { return StaticClassInfo(); }

void TQelColorBox::Loaded() {
  TColorBox::Loaded();
  SetStyle(QelColorBoxStyle);
}
