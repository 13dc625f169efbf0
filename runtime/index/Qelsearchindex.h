// The search index: a database of the files of some folders and their contents that
// narrows the files a search has to read, and the indexed file search over it. The
// index only proposes candidates; every candidate is still tested by the search
// program on the file as it is now, so an indexed search finds exactly what the file
// search finds on the same files.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "filesearch/Qelsearchfilegrep.h"

class TSegment;

// Bad input for the index: a file that is not an index (or not one of this format),
// a database that cannot be read or written, a tree that has gone. The message is
// one line, fit to show as it is.
class EQelIndexError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What an expression asks of a file's contents, as far as an index can tell it: a
// condition that every file the program matches satisfies (it may hold for files
// the program does not match, never the other way round).
struct TQelIndexCondition {
  enum TKind {
    ikAll,   // any file: nothing narrows
    ikText,  // the folded contents hold Text (printable ASCII, three bytes or more)
    ikAnd,   // every part holds
    ikOr,    // some part holds
  };
  TKind Kind = ikAll;
  std::string Text;
  std::vector<TQelIndexCondition> Parts;
};

// The condition of a compiled program (postfix, as TQelRefine::Program holds it).
// Every word contributes the runs of three or more printable ASCII bytes between its
// wildcards and other bytes, upper-cased as the index folds contents: a word without
// such a run, a NOT and an OR with such a side narrow nothing; NEAR counts as AND.
// Whole-word and case options only narrow a search further, so the condition holds
// for them all.
TQelIndexCondition QelIndexCondition(const TSegment& Program);

// The condition written for other engines (see docs/INDEX.md). Empty: nothing to
// ask, every file is a candidate.
std::string QelIndexToFts5(const TQelIndexCondition& Condition);
// What the index's own search asks FTS5 for the same condition: each text as an AND
// of a few of its rarest trigrams rather than a phrase, which FTS5 answers without
// reading any position. It admits more files than the phrase would (each candidate is
// tested anyway), never fewer.
// With Files, the number of indexed files whose text holds each trigram (as the build
// counted them; a trigram missing from it is in none): each text then asks for its
// rarest trigram, and for a second one only where the rarest is common. Without it,
// the rarest are guessed from how often their letters turn up in text.
using TQelTrigramFiles = std::unordered_map<std::string, std::int64_t>;
std::string QelIndexToFts5Candidates(const TQelIndexCondition& Condition,
                                     const TQelTrigramFiles* Files = nullptr);
// Every trigram QelIndexToFts5Candidates may ask of Condition's texts.
std::vector<std::string> QelIndexTrigrams(const TQelIndexCondition& Condition);
// A WHERE condition over the column Column with the texts as bound parameters $1,
// $2, ... (Params receives them in order); "true" when nothing narrows.
std::string QelIndexToPostgres(const TQelIndexCondition& Condition, const std::string& Column,
                               std::vector<std::string>& Params);
// PostgreSQL's to_tsquery and a Lucene query string: token (word) based, see
// docs/INDEX.md for what they keep and what they lose.
std::string QelIndexToTsQuery(const TQelIndexCondition& Condition);
std::string QelIndexToLucene(const TQelIndexCondition& Condition);

// One file as the index holds it.
struct TQelIndexEntry {
  std::int64_t Id = 0;
  std::string Path;          // absolute, as root + relative path
  std::int64_t Size = 0;
  std::int64_t MTimeNs = 0;  // modification time, ns since the epoch
  std::int64_t CTimeNs = 0;  // status change time
  std::int64_t Inode = 0;
  std::string Attr;          // the walk's attribute letters when indexed
  bool Indexed = false;      // false: binary, unreadable or not read; always a candidate
  std::int64_t Seq = 0;      // the walk's order
  bool Binary = false;       // it held a zero byte when it was read
};

// What an index rules out for a condition, as a search looks files up in it: the
// packed stamps of the indexed files (TQelSearchIndex::RuledOutStamps) less the
// candidates' ids. Immutable once read: threads may look up at once.
class TQelRuledOutStamps {
public:
  // Whether a file ruled out has these inode, size and times (nanoseconds); Binary
  // then tells whether it held a zero byte when it was read.
  bool Find(std::int64_t Inode, std::int64_t Size, std::int64_t MTimeNs, std::int64_t CTimeNs,
            bool& Binary) const;

private:
  friend class TQelSearchIndex;
  // Builds FSlots once FPacked and FCandidates are read, before any lookup.
  void Prepare();
  std::string FPacked;                   // 40 bytes a file, sorted by inode
  std::vector<std::int64_t> FCandidates;  // sorted: not ruled out
  // The first record of each inode, 1 + its index (0: empty), placed by a hash of the
  // inode: a lookup touches one slot or a few neighbours and one record, where a
  // bisection of the records missed the cache at nearly every step, thousands of
  // times a search on threads that had never read them.
  std::vector<std::uint32_t> FSlots;
};

