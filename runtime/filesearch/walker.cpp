// The search run of the file search component: splits the lists, walks each folder
// depth-first, tests every entry and raises the events (GrepFiles).
// External interface: TQelSearchFileGrep::GrepFiles. Tested by
// tests/runtime/filesearch/walker_test.cpp.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <deque>
#include <set>
#include <utility>
#include <vector>
#include "filesearch/grep_internal.h"
#include "filesearch/parallel_content.h"
#include "matching/Qelstrsupp.h"
#include "rtl/Application.h"

namespace {

// Splits at every ";": n separators give n + 1 parts, empty ones included.
std::vector<AnsiString> SplitList(const AnsiString& List) {
  std::vector<AnsiString> Parts(1);
  for (char C : List) {
    if (C == ';') Parts.emplace_back(); else Parts.back() += C;
  }
  return Parts;
}

bool IsDotEntry(const AnsiString& Name) { return Name == "." || Name == ".."; }

// A date-time as the file time of its calendar fields; false when it has none.
bool DateToFileTime(TDateTime Date, TFileTime& Time) {
  TSystemTime System;
  DateTimeToSystemTime(Date, System);
  return SystemTimeToFileTime(System, Time);
}

TDateTime FileTimeToDate(const TFileTime& Local) {
  Word FatDate = 0, FatTime = 0;
  if (!FileTimeToDosDateTime(Local, FatDate, FatTime)) return 0;
  return FileDateToDateTime(Integer((Cardinal(FatDate) << 16) | FatTime));
}

using TDirId = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

// What the report of an accepted entry needs, kept while its content test is pending.
struct TCandidate {
  AnsiString Path;            // the folder, with its trailing delimiter
  AnsiString Name;
  Int64 Size = 0;
  Integer Attr = 0;
  TFileTime Times[3];         // creation, last access, last write (UTC)
};

enum TAcceptance { acRejected, acAccepted, acPending };

// The parallel mode lets the walk run this many content tests per worker ahead of
// the reports.
constexpr Integer PendingPerWorker = 16;
// How long the walk waits for a worker's answer before it pumps the host's events.
constexpr int AnswerWaitMs = 20;

}  // namespace

// One run of GrepFiles: its parameters, the folders walked so far and the record.
class TQelSearchFileGrep::TWalker {
public:
  TWalker(TQelSearchFileGrep* Grep, std::shared_ptr<TQelGrepRun> Run) : G(Grep), R(std::move(Run)) {}

  bool RecurseSubDirs = false;
  Int64 MinSize = 0, MaxSize = 0;
  TDateTime Dates[6] = {};
  Word Attr = 63;
  TQelRefine* Refine = nullptr;
  AnsiString Template;
  std::vector<AnsiString> Masks;

  // False once the component has been destroyed by one of the events.
  bool Alive() const { return !R->Destroyed; }
  // With Workers > 1 and a template, content tests run on that many worker threads.
  void StartWorkers(Integer Workers);
  void WalkTop(const AnsiString& Dir);
  // Reports the answers still pending, in walk order; false when the walk ended
  // (cancelled, or the component is gone). Ends the workers either way.
  bool Finish();

private:
  void Walk(const AnsiString& Path);
  bool WalkMask(const AnsiString& Path, const AnsiString& Mask);
  void WalkSubDirs(const AnsiString& Path);
  bool FirstVisit(const TDirId& Id) { return Visited.insert(Id).second; }
  TAcceptance Accepts(const TSearchRec& Entry, const AnsiString& Path);
  bool DatesAccept(const TFileTime (&Local)[3]) const;
  TCandidate Candidate(const TSearchRec& Entry, const AnsiString& Path) const;
  void Report(const TCandidate& Entry);
  bool TemplateCompiles();
  bool TestContents(const AnsiString& FileName, Int64 Size);
  bool Accept(const TQelContentResult& Answer, const AnsiString& FileName);
  bool ReportAnswers(bool All);

  TQelSearchFileGrep* G;
  std::shared_ptr<TQelGrepRun> R;
  std::set<TDirId> Visited;       // each folder once, however links lead back to it
  TQelHxFileRecord Record;
  TFileTime LocalTimes[3];        // creation, last access, last write of the entry
  AnsiString CheckedTemplate;     // the last template checked for syntax, and how
  bool CheckedCase = false;
  bool CheckedValid = false;
  bool Checked = false;
  TQelContentCompiler Compiler;   // the refine component's program, compiled once per change
  TQelContentSearcher Searcher;   // content tests on this thread
  std::unique_ptr<TQelParallelContent> Pool;  // content tests on workers, or null
  std::deque<TCandidate> Pending; // entries whose answer the pool owes, in walk order
};

