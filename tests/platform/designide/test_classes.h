// Components with one published property of every kind the editors handle, for the
// design interface suites.
#pragma once
#include "rtl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

namespace designide_test {

extern const TTypeInfo TypeInfoSmall;       // an integer subrange 3..5
extern const TTypeInfo TypeInfoSmallSet;    // a set over it
extern const TTypeInfo TypeInfoByte;        // 0..255
extern const TTypeInfo TypeInfoWideSet;     // a set over all 256 bytes
extern const TTypeInfo TypeInfoMode;        // mdOff, mdOn, mdAuto
extern const TTypeInfo TypeInfoTemplate;    // a named string type of its own

class TGadget : public TComponent {
public:
  explicit TGadget(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TGadget"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo();

  AnsiString Text, Caption, Template, Hint;
  Integer Count = 0;
  Int64 Big = 0;
  TColor Color = clBtnFace;
  bool Flag = false;
  bool Wide = false;              // published as LongBool
  Integer Mode = 0;
  Int64 Small = 0;                // a TSmallSet
  Int64 WideSet = 0;              // a TWideSet
  Integer Letter = 'A';           // published as Char
  Extended Ratio = 0;
  TFont Font;
  TGadget* Buddy = nullptr;
  TNotifyEvent OnPing;
  TFont* GetFont() { return &Font; }
  void SetBuddy(TGadget* Value) { Buddy = Value; }
};

// A descendant, for registrations by class.
class TSpecialGadget : public TGadget {
public:
  using TGadget::TGadget;
  const char* ClassName() const override { return "TSpecialGadget"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo();
};

// A root with published methods that events can be bound to.
class TGadgetForm : public TComponent {
public:
  explicit TGadgetForm(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TGadgetForm"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo();
  void PingHandler(TObject* Sender) { LastSender = Sender; }
  void OtherHandler(TObject* Sender) { (void)Sender; }
  void WrongHandler(Integer Value) { (void)Value; }
  TObject* LastSender = nullptr;
};

}  // namespace designide_test
