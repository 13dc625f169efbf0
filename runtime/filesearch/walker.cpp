// The search run of the file search component: splits the lists, walks each folder
// depth-first, tests every entry and raises the events (GrepFiles).
// External interface: TQelSearchFileGrep::GrepFiles. Tested by
// tests/runtime/filesearch/walker_test.cpp and walk_paths_test.cpp.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <utility>
#include <vector>
#include "filesearch/grep_internal.h"
#include "filesearch/folder_scan.h"
#include "filesearch/parallel_walk.h"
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

TDateTime FileTimeToDate(const TFileTime& Local) {
  Word FatDate = 0, FatTime = 0;
  if (!FileTimeToDosDateTime(Local, FatDate, FatTime)) return 0;
  return FileDateToDateTime(Integer((Cardinal(FatDate) << 16) | FatTime));
}

// What the report of an accepted entry needs.
struct TCandidate {
  const AnsiString& Path;     // the folder, with its trailing delimiter
  const AnsiString& Name;
  const TPathAt& Folder;      // how the system reaches the folder (as StatusAt takes it)
  TQelEntryStatus Status;
  PQelHxHitDetail Detail;     // the content test's HitDetail, or null
};

// A folder that vanished or was replaced since it was listed is no error: it is gone.
bool IsGone(int Error) { return Error == ENOENT || Error == ENOTDIR; }

AnsiString FolderMessage(const AnsiString& Path, int Error) {
  return "Cannot open folder \"" + Path + "\". " + std::strerror(Error);
}

AnsiString EntryMessage(const AnsiString& Path, int Error) {
  return "Cannot examine \"" + Path + "\". " + std::strerror(Error);
}

// How long the walk waits for a worker before it pumps the host's events.
constexpr int kAnswerWaitMs = 20;

using TFolder = TQelWalkFolder;
using TFolderJob = TQelParallelWalk::TFolderJob;

// The serial walk's folder being walked: its entries are looked up relative to its
// open listing while the folder is still where its path leads. Only the host's code
// (an assigned event, or what the message pump runs) can have moved it between two of
// the walk's calls without the walk racing that change. So the first call after such
// code goes by the entry's path, and the next one, if no such code ran in between,
// checks that the folder's path still leads to the listing: a host that runs code
// before every entry costs one call per entry, as by path, and one that runs it
// rarely costs one check each time. Once the path leads elsewhere (the folder was
// moved away or replaced), the entries are looked up by their paths, and are gone, as
// they are for the events that follow.
struct TFolderAccess {
  const TFolder& Folder;
  TQelFolderListing& Listing;
  bool ByPath = false;        // moved away: by path from now on
  bool Unconfirmed = false;   // the host's code ran since the folder was last found
  bool IdKnown = false;
  TQelDirId Id;               // the listing's, once asked for
};

// A folder of Dirs as the walk starts it; a file named there (with NamedFiles) is the
// one entry of its folder, the path up to its last delimiter.
TFolder TopFolder(const AnsiString& Dir, bool NamedFiles) {
  TFolder Folder;
  if (NamedFiles && FileExists(Dir)) {
    const std::size_t Slash = Dir.rfind(PathDelim);
    Folder.Path = Slash == AnsiString::npos ? AnsiString() : Dir.substr(0, Slash + 1);
    Folder.File = Slash == AnsiString::npos ? Dir : Dir.substr(Slash + 1);
  } else {
    Folder.Path = QelHxSlashAdd(Dir);
  }
  Folder.Where.Rel = Folder.Path;
  Folder.Listed = true;
  return Folder;
}

std::optional<TQelDirId> FolderId(const AnsiString& Path) {
  TFileIdentity Id;
  if (!FileIdentity(TPathAt{nullptr, Path}, Id)) return std::nullopt;
  return QelDirId(Id);
}

}  // namespace

// One run of GrepFiles: its parameters, the folders walked so far and the record.
// With one worker the walk reads, examines and tests each entry as its events come;
// with more, workers do all that ahead (TQelParallelWalk) and the walk goes through
// their results in the same order, raising the same events.
class TQelSearchFileGrep::TWalker {
public:
  TWalker(TQelSearchFileGrep* Grep, std::shared_ptr<TQelGrepRun> Run) : G(Grep), R(std::move(Run)) {}

