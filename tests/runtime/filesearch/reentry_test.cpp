// The file search component re-entered from inside its own search, in every mode: on
// the calling thread or on a worker (threaded), with one or several content-test
// threads. Destroyed, or its owner destroyed, from each of its events, from the event
// pump during a content search, and before its worker has started; and cancelled from
// OnFound at the first, an early and a late hit. AddressSanitizer sees any use after
// free, ThreadSanitizer any race with the workers.
#include <algorithm>
#include "runtime/filesearch/stress_support.h"

namespace {

using namespace qelhx_stress;

struct TMode {
  bool Threaded;
  Integer Workers;
};
const TMode kModes[] = {{false, 1}, {false, 4}, {true, 1}, {true, 4}};

std::string ModeName(const TMode& M) {
  return std::string(M.Threaded ? "threaded" : "direct") + ", " + std::to_string(M.Workers) + " workers";
}

// Hits in the top folder, in nested folders and in a folder of many, so that a later
// hit has tests pending behind it; one listed entry that cannot be opened.
void BuildTree(const TStressTree& T) {
  for (const char* Name : {"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt", "sub/deeper/e.txt"})
    T.File(Name, "a fox and more text");
  for (int I = 0; I < 60; ++I) T.File("many/f" + std::to_string(100 + I) + ".txt", "the fox, " + std::string(I * 50, 'x'));
  T.Link(T.Path("nowhere"), "sub/bad.txt");
}

enum TTrigger {
  tgDirChange,       // the first folder entered: the top one
  tgDirChangeInner,  // a folder entered while its parent's walk is on the stack
  tgFileChange,      // the first entry
  tgFileChangeInner, // an entry of a nested folder
  tgFound,           // the first hit
  tgFoundLater,      // the third hit, with tests pending behind it
  tgFileError,
  tgFinished,
  tgCancel,          // OnCancel, after a Cancel from OnFound
  tgEnd,
  tgPump,            // the event pump during a content search
  tgBeforeStart,     // right after Execute, before the worker has begun
};

struct TTriggerRow {
  const char* Name;
  TTrigger Trigger;
};
const TTriggerRow kTriggers[] = {
    {"OnDirChange, first", tgDirChange},     {"OnDirChange, nested", tgDirChangeInner},
    {"OnFileChange, first", tgFileChange},   {"OnFileChange, nested", tgFileChangeInner},
    {"OnFound, first", tgFound},             {"OnFound, third", tgFoundLater},
    {"OnFileError", tgFileError},            {"OnFinished", tgFinished},
    {"OnCancel", tgCancel},                  {"OnEnd", tgEnd},
    {"event pump in a content search", tgPump}, {"before the worker started", tgBeforeStart},
};

// Binds every event to count calls and to destroy the component (or its owner) when
// the trigger comes. The deletion is the handler's last statement: the handler lives
// in the component it deletes.
struct TKiller {
  TQelSearchFileGrep* Grep;
  TComponent* Owner;  // deleted in place of the component when set
  TTrigger Trigger;
  bool Gone = false;
  int Events = 0, AfterGone = 0, Dirs = 0, Files = 0, Found = 0;
  bool InFile = false;

