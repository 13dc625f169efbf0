// The colour box of the design-time editors: the platform's colour combo box with a
// fixed choice of colour groups.
#pragma once
#include "vcl/ExtCtrls.h"

// Standard, extended and system colours and a custom-colour row (set value 39),
// whatever style a form file stored.
constexpr TColorBoxStyle QelColorBoxStyle = 39;

class TQelColorBox : public TColorBox {
public:
  explicit TQelColorBox(TComponent* AOwner) : TColorBox(AOwner) {}
  const char* ClassName() const override { return "TQelColorBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
protected:
  void Loaded() override;
};
