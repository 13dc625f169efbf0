// Components: ownership, names, free notification and component state.
#pragma once
#include <functional>
#include <vector>
#include "rtl/Object.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading = 1 << 0, csReading = 1 << 1, csWriting = 1 << 2, csDestroying = 1 << 3,
  csDesigning = 1 << 4, csAncestor = 1 << 5, csUpdating = 1 << 6, csFixups = 1 << 7,
};
using TComponentState = unsigned;  // a set of TComponentStateItem bits

class TComponent : public TPersistent {
public:
  // Inserts the new component into AOwner's list (AOwner may be null).
  explicit TComponent(TComponent* AOwner);
  // Frees the owned components (last first), tells every component that asked for
  // free notification, and leaves the owner's list.
  ~TComponent() override;
  const char* ClassName() const override { return "TComponent"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  TComponent* Owner() const { return FOwner; }
  Integer ComponentCount() const { return Integer(FComponents.size()); }
  TComponent* Components(Integer Index) const { return FComponents.at(std::size_t(Index)); }
  Integer ComponentIndex() const;
  TComponent* FindComponent(const AnsiString& AName) const;
  const AnsiString& Name() const { return FName; }
  virtual void SetName(const AnsiString& NewName);
  TComponentState ComponentState() const { return FComponentState; }
  bool HasState(TComponentStateItem Item) const { return (FComponentState & Item) != 0; }
  void SetDesigning(bool Value);

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // AComponent gets Notification(this, opRemove) when this component is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // Destroys all owned components.
  void DestroyComponents();
  // Marks the component (and its owned components) as being destroyed.
  virtual void Destroying();

  // Called after the component's properties have been read from a form file.
  virtual void Loaded();
  // Sets or clears csLoading / csReading around reading.
  void SetLoading(bool Value);

  // A free integer for the application's own use; published, default 0.
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }

  // Form-file hooks. GetChildren hands Proc the components written nested in this
  // one when Root is written; the default lists, for the root itself, the owned
  // components that have no parent component, and nothing otherwise. A GUI layer
  // overrides it for containers, and the parent hooks so that a child read nested
  // in a container gets that container as its parent.
  using TGetChildProc = std::function<void(TComponent* Child)>;
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  virtual TComponent* GetParentComponent() const { return nullptr; }
  bool HasParent() const { return GetParentComponent() != nullptr; }
  // Called by the reader with the component it is read nested in (null for none).
  virtual void SetParentComponent(TComponent* Value) { (void)Value; }

protected:
  // Insert and remove of owned components, and removal of components this one
  // asked to be told about.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  TComponentState FComponentState = 0;

private:
  friend class TReader;
  friend class TWriter;
  TComponent* FOwner = nullptr;
  AnsiString FName;
  Integer FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};