struct TQelIndexStatus {
  std::string File;
  int Format = 0;
  std::string CodePage;
  std::vector<std::string> Roots;
  std::int64_t Files = 0, Bytes = 0, Unindexed = 0;
  std::int64_t Built = 0, Updated = 0;  // seconds since the epoch; Updated 0: never
  // With the disk checked: files changed, added and deleted since the index was made.
  bool Checked = false;
  std::int64_t Changed = 0, Added = 0, Deleted = 0;
  std::vector<std::string> MissingRoots;
};

struct TQelIndexProgress {
  std::int64_t Done = 0, Total = 0;  // files read of those to read
  std::int64_t Bytes = 0;
};
using TQelIndexProgressEvent = std::function<void(const TQelIndexProgress&)>;
// A folder or file that could not be read while indexing: its path and the reason.
// Such a file is listed as not indexed (always a candidate).
using TQelIndexWarningEvent = std::function<void(const std::string& Path, const std::string& Message)>;

struct TQelIndexBuildOptions {
  int Jobs = 0;                  // reading threads; 0: one per core
  bool IndexBinary = false;      // index the text of binary files too
  TQelIndexProgressEvent OnProgress;
  TQelIndexWarningEvent OnWarning;
};

struct TQelIndexUpdateResult {
  std::int64_t Changed = 0, Added = 0, Deleted = 0, Unchanged = 0;
};

// An SQLite index file (FTS5 with the trigram tokenizer): one row per file with its
// path, size, times, attribute letters and whether its text is indexed; the text
// itself, folded by the code page as a case-insensitive search folds it, in the full
// text table. Not thread-safe: one object per thread.
class TQelSearchIndex {
public:
  static constexpr int FormatVersion = 1;

  enum TAccess {
    iaReadWrite,  // searched and updated
    iaRead,       // only searched: opened read-only
  };
  // Opens an existing index; EQelIndexError when File is missing, damaged, not an
  // index or of another format version.
  explicit TQelSearchIndex(const std::string& File, TAccess Access = iaReadWrite);
  ~TQelSearchIndex();
  TQelSearchIndex(const TQelSearchIndex&) = delete;
  TQelSearchIndex& operator=(const TQelSearchIndex&) = delete;

  // Makes a new index of the files under Roots in File. The index is written beside
  // File and takes its place only once complete: an interrupted build leaves the
  // previous index (or none) as it was. Interrupt: checked between files.
  static void Build(const std::string& File, const std::vector<std::string>& Roots,
                    const TQelIndexBuildOptions& Options,
                    const std::function<bool()>& Interrupted = nullptr);
  // Reads again the files whose size or times changed, adds new ones and drops the
  // deleted, in one transaction: interrupted, the index stays as it was.
  TQelIndexUpdateResult Update(const TQelIndexBuildOptions& Options,
                               const std::function<bool()>& Interrupted = nullptr);
  // What the index holds; with CheckDisk, also how much has changed since (a walk of
  // the roots and the status of every file).
  TQelIndexStatus Status(bool CheckDisk);

  const std::string& File() const { return FFile; }
  const std::vector<std::string>& Roots() const { return FRoots; }
  const std::string& CodePage() const { return FCodePage; }
  // Every file, in walk order.
  std::vector<TQelIndexEntry> Entries();
  // The ids of the files that may satisfy Condition: those whose text satisfies it
  // and every file not indexed. All files for ikAll, or when the index was made
  // under another code page than the current one (the folding would differ).
  std::unordered_set<std::int64_t> Candidates(const TQelIndexCondition& Condition);
  // The files that may satisfy Condition (as Candidates), in walk order; with
  // AndBinary every binary file too (a search that leaves them out tells of each).
  std::vector<TQelIndexEntry> CandidateEntries(const TQelIndexCondition& Condition, bool AndBinary = false);
  // The same files as they are read, each once, for a caller that starts on the first
  // while the rest are looked up: in no order (the walk's is each entry's Seq). False,
  // and no call, when the index rules nothing out (Entries then lists them all).
  bool StreamCandidates(const TQelIndexCondition& Condition, bool AndBinary,
                        const std::function<void(TQelIndexEntry&&)>& Row);
  // The other files, those indexed whose text cannot satisfy Condition: each row goes
  // to Row, in no order (Path is valid during the call only). False, and no call,
  // when the index rules nothing out (as Candidates: ikAll, another code page).
  struct TStamp {
    std::string_view Path;
    std::int64_t Size, MTimeNs, CTimeNs, Inode;
    bool Binary;
  };
  bool RuledOut(const TQelIndexCondition& Condition, const std::function<void(const TStamp&)>& Row);
  // The same files, read for lookups by inode in about a millisecond for 20,000
  // files, where the index keeps packed stamps of its last build or update (made or
  // updated by this version). False, Out unchanged, where it has none (RuledOut then
  // reads the rows) or rules nothing out.
  bool RuledOutStamps(const TQelIndexCondition& Condition, TQelRuledOutStamps& Out);
  // The same files for lookups whatever the index: from its packed stamps where it has
  // them, else from its rows. False, Out unchanged, when it rules nothing out.
  bool LookupRuledOut(const TQelIndexCondition& Condition, TQelRuledOutStamps& Out);
  // Whether Condition narrows the candidates here (RuledOut answers a list): it asks
  // something of the text, and the index folds as the current code page does.
  bool Narrows(const TQelIndexCondition& Condition) const {
    std::string Query;
    return Narrows(Condition, Query);
  }