  bool RecurseSubDirs = false;
  bool NamedFiles = false;
  TQelScanRules Rules;
  TQelRefine* Refine = nullptr;
  AnsiString Template;

  // False once the component has been destroyed by one of the events.
  bool Alive() const { return !R->Destroyed; }
  // With Workers > 1 the folders of Dirs are read and tested on that many workers.
  void Start(Integer Workers, const std::vector<AnsiString>& Dirs);
  void WalkTop(std::size_t Index, const AnsiString& Dir);
  // Ends the workers; false when the walk ended early (the component is gone).
  bool Finish();

private:
  void Walk(const TFolder& Folder, const std::optional<TQelDirId>& Id);
  void MeetNamedFile(const TFolder& Folder);
  bool WalkSubDirs(TFolderAccess& Access);
  void WalkJob(const std::shared_ptr<TFolderJob>& Job);
  bool Await(TQelParallelWalk::TJob& Job);
  // One entry met: its events and report; false when the walk must end. Ahead: the
  // workers' result (parallel mode); Access: the serial walk's folder.
  bool Meet(const TFolder& Folder, const AnsiString& Name, const TQelEntryOutcome& Outcome,
            const TQelParallelWalk::TEntry* Ahead, TFolderAccess* Access);
  const TPathAt& Through(TFolderAccess& Access);
  // Raises an event of the component; an assigned one runs the host's code.
  template <class TEvent, class... TArgs> void Raise(const TEvent& Event, TArgs&&... Args) {
    if (!Event.Assigned()) return;
    HostRan = true;
    Event(std::forward<TArgs>(Args)...);
  }

  void FolderError(const TFolder& Folder, int Error);
  void RaiseError(const AnsiString& FileName, const AnsiString& Message);
  void Report(TCandidate& Entry);
  bool TemplateCompiles();
  bool Accept(const TQelContentResult& Answer, const AnsiString& FileName);

  TQelSearchFileGrep* G;
  std::shared_ptr<TQelGrepRun> R;
  // The folders from the listed one down to the one being walked: a folder reached
  // again below itself (through a link) is a cycle and is not entered. Any other
  // folder is walked under every path that leads to it.
  std::set<TQelDirId> Ancestors;
  TQelHxFileRecord Record;
  AnsiString CheckedTemplate;     // the last template checked for syntax, and how
  bool CheckedCase = false;
  bool CheckedValid = false;
  bool Checked = false;
  TQelContentCompiler Compiler;   // the refine component's program, compiled once per change
  TQelContentSearcher Searcher;   // content tests on this thread
  std::unique_ptr<TQelParallelWalk> Pool;        // the workers, or null
  std::vector<std::shared_ptr<TFolderJob>> Roots;  // the folders of Dirs, for the workers
  bool Stopped = false;           // the parallel walk ended early (cancelled)
  // The host's code may have run since the folder being walked was last found at its
  // path (TFolderAccess).
  bool HostRan = true;
  std::uint64_t MessagesSeen = 0;
};

void TQelSearchFileGrep::TWalker::Start(Integer Workers, const std::vector<AnsiString>& Dirs) {
  Rules.Prepare();
  Compiler.SetHitDetail(G->FHitDetail);
  Searcher.SetSkipBinary(Rules.SkipBinary);
  if (Workers <= 1) return;
  std::shared_ptr<const TQelContentProgram> Program;
  if (Rules.HasTemplate && TemplateCompiles()) {
    // A compile error is left to the first candidate, where the serial walk meets it.
    try { Program = Compiler.Current(Refine, G->FCandidateFilter); } catch (const std::exception&) {}
  }
  const bool HostCode = G->FHitDetail || G->FCandidateFilter;
  const bool PrivateTables = G->FWorkerDescriptors == wdOwn ||
                             (G->FWorkerDescriptors == wdAuto && !HostCode);
  Pool = std::make_unique<TQelParallelWalk>(Workers, Rules, RecurseSubDirs, Program, PrivateTables);
  for (std::size_t I = 0; I < Dirs.size(); ++I) {
    const TFolder Folder = TopFolder(Dirs[I], NamedFiles);
    std::shared_ptr<const TQelAncestry> Ancestry;
    if (const auto Id = Folder.File.empty() ? FolderId(Folder.Path) : std::nullopt)
      Ancestry = std::make_shared<TQelAncestry>(TQelAncestry{*Id, nullptr});
    Roots.push_back(Pool->AddRoot(Folder, Ancestry, std::uint32_t(I)));
  }
  Pool->RootsAdded();
}

