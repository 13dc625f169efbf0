// The file search component: walks directories and reports each entry whose name,
// size, attributes, dates and contents match; its result record, events, worker
// thread and date values.
#pragma once
#include <functional>
#include <memory>
#include "components/Qelrefineunit.h"
#include "rtl/StringList.h"
#include "rtl/Threads.h"

class TCustomForm;
class TQelSSearchThread;
struct TQelGrepRun;

// Sets of these enumerations keep member n in bit n of one byte.
enum TQelHxFileAttribute : Byte { fmReadOnly, fmArchive, fmAnyfile, fmSystem, fmHidden };
using TQelHxFileAttributes = Byte;
// Pairs of an "after" and a "before" bound on the creation, last access and last
// write times; the date arrays of the search have one slot per member, in this order.
enum TQelHxCheckDate : Byte {
  scdCreateAfter, scdCreateBefore, scdAccessedAfter, scdAccessedBefore, scdModifiedAfter,
  scdModifiedBefore,
};
using TQelHxCheckDates = Byte;
constexpr int QelHxCheckDateCount = scdModifiedBefore + 1;
enum TQelHxResult : Byte {
  srsDir, srsFilename, srsAttr, srsSize, srsCreateDate, srsLastAccessDate, srsLastModifiedDate,
};
using TQelHxResults = Byte;
// Every member of TQelHxResults.
constexpr TQelHxResults QelHxAllResults = (1u << (srsLastModifiedDate + 1)) - 1;

template <class E>
constexpr Byte QelHxBit(E Member) { return Byte(1u << unsigned(Member)); }
template <class E>
constexpr bool QelHxInSet(Byte Set, E Member) { return (Set & QelHxBit(Member)) != 0; }

// Which descriptor table the walk's workers use (TQelSearchFileGrep::WorkerDescriptors).
enum TQelWorkerDescriptors : Byte { wdAuto, wdOwn, wdShared };

// What HitDetail made of a hit's contents; the caller derives its own kind from it.
class TQelHxHitDetail {
public:
  virtual ~TQelHxHitDetail() = default;
};
using PQelHxHitDetail = std::shared_ptr<const TQelHxHitDetail>;
// Called with a content hit's full path (Dir + FileName of its record) and all of its
// bytes, on the thread that tested them: a worker when Workers > 1, so several calls
// may run at once and none may touch the component or raise the host's events. What
// it returns reaches OnFound as the record's Detail; an exception it raises leaves
// Detail null and the hit as it is.
using TQelHxHitDetailFunc = std::function<PQelHxHitDetail(const AnsiString& Path, const char* Data, Int64 Size)>;

// One found entry. Only what ResultValues asks for is filled; the rest stays empty,
// zero or the empty set. Valid only during the OnFound call.
struct TQelHxFileRecord {
  AnsiString Dir;                     // srsDir: the folder, with a trailing delimiter
  AnsiString FileName;                // srsFilename: the name without its folder
  TQelHxFileAttributes Attributes = 0;  // srsAttr: fmReadOnly, fmArchive, fmSystem, fmHidden
  AnsiString AttrString;              // srsAttr: letters of r, a, s, v, d, h the entry has
  Int64 Size = 0;                     // srsSize: bytes, the full 64-bit size
  TDateTime CreateDate = 0;           // srsCreateDate: local, 2-second resolution
  TDateTime LastAccessDate = 0;       // srsLastAccessDate
  TDateTime LastModifiedDate = 0;     // srsLastModifiedDate
  // HitDetail's answer for a hit found by its contents; null without HitDetail, for a
  // hit found otherwise (an index's candidates), or when the call failed.
  PQelHxHitDetail Detail;
};
using PQelHxFileRecord = TQelHxFileRecord*;