  // Absolute, lexically normal form of Path (no symbolic links resolved), as the
  // index keys files.
  static std::string AbsolutePath(const std::string& Path);

private:
  struct TDb;
  void Load();
  // Rows of Sql, whose columns are id, path, size, mtime, ctime, inode, attr, indexed,
  // seq and binary; Match, when not empty, bound to its parameter.
  std::vector<TQelIndexEntry> EntriesWhere(const char* Sql, const std::string& Match);
  // The same rows, each to Row as it is read.
  void EachEntryWhere(const char* Sql, const std::string& Match,
                      const std::function<void(TQelIndexEntry&&)>& Row);
  bool Narrows(const TQelIndexCondition& Condition, std::string& Query) const;
  // The packed stamps and the candidates of Query, within the caller's transaction;
  // false when there are none of the last build or update.
  bool ReadPackedStamps(const std::string& Query, TQelRuledOutStamps& Out);
  std::string FFile;
  std::unique_ptr<TDb> FDb;
  std::vector<std::string> FRoots;
  std::string FCodePage;
  bool FBinaryTextsWhole = true;  // no text of a binary file was cut short at a zero byte
  bool FCountedTrigrams = false;  // table trigrams holds the build's counts
  mutable TQelTrigramFiles FTrigramFiles;  // the counts looked up so far
};

// The same rows in PostgreSQL, for an archive that a team shares: the contents are
// kept as bytea (any byte of either code page survives) and a searchable text form
// (the folded contents, every byte no condition can name as a blank) is indexed by
// pg_trgm's GIN index. The database is the archive: a search tests each candidate
// against the contents the database holds, and update brings it up to date with the
// disk. ConnInfo is libpq's connection string.
class TQelPgIndex {
public:
  // Connects to an index; EQelIndexError when the server cannot be reached, refuses
  // the login, or the database holds no index of this format.
  explicit TQelPgIndex(const std::string& ConnInfo);
  ~TQelPgIndex();
  TQelPgIndex(const TQelPgIndex&) = delete;
  TQelPgIndex& operator=(const TQelPgIndex&) = delete;
  // Replaces the index in the database by one of Roots, in one transaction.
  static void Build(const std::string& ConnInfo, const std::vector<std::string>& Roots,
                    const TQelIndexBuildOptions& Options,
                    const std::function<bool()>& Interrupted = nullptr);
  TQelIndexUpdateResult Update(const TQelIndexBuildOptions& Options,
                               const std::function<bool()>& Interrupted = nullptr);
  TQelIndexStatus Status();
  const std::vector<std::string>& Roots() const { return FRoots; }
  const std::string& CodePage() const { return FCodePage; }

private:
  struct TConn;
  friend void QelPgGrep(TQelSearchFileGrep& Grep, TQelPgIndex& Index);
  TQelPgIndex(const std::string& ConnInfo, bool Empty);
  void Connect(const std::string& ConnInfo);
  void Load();
  TQelIndexUpdateResult Sync(const TQelIndexBuildOptions& Options, const std::function<bool()>& Interrupted);
  std::unique_ptr<TConn> FDb;
  std::vector<std::string> FRoots;
  std::string FCodePage;
  std::int64_t FBuilt = 0, FUpdated = 0;
};

// The search of a configured component over the PostgreSQL index: the files the
// index lists under Dirs that pass the masks and sizes, candidates by the SQL
// condition, each tested on the contents the database holds; OnFound in index order,
// then OnFinished (OnCancel) and OnEnd.
void QelPgGrep(TQelSearchFileGrep& Grep, TQelPgIndex& Index);

// Runs a configured file search (TQelSearchFileGrep with its template, options and
// criteria set) with an index as the source of candidates: the walk lists the files
// as it would, and only files that changed since indexing, that the index does not
// know or cannot rule out are tested, on Jobs threads. The component's OnFound,
// OnFileError, OnFinished/OnCancel and OnEnd are raised as a search without the index
// raises them, hits in walk order. Refresh false: no walk, the files are those the
// index lists under the component's Dirs (criteria: masks, sizes and RecurseSubDirs
// only; others raise EQelIndexError), each candidate still tested on disk and
// dropped when it has gone. Dirs must lie inside the index's roots (EQelIndexError).
void QelIndexedGrep(TQelSearchFileGrep& Grep, TQelSearchIndex& Index, bool Refresh, int Jobs);
// The same with the index that IndexFile names, opened for reading (its errors as
// TQelSearchIndex raises them): a search without refresh then starts its first
// workers while the index opens.
void QelIndexedGrep(TQelSearchFileGrep& Grep, const std::string& IndexFile, bool Refresh, int Jobs);