void TQelSearchFileGrep::TWalker::WalkTop(std::size_t Index, const AnsiString& Dir) {
  if (Pool) {
    Stopped = false;
    WalkJob(Roots[Index]);
    Roots[Index].reset();
    return;
  }
  const TFolder Folder = TopFolder(Dir, NamedFiles);
  if (!Folder.File.empty()) {
    MeetNamedFile(Folder);
    return;
  }
  // Each listed folder is walked as the list says, however often it is named or lies
  // below another one; only what lies below it is checked for cycles.
  Ancestors.clear();
  Walk(Folder, FolderId(Folder.Path));
}

// A file named in Dirs: examined as the one entry of its folder, whatever the masks.
void TQelSearchFileGrep::TWalker::MeetNamedFile(const TFolder& Folder) {
  Application->ProcessMessages();
  if (!Alive() || G->CancelRequested()) return;
  TQelFolderListing Listing;
  Listing.Single(Folder.File);
  const TQelEntryOutcome Outcome = Rules.Examine(Listing, 0, &Folder.Where);
  if (Outcome.Verdict != evSkip) Meet(Folder, Folder.File, Outcome, nullptr, nullptr);
}

void TQelSearchFileGrep::TWalker::Walk(const TFolder& Folder, const std::optional<TQelDirId>& Id) {
  Application->ProcessMessages();
  if (!Alive()) return;
  Raise(G->OnDirChange, G, Folder.Path);
  if (!Alive()) return;
  if (Id) Ancestors.insert(*Id);
  TQelFolderListing Listing;
  int Error = 0;
  bool Going = Listing.Read(Folder.Where, Error);
  // Opened by its path: the listing is the folder the path leads to now.
  HostRan = false;
  MessagesSeen = Application->MessagesRun();
  if (!Going) FolderError(Folder, Error);
  TFolderAccess Access{Folder, Listing, false, false, false, {}};
  for (std::size_t M = 0; Going && M < Rules.Masks.size(); ++M) {
    for (std::size_t I = 0; I < Listing.Names().size(); ++I) {
      if (!Rules.Selects(M, Listing.Names()[I].Name)) continue;
      if (G->CancelRequested()) { Going = false; break; }
      const TQelEntryOutcome Outcome = Rules.Examine(Listing, I, &Through(Access));
      if (Outcome.Verdict == evSkip) continue;
      // The name is copied: an event may come back into this walk's listing.
      if (!Meet(Folder, AnsiString(Listing.Names()[I].Name), Outcome, nullptr, &Access)) {
        Going = false;
        break;
      }
    }
  }
  if (Going && Alive() && !G->CancelRequested() && RecurseSubDirs && Rules.Descends(Folder.Depth))
    WalkSubDirs(Access);
  if (Id && Alive()) Ancestors.erase(*Id);
}

const TPathAt& TQelSearchFileGrep::TWalker::Through(TFolderAccess& Access) {
  if (Access.ByPath || !Access.Listing.Folder()) return Access.Folder.Where;
  if (HostRan || Application->MessagesRun() != MessagesSeen) {
    HostRan = false;
    MessagesSeen = Application->MessagesRun();
    Access.Unconfirmed = true;
    return Access.Folder.Where;
  }
  if (Access.Unconfirmed) {
    Access.Unconfirmed = false;
    if (!Access.IdKnown) Access.IdKnown = Access.Listing.Identity(Access.Id);
    TFileIdentity Now;
    if (!Access.IdKnown || !FileIdentity(Access.Folder.Where, Now) || QelDirId(Now) != Access.Id) {
      Access.ByPath = true;
      return Access.Folder.Where;
    }
  }
  return Access.Listing.Here();
}

