// A refine component destroyed without a dialog ever shown: alone, by its owner and
// before its owner, in each state its operations leave it in. AddressSanitizer sees
// any double free or use after free.
#include <gtest/gtest.h>

#include <functional>
#include "components/Qelrefineunit.h"
#include "rtl/Streams.h"
#include "support/failing_stream.h"

namespace {

// Counts the free notifications it receives.
class TObserver : public TComponent {
public:
  TObserver() : TComponent(nullptr) {}
  int Removed = 0;
protected:
  // The base class is still called after counting, so that TComponent does its own handling of the
  // notification.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove) ++Removed;
    TComponent::Notification(AComponent, Operation);
  }
};

TEST(RefineLifetimeTest, DestroyedInEveryStateAndEveryWay) {
  using TPrepare = std::function<void(TQelRefine&)>;
  // Prepare brings a new component into one state, and its own checks confirm that the state was
  // really reached before the component is destroyed.
  struct State { const char* Name; TPrepare Prepare; };
  const State States[] = {
      {"new", [](TQelRefine&) {}},
      {"after a syntax error", [](TQelRefine& R) { EXPECT_FALSE(R.ParseTemplate("apple AND")); }},
      {"after a search with details",
       [](TQelRefine& R) {
         R.SetTemplate("fox OR hound");
         TQelRefineDetail Details;
         EXPECT_TRUE(R.SearchTemplateEx("the fox", Details));
         EXPECT_FALSE(Details.empty());
       }},
      {"after a failing stream",
       [](TQelRefine& R) {
         R.SetTemplate("fox");
         TFailingStream Stream(10);
         TQelRefineDetail Details;
         EXPECT_FALSE(R.SearchTemplateInStream(&Stream, Details));
       }},
      {"with dialog events and changed options",
       [](TQelRefine& R) {
         R.OnDlgCustomize = TNotifyEvent(&R, [](TObject*) {});
         R.OnDlgHelpClick = TNotifyEvent(&R, [](TObject*) {});
         R.SearchOptions()->SetMatchCase(true);
         R.SetDlgBuilderOptions(0);
       }},
  };
  enum TWay { wyAlone, wyBeforeOwner, wyByOwner };
  for (const State& S : States) {
    // Five states and three ways give fifteen components. Each gets its own owner and observer, so
    // nothing carries over between the runs.
    for (TWay Way : {wyAlone, wyBeforeOwner, wyByOwner}) {
      SCOPED_TRACE(std::string(S.Name) + (Way == wyAlone ? ", alone" : Way == wyBeforeOwner ? ", before its owner" : ", by its owner"));
      // The observer is a local declared before the component exists, and it is still alive when
      // the component is deleted further down, so it can receive the notification.
      TObserver Observer;
      TComponent* Owner = Way == wyAlone ? nullptr : new TComponent(nullptr);
      auto* Refine = new TQelRefine(Owner);
      Refine->FreeNotification(&Observer);
      S.Prepare(*Refine);
      if (Way == wyByOwner) {
        // Deleting the owner must also delete Refine. A separate delete here would free it twice.
        delete Owner;
      } else {
        // Refine goes first and has to leave the owner's list. If it stayed there, the owner's
        // delete below would destroy it a second time. In the case without an owner that delete
        // gets a null pointer and does nothing.
        delete Refine;
        if (Owner != nullptr) {
          EXPECT_EQ(Owner->ComponentCount(), 0) << "it left its owner's list";
        }
        delete Owner;
      }
      EXPECT_EQ(Observer.Removed, 1) << "destroyed exactly once";
    }
  }
}

}  // namespace
