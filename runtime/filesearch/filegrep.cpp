// The file search component (unit Qelsearchfilegrep): properties, criteria and the
// control of a search run. The walk itself is in walker.cpp, the worker in
// searchthread.cpp. Tested by tests/runtime/filesearch/filegrep_test.cpp.
#include "filesearch/Qelsearchfilegrep.h"

#include "filesearch/grep_internal.h"
#include "rtl/Application.h"

void (*QelHxInvalidTemplateHook)(TComponent* Sender) = nullptr;
void (*QelHxIndexedSearchHook)(TQelSearchFileGrep& Grep) = nullptr;

TQelSearchFileGrep::TQelSearchFileGrep(TComponent* AOwner)
    : TQelSearchBaseDlgComponent(AOwner), FFoundList(new TStringList) {
  FRefine = new TQelRefine(this);
  for (TQelHxDateTime*& Date : FDates) Date = new TQelHxDateTime(this);
}

void TQelSearchFileGrep::Loaded() {
  TQelSearchBaseDlgComponent::Loaded();
  for (TQelHxDateTime* Date : FDates) Date->ApplyLoadedParts();
}

TQelSearchFileGrep::~TQelSearchFileGrep() {
  *FAlive = false;
  Cancel();
  if (FThread != nullptr) ForgetThread();
  if (FRun) {
    // Destroyed from inside the search: the walk still holds the refine component
    // and may be inside one of its calls, so it goes to the run and dies with it.
    FRun->Destroyed = true;
    RemoveComponent(FRefine);
    FRun->Kept.emplace_back(FRefine);
  } else {
    delete FRefine;
  }
  FRefine = nullptr;
  for (TQelHxDateTime*& Date : FDates) { delete Date; Date = nullptr; }
  delete FFoundList;
  FFoundList = nullptr;
}

void TQelSearchFileGrep::SetTemplate(const TQelSearchTemplate& Value) {
  if (Value == FRefine->Template()) return;
  if (FRefine->ParseTemplate(Value)) {
    FRefine->SetTemplate(Value);
  } else if (QelHxInvalidTemplateHook != nullptr) {
    QelHxInvalidTemplateHook(this);
  }
}

TQelSearchTemplate TQelSearchFileGrep::GetTemplate() const { return FRefine->Template(); }

void TQelSearchFileGrep::GetChange(TObject* /*Sender*/) {
  const TQelSearchOptions* Options = SearchOptions();
  FRefine->SetNearestLength(Options->NearestLength());
  FRefine->SetWholeWordsOnly(Options->WholeWordsOnly());
  FRefine->SetMatchCase(Options->MatchCase());
}

void TQelSearchFileGrep::GetChildren(const TGetChildProc& /*Proc*/, TComponent* /*Root*/) {}

bool TQelSearchFileGrep::ShowBuilderDialog(TCustomForm* Parent, Integer Left, Integer Top) {
  if (QelHxBuilderDialogHook == nullptr) return false;
  TQelRefine* R = Refine();
  TQelSearchOptions* Options = SearchOptions();
  R->SetNearestLength(Options->NearestLength());
  R->SetWholeWordsOnly(Options->WholeWordsOnly());
  R->SetMatchCase(Options->MatchCase());
  R->SetDlgBuilderOptions(DlgBuilderOptions());
  R->OnDlgCustomize = OnDlgCustomize;
  R->OnDlgHelpClick = OnDlgHelpClick;
  if (!R->ShowDialog(Parent, Left, Top)) return false;
  Options->BeginUpdate();
  Options->SetNearestLength(R->NearestLength());
  Options->SetWholeWordsOnly(R->WholeWordsOnly());
  Options->SetMatchCase(R->MatchCase());
  Options->EndUpdate(true);
  return true;
}

void TQelSearchFileGrep::SetDateTime(Integer Index, const TQelHxDateTime* Value) {
  if (Index < 0 || Index >= QelHxCheckDateCount || Value == nullptr) return;
  FDates[Index]->SetDateTime(Value->DateTime());
}

void TQelSearchFileGrep::SetThreadPriority(TThreadPriority Value) {
  if (Value == FThreadPriority) return;
  FThreadPriority = Value;
  if (FThread != nullptr) FThread->SetPriority(Value);
}

TDateTime TQelSearchFileGrep::GetCheckDate(TQelHxCheckDate Which) const {
  return QelHxInSet(FCheckDates, Which) ? FDates[Which]->DateTime() : 0;
}

Word TQelSearchFileGrep::getAttr() const {
  if (QelHxInSet(FAttributes, fmAnyfile)) return faAnyFile;
  Word Attr = 0;
  if (QelHxInSet(FAttributes, fmReadOnly)) Attr |= faReadOnly;
  if (QelHxInSet(FAttributes, fmHidden)) Attr |= faHidden;
  if (QelHxInSet(FAttributes, fmSystem)) Attr |= faSysFile;
  if (QelHxInSet(FAttributes, fmArchive)) Attr |= faArchive;
  return Attr;
}

void TQelSearchFileGrep::Execute() {
  // One run at a time: a running worker, or a direct search that an event of its own
  // tries to restart, is left alone.
  if (FThread != nullptr || FRun) return;
  FFoundList->Clear();
  if (!FIndexFile.empty() && !GetTemplate().empty() && QelHxIndexedSearchHook != nullptr) {
    QelHxIndexedSearchHook(*this);  // raises the end events itself
    FCancelled = false;
    return;
  }
  if (FThreadedSearch) {
    // Started after the priority is set, which a thread created running cannot see
    // before the main thread pumps anyway.
    FThread = new TQelSSearchThread(this, true);
    FThread->SetPriority(FThreadPriority);
    FThread->Start();
    return;
  }
  GrepFiles(FDirs, FFileMasks, FRecurseSubDirs, FMinSize, FMaxSize,
            GetCheckDate(scdCreateAfter), GetCheckDate(scdCreateBefore),
            GetCheckDate(scdAccessedAfter), GetCheckDate(scdAccessedBefore),
            GetCheckDate(scdModifiedAfter), GetCheckDate(scdModifiedBefore), getAttr(), FRefine,
            SearchOptions(), GetTemplate());
}

void TQelSearchFileGrep::Cancel() {
  FCancelled = true;
  if (FThread != nullptr) FThread->Terminate();
}

bool TQelSearchFileGrep::CancelRequested() const {
  return (FThread != nullptr && FThread->Terminated()) || Application->Terminated() || FCancelled;
}

// The component lets go of its worker: asked to terminate, it returns from its
// Execute and frees itself.
void TQelSearchFileGrep::ForgetThread() {
  if (!FThread->Terminated()) FThread->Terminate();
  FThread->FGrep = nullptr;
  FThread = nullptr;
}
