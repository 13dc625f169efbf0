// The worker thread of a threaded file search: it has the main thread run the whole
// search and hands found paths over by a second synchronisation.
// External interface: TQelSSearchThread. Tested by tests/runtime/filesearch/walker_test.cpp.
#include "filesearch/Qelsearchfilegrep.h"

#include <atomic>

namespace {
std::atomic<Integer> LiveWorkers{0};
}

TQelSSearchThread::TQelSSearchThread(TQelSearchFileGrep* AGrep, bool CreateSuspended)
    : TThread(true), FGrep(AGrep) {
  ++LiveWorkers;
  SetFreeOnTerminate(true);
  if (!CreateSuspended) Start();
}

TQelSSearchThread::~TQelSSearchThread() {
  FGrep = nullptr;
  --LiveWorkers;
}

Integer TQelSSearchThread::LiveCount() { return LiveWorkers.load(); }

void TQelSSearchThread::Execute() {
  Synchronize([this] { StartGrep(); });
}

// On the main thread. The component may have let go of this thread before the main
// thread got here (it was destroyed, or never pumped until now).
void TQelSSearchThread::StartGrep() {
  TQelSearchFileGrep* G = FGrep;
  if (G == nullptr) return;
  G->GrepFiles(G->Dirs(), G->FileMasks(), G->RecurseSubDirs(), G->MinSize(), G->MaxSize(),
               G->GetCheckDate(scdCreateAfter), G->GetCheckDate(scdCreateBefore),
               G->GetCheckDate(scdAccessedAfter), G->GetCheckDate(scdAccessedBefore),
               G->GetCheckDate(scdModifiedAfter), G->GetCheckDate(scdModifiedBefore),
               G->getAttr(), G->Refine(), G->SearchOptions(), G->SearchString());
}

void TQelSSearchThread::SyncAddFound(const AnsiString& Path) {
  FPath = Path;
  Synchronize([this] { SAddF(); });
}

void TQelSSearchThread::SAddF() {
  if (FGrep != nullptr) FGrep->FFoundList->Add(FPath);
}
