// The search run of the file search component: splits the lists, walks each folder
// depth-first, tests every entry and raises the events (GrepFiles).
// External interface: TQelSearchFileGrep::GrepFiles. Tested by
// tests/runtime/filesearch/walker_test.cpp and walk_paths_test.cpp.
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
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

// The longest path below an open folder that the walk hands to the system for a folder
// of its own: its entries' names (NAME_MAX at most) and a delimiter still fit PATH_MAX.
// A deeper folder is opened and walked relative to itself.
constexpr std::size_t RelativeLimit = PATH_MAX - NAME_MAX - 2;

// A folder of the walk: its full path, which the events and the record show, and how
// the system reaches it (the same path while it is short enough).
struct TFolder {
  AnsiString Path;            // with its trailing delimiter
  TPathAt Where;              // Rel with a trailing delimiter, or empty for Base itself
  bool Listed = false;        // named in Dirs, not reached by the walk
};

// What the report of an accepted entry needs, kept while its content test is pending;
// or an error met meanwhile, reported in its turn.
struct TCandidate {
  AnsiString Path;            // the folder, with its trailing delimiter
  AnsiString Name;            // empty for an error of the folder itself
  Int64 Size = 0;
  Integer Attr = 0;
  TFileTime Times[3];         // creation, last access, last write (UTC)
  bool IsError = false;
  AnsiString Message;         // IsError: what went wrong
};

// A subfolder to walk, or one that could not be examined, as its folder listed it.
struct TSubFolder {
  AnsiString Name;
  TDirId Id;
  int Error = 0;              // the system's error number when it could not be examined
};

// A folder that vanished or was replaced since it was listed is no error: it is gone.
bool IsGone(int Error) { return Error == ENOENT || Error == ENOTDIR; }

AnsiString FolderMessage(const AnsiString& Path, int Error) {
  return "Cannot open folder \"" + Path + "\". " + std::strerror(Error);
}

AnsiString EntryMessage(const AnsiString& Path, int Error) {
  return "Cannot examine \"" + Path + "\". " + std::strerror(Error);
}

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
  bool FollowLinks = true;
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
  enum TListing { lsGoOn, lsStop, lsUnreadable };
  void Walk(const TFolder& Folder, const std::optional<TDirId>& Id);
  TListing WalkMask(const TFolder& Folder, const AnsiString& Mask);
  void WalkSubDirs(const TFolder& Folder);
  bool ListSubDirs(const TFolder& Folder, std::vector<TSubFolder>& Subs, bool& Readable);
  bool EnterSubDir(const TFolder& Folder, const TSubFolder& Sub);
  void FolderError(const TFolder& Folder, int Error, bool ListedBefore);
  void ReportError(const AnsiString& Path, const AnsiString& Name, const AnsiString& Message);
  void RaiseError(const AnsiString& FileName, const AnsiString& Message);
  bool MatchesAnyMask(const AnsiString& Name) const;
  TAcceptance Accepts(const TSearchRec& Entry, const TFolder& Folder);
  bool DatesAccept(const TFileTime (&Local)[3]) const;
  TCandidate Candidate(const TSearchRec& Entry, const AnsiString& Path) const;
  void Report(const TCandidate& Entry);
  bool TemplateCompiles();
  bool TestContents(const TPathAt& Where, const AnsiString& FileName, Int64 Size);
  bool Accept(const TQelContentResult& Answer, const AnsiString& FileName);
  bool ReportAnswers(bool All);

  TQelSearchFileGrep* G;
  std::shared_ptr<TQelGrepRun> R;
  // The folders from the listed one down to the one being walked: a folder reached
  // again below itself (through a link) is a cycle and is not entered. Any other
  // folder is walked under every path that leads to it.
  std::set<TDirId> Ancestors;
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
  int LastError = 0;              // why the last listing failed (lsUnreadable)
};

void TQelSearchFileGrep::TWalker::StartWorkers(Integer Workers) {
  if (Workers > 1 && !Template.empty()) Pool = std::make_unique<TQelParallelContent>(Workers);
}

void TQelSearchFileGrep::TWalker::WalkTop(const AnsiString& Dir) {
  TFolder Folder;
  Folder.Path = QelHxSlashAdd(Dir);
  Folder.Where.Rel = Folder.Path;
  Folder.Listed = true;
  std::optional<TDirId> Id;
  struct stat Info {};
  // The device in the enumeration's encoding (major << 32 | minor), not st_dev's, so
  // that a link back to this folder is recognised.
  if (::stat(Folder.Path.c_str(), &Info) == 0)
    Id = TDirId{(std::uint64_t(major(Info.st_dev)) << 32) | minor(Info.st_dev), Info.st_ino};
  // Each listed folder is walked as the list says, however often it is named or lies
  // below another one; only what lies below it is checked for cycles.
  Ancestors.clear();
  Walk(Folder, Id);
}