// A folder that cannot be read is reported, unless it vanished since its parent was
// listed: a folder named in Dirs is reported when it is missing.
void TQelSearchFileGrep::TWalker::FolderError(const TFolder& Folder, int Error) {
  if (IsGone(Error) && !Folder.Listed) return;
  RaiseError(Folder.Path, FolderMessage(Folder.Path, Error));
}

// The events of one entry whose name matched a mask: OnFileChange, then its error or
// its report. Ahead: the workers' result of it (parallel mode), else null.
bool TQelSearchFileGrep::TWalker::Meet(const TFolder& Folder, const AnsiString& Name,
                                       const TQelEntryOutcome& Outcome,
                                       const TQelParallelWalk::TEntry* Ahead,
                                       TFolderAccess* Access) {
  Record = TQelHxFileRecord();
  Raise(G->OnFileChange, G, Name);
  if (!Alive()) return false;
  if (Outcome.Verdict == evError) {
    RaiseError(Folder.Path + Name, EntryMessage(Folder.Path + Name, Outcome.Error));
    return Alive();
  }
  if (Outcome.Verdict == evRejected) return true;
  TQelEntryStatus Status = Outcome.Status;
  PQelHxHitDetail Detail;
  if (Outcome.Verdict == evContent) {
    if (!TemplateCompiles()) return true;
    const std::shared_ptr<const TQelContentProgram> Program = Compiler.Current(Refine, G->FCandidateFilter);
    const bool WantStatus = Rules.RecordStatus && !Outcome.Status.Known;
    if (Ahead != nullptr && Ahead->RuledOut && Pool->Program() == Program) return true;
    TQelContentResult Answer;
    // The workers' answer stands while the program it was found with is still the
    // current one; an event that changed the template or an option makes it stale.
    if (Ahead != nullptr && Ahead->Batch && Pool->Program() == Program) {
      while (!Pool->Await(*Ahead->Batch, Ahead->Slot, Searcher, kAnswerWaitMs)) {
        Application->ProcessMessages();
        if (!Alive() || G->CancelRequested()) return false;
      }
      Answer = std::move(Ahead->Batch->Results[Ahead->Slot]);
    } else {
      Answer = Searcher.Search(Access ? Through(*Access) : Folder.Where, Folder.Path, Name, Program,
                               Outcome.Status.Known ? Outcome.Status.Size : -1, WantStatus);
    }
    // The search may pump the host's events, and one of them may destroy the component.
    if (!Alive()) return false;
    // Most candidates are no hits: their paths are made only for a message.
    if (Answer.Verdict != cvMatch) {
      if (Answer.Verdict == cvOpenFailed || Answer.Verdict == cvBinary) Accept(Answer, Folder.Path + Name);
      return Alive();
    }
    if (WantStatus) Status = Answer.Status;
    Detail = std::move(Answer.Detail);
  }
  TCandidate Hit{Folder.Path, Name, Access ? Through(*Access) : Folder.Where, Status, std::move(Detail)};
  Report(Hit);
  return Alive();
}

// The subfolders are listed to the end before the first is walked, so that a walk of
// any depth holds no listing open above the folder it is in. False when cancelled.
bool TQelSearchFileGrep::TWalker::WalkSubDirs(TFolderAccess& Access) {
  const TFolder& Folder = Access.Folder;
  TQelFolderListing& Listing = Access.Listing;
  std::vector<TQelSubFolder> Subs;
  for (std::size_t I = 0; I < Listing.Names().size(); ++I) {
    TQelSubFolder Sub;
    if (Rules.SubFolder(Listing, I, Sub, &Through(Access)) && (Sub.Error != 0 || Ancestors.count(Sub.Id) == 0))
      Subs.push_back(std::move(Sub));
    if (G->CancelRequested()) return false;
  }
  Listing.Close();
  for (const TQelSubFolder& Sub : Subs) {
    if (Sub.Error != 0) {
      RaiseError(Folder.Path + Sub.Name, EntryMessage(Folder.Path + Sub.Name, Sub.Error));
      if (!Alive()) return false;
    } else {
      TFolder Child;
      int Error = 0;
      if (QelChildFolder(Folder, Sub.Name, Child, Error)) {
        Walk(Child, Sub.Id);
      } else if (!IsGone(Error)) {
        RaiseError(Child.Path, FolderMessage(Child.Path, Error));
      }
      if (!Alive()) return false;
    }
    if (G->CancelRequested()) return false;
  }
  return true;
}

