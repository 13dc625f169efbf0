// A label that works as a hyperlink: underlined in a link colour with a hand cursor;
// a click hands its target (a web address, a "mailto:" address, a file) to the
// desktop to open.
#pragma once
#include <functional>
#include "vcl/StdCtrls.h"

// Opens Target with the desktop's default action (browser, mail program, the program
// associated with a file); false when that failed. The default goes through Qt's
// desktop services; a host or a test replaces it. Returns the previous handler (an
// empty one means the default).
using TQelShellOpenHandler = std::function<bool(const AnsiString& Target)>;
TQelShellOpenHandler QelSetShellOpenHandler(TQelShellOpenHandler Handler);
// The default: a text with a scheme ("https://...", "mailto:...", "news://...") is a
// URL, an existing path a local file, a "www." name a web address.
bool QelDefaultShellOpen(const AnsiString& Target);

class TQelURLLabel : public TCustomLabel {
public:
  explicit TQelURLLabel(TComponent* AOwner);
  ~TQelURLLabel() override;
  const char* ClassName() const override { return "TQelURLLabel"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  // Opens the target; a target the desktop cannot open disables the label for good.
  // OnClick and an action are not run.
  void Click() override;
  // Counts an activation, shows the active colour and opens the target.
  void Execute();
  void ResetCounter();
  Integer GetCounter() const { return FCounter; }

  const AnsiString& Jump() const { return FJump; }
  void SetJump(const AnsiString& Value) { FJump = Value; }
  TColor ActiveColor() const { return FActiveColor; }
  TColor InActiveColor() const { return FInActiveColor; }
  // Index 0: ActiveColor (shows at the next press), 1: InActiveColor (shows at once).
  void SetColor(Integer Index, TColor Value);
  using TCustomLabel::SetColor;  // the control's own colour
  void SetActiveColor(TColor Value) { SetColor(0, Value); }
  void SetInActiveColor(TColor Value) { SetColor(1, Value); }
  bool JumpUnderline() const { return FJumpUnderline; }
  void SetJumpUnderLine(bool Value);
  // The action kept for form files; a click does not run it.
  TComponent* Action() const { return FAction; }
  void SetAction(TComponent* Value);
  // What a click opens now.
  AnsiString Target() const;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  AnsiString FJump;
  TColor FActiveColor;
  TColor FInActiveColor;
  bool FJumpUnderline;
  Integer FCounter;
  TComponent* FAction = nullptr;
};