using TQelHxOnFoundEvent = TClosure<TObject*, PQelHxFileRecord>;
using TQelHxOnFileChangeEvent = TClosure<TObject*, const AnsiString&>;
// A file whose contents cannot be read, or a folder or entry that the walk cannot
// read (its path, a folder's with its trailing delimiter), and the error's message.
// For a file Continue comes false: setting it skips the file and goes on with the
// walk; left false, the error leaves the search as it does without a handler. For a
// folder or entry it comes true: the walk goes on without it unless the handler
// clears it, which leaves the search with an EInOutError. A folder named in Dirs that
// does not exist is such a folder; one that vanishes while the walk runs is not.
// A file that SkipBinary left out of the content test (its full path).
using TQelHxOnBinaryFileEvent = TClosure<TObject*, const AnsiString& /*FileName*/>;
using TQelHxOnFileErrorEvent =
    TClosure<TObject*, const AnsiString& /*FileName*/, const AnsiString& /*Message*/,
             bool& /*Continue*/>;

// One date and time of day, published as six word fields so that it can be edited
// and streamed part by part. Starts at 1 January 1990, 00:00:00.
class TQelHxDateTime : public TPersistent {
public:
  // Owner, when given, is the component whose form file carries the value: while it
  // is loading, parts are collected and checked together by ApplyLoadedParts.
  explicit TQelHxDateTime(const TComponent* Owner = nullptr);
  const char* ClassName() const override { return "TQelHxDateTime"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value) { if (Value != FDateTime) FDateTime = Value; }
  void SetDate(TDateTime Value);    // takes the calendar date, keeps the time of day
  void SetTime(TDateTime Value);    // takes the time of day, keeps the date

  // 0 day, 1 month, 2 year, 3 hour, 4 minute, 5 second; any other index reads 0.
  Word GetWord(Integer Index) const;
  // Replaces one part. A date part drops the milliseconds; an impossible result
  // raises EConvertError and keeps the value.
  void SetWord(Integer Index, Word Value);

  Word Day() const { return GetWord(0); }
  Word Month() const { return GetWord(1); }
  Word Year() const { return GetWord(2); }
  Word Hour() const { return GetWord(3); }
  Word Minute() const { return GetWord(4); }
  Word Second() const { return GetWord(5); }
  void SetDay(Word V) { SetWord(0, V); }
  void SetMonth(Word V) { SetWord(1, V); }
  void SetYear(Word V) { SetWord(2, V); }
  void SetHour(Word V) { SetWord(3, V); }
  void SetMinute(Word V) { SetWord(4, V); }
  void SetSecond(Word V) { SetWord(5, V); }

  void Assign(TPersistent* Source) override;

  // A form file holds the parts in the order Day, Month, Year, ..., so a valid date
  // such as 29 February 2000 would pass through the impossible 29 February 1990 and
  // could never be read back. While the owner loads, SetWord only collects the parts;
  // the owner's Loaded calls this to encode them at once (EConvertError for an
  // impossible date, the value then unchanged).
  void ApplyLoadedParts();

private:
  bool Collecting() const;
  TDateTime FDateTime;
  const TComponent* FOwner;
  bool FHasLoadedParts = false;
  Word FLoadedParts[7] = {};  // day, month, year, hour, minute, second, millisecond
};

// A file is binary, for SkipBinary, when its first QelHxBinaryBlock bytes (all of it
// when it is shorter) hold a zero byte: text in the code pages searched has none.
constexpr Integer QelHxBinaryBlock = 4096;
bool QelHxLooksBinary(const void* Head, std::size_t Size);

// Shows the "Invalid search expression" message when SetTemplate refuses an
// expression. The core leaves it null (the refusal is silent); the GUI library sets
// it when it loads.
extern void (*QelHxInvalidTemplateHook)(TComponent* Sender);

// Runs a search whose IndexFile is set, raising its events; set by the index layer
// when it loads, null without it (the search then reads every file).
class TQelSearchFileGrep;
extern void (*QelHxIndexedSearchHook)(TQelSearchFileGrep& Grep);