// The parallel mode's walk of one folder: the serial walk's events, in its order, from
// what the workers found.
void TQelSearchFileGrep::TWalker::WalkJob(const std::shared_ptr<TFolderJob>& Job) {
  Application->ProcessMessages();
  if (!Alive()) return;
  const bool NamedFile = !Job->Folder.File.empty();
  if (NamedFile && G->CancelRequested()) return;
  if (!NamedFile) Raise(G->OnDirChange, G, Job->Folder.Path);
  if (!Alive()) return;
  if (!Await(*Job)) { Stopped = true; return; }
  bool Going = Job->ListError == 0;
  if (!Going) FolderError(Job->Folder, Job->ListError);
  for (std::size_t I = 0; Going && I < Job->Entries.size(); ++I) {
    if (G->CancelRequested()) { Going = false; break; }
    const TQelParallelWalk::TEntry& Entry = Job->Entries[I];
    if (!Meet(Job->Folder, Job->NameOf(Entry), Entry.Outcome, &Entry, nullptr)) Going = false;
  }
  if (!Alive()) return;
  Pool->Consumed(*Job);
  if (!Going || Stopped || G->CancelRequested() || !RecurseSubDirs) return;
  for (TQelParallelWalk::TSub& Sub : Job->Subs) {
    const AnsiString Path = Job->Folder.Path + Sub.Sub.Name;
    if (Sub.Sub.Error != 0) {
      RaiseError(Path, EntryMessage(Path, Sub.Sub.Error));
    } else if (Sub.Child) {
      std::shared_ptr<TFolderJob> Child = std::move(Sub.Child);
      WalkJob(Child);
    } else if (!IsGone(Sub.OpenError)) {
      RaiseError(Path + PathDelim, FolderMessage(Path + PathDelim, Sub.OpenError));
    }
    if (!Alive() || Stopped || G->CancelRequested()) return;
  }
}

// Waits for a job of the workers, pumping the host's events so that the interface and
// Cancel stay live; false when the walk must end meanwhile.
bool TQelSearchFileGrep::TWalker::Await(TQelParallelWalk::TJob& Job) {
  while (!Pool->Await(Job, Searcher, kAnswerWaitMs)) {
    Application->ProcessMessages();
    if (!Alive() || G->CancelRequested()) return false;
  }
  return true;
}

// A folder or entry that cannot be read goes to OnFileError, which goes on by default;
// a handler that clears Continue leaves the search with the error.
void TQelSearchFileGrep::TWalker::RaiseError(const AnsiString& FileName, const AnsiString& Message) {
  bool Continue = true;
  Raise(G->OnFileError, G, FileName, Message, Continue);
  if (Continue || !Alive()) return;
  throw EInOutError(Message);
}