void TQelSearchFileGrep::TWalker::StartWorkers(Integer Workers) {
  if (Workers > 1 && !Template.empty()) Pool = std::make_unique<TQelParallelContent>(Workers);
}

void TQelSearchFileGrep::TWalker::WalkTop(const AnsiString& Dir) {
  const AnsiString Path = QelHxSlashAdd(Dir);
  struct stat Info {};
  // The device in the enumeration's encoding (major << 32 | minor), not st_dev's, so
  // that a link back to this folder is recognised.
  if (::stat(Path.c_str(), &Info) == 0 &&
      !FirstVisit({(std::uint64_t(major(Info.st_dev)) << 32) | minor(Info.st_dev), Info.st_ino}))
    return;
  Walk(Path);
}

void TQelSearchFileGrep::TWalker::Walk(const AnsiString& Path) {
  Application->ProcessMessages();
  if (!Alive()) return;
  G->OnDirChange(G, Path);
  if (!Alive()) return;
  for (const AnsiString& Mask : Masks)
    if (!WalkMask(Path, Mask)) return;
  if (!G->CancelRequested() && RecurseSubDirs) WalkSubDirs(Path);
}

// Examines the entries of one mask; false when the walk of this folder must end.
bool TQelSearchFileGrep::TWalker::WalkMask(const AnsiString& Path, const AnsiString& Mask) {
  TSearchRec Entry;
  for (Integer Found = FindFirst(Path + Mask, faAnyFile, Entry); Found == 0;
       Found = FindNext(Entry)) {
    if (G->CancelRequested()) { FindClose(Entry); return false; }
    Record = TQelHxFileRecord();
    G->OnFileChange(G, Entry.Name);
    if (!Alive()) return false;
    const TAcceptance Accepted = Accepts(Entry, Path);
    if (!Alive()) return false;
    if (Accepted == acAccepted) {
      Report(Candidate(Entry, Path));
      if (!Alive()) return false;
    }
    if (Pool && !ReportAnswers(false)) { FindClose(Entry); return false; }
  }
  FindClose(Entry);
  if (Pool) Pool->Flush();  // the folder's last candidates need not wait for more
  return true;
}

void TQelSearchFileGrep::TWalker::WalkSubDirs(const AnsiString& Path) {
  TSearchRec Entry;
  // Only folders matter here: the enumeration passes over the files unexamined.
  for (Integer Found = FindFirstDirectory(Path + "*.*", faDirectory | faHidden | faSysFile, Entry);
       Found == 0; Found = FindNext(Entry)) {
    if ((Entry.Attr & faDirectory) != 0 && !IsDotEntry(Entry.Name) &&
        FirstVisit({Entry.FindData.nDevice, Entry.FindData.nInode})) {
      Walk(Path + Entry.Name + PathDelim);
      if (!Alive()) return;
    }
    if (G->CancelRequested()) break;
  }
  FindClose(Entry);
}

TAcceptance TQelSearchFileGrep::TWalker::Accepts(const TSearchRec& Entry,
                                                const AnsiString& Path) {
  if (Entry.Size < MinSize || (MaxSize != 0 && Entry.Size > MaxSize)) return acRejected;
  if (IsDotEntry(Entry.Name)) return acRejected;
  if (Attr != 63) {
    for (Integer Bit : {faArchive, faReadOnly, faSysFile, faHidden})
      if ((Attr & Bit) != 0 && (Entry.Attr & Bit) == 0) return acRejected;
  }
  // Local times cost a time-zone lookup each: taken here only when a date criterion
  // needs them, and for the record only when it asks for them.
  if (std::any_of(std::begin(Dates), std::end(Dates), [](TDateTime D) { return D > 0; })) {
    FileTimeToLocalFileTime(Entry.FindData.ftCreationTime, LocalTimes[0]);
    FileTimeToLocalFileTime(Entry.FindData.ftLastAccessTime, LocalTimes[1]);
    FileTimeToLocalFileTime(Entry.FindData.ftLastWriteTime, LocalTimes[2]);
    if (!DatesAccept(LocalTimes)) return acRejected;
  }
  if (Template.empty()) return acAccepted;
  if ((Entry.Attr & faDirectory) != 0) return acRejected;
  if (!Pool) return TestContents(Path + Entry.Name, Entry.Size) ? acAccepted : acRejected;
  if (!TemplateCompiles()) return acRejected;
  Pool->Submit(Path + Entry.Name, Compiler.Current(Refine), Entry.Size);
  Pending.push_back(Candidate(Entry, Path));
  return acPending;
}

