// Components: ownership, notifications, state; persistent assignment errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/Classes.h"

namespace {

// Records what happens to it in a log shared by a test.
class TProbe : public TComponent {
public:
  // The base constructor runs before SetName, so a notification sent from inside it would see an
  // empty name. A test that compares insertion entries therefore creates the probe without an
  // owner and calls InsertComponent afterwards.
  TProbe(TComponent* AOwner, std::vector<std::string>* Log, const char* Name)
      : TComponent(AOwner), FLog(Log) { SetName(Name); }
  // Logs before the TComponent destructor runs, while the name and state can still be read. A
  // probe deleted directly logs a plain "destroyed"; one freed by its owner already has
  // csDestroying set.
  ~TProbe() override {
    FLog->push_back(Name() + (HasState(csDestroying) ? " destroyed while destroying" : " destroyed"));
  }
  using TComponent::Notification;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // When a removal is reported, the other component's TProbe part may already be gone, as the
    // order "x destroyed", "y -x" shows. The entry therefore uses nothing of it but Name(), which
    // belongs to TComponent.
    FLog->push_back(Name() + (Operation == opInsert ? " +" : " -") + AComponent->Name());
  }

private:
  // Borrowed, not owned. The log must outlive the probes, since their destructors still write to
  // it; the tests declare it first for that reason.
  std::vector<std::string>* FLog;
};

TEST(Component, OwnerFreesOwnedComponentsLastFirstAndTellsItself) {
  std::vector<std::string> Log;
  auto* Owner = new TProbe(nullptr, &Log, "owner");
  Owner->InsertComponent(new TProbe(nullptr, &Log, "a"));
  auto* B = new TProbe(nullptr, &Log, "b");
  Owner->InsertComponent(B);
  EXPECT_EQ(Owner->ComponentCount(), 2);
  EXPECT_EQ(Owner->Components(1), B);
  EXPECT_EQ(B->Owner(), Owner);
  // The component is named "b", so finding it as "B" shows that the lookup ignores case.
  EXPECT_EQ(Owner->FindComponent("B"), B);
  EXPECT_EQ(B->ComponentIndex(), 1);
  delete Owner;
  // The owner's own destructor body has run by the time its components go, so it is
  // no longer told about their removal; the components see the destroying state.
  EXPECT_EQ(Log, (std::vector<std::string>{"owner +a", "owner +b", "owner destroyed",
                                           "b destroyed while destroying", "a destroyed while destroying"}));
}

TEST(Component, DeletingAnOwnedComponentLeavesTheOwnersList) {
  std::vector<std::string> Log;
  TProbe Owner(nullptr, &Log, "owner");
  auto* A = new TProbe(&Owner, &Log, "a");
  delete A;
  EXPECT_EQ(Owner.ComponentCount(), 0);
  // Just the last entry is compared, because the insertion was made through the constructor,
  // before the probe had its name.
  EXPECT_EQ(Log.back(), "owner -a");
}

TEST(Component, FreeNotificationReachesTheOtherWhicheverGoesFirst) {
  for (bool FirstGoesFirst : {true, false}) {
    SCOPED_TRACE(FirstGoesFirst);
    std::vector<std::string> Log;
    auto* X = new TProbe(nullptr, &Log, "x");
    auto* Y = new TProbe(nullptr, &Log, "y");
    // One call on X is enough to link both: whichever is deleted first, the survivor hears of it.
    X->FreeNotification(Y);
    if (FirstGoesFirst) {
      delete X;
      EXPECT_EQ(Log, (std::vector<std::string>{"x destroyed", "y -x"}));
      delete Y;  // must not tell the freed X
    } else {
      delete Y;
      EXPECT_EQ(Log, (std::vector<std::string>{"y destroyed", "x -y"}));
      delete X;
    }
    // Two entries come from the first deletion and one from the second probe's own destructor. A
    // fourth would mean that the second had still tried to notify the first.
    EXPECT_EQ(Log.size(), 3u);
  }
}

TEST(Component, RemovedFreeNotificationIsNotSent) {
  std::vector<std::string> Log;
  auto* X = new TProbe(nullptr, &Log, "x");
  TProbe Y(nullptr, &Log, "y");
  X->FreeNotification(&Y);
  X->RemoveFreeNotification(&Y);
  delete X;
  EXPECT_EQ(Log, (std::vector<std::string>{"x destroyed"}));
}

TEST(Component, DesigningAndLoadingStatesReachOwnedComponents) {
  TComponent Owner(nullptr);
  // Owner frees the child when it leaves the scope, so the test must not delete it.
  auto* Child = new TComponent(&Owner);
  Owner.SetDesigning(true);
  EXPECT_TRUE(Child->HasState(csDesigning));
  Owner.SetLoading(true);
  EXPECT_TRUE(Owner.HasState(csLoading));
  EXPECT_FALSE(Child->HasState(csLoading));  // each component is loaded on its own
  Owner.Loaded();
  EXPECT_FALSE(Owner.HasState(csLoading));
}

class TPoint2 : public TPersistent {
public:
  const char* ClassName() const override { return "TPoint2"; }
  void Assign(TPersistent* Source) override {
    // dynamic_cast gives null both for another class and for a null Source, so both cases fall
    // through to the base method, which raises the error with the class names.
    if (auto* P = dynamic_cast<TPoint2*>(Source)) { X = P->X; return; }
    TPersistent::Assign(Source);
  }
  int X = 0;
};

// Has a class name and no Assign of its own; it serves as a source that TPoint2 does not know.
class TOther : public TPersistent {
public:
  const char* ClassName() const override { return "TOther"; }
};

TEST(Persistent, AssignCopiesKnownClassesAndRefusesOthersByName) {
  TPoint2 A, B;
  B.X = 4;
  A.Assign(&B);
  EXPECT_EQ(A.X, 4);
  TOther O;
  // A try block is used because the message text is checked too, and FAIL() reports the case where
  // nothing is thrown.
  try {
    A.Assign(&O);
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "Cannot assign a TOther to a TPoint2");
  }
  try {
    A.Assign(nullptr);
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "Cannot assign a nil to a TPoint2");
  }
}

}  // namespace
