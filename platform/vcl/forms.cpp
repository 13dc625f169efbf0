// Forms: outer bounds and border metrics, window flags, modal runs, dialog keys,
// form resources; the screen with its forms and monitors (Forms.h).
// Tested by tests/platform/vcl/forms_test.cpp.
#include "vcl/Forms.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include "rtl/Filer.h"
#include "rtl/TypInfo.h"
#include "vcl/StdCtrls.h"
#include "vcl/Vcl.h"
#include "vcl/vcl_qt.h"

namespace {
const TTypeInfo kBorderStyleType{tkEnumeration, "TFormBorderStyle",
    {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
const TTypeInfo kFormStyleType{tkEnumeration, "TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}};
const TTypeInfo kPositionType{tkEnumeration, "TPosition",
    {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
     "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}};

}  // namespace

const TTypeInfo TypeInfoBorderIcon{tkEnumeration, "TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
const TTypeInfo TypeInfoBorderIcons = TTypeInfo::SetType("TBorderIcons", &TypeInfoBorderIcon);

namespace {
// The client area of a form; keys that no child took end here as dialog keys.
class TFormWidget : public vcl_qt::TRouted<QWidget> {
protected:
  // Keys held with Shift, Ctrl or Alt skip DialogKey and go to the base class. The keypad modifier
  // is masked out, so Enter on the number pad still counts as a plain key.
  void keyPressEvent(QKeyEvent* E) override {
    auto* F = dynamic_cast<TCustomForm*>(TControl::FromWidget(this));
    Word Key = vcl_qt::KeyCode(E);
    if (F != nullptr && (E->modifiers() & ~Qt::KeypadModifier) == 0 && F->DialogKey(Key)) {
      E->accept();
      return;
    }
    vcl_qt::TRouted<QWidget>::keyPressEvent(E);
  }
  // The event is ignored before the form acts, so Qt does not hide the window by itself. A modal
  // form just gets mrCancel here; its ShowModal loop then asks DoClose whether the run may end.
  void closeEvent(QCloseEvent* E) override {
    auto* F = dynamic_cast<TCustomForm*>(TControl::FromWidget(this));
    if (F != nullptr && F->Modal()) {
      E->ignore();
      F->SetModalResult(mrCancel);
      return;
    }
    if (F != nullptr) {
      // The form decides through Close (and its OnClose) what closing means.
      E->ignore();
      F->Close();
      return;
    }
    QWidget::closeEvent(E);
  }
};

// Depth-first in control order, as the dialog key travels through the controls.
TButton* FindButton(const TWinControl* Parent, bool Cancel) {
  for (Integer I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    // A hidden or disabled container is skipped with everything inside it, so Enter and Escape
    // cannot click a button on a hidden panel.
    if (!C->Visible() || !C->Enabled()) continue;
    if (auto* B = dynamic_cast<TButton*>(C); B != nullptr && (Cancel ? B->Cancel() : B->Default()))
      return B;
    if (auto* W = dynamic_cast<TWinControl*>(C))
      if (TButton* Hit = FindButton(W, Cancel)) return Hit;
  }
  return nullptr;
}
}  // namespace

const TClassInfo* TCustomForm::StaticClassInfo() {
  using T = TCustomForm;
  // Built once, at the first call. The BorderIcons default 0x07 sets bits 0, 1 and 2, which in the
  // order of TypeInfoBorderIcon are biSystemMenu, biMinimize and biMaximize.
  static const TClassInfo Info =
      TClassBuilder<T>("TCustomForm", TWinControl::StaticClassInfo())
          .Enum("BorderStyle", &kBorderStyleType, &T::BorderStyle, &T::SetBorderStyle, bsSizeable)
          .SetOf("BorderIcons", &TypeInfoBorderIcons, &T::BorderIcons, &T::SetBorderIcons, 0x07)
          .Enum("FormStyle", &kFormStyleType, &T::FormStyle, &T::SetFormStyle, fsNormal)
          .Enum("Position", &kPositionType, &T::Position, &T::SetPosition, poDefaultPosOnly)
          .Int("ClientWidth", &T::ClientWidth, &T::SetClientWidth)
          .Int("ClientHeight", &T::ClientHeight, &T::SetClientHeight)
          .Object("ActiveControl", &T::ActiveControl, &T::SetActiveControl)
          .Event("OnCreate", &T::OnCreate, &T::OnCreate)
          .Event("OnShow", &T::OnShow, &T::OnShow)
          .Event("OnDestroy", &T::OnDestroy, &T::OnDestroy)
          .Event("OnClose", &T::OnClose, &T::OnClose)
          .Build();
  return &Info;
}
const TClassInfo* TCustomForm::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TForm::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TForm>("TForm", TCustomForm::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TForm::ClassInfo() const { return StaticClassInfo(); }

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner, vcl_qt::NewWidget<TFormWidget>()) {
  FVisible = false;
  SetParentFont(false);
  ApplyColor();
  ApplyWindowFlags();
  // These are outer bounds: with a sizeable border they leave a client area of 320 - 8 = 312 by
  // 240 - 8 - 23 = 209.
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  OnDestroy(this);
  Screen->FormDestroyed(this);
  if (FModalLoop != nullptr) FModalLoop->quit();
}

Integer TCustomForm::BorderWidth() const {
  return FBorderStyle == bsNone ? 0 : 4;
}

Integer TCustomForm::CaptionHeight() const {
  switch (FBorderStyle) {
    case bsNone: return 0;
    case bsToolWindow: case bsSizeToolWin: return 19;
    default: return 23;
  }
}

// Derived from the outer width on each call. The clamp covers a form narrower than its borders: an
// outer width of 6 gives 0, not -2.
Integer TCustomForm::ClientWidth() const { return std::max(0, Width() - 2 * BorderWidth()); }
Integer TCustomForm::ClientHeight() const {
  return std::max(0, Height() - 2 * BorderWidth() - CaptionHeight());
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  // The client size has to be read under the old style, since the new style changes the metrics. A
  // sizeable form of 320 by 240 has a 312 by 209 client; as a tool window it keeps that and
  // becomes 320 by 209 + 8 + 19 = 236 outside.
  Integer CW = ClientWidth(), CH = ClientHeight();
  FBorderStyle = Value;
  SetBounds(Left(), Top(), CW + 2 * BorderWidth(), CH + 2 * BorderWidth() + CaptionHeight());
  ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; ApplyWindowFlags(); }
void TCustomForm::SetFormStyle(TFormStyle Value) { FFormStyle = Value; ApplyWindowFlags(); }

void TCustomForm::ApplyWindowFlags() {
  Qt::WindowFlags F = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (FBorderStyle == bsNone) F = Qt::Window | Qt::FramelessWindowHint;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) F |= Qt::Tool;
  if (FBorderStyle == bsDialog) F |= Qt::Dialog;
  if (FBorderIcons & (1u << biSystemMenu)) F |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // A dialog gets no minimize or maximize button even when its icon set asks for them.
  if (FBorderIcons & (1u << biMinimize) && FBorderStyle != bsDialog) F |= Qt::WindowMinimizeButtonHint;
  if (FBorderIcons & (1u << biMaximize) && FBorderStyle != bsDialog) F |= Qt::WindowMaximizeButtonHint;
  if (FFormStyle == fsStayOnTop) F |= Qt::WindowStaysOnTopHint;
  // Qt hides a window when its flags change, so the visibility is noted first and the window shown
  // again afterwards.
  bool WasVisible = FWidget->isVisible();
  FWidget->setWindowFlags(F);
  if (WasVisible) FWidget->show();
}

void TCustomForm::ApplyCaption() { FWidget->setWindowTitle(vcl_qt::ToQ(Caption())); }

void TCustomForm::ApplyBounds() {
  // Qt's move places the window frame while resize sets the area inside it, hence the outer
  // position but the client size.
  FWidget->move(Left(), Top());
  FWidget->resize(ClientWidth(), ClientHeight());
}

void TCustomForm::ApplyVisible() {
  if (FVisible) {
    FWidget->show();
    Screen->FormShown(this);
  } else {
    FWidget->hide();
    Screen->FormHidden(this);
  }
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
  // The control is remembered even if it cannot take the focus yet; ShowModal focuses it once the
  // form is visible.
  FActiveControl = Value;
  if (Value != nullptr && FWidget->isVisible() && Value->CanFocus()) Value->SetFocus();
}

void TCustomForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  // mrNone is stored without ending the loop, because it stands for "no result yet".
  if (Value != mrNone && FModalLoop != nullptr) FModalLoop->quit();
}

TModalResult TCustomForm::ShowModal() {
  if (FModalLoop != nullptr) return mrNone;  // already running
  FModalResult = mrNone;
  ApplyTabOrder();
  // Qt applies a change of modality when the window is next shown, so this must come before
  // SetVisible.
  FWidget->setWindowModality(Qt::ApplicationModal);
  SetVisible(true);
  // The offscreen platform has no window activation and says so on every call.
  if (QGuiApplication::platformName() != "offscreen") FWidget->activateWindow();
  // FModalLoop is still null here. A handler that sets a modal result therefore just stores it,
  // and the loop below goes straight to DoClose without calling exec.
  OnShow(this);
  if (FActiveControl != nullptr && FActiveControl->CanFocus()) FActiveControl->SetFocus();
  QEventLoop Loop;
  FModalLoop = &Loop;
  auto EndRun = [this] {
    // Cleared first, because the loop is a local of ShowModal and the pointer must not outlive it.
    FModalLoop = nullptr;
    SetVisible(false);
    FWidget->setWindowModality(Qt::NonModal);
  };
  try {
    for (;;) {
      while (FModalResult == mrNone) Loop.exec();
      if (HasState(csDestroying)) break;
      // The close event may keep the form open: the run goes on.
      if (DoClose() != caNone) break;
      // If the old result stayed, the inner while would skip exec and DoClose would be called
      // again at once, without end.
      FModalResult = mrNone;
    }
  } catch (...) {
    // An error of the close event ends the run and passes on.
    EndRun();
    throw;
  }
  EndRun();
  return FModalResult;
}

void TCustomForm::Close() {
  // DoClose is left to ShowModal, so OnClose is not fired twice for one request.
  if (Modal()) { SetModalResult(mrCancel); return; }
  switch (DoClose()) {
    case caNone: return;
    case caMinimize: FWidget->showMinimized(); return;
    case caHide: SetVisible(false); return;
    case caFree: {
      SetVisible(false);
      // Freed from the event loop: the caller of Close may still be using the form.
      QPointer<QWidget> W = FWidget;
      // The QPointer turns null if the widget is destroyed before the queued call runs, which
      // prevents a second delete.
      QMetaObject::invokeMethod(qApp, [W] {
        if (W != nullptr) delete TControl::FromWidget(W);
      }, Qt::QueuedConnection);
      return;
    }
  }
}

TCloseAction TCustomForm::DoClose() {
  // Without a handler that changes the action, closing hides the form.
  TCloseAction Action = caHide;
  OnClose(this, Action);
  return Action;
}

TMonitor* TCustomForm::Monitor() const {
  // The monitor that holds the centre of the outer bounds wins, so a form across two monitors
  // belongs to one of them. A centre outside all monitors falls back to the first, which exists
  // because RefreshMonitors leaves at least one entry.
  TPoint Centre{Left() + Width() / 2, Top() + Height() / 2};
  for (Integer I = 0; I < Screen->MonitorCount(); ++I)
    if (Screen->Monitors(I)->BoundsRect().Contains(Centre)) return Screen->Monitors(I);
  return Screen->Monitors(0);
}

bool TCustomForm::DialogKey(Word Key) {
  if (Key == VK_RETURN) {
    // On Return a focused, enabled button of this form goes before the default button. Escape
    // ignores the focus and looks for the cancel button.
    auto* Focused = dynamic_cast<TButton*>(TControl::FromWidget(QApplication::focusWidget()));
    if (Focused != nullptr && Focused->GetParentForm() == this && Focused->Enabled()) {
      Focused->Click();
      return true;
    }
  }
  if (Key != VK_RETURN && Key != VK_ESCAPE) return false;
  TButton* B = FindButton(this, Key == VK_ESCAPE);
  if (B == nullptr) return false;
  B->Click();
  return true;
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  ApplyBounds();
}

void TCustomForm::LoadFromResource(const AnsiString& ResName) {
  // The classes must be registered before the reader has to create components by class name.
  // OnCreate comes last, so its handler finds the loaded components.
  RegisterVclClasses();
  ReadComponentRes(ResName, this);
  OnCreate(this);
}

// ---- TScreen

namespace {
TScreen ScreenInstance(nullptr);
}
TScreen* const Screen = &ScreenInstance;

TScreen::~TScreen() = default;

TCustomForm* TScreen::ActiveForm() const {
  // The list holds forms in the order they were shown, so the search from the back finds the
  // visible form shown last.
  for (auto It = FForms.rbegin(); It != FForms.rend(); ++It)
    if ((*It)->Visible()) return *It;
  return nullptr;
}

void TScreen::FormShown(TCustomForm* Form) {
  // Taking the form out first prevents a duplicate entry and moves a form shown again to the end.
  FormHidden(Form);
  FForms.push_back(Form);
}

void TScreen::FormHidden(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
}

void TScreen::FormDestroyed(TCustomForm* Form) {
  FormHidden(Form);
  if (FMainForm == Form) FMainForm = nullptr;
}

void TScreen::OverrideMonitors(const std::vector<TRect>& Bounds) {
  // An empty list ends the override and brings back the real screens.
  FOverride = Bounds;
  RefreshMonitors();
}

void TScreen::RefreshMonitors() const {
  std::vector<std::pair<TRect, TRect>> Found;
  if (!FOverride.empty()) {
    for (const TRect& R : FOverride) Found.emplace_back(R, R);
  } else {
    vcl_qt::EnsureApplication();
    for (QScreen* S : QGuiApplication::screens()) {
      QRect G = S->geometry(), A = S->availableGeometry();
      Found.emplace_back(Bounds(G.x(), G.y(), G.width(), G.height()),
                         Bounds(A.x(), A.y(), A.width(), A.height()));
    }
    // With no screen reported, one 1024 by 768 monitor stands in, so index 0 is valid after a
    // refresh.
    if (Found.empty()) Found.emplace_back(Bounds(0, 0, 1024, 768), Bounds(0, 0, 1024, 768));
  }
  // The monitor objects stay the same objects while their number does not shrink.
  if (FMonitors.size() > Found.size()) FMonitors.resize(Found.size());
  while (FMonitors.size() < Found.size()) FMonitors.push_back(std::make_unique<TMonitor>());
  for (std::size_t I = 0; I < Found.size(); ++I) {
    FMonitors[I]->FNum = Integer(I);
    FMonitors[I]->FBounds = Found[I].first;
    FMonitors[I]->FWorkarea = Found[I].second;
  }
}

Integer TScreen::MonitorCount() const {
  RefreshMonitors();
  return Integer(FMonitors.size());
}

TMonitor* TScreen::Monitors(Integer Index) const {
  // Real screens are read anew on each call because they can change; an override is already in the
  // list. The at() below throws for an index out of range, a negative one included, as it becomes
  // a huge unsigned number.
  if (FMonitors.empty() || FOverride.empty()) RefreshMonitors();
  return FMonitors.at(std::size_t(Index)).get();
}
