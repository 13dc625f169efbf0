// Forms (top-level windows with modal runs and dialog keys), the screen with its
// forms and monitors, and reading forms from form resources.
#pragma once
#include <memory>
#include <vector>
#include "vcl/Controls.h"

class QEventLoop;

enum TBorderIcon : Byte { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Byte;  // bit n = TBorderIcon n
extern const TTypeInfo TypeInfoBorderIcon;
extern const TTypeInfo TypeInfoBorderIcons;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

class TMonitor;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TClosure<TObject*, TCloseAction&>;

// A top-level window. Left, Top, Width and Height are its outer bounds (frame and
// caption included, as the class library counts them); the widget is the client
// area, smaller by the border metrics of BorderStyle.
class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  const char* ClassName() const override { return "TCustomForm"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  Integer ClientWidth() const override;
  Integer ClientHeight() const override;
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }

  // The control that gets the focus when the form shows (or at once while it shows).
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Value);

  TModalResult ModalResult() const { return FModalResult; }
  // A non-zero value ends a running ShowModal.
  void SetModalResult(TModalResult Value);
  // Shows the form modally and runs Qt's events until ModalResult is set (closing
  // the window sets mrCancel); returns it and hides the form.
  virtual TModalResult ShowModal();
  bool Modal() const { return FModalLoop != nullptr; }
  void Close();

  // The monitor that holds the form's centre (the first one when none does).
  TMonitor* Monitor() const;

  // The dialog keys: Enter clicks the focused button or else the default button,
  // Escape the first cancel button in control order; true when one took the key.
  bool DialogKey(Word Key);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnDestroy;
  // Runs whenever the form closes: a modal run ending (Action starts as caHide; caNone
  // keeps the run going with ModalResult cleared), Close on a form that is not modal
  // (caHide hides it, caFree hides it and frees it from the event loop, caNone keeps
  // it, caMinimize minimises it).
  TCloseEvent OnClose;

protected:
  void ApplyCaption() override;
  void ApplyBounds() override;
  void ApplyVisible() override;
  void Loaded() override;
  // Reads the form resource ResName into this form, then runs OnCreate.
  void LoadFromResource(const AnsiString& ResName);
  void ApplyWindowFlags();
  // Runs OnClose; returns the action it chose.
  virtual TCloseAction DoClose();
  Integer BorderWidth() const;
  Integer CaptionHeight() const;

private:
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = 0x07;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDefaultPosOnly;
  TWinControl* FActiveControl = nullptr;
  TModalResult FModalResult = mrNone;
  QEventLoop* FModalLoop = nullptr;
};

class TForm : public TCustomForm {
public:
  using TCustomForm::TCustomForm;
  const char* ClassName() const override { return "TForm"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
};

// One display, in virtual screen coordinates.
class TMonitor : public TObject {
public:
  const char* ClassName() const override { return "TMonitor"; }
  Integer MonitorNum() const { return FNum; }
  Integer Left() const { return FBounds.Left; }
  Integer Top() const { return FBounds.Top; }
  Integer Width() const { return FBounds.Width(); }
  Integer Height() const { return FBounds.Height(); }
  const TRect& BoundsRect() const { return FBounds; }
  const TRect& WorkareaRect() const { return FWorkarea; }
  bool Primary() const { return FNum == 0; }
private:
  friend class TScreen;
  Integer FNum = 0;
  TRect FBounds;
  TRect FWorkarea;
};

// The screen: the forms that show, the main form, and the monitors.
class TScreen : public TComponent {
public:
  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  ~TScreen() override;
  const char* ClassName() const override { return "TScreen"; }

  // The form shown last that still shows, or null.
  TCustomForm* ActiveForm() const;
  Integer FormCount() const { return Integer(FForms.size()); }
  TCustomForm* Forms(Integer Index) const { return FForms.at(std::size_t(Index)); }
  // The application's main form (null when it has none); cleared when it goes.
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Value) { FMainForm = Value; }

  Integer MonitorCount() const;
  TMonitor* Monitors(Integer Index) const;
  // Replaces the displays Qt reports by fixed ones (a host that knows better, and
  // tests); an empty list goes back to Qt's.
  void OverrideMonitors(const std::vector<TRect>& Bounds);
  Integer Width() const { return Monitors(0)->Width(); }
  Integer Height() const { return Monitors(0)->Height(); }

  // Forms report themselves as they show, hide and go.
  void FormShown(TCustomForm* Form);
  void FormHidden(TCustomForm* Form);
  void FormDestroyed(TCustomForm* Form);

private:
  void RefreshMonitors() const;
  std::vector<TCustomForm*> FForms;  // showing forms, in the order they were shown
  TCustomForm* FMainForm = nullptr;
  std::vector<TRect> FOverride;
  mutable std::vector<std::unique_ptr<TMonitor>> FMonitors;
};

// The process's screen object; it always exists.
extern TScreen* const Screen;