// Even dates are "after" bounds, odd ones "before"; pairs are created, accessed,
// modified. Both bounds are inclusive.
bool TQelSearchFileGrep::TWalker::DatesAccept(const TFileTime (&Local)[3]) const {
  for (int I = 0; I < 6; ++I) {
    if (Dates[I] <= 0) continue;
    TFileTime Bound;
    if (!DateToFileTime(Dates[I], Bound)) return false;
    const Integer Order = CompareFileTime(Local[I / 2], Bound);
    if (I % 2 == 0 ? Order < 0 : Order > 0) return false;
  }
  return true;
}

TCandidate TQelSearchFileGrep::TWalker::Candidate(const TSearchRec& Entry,
                                                 const AnsiString& Path) const {
  TCandidate C;
  C.Path = Path;
  C.Name = Entry.Name;
  C.Size = Entry.Size;
  C.Attr = Entry.Attr;
  C.Times[0] = Entry.FindData.ftCreationTime;
  C.Times[1] = Entry.FindData.ftLastAccessTime;
  C.Times[2] = Entry.FindData.ftLastWriteTime;
  return C;
}

void TQelSearchFileGrep::TWalker::Report(const TCandidate& Entry) {
  const AnsiString& Path = Entry.Path;
  Record = TQelHxFileRecord();
  const TQelHxResults Want = G->FResultValues;
  if (QelHxInSet(Want, srsDir)) Record.Dir = Path;
  if (QelHxInSet(Want, srsFilename)) Record.FileName = Entry.Name;
  if (QelHxInSet(Want, srsSize)) Record.Size = Entry.Size;
  const TQelHxResult Dated[3] = {srsCreateDate, srsLastAccessDate, srsLastModifiedDate};
  TDateTime* Field[3] = {&Record.CreateDate, &Record.LastAccessDate, &Record.LastModifiedDate};
  for (int I = 0; I < 3; ++I) {
    if (!QelHxInSet(Want, Dated[I])) continue;
    TFileTime Local;
    FileTimeToLocalFileTime(Entry.Times[I], Local);
    *Field[I] = FileTimeToDate(Local);
  }
  if (QelHxInSet(Want, srsAttr)) {
    static const std::pair<Integer, char> Letters[] = {
        {faReadOnly, 'r'}, {faArchive, 'a'}, {faSysFile, 's'},
        {faVolumeID, 'v'}, {faDirectory, 'd'}, {faHidden, 'h'}};
    for (auto [Bit, Letter] : Letters)
      if ((Entry.Attr & Bit) != 0) Record.AttrString += Letter;
    if (Entry.Attr & faReadOnly) Record.Attributes |= QelHxBit(fmReadOnly);
    if (Entry.Attr & faArchive) Record.Attributes |= QelHxBit(fmArchive);
    if (Entry.Attr & faSysFile) Record.Attributes |= QelHxBit(fmSystem);
    if (Entry.Attr & faHidden) Record.Attributes |= QelHxBit(fmHidden);
  }
  G->OnFound(G, &Record);
  if (!Alive() || !G->FInternalFoundList) return;
  if (G->FThread != nullptr) G->FThread->SyncAddFound(Path + Entry.Name);
  else G->FFoundList->Add(Path + Entry.Name);
}

// Whether Template compiles under the refine component's current case setting. The
// answer is kept until either changes, so a candidate costs one compile, not two.
bool TQelSearchFileGrep::TWalker::TemplateCompiles() {
  if (!Checked || CheckedTemplate != Template || CheckedCase != Refine->MatchCase()) {
    CheckedValid = Refine->ParseTemplate(Template);
    CheckedTemplate = Template;
    CheckedCase = Refine->MatchCase();
    Checked = true;
  }
  return CheckedValid;
}

// The content test of one candidate file: the whole decision for one path, so that a
// parallel mode can take over this step alone. A file that cannot be opened goes to
// OnFileError; unhandled, the error leaves the search.
bool TQelSearchFileGrep::TWalker::TestContents(const AnsiString& FileName, Int64 Size) {
  if (!TemplateCompiles()) return false;
  return Accept(Searcher.Search(FileName, Compiler.Current(Refine), Size), FileName);
}