void TQelSearchFileGrep::TWalker::Walk(const TFolder& Folder, const std::optional<TDirId>& Id) {
  Application->ProcessMessages();
  if (!Alive()) return;
  G->OnDirChange(G, Folder.Path);
  if (!Alive()) return;
  if (Id) Ancestors.insert(*Id);
  bool Read = false;  // some listing of the folder has succeeded
  bool Going = true;
  for (const AnsiString& Mask : Masks) {
    const TListing Result = WalkMask(Folder, Mask);
    if (Result == lsGoOn) { Read = true; continue; }
    if (Result == lsUnreadable) FolderError(Folder, LastError, Read);
    Going = false;
    break;
  }
  if (Going && Alive() && !G->CancelRequested() && RecurseSubDirs) WalkSubDirs(Folder);
  if (Id && Alive()) Ancestors.erase(*Id);
}

// A folder that cannot be listed is reported, unless it vanished since its parent was
// listed (or since an earlier listing of its own): a folder named in Dirs is reported
// when it is missing.
void TQelSearchFileGrep::TWalker::FolderError(const TFolder& Folder, int Error, bool ListedBefore) {
  if (IsGone(Error) && (ListedBefore || !Folder.Listed)) return;
  ReportError(Folder.Path, "", FolderMessage(Folder.Path, Error));
}

// Examines the entries of one mask: lsStop when the walk of this folder must end,
// lsUnreadable (LastError set) when the folder cannot be listed.
TQelSearchFileGrep::TWalker::TListing TQelSearchFileGrep::TWalker::WalkMask(
    const TFolder& Folder, const AnsiString& Mask) {
  TSearchRec Entry;
  Integer Found = FindFirstAt(TPathAt{Folder.Where.Base, Folder.Where.Rel + Mask}, faAnyFile, Entry);
  if (Found == ERROR_PATH_NOT_FOUND) {
    LastError = Entry.OSError;
    return lsUnreadable;
  }
  for (; Found == 0 || Found == ERROR_ACCESS_DENIED; Found = FindNext(Entry)) {
    if (G->CancelRequested()) { FindClose(Entry); return lsStop; }
    Record = TQelHxFileRecord();
    G->OnFileChange(G, Entry.Name);
    if (!Alive()) return lsStop;
    if (Found == ERROR_ACCESS_DENIED) {
      ReportError(Folder.Path, Entry.Name, EntryMessage(Folder.Path + Entry.Name, Entry.OSError));
      if (!Alive()) return lsStop;
      continue;
    }
    const TAcceptance Accepted = Accepts(Entry, Folder);
    if (!Alive()) return lsStop;
    if (Accepted == acAccepted) {
      Report(Candidate(Entry, Folder.Path));
      if (!Alive()) return lsStop;
    }
    if (Pool && !ReportAnswers(false)) { FindClose(Entry); return lsStop; }
  }
  FindClose(Entry);
  if (Pool) Pool->Flush();  // the folder's last candidates need not wait for more
  return lsGoOn;
}

// The subfolders are listed to the end before the first is walked, so that a walk of
// any depth holds no listing open above the folder it is in.
void TQelSearchFileGrep::TWalker::WalkSubDirs(const TFolder& Folder) {
  std::vector<TSubFolder> Subs;
  bool Readable = true;
  if (!ListSubDirs(Folder, Subs, Readable)) return;
  if (!Readable) {
    FolderError(Folder, LastError, true);
    return;
  }
  for (const TSubFolder& Sub : Subs) {
    if (Sub.Error != 0) {
      ReportError(Folder.Path, Sub.Name, EntryMessage(Folder.Path + Sub.Name, Sub.Error));
      if (!Alive()) return;
    } else if (!EnterSubDir(Folder, Sub)) {
      return;
    }
    if (G->CancelRequested()) return;
  }
}

