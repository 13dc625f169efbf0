// The file search component destroyed from inside its own search: from each of its
// events, from the event pump during a content search, and before its worker has
// started; in direct and threaded mode. AddressSanitizer sees any use after free.
#include "runtime/filesearch/stress_support.h"

namespace {

using namespace qelhx_stress;

enum TTrigger { tgDirChange, tgFileChange, tgFound, tgFileError, tgFinished, tgCancel, tgEnd, tgPump, tgBeforeStart };

struct TCase {
  const char* Name;
  TTrigger Trigger;
  bool Threaded;
};

// Binds every event to count calls and to destroy the component when the trigger
// comes. The deletion is the handler's last statement: the handler lives in the
// component it deletes.
struct TKiller {
  TQelSearchFileGrep* Grep;
  TTrigger Trigger;
  bool Gone = false;
  int Events = 0;
  int AfterGone = 0;
  bool InFile = false;

  bool Count() {
    ++Events;
    if (Gone) ++AfterGone;
    return !Gone;
  }
  void Kill() {
    TQelSearchFileGrep* G = Grep;
    Gone = true;
    Grep = nullptr;
    delete G;
  }
  void Bind() {
    TQelSearchFileGrep& G = *Grep;
    G.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [this](TObject*, const AnsiString& D) {
      // The second folder, so that a walk of its parent is on the stack.
      if (Count() && Trigger == tgDirChange && D.find("/sub/") != AnsiString::npos) Kill();
    });
    G.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [this](TObject*, const AnsiString& N) {
      InFile = N.size() > 4 && N.substr(N.size() - 4) == ".txt";
      if (Count() && Trigger == tgFileChange && N == "c.txt") Kill();
    });
    G.OnFound = TQelHxOnFoundEvent(nullptr, [this](TObject*, PQelHxFileRecord) {
      InFile = false;
      if (!Count()) return;
      if (Trigger == tgFound) Kill();
      else if (Trigger == tgCancel) Grep->Cancel();
    });
    G.OnFileError = TQelHxOnFileErrorEvent(
        nullptr, [this](TObject*, const AnsiString&, const AnsiString&, bool& Continue) {
          InFile = false;
          Continue = true;
          if (Count() && Trigger == tgFileError) Kill();
        });
    G.OnFinished = TNotifyEvent(nullptr, [this](TObject*) { if (Count() && Trigger == tgFinished) Kill(); });
    G.OnCancel = TNotifyEvent(nullptr, [this](TObject*) { if (Count() && Trigger == tgCancel) Kill(); });
    G.OnEnd = TNotifyEvent(nullptr, [this](TObject*) { if (Count() && Trigger == tgEnd) Kill(); });
  }
};

TEST(FileSearchLifetimeTest, DestroyedFromInsideItsOwnSearch) {
  TStressTree T;
  for (const char* Name : {"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt", "sub/deeper/e.txt"})
    T.File(Name, "a fox and more text");
  T.Link(T.Path("nowhere"), "sub/bad.txt");  // listed, cannot be opened
  const TCase Cases[] = {
      {"OnDirChange", tgDirChange, false},    {"OnDirChange threaded", tgDirChange, true},
      {"OnFileChange", tgFileChange, false},  {"OnFileChange threaded", tgFileChange, true},
      {"OnFound", tgFound, false},            {"OnFound threaded", tgFound, true},
      {"OnFileError", tgFileError, false},    {"OnFileError threaded", tgFileError, true},
      {"OnFinished", tgFinished, false},      {"OnFinished threaded", tgFinished, true},
      {"OnCancel", tgCancel, false},          {"OnCancel threaded", tgCancel, true},
      {"OnEnd", tgEnd, false},                {"OnEnd threaded", tgEnd, true},
      {"event pump in a content search", tgPump, false},
      {"event pump in a content search, threaded", tgPump, true},
      {"before the worker started", tgBeforeStart, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TKiller K{new TQelSearchFileGrep(nullptr), C.Trigger};
    K.Grep->SetDirs(T.Path());
    K.Grep->SetFileMasks("*.txt");
    K.Grep->SetSearchString("fox");
    K.Grep->SetThreadedSearch(C.Threaded);
    K.Bind();
    if (C.Trigger == tgPump)
      Application->SetProcessMessagesHook([&K] { if (K.InFile && !K.Gone) K.Kill(); });
    K.Grep->Execute();
    if (C.Trigger == tgBeforeStart) K.Kill();
    if (C.Threaded) {
      EXPECT_TRUE(PumpUntil([&] { return K.Gone; })) << "the worker did not go";
    }
    Application->SetProcessMessagesHook({});
    ASSERT_TRUE(K.Gone);
    EXPECT_EQ(K.AfterGone, 0) << "an event came after the component was destroyed";
    if (C.Trigger == tgBeforeStart) {
      EXPECT_EQ(K.Events, 0) << "a search ran for a destroyed component";
    } else {
      EXPECT_GT(K.Events, 0);
    }
  }
}

// A component destroyed by its owner while its search runs goes the same way.
TEST(FileSearchLifetimeTest, OwnerDestroyedFromAnEvent) {
  TStressTree T;
  T.File("a.txt", "fox");
  T.File("sub/b.txt", "fox");
  for (bool Threaded : {false, true}) {
    SCOPED_TRACE(Threaded ? "threaded" : "direct");
    TComponent* Owner = new TComponent(nullptr);
    auto* Grep = new TQelSearchFileGrep(Owner);
    Grep->SetDirs(T.Path());
    Grep->SetFileMasks("*.txt");
    Grep->SetSearchString("fox");
    Grep->SetThreadedSearch(Threaded);
    int Found = 0;
    Grep->OnFound = TQelHxOnFoundEvent(nullptr, [&Found, &Owner](TObject*, PQelHxFileRecord) {
      TComponent* O = Owner;
      ++Found;
      Owner = nullptr;
      delete O;
    });
    Grep->Execute();
    if (Threaded) {
      EXPECT_TRUE(PumpUntil([&] { return Owner == nullptr; }));
    }
    EXPECT_EQ(Owner, nullptr);
    EXPECT_EQ(Found, 1);
  }
}

}  // namespace