// A source of candidates for the content test (the search index): it may tell of a
// file the walk is about to read that its contents cannot match, so that it is not
// read. Asked on the walk's worker threads: implementations are thread-safe.
class TQelCandidateFilter {
public:
  virtual ~TQelCandidateFilter() = default;
  // False: FileName (the walk's path of it), which the system reaches at Where, holds
  // no match, and the walk takes it as tested without one. True: it is tested.
  virtual bool MayMatch(const TPathAt& Where, const AnsiString& FileName) const = 0;
};

class TQelSearchFileGrep : public TQelSearchBaseDlgComponent {
public:
  explicit TQelSearchFileGrep(TComponent* AOwner);
  // Cancels a running search first. Destroyed from one of its own events, it hands
  // what the search still uses to the search, which stops at its next check.
  ~TQelSearchFileGrep() override;
  // Encodes the date criteria read from a form file (see ApplyLoadedParts).
  void Loaded() override;
  const char* ClassName() const override { return "TQelSearchFileGrep"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  // SearchString: compiled first; an expression that does not compile is refused
  // and the template stays as it was. The same text again does nothing.
  void SetTemplate(const TQelSearchTemplate& Value) override;
  TQelSearchTemplate GetTemplate() const override;
  // Copies the search options into the internal refine component.
  void GetChange(TObject* Sender) override;
  // Lists nothing: the internal refine component is a part, not a child in form files.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TQelSearchTemplate SearchString() const { return GetTemplate(); }
  void SetSearchString(const TQelSearchTemplate& Value) { SetTemplate(Value); }

  // Starts a search; nothing while a worker thread exists. Threaded: returns at once
  // and the search runs on the main thread as it pumps CheckSynchronize or
  // ProcessMessages, until OnEnd. Otherwise returns when the search is over.
  void Execute();
  // Stops the running search at its next check; callable from any event.
  void Cancel();
  // Opens the visual search builder on the internal refine component (its
  // ShowDialog) with this component's options, and takes them back when accepted.
  // False at once, nothing changed, when no GUI library is loaded.
  bool ShowBuilderDialog(TCustomForm* Parent, Integer Left, Integer Top);

  // The search itself, on the calling thread (see Execute). The six dates are 0 when
  // their criterion is off; Attr is getAttr's value.
  void GrepFiles(const AnsiString& Dirs, const AnsiString& FileMasks, bool RecurseSubDirs,
                 Int64 MinSize, Int64 MaxSize, TDateTime CreatedAfter, TDateTime CreatedBefore,
                 TDateTime AccessedAfter, TDateTime AccessedBefore, TDateTime ModifiedAfter,
                 TDateTime ModifiedBefore, Word Attr, TQelRefine* Refine,
                 TQelSearchOptions* Options, const AnsiString& Template);

  // The value of the date criterion when it is in CheckDates, else 0.
  TDateTime GetCheckDate(TQelHxCheckDate Which) const;
  // The attribute selection as file-system bits: faAnyFile with fmAnyfile, else the
  // union of faReadOnly, faHidden, faSysFile and faArchive for the members chosen.
  Word getAttr() const;

  // Published properties, in form-file order.
  bool InternalFoundList() const { return FInternalFoundList; }
  void SetInternalFoundList(bool Value) { FInternalFoundList = Value; }
  TQelHxResults ResultValues() const { return FResultValues; }
  void SetResultValues(TQelHxResults Value) { FResultValues = Value; }
  TQelHxDateTime* AccessedAfter() const { return FDates[scdAccessedAfter]; }
  TQelHxDateTime* AccessedBefore() const { return FDates[scdAccessedBefore]; }
  TQelHxFileAttributes Attributes() const { return FAttributes; }
  void SetAttributes(TQelHxFileAttributes Value) { FAttributes = Value; }
  TQelHxCheckDates CheckDates() const { return FCheckDates; }
  void SetCheckDates(TQelHxCheckDates Value) { FCheckDates = Value; }
  TQelHxDateTime* CreatedAfter() const { return FDates[scdCreateAfter]; }
  TQelHxDateTime* CreatedBefore() const { return FDates[scdCreateBefore]; }
  const AnsiString& Dirs() const { return FDirs; }
  void SetDirs(const AnsiString& Value) { FDirs = Value; }
  const AnsiString& FileMasks() const { return FFileMasks; }
  void SetFileMasks(const AnsiString& Value) { FFileMasks = Value; }
  // Byte limits; 64-bit so that entries of 2 GiB and more compare by their true size.
  Int64 MinSize() const { return FMinSize; }
  void SetMinSize(Int64 Value) { FMinSize = Value; }
  Int64 MaxSize() const { return FMaxSize; }       // 0: no upper limit
  void SetMaxSize(Int64 Value) { FMaxSize = Value; }
  TQelHxDateTime* ModifiedAfter() const { return FDates[scdModifiedAfter]; }
  TQelHxDateTime* ModifiedBefore() const { return FDates[scdModifiedBefore]; }
  bool ThreadedSearch() const { return FThreadedSearch; }
  void SetThreadedSearch(bool Value) { FThreadedSearch = Value; }
  TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority Value);
  bool RecurseSubDirs() const { return FRecurseSubDirs; }
  void SetRecurseSubDirs(bool Value) { FRecurseSubDirs = Value; }
  // Whether the walk descends through symbolic links to folders (default true). Links
  // are followed as find -L does: a folder reached by two paths is walked under both,
  // and only a link back to a folder of the path being walked (a cycle) is left out.
  // False: such links are listed as entries but not entered. The folders named in
  // Dirs are entered either way.
  bool FollowLinks() const { return FFollowLinks; }
  void SetFollowLinks(bool Value) { FFollowLinks = Value; }
  // The search index (qel index build) that proposes the candidates; empty, the
  // default: none. With an index and a template, Execute runs the search through it
  // (QelIndexedGrep in index/Qelsearchindex.h, which the core library provides): the
  // same hits in the same order and the same events as without it, on the calling
  // thread whatever ThreadedSearch says, the candidates tested on Workers threads. An
  // index that cannot be used raises EQelIndexError from Execute.
  const AnsiString& IndexFile() const { return FIndexFile; }
  void SetIndexFile(const AnsiString& Value) { FIndexFile = Value; }
  // Whether an entry of Dirs may name a file (default false: it is reported as a folder
  // that cannot be opened). True: a file named is examined itself, after the folders
  // named before it and before those after it, as an entry of its folder (Dir is the
  // path up to its last delimiter, empty for a bare name) that FileMasks, ExcludeMasks
  // and SkipHidden do not apply to; every other test does. No OnDirChange comes for it.
  bool NamedFiles() const { return FNamedFiles; }
  void SetNamedFiles(bool Value) { FNamedFiles = Value; }
  // How deep the walk goes below each folder of Dirs: 1, only that folder's entries
  // (as RecurseSubDirs false), 2 those of its subfolders too, and so on; 0 (the
  // default), no limit. Values below 0 count as 0.
  Integer MaxDepth() const { return FMaxDepth; }
  void SetMaxDepth(Integer Value) { FMaxDepth = Value < 0 ? 0 : Value; }
  // Name masks, separated by ";" as FileMasks, of the entries the walk leaves out: a
  // file or folder whose name matches one is not examined, reported or entered (no
  // event comes for it). Empty (the default): none. Not applied to the folders of Dirs.
  const AnsiString& ExcludeMasks() const { return FExcludeMasks; }
  void SetExcludeMasks(const AnsiString& Value) { FExcludeMasks = Value; }
  // FileMasks and ExcludeMasks compared with the code page's letters in either case
  // (default false: byte for byte).
  bool IgnoreCaseMasks() const { return FIgnoreCaseMasks; }
  void SetIgnoreCaseMasks(bool Value) { FIgnoreCaseMasks = Value; }
  // Leave out hidden entries, those whose name starts with "." ("." and ".." too), as
  // the ExcludeMasks leave theirs out (default false: they are walked like any other).
  // The folders of Dirs are entered whatever their names.
  bool SkipHidden() const { return FSkipHidden; }
  void SetSkipHidden(bool Value) { FSkipHidden = Value; }
  // With a SearchString, a binary file (QelHxLooksBinary of its first block) is not
  // content-tested and is no hit; OnBinaryFile tells of it. Default false: binary files
  // are searched like any other.
  bool SkipBinary() const { return FSkipBinary; }
  void SetSkipBinary(bool Value) { FSkipBinary = Value; }
  // Worker threads of the walk (public, not streamed). 1, the default: the search's
  // thread reads each folder, examines each entry and tests its contents as its events
  // come. With N > 1, N workers read the folders, examine the entries and test the
  // contents ahead of the events, while the search's thread raises every event, in
  // the same order and with the same records as with one worker. A folder that
  // changes while the workers are ahead may show the state it had when they read it
  // (an entry removed meanwhile is still examined, one added may be missed, a file
  // changed may be tested as it was); nothing is reported twice. Values below 1
  // count as 1.
  Integer Workers() const { return FWorkers; }
  void SetWorkers(Integer Value) { FWorkers = Value < 1 ? 1 : Value; }
  // Public, not streamed: whether each of the Workers may take a descriptor table of
  // its own, so that the opens and closes of many workers do not queue on the
  // process's (much faster on trees of many small files). Such a worker holds no
  // descriptor of the process but 0, 1 and 2. wdAuto, the default: own tables unless
  // HitDetail or the CandidateFilter is set, since the host's code they run on the
  // workers might use a descriptor opened elsewhere; wdOwn: own tables even then (the
  // host's code opens what it uses itself, or uses only 0, 1 and 2); wdShared: never.
  TQelWorkerDescriptors WorkerDescriptors() const { return FWorkerDescriptors; }
  void SetWorkerDescriptors(TQelWorkerDescriptors Value) { FWorkerDescriptors = Value; }
  // Public, not streamed: turns each content hit's bytes into the record's Detail
  // where they are in memory already, so that a caller that shows the matches
  // does not read the file again on the thread of the events. Empty (the default):
  // none. Read when a search starts.
  const TQelHxHitDetailFunc& HitDetail() const { return FHitDetail; }
  void SetHitDetail(TQelHxHitDetailFunc Value) { FHitDetail = std::move(Value); }
  // Rules files out before their contents are read (public, not streamed; null, the
  // default: every candidate is read). The events and records stay those of a search
  // without it as long as it rules out only files that hold no match.
  const std::shared_ptr<const TQelCandidateFilter>& CandidateFilter() const { return FCandidateFilter; }
  void SetCandidateFilter(std::shared_ptr<const TQelCandidateFilter> Value) {
    FCandidateFilter = std::move(Value);
  }
  // Copies Value into the date object of Index, a TQelHxCheckDate.
  void SetDateTime(Integer Index, const TQelHxDateTime* Value);
  void SetAccessedAfter(const TQelHxDateTime* V) { SetDateTime(scdAccessedAfter, V); }
  void SetAccessedBefore(const TQelHxDateTime* V) { SetDateTime(scdAccessedBefore, V); }
  void SetCreatedAfter(const TQelHxDateTime* V) { SetDateTime(scdCreateAfter, V); }
  void SetCreatedBefore(const TQelHxDateTime* V) { SetDateTime(scdCreateBefore, V); }
  void SetModifiedAfter(const TQelHxDateTime* V) { SetDateTime(scdModifiedAfter, V); }
  void SetModifiedBefore(const TQelHxDateTime* V) { SetDateTime(scdModifiedBefore, V); }