// The folders to walk below Folder, in listing order; false when cancelled meanwhile,
// Readable false (LastError set) when Folder cannot be listed.
bool TQelSearchFileGrep::TWalker::ListSubDirs(const TFolder& Folder, std::vector<TSubFolder>& Subs,
                                              bool& Readable) {
  TSearchRec Entry;
  // Only folders matter here: the enumeration passes over the files unexamined.
  Integer Found = FindFirstDirectoryAt(TPathAt{Folder.Where.Base, Folder.Where.Rel + "*.*"},
                                     faDirectory | faHidden | faSysFile, Entry);
  if (Found == ERROR_PATH_NOT_FOUND) {
    LastError = Entry.OSError;
    Readable = false;
    return true;
  }
  for (; Found == 0 || Found == ERROR_ACCESS_DENIED; Found = FindNext(Entry)) {
    if (Found == ERROR_ACCESS_DENIED) {
      // What a mask took has been reported by the mask's listing already.
      if (!MatchesAnyMask(Entry.Name)) Subs.push_back({Entry.Name, {}, Entry.OSError});
    } else if ((Entry.Attr & faDirectory) != 0 && !IsDotEntry(Entry.Name) &&
               (FollowLinks || !Entry.FindData.bSymbolicLink)) {
      const TDirId Id{Entry.FindData.nDevice, Entry.FindData.nInode};
      if (Ancestors.count(Id) == 0) Subs.push_back({Entry.Name, Id, 0});
    }
    if (G->CancelRequested()) return false;
  }
  FindClose(Entry);
  return true;
}

// Walks one subfolder; false when the walk must end. A folder too deep for a path
// below the open folder of its parent is opened, and its entries are reached below it.
bool TQelSearchFileGrep::TWalker::EnterSubDir(const TFolder& Folder, const TSubFolder& Sub) {
  TFolder Child;
  Child.Path = Folder.Path + Sub.Name + PathDelim;
  Child.Where = TPathAt{Folder.Where.Base, Folder.Where.Rel + Sub.Name + PathDelim};
  if (Child.Where.Rel.size() > RelativeLimit) {
    Integer Error = 0;
    Child.Where.Base = TOpenFolder::Open(TPathAt{Folder.Where.Base, Folder.Where.Rel + Sub.Name}, Error);
    Child.Where.Rel.clear();
    if (!Child.Where.Base) {
      if (!IsGone(Error)) ReportError(Child.Path, "", FolderMessage(Child.Path, Error));
      return Alive();
    }
  }
  Walk(Child, Sub.Id);
  return Alive();
}

bool TQelSearchFileGrep::TWalker::MatchesAnyMask(const AnsiString& Name) const {
  return std::any_of(Masks.begin(), Masks.end(),
                     [&](const AnsiString& Mask) { return MatchesMask(Mask, Name); });
}

// An error of the walk, reported in walk order: at once, or after the content tests
// still pending before it.
void TQelSearchFileGrep::TWalker::ReportError(const AnsiString& Path, const AnsiString& Name,
                                              const AnsiString& Message) {
  if (Pool && !Pending.empty()) {
    TCandidate Error;
    Error.Path = Path;
    Error.Name = Name;
    Error.IsError = true;
    Error.Message = Message;
    Pending.push_back(std::move(Error));
    return;
  }
  RaiseError(Path + Name, Message);
}

// A folder or entry that cannot be read goes to OnFileError, which goes on by default;
// a handler that clears Continue leaves the search with the error.
void TQelSearchFileGrep::TWalker::RaiseError(const AnsiString& FileName, const AnsiString& Message) {
  bool Continue = true;
  G->OnFileError(G, FileName, Message, Continue);
  if (Continue || !Alive()) return;
  throw EInOutError(Message);
}

TAcceptance TQelSearchFileGrep::TWalker::Accepts(const TSearchRec& Entry, const TFolder& Folder) {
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
  // Contents are those of regular files: a named pipe, a device or a socket has none
  // to test (reading one would wait or never end). A link that resolves to nothing is
  // tried, so that its open error is reported.
  if ((Entry.Attr & faDirectory) != 0 || Entry.FindData.nKind == fkSpecial) return acRejected;
  const AnsiString FileName = Folder.Path + Entry.Name;
  const TPathAt Where{Folder.Where.Base,
                      Folder.Where.Base ? Folder.Where.Rel + Entry.Name : FileName};
  if (!Pool) return TestContents(Where, FileName, Entry.Size) ? acAccepted : acRejected;
  if (!TemplateCompiles()) return acRejected;
  Pool->Submit(Where, FileName, Compiler.Current(Refine), Entry.Size);
  Pending.push_back(Candidate(Entry, Folder.Path));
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
bool TQelSearchFileGrep::TWalker::TestContents(const TPathAt& Where, const AnsiString& FileName,
                                               Int64 Size) {
  if (!TemplateCompiles()) return false;
  return Accept(Searcher.Search(Where, FileName, Compiler.Current(Refine), Size), FileName);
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
    if (Pending.front().IsError) {
      const TCandidate Error = std::move(Pending.front());
      Pending.pop_front();
      RaiseError(Error.Path + Error.Name, Error.Message);
      if (!Alive()) return false;
      continue;
    }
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
  Walker.FollowLinks = FFollowLinks;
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
