// Components: the owner list and free notification.
// Tested by tests/platform/rtl/component_test.cpp.
#include "rtl/Component.h"

#include <algorithm>

// Keeps a tree of components in which each owner holds pointers to what it owns and deletes them
// with itself. A second, symmetric set of links in FFreeNotifies joins components that must hear
// of each other's end. Destruction marks the tree, tells the linked components, deletes the owned
// ones, then leaves the owner. Insertion and removal both report through Notification, and FOwner
// and FComponents change together.
TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everyone who asked; each may remove itself from the list while we iterate.
  while (!FFreeNotifies.empty()) {
    TComponent* Other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // Cuts the reverse link too, or Other's destructor would later call into this dead object.
    auto& Back = Other->FFreeNotifies;
    Back.erase(std::remove(Back.begin(), Back.end(), this), Back.end());
    Other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

Integer TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  auto& List = FOwner->FComponents;
  auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : Integer(It - List.begin());
}

TComponent* TComponent::FindComponent(const AnsiString& AName) const {
  // An empty name would otherwise match a component that has none.
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (C->FName.size() == AName.size() &&
        std::equal(AName.begin(), AName.end(), C->FName.begin(),
                   [](char A, char B) { return std::tolower(Byte(A)) == std::tolower(Byte(B)); }))
      return C;
  return nullptr;
}

void TComponent::SetName(const AnsiString& NewName) { FName = NewName; }

void TComponent::SetDesigning(bool Value) {
  if (Value) FComponentState |= csDesigning; else FComponentState &= ~unsigned(csDesigning);
  for (TComponent* C : FComponents) C->SetDesigning(Value);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Leaving the former owner first keeps a component in one list at most; reinserting under the
  // same owner moves it to the end.
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (It == FComponents.end()) return;
  Notification(AComponent, opRemove);
  // Searched afresh, because a change to FComponents during Notification would leave It invalid.
  FComponents.erase(std::find(FComponents.begin(), FComponents.end(), AComponent));
  AComponent->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  // This check also ends the mutual call: A adds B, B adds A, then A finds B already listed and
  // stops.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FreeNotification(this);  // both ways, so that either may go first
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  auto Drop = [](std::vector<TComponent*>& List, TComponent* C) {
    List.erase(std::remove(List.begin(), List.end(), C), List.end());
  };
  Drop(FFreeNotifies, AComponent);
  if (AComponent != nullptr) Drop(AComponent->FFreeNotifies, this);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    // Clears FOwner before the delete, so the child's destructor skips its own removal.
    RemoveComponent(C);
    delete C;
  }
}

void TComponent::Destroying() {
  // An owner's destructor marks the whole tree, so the call from each child's destructor returns
  // here.
  if (HasState(csDestroying)) return;
  FComponentState |= csDestroying;
  for (TComponent* C : FComponents) C->Destroying();
}

// Leaves csReading set; only SetLoading(false) clears both flags.
void TComponent::Loaded() { FComponentState &= ~unsigned(csLoading); }

void TComponent::SetLoading(bool Value) {
  if (Value) FComponentState |= csLoading | csReading;
  else FComponentState &= ~unsigned(csLoading | csReading);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr) {
    auto& List = FFreeNotifies;
    List.erase(std::remove(List.begin(), List.end(), AComponent), List.end());
  }
}

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  if (Root != this) return;
  // Copy first: Proc may be a writer that the caller lets touch the list.
  std::vector<TComponent*> Owned = FComponents;
  for (TComponent* C : Owned)
    if (!C->HasParent()) Proc(C);
}