  TNotifyEvent OnFinished;               // the walk ended without Cancel
  TNotifyEvent OnCancel;                 // the walk ended by Cancel
  TQelHxOnFoundEvent OnFound;            // each hit, with its record
  TQelHxOnFileChangeEvent OnDirChange;   // each folder, as it is entered
  TNotifyEvent OnEnd;                    // after OnFinished or OnCancel
  TQelHxOnFileChangeEvent OnFileChange;  // each entry examined
  TQelHxOnFileErrorEvent OnFileError;    // a file, folder or entry that cannot be read
  TQelHxOnBinaryFileEvent OnBinaryFile;  // a file left out by SkipBinary, after its OnFileChange

  TStringList* FoundList() const { return FFoundList; }  // full paths, in order found
  TQelRefine* Refine() const { return FRefine; }         // the internal refine component
  TQelSSearchThread* SearchThread() const { return FThread; }
  bool Cancelled() const { return FCancelled; }

private:
  friend class TQelSSearchThread;
  class TWalker;

  bool CancelRequested() const;
  void FinishRun();
  void ForgetThread();

  AnsiString FFileMasks;
  AnsiString FDirs;
  AnsiString FIndexFile;
  Int64 FMinSize = 0;
  Int64 FMaxSize = 0;
  TQelHxFileAttributes FAttributes = QelHxBit(fmAnyfile);
  TQelHxDateTime* FDates[QelHxCheckDateCount] = {};  // owned; indexed by TQelHxCheckDate
  TStringList* FFoundList = nullptr;     // owned
  bool FInternalFoundList = true;
  bool FCancelled = false;
  bool FRecurseSubDirs = true;
  bool FFollowLinks = true;
  bool FNamedFiles = false;
  Integer FMaxDepth = 0;
  AnsiString FExcludeMasks;
  bool FIgnoreCaseMasks = false;
  bool FSkipHidden = false;
  bool FSkipBinary = false;
  bool FThreadedSearch = true;
  TThreadPriority FThreadPriority = tpNormal;
  TQelHxResults FResultValues = QelHxBit(srsDir) | QelHxBit(srsFilename);
  TQelHxCheckDates FCheckDates = 0;
  Integer FWorkers = 1;                  // content-test threads; 1: none besides the walk
  TQelWorkerDescriptors FWorkerDescriptors = wdAuto;
  TQelHxHitDetailFunc FHitDetail;
  std::shared_ptr<const TQelCandidateFilter> FCandidateFilter;
  TQelSSearchThread* FThread = nullptr;  // the running worker, or null
  TQelRefine* FRefine = nullptr;         // owned (also as owned component)
  std::shared_ptr<TQelGrepRun> FRun;     // state of the running search, or null
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);  // false once destroyed
};

// The worker of a threaded search. Its whole work is to have the main thread run the
// search (StartGrep, synchronised) and to hand found paths over the same way. It
// frees itself when Execute returns.
class TQelSSearchThread : public TThread {
public:
  explicit TQelSSearchThread(TQelSearchFileGrep* AGrep, bool CreateSuspended = false);
  ~TQelSSearchThread() override;
  const char* ClassName() const override { return "TQelSSearchThread"; }

  void SyncAddFound(const AnsiString& Path);
  TQelSearchFileGrep* Grep() const { return FGrep; }
  // Workers not yet freed, of every component. A worker frees itself shortly after
  // OnEnd; a host that is about to exit can pump CheckSynchronize until this is 0.
  static Integer LiveCount();

protected:
  void Execute() override;

private:
  friend class TQelSearchFileGrep;
  void StartGrep();
  void SAddF();

  TQelSearchFileGrep* FGrep;  // not owned; null once the search has let go
  AnsiString FPath;           // the path being handed over
};
