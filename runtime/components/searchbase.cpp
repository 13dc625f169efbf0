// Search options and the base search components (unit Qelsearchbase).
// External interface: TQelSearchOptions, TQelSearchBaseDlgComponent.
// Tested by tests/runtime/components/searchbase_test.cpp.
#include "components/Qelsearchbase.h"
#include "components/Qelsearchconsts.h"

TQelSearchOptions::TQelSearchOptions(TComponent* /*AOwner*/) {}

void TQelSearchOptions::SetNearestLength(Integer Value) {
  if (Value == FNearestLength) return;
  FNearestLength = Value;
  Change();
}

void TQelSearchOptions::SetMatchCase(bool Value) {
  if (Value == FMatchCase) return;
  FMatchCase = Value;
  Change();
}

void TQelSearchOptions::SetWholeWordsOnly(bool Value) {
  if (Value == FWholeWordsOnly) return;
  FWholeWordsOnly = Value;
  Change();
}

void TQelSearchOptions::EndUpdate(bool Notify) {
  FUpdating = false;
  if (Notify) Change();
}

void TQelSearchOptions::Change() {
  if (!FUpdating && OnChange.Assigned()) OnChange(this);
}

TQelSearchBaseDlgComponent::TQelSearchBaseDlgComponent(TComponent* AOwner)
    : TQelSearchBaseComponent(AOwner), FSearchOptions(new TQelSearchOptions(this)) {
  static const bool TextsRegistered = (QelHxRegisterSearchConsts(), true);
  (void)TextsRegistered;
  // Dispatched virtually at call time, so a descendant's override sees every change.
  FSearchOptions->OnChange = TNotifyEvent(this, [this](TObject* Sender) { GetChange(Sender); });
}

TQelSearchBaseDlgComponent::~TQelSearchBaseDlgComponent() {
  FSearchOptions->OnChange.Clear();
  delete FSearchOptions;
  FSearchOptions = nullptr;
}

void TQelSearchBaseDlgComponent::SetTemplate(const TQelSearchTemplate& /*Value*/) {}

TQelSearchTemplate TQelSearchBaseDlgComponent::GetTemplate() const { return {}; }

void TQelSearchBaseDlgComponent::GetChange(TObject* /*Sender*/) {}

void TQelSearchBaseDlgComponent::SetSearchOptions(const TQelSearchOptions* Value) {
  if (Value == nullptr || Value == FSearchOptions) return;
  // Notify only when something changed, so that an identical copy stays silent.
  bool Differs = Value->NearestLength() != FSearchOptions->NearestLength() ||
                 Value->MatchCase() != FSearchOptions->MatchCase() ||
                 Value->WholeWordsOnly() != FSearchOptions->WholeWordsOnly();
  // A batch the caller opened stays open; its own EndUpdate will notify.
  bool CallerBatch = FSearchOptions->Updating();
  FSearchOptions->BeginUpdate();
  FSearchOptions->SetNearestLength(Value->NearestLength());
  FSearchOptions->SetMatchCase(Value->MatchCase());
  FSearchOptions->SetWholeWordsOnly(Value->WholeWordsOnly());
  if (!CallerBatch) FSearchOptions->EndUpdate(Differs);
}