// Whether a content test's answer accepts the file. A file that could not be opened
// goes to OnFileError; unhandled, the open error leaves the search.
bool TQelSearchFileGrep::TWalker::Accept(const TQelContentResult& Answer,
                                         const AnsiString& FileName) {
  if (Answer.Verdict != cvOpenFailed) return Answer.Verdict == cvMatch;
  bool Continue = false;
  if (G->OnFileError.Assigned()) G->OnFileError(G, FileName, Answer.Message, Continue);
  if (Continue || !Alive()) return false;
  std::rethrow_exception(Answer.Error);
}

// Takes the workers' answers in walk order and reports the accepted entries: those
// ready, and more while the walk is too far ahead (All: every one). Waits pump the
// host's events, so the interface and Cancel stay live.
bool TQelSearchFileGrep::TWalker::ReportAnswers(bool All) {
  const Integer Ahead = PendingPerWorker * Pool->Workers();
  while (!Pending.empty()) {
    if (G->CancelRequested()) return false;
    const bool Wait = All || Integer(Pending.size()) > Ahead;
    TQelContentResult Answer;
    if (!Pool->Next(Answer, Wait ? AnswerWaitMs : 0)) {
      if (!Wait) return true;
      Application->ProcessMessages();
      if (!Alive()) return false;
      continue;
    }
    TCandidate Entry = std::move(Pending.front());
    Pending.pop_front();
    const bool Accepted = Accept(Answer, Entry.Path + Entry.Name);
    if (!Alive()) return false;
    if (Accepted) {
      Report(Entry);
      if (!Alive()) return false;
    }
  }
  return true;
}

bool TQelSearchFileGrep::TWalker::Finish() {
  const bool Going = !Pool || (Alive() && ReportAnswers(true));
  Pool.reset();
  Pending.clear();
  return Going;
}

void TQelSearchFileGrep::GrepFiles(const AnsiString& Dirs, const AnsiString& FileMasks,
                                   bool RecurseSubDirs, Int64 MinSize, Int64 MaxSize,
                                   TDateTime CreatedAfter, TDateTime CreatedBefore,
                                   TDateTime AccessedAfter, TDateTime AccessedBefore,
                                   TDateTime ModifiedAfter, TDateTime ModifiedBefore, Word Attr,
                                   TQelRefine* Refine, TQelSearchOptions* /*Options*/,
                                   const AnsiString& Template) {
  if (FRun) return;  // a search of this component is already on the stack
  auto Run = std::make_shared<TQelGrepRun>();
  FRun = Run;
  TWalker Walker(this, Run);
  Walker.RecurseSubDirs = RecurseSubDirs;
  Walker.MinSize = MinSize;
  Walker.MaxSize = MaxSize;
  const TDateTime Dates[6] = {CreatedAfter, CreatedBefore, AccessedAfter,
                              AccessedBefore, ModifiedAfter, ModifiedBefore};
  std::copy(std::begin(Dates), std::end(Dates), Walker.Dates);
  Walker.Attr = Attr;
  Walker.Refine = Refine;
  Walker.Template = Refine->MatchCase() ? Template : UpperCase(Template);
  Walker.Masks = SplitList(FileMasks);
  try {
    Walker.StartWorkers(FWorkers);
    for (const AnsiString& Dir : SplitList(Dirs)) {
      if (CancelRequested() && FThread != nullptr) continue;
      Walker.WalkTop(Dir);
      if (!Walker.Alive()) return;
    }
    Walker.Finish();
    if (!Walker.Alive()) return;
  } catch (...) {
    // The error leaves the search, but the component goes back to idle first so that
    // Execute and Cancel keep working.
    if (!Run->Destroyed) {
      if (FThread != nullptr) ForgetThread();
      FCancelled = false;
      FRun.reset();
    }
    throw;
  }
  if (FThread != nullptr) ForgetThread();
  FinishRun();
}

// The end events: OnCancel or OnFinished, the cancel flag cleared, then OnEnd. The
// run is over before they fire, so an end event may start the next search.
void TQelSearchFileGrep::FinishRun() {
  FRun.reset();
  const std::shared_ptr<bool> Alive = FAlive;
  if (FCancelled) OnCancel(this); else OnFinished(this);
  if (!*Alive) return;
  FCancelled = false;
  OnEnd(this);
}