  bool Count() {
    ++Events;
    if (Gone) ++AfterGone;
    return !Gone;
  }
  void Kill() {
    TObject* Victim = Owner ? static_cast<TObject*>(Owner) : Grep;
    Gone = true;
    Grep = nullptr;
    Owner = nullptr;
    delete Victim;
  }
  void Bind() {
    TQelSearchFileGrep& G = *Grep;
    G.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [this](TObject*, const AnsiString& D) {
      if (!Count()) return;
      ++Dirs;
      if ((Trigger == tgDirChange && Dirs == 1) ||
          (Trigger == tgDirChangeInner && D.find("/sub/") != AnsiString::npos))
        Kill();
    });
    G.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [this](TObject*, const AnsiString& N) {
      InFile = N.size() > 4 && N.substr(N.size() - 4) == ".txt";
      if (!Count()) return;
      ++Files;
      if ((Trigger == tgFileChange && Files == 1) || (Trigger == tgFileChangeInner && N == "c.txt")) Kill();
    });
    G.OnFound = TQelHxOnFoundEvent(nullptr, [this](TObject*, PQelHxFileRecord) {
      InFile = false;
      if (!Count()) return;
      ++Found;
      if ((Trigger == tgFound && Found == 1) || (Trigger == tgFoundLater && Found == 3)) Kill();
      else if (Trigger == tgCancel && Found == 1) Grep->Cancel();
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

TEST(FileSearchReentry, DestroyedFromInsideItsOwnSearch) {
  TStressTree T;
  BuildTree(T);
  for (const TTriggerRow& Row : kTriggers)
    for (const TMode& M : kModes)
      for (bool ByOwner : {false, true}) {
        // Before the worker started: only a threaded search has one to start. With
        // several workers the content tests run on them, not under the event pump.
        if (Row.Trigger == tgBeforeStart && !M.Threaded) continue;
        if (Row.Trigger == tgPump && M.Workers > 1) continue;
        SCOPED_TRACE(std::string(Row.Name) + ", " + ModeName(M) + (ByOwner ? ", owner destroyed" : ""));
        TComponent* Owner = ByOwner ? new TComponent(nullptr) : nullptr;
        TKiller K{new TQelSearchFileGrep(Owner), Owner, Row.Trigger};
        K.Grep->SetDirs(T.Path());
        K.Grep->SetFileMasks("*.txt");
        K.Grep->SetSearchString("fox");
        K.Grep->SetThreadedSearch(M.Threaded);
        K.Grep->SetWorkers(M.Workers);
        K.Bind();
        if (Row.Trigger == tgPump)
          Application->SetProcessMessagesHook([&K] { if (K.InFile && !K.Gone) K.Kill(); });
        K.Grep->Execute();
        if (Row.Trigger == tgBeforeStart) K.Kill();
        if (M.Threaded) {
          EXPECT_TRUE(PumpUntil([&] { return K.Gone; })) << "the worker did not go";
        }
        Application->SetProcessMessagesHook({});
        if (!K.Gone) {
          ADD_FAILURE() << "the trigger never came";
          K.Kill();
          continue;
        }
        EXPECT_EQ(K.AfterGone, 0) << "an event came after the component was destroyed";
        if (Row.Trigger == tgBeforeStart) {
          EXPECT_EQ(K.Events, 0) << "a search ran for a destroyed component";
        } else {
          EXPECT_GT(K.Events, 0);
        }
      }
}

// Cancel from OnFound (and an Execute there, which is ignored): the hits up to it are
// the first ones of a full run in their order, then only OnCancel and OnEnd, once
// each; the component is idle and its next search runs clean to the end.
TEST(FileSearchReentry, CancelFromOnFound) {
  TStressTree T;
  BuildTree(T);
  // A folder named before its parent: walked twice, its hits reported twice.
  const AnsiString Dirs = T.Dir("sub") + ";" + T.Dir();
  const auto Configure = [&](TQelSearchFileGrep& Grep, const TMode& M) {
    Grep.SetDirs(Dirs);
    Grep.SetFileMasks("*.txt");
    Grep.SetSearchString("fox");
    Grep.SetWorkers(M.Workers);
  };
  TRecorder Full;
  {
    TQelSearchFileGrep Grep(nullptr);
    Configure(Grep, {false, 1});
    Full.Root = T.Dir();
    Full.Attach(Grep);
    ASSERT_TRUE(RunSearch(Grep, Full, false));
    TRecorder::Detach(Grep);
  }
  ASSERT_EQ(Full.Found.size(), std::size_t(3 + 5 + 60));
  for (const TMode& M : kModes)
    for (std::size_t At : {std::size_t(1), std::size_t(5), std::size_t(50)}) {
      SCOPED_TRACE(ModeName(M) + ", at hit " + std::to_string(At));
      TQelSearchFileGrep Grep(nullptr);
      Configure(Grep, M);
      TRecorder Rec;
      Rec.Root = T.Dir();
      Rec.Attach(Grep);
      Rec.FoundHook = [&](TObject*, PQelHxFileRecord) {
        if (Rec.Found.size() != At) return;
        Rec.MarkCancel(Grep);
        Grep.Execute();  // restarting from inside the search is ignored
      };
      ASSERT_TRUE(RunSearch(Grep, Rec, M.Threaded));
      EXPECT_EQ(Rec.Found, std::vector<std::string>(Full.Found.begin(), Full.Found.begin() + long(At)))
          << "the cancel is seen at once";
      const auto Mark = std::find(Rec.Log.begin(), Rec.Log.end(), "CANCEL");
      ASSERT_NE(Mark, Rec.Log.end()) << "the trigger never fired";
      // Without a worker thread a folder of Dirs after the cancel is still entered, and
      // its walk stops at its first entry: its OnDirChange alone comes.
      std::vector<std::string> After(Mark + 1, Rec.Log.end());
      if (!M.Threaded)
        After.erase(std::remove(After.begin(), After.end(), std::string("dir ")), After.end());
      EXPECT_EQ(After, (std::vector<std::string>{"cancel", "end"}));
      EXPECT_EQ(Rec.Finished, 0);
      EXPECT_EQ(Rec.Cancels, 1);
      EXPECT_EQ(Rec.Ends, 1);
      ExpectIdle(Grep, Rec);
      TRecorder::Detach(Grep);

      TRecorder Next;
      Next.Root = T.Dir();
      Next.Attach(Grep);
      ASSERT_TRUE(RunSearch(Grep, Next, M.Threaded));
      TRecorder::Detach(Grep);
      EXPECT_EQ(Next.Found, Full.Found) << "the next run starts clean";
      EXPECT_EQ(Next.Finished, 1);
      EXPECT_EQ(Next.Cancels, 0);
      EXPECT_EQ(Next.Ends, 1);
      ExpectIdle(Grep, Next);
    }
}

}  // namespace