void TQelSearchFileGrep::TWalker::Report(TCandidate& Entry) {
  const AnsiString& Path = Entry.Path;
  Record = TQelHxFileRecord();
  const TQelHxResults Want = G->FResultValues;
  const TQelHxResults Status = QelHxBit(srsAttr) | QelHxBit(srsSize) | QelHxBit(srsCreateDate) |
                               QelHxBit(srsLastAccessDate) | QelHxBit(srsLastModifiedDate);
  if ((Want & Status) != 0 && !Entry.Status.Known) {
    // Asked for by an event since the walk started: taken now.
    struct statx Info;
    if (StatusAt(Entry.Folder, Entry.Name, true, STATX_BASIC_STATS | STATX_BTIME, Info)) {
      TWin32FindData Data;
      FindDataFromStatus(Entry.Name, Info, false, Data);
      Entry.Status = QelEntryStatus(Data);
    }
  }
  if (QelHxInSet(Want, srsDir)) Record.Dir = Path;
  if (QelHxInSet(Want, srsFilename)) Record.FileName = Entry.Name;
  if (QelHxInSet(Want, srsSize)) Record.Size = Entry.Status.Size;
  // By TQelEntryTime.
  const TQelHxResult Dated[QelEntryTimeCount] = {srsCreateDate, srsLastAccessDate, srsLastModifiedDate};
  TDateTime* Field[QelEntryTimeCount] = {&Record.CreateDate, &Record.LastAccessDate, &Record.LastModifiedDate};
  for (int I = 0; I < QelEntryTimeCount; ++I) {
    if (!QelHxInSet(Want, Dated[I])) continue;
    TFileTime Local;
    FileTimeToLocalFileTime(Entry.Status.Times[I], Local);
    *Field[I] = FileTimeToDate(Local);
  }
  if (QelHxInSet(Want, srsAttr)) {
    const Integer Attr = Entry.Status.Attr;
    static const std::pair<Integer, char> Letters[] = {
        {faReadOnly, 'r'}, {faArchive, 'a'}, {faSysFile, 's'},
        {faVolumeID, 'v'}, {faDirectory, 'd'}, {faHidden, 'h'}};
    for (auto [Bit, Letter] : Letters)
      if ((Attr & Bit) != 0) Record.AttrString += Letter;
    if (Attr & faReadOnly) Record.Attributes |= QelHxBit(fmReadOnly);
    if (Attr & faArchive) Record.Attributes |= QelHxBit(fmArchive);
    if (Attr & faSysFile) Record.Attributes |= QelHxBit(fmSystem);
    if (Attr & faHidden) Record.Attributes |= QelHxBit(fmHidden);
  }
  Record.Detail = std::move(Entry.Detail);
  Raise(G->OnFound, G, &Record);
  Record.Detail.reset();  // the caller's detail is not kept beyond its event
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

// Whether a content test's answer accepts the file. A file that could not be opened
// goes to OnFileError; unhandled, the open error leaves the search.
bool TQelSearchFileGrep::TWalker::Accept(const TQelContentResult& Answer,
                                         const AnsiString& FileName) {
  if (Answer.Verdict == cvBinary) {
    Raise(G->OnBinaryFile, G, FileName);
    return false;
  }
  if (Answer.Verdict != cvOpenFailed) return Answer.Verdict == cvMatch;
  bool Continue = false;
  Raise(G->OnFileError, G, FileName, Answer.Message, Continue);
  if (Continue || !Alive()) return false;
  std::rethrow_exception(Answer.Error);
}

bool TQelSearchFileGrep::TWalker::Finish() {
  Roots.clear();
  Pool.reset();
  return Alive();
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
  TQelScanRules& Rules = Walker.Rules;
  Rules.FollowLinks = FFollowLinks;
  Rules.MaxDepth = FMaxDepth;
  Rules.IgnoreCase = FIgnoreCaseMasks;
  Rules.SkipHidden = FSkipHidden;
  Rules.SkipBinary = FSkipBinary;
  if (!FExcludeMasks.empty()) Rules.Excludes = SplitList(FExcludeMasks);
  Walker.NamedFiles = FNamedFiles;
  Rules.MinSize = MinSize;
  Rules.MaxSize = MaxSize;
  Rules.Dates[scdCreateAfter] = CreatedAfter;
  Rules.Dates[scdCreateBefore] = CreatedBefore;
  Rules.Dates[scdAccessedAfter] = AccessedAfter;
  Rules.Dates[scdAccessedBefore] = AccessedBefore;
  Rules.Dates[scdModifiedAfter] = ModifiedAfter;
  Rules.Dates[scdModifiedBefore] = ModifiedBefore;
  Rules.Attr = Attr;
  Rules.Masks = SplitList(FileMasks);
  Rules.HasTemplate = !Template.empty();
  Rules.RecordStatus = (FResultValues & ~(QelHxBit(srsDir) | QelHxBit(srsFilename))) != 0;
  Walker.Refine = Refine;
  Walker.Template = Refine->MatchCase() ? Template : UpperCase(Template);
  const std::vector<AnsiString> Folders = SplitList(Dirs);
  try {
    Walker.Start(FWorkers, Folders);
    for (std::size_t I = 0; I < Folders.size(); ++I) {
      if (CancelRequested() && FThread != nullptr) continue;
      Walker.WalkTop(I, Folders[I]);
      if (!Walker.Alive()) return;
    }
    if (!Walker.Finish()) return;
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
