// The SQLite index: its schema, build, update, status and candidate query.
// Tested by tests/runtime/index/index_test.cpp.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include "index/index_internal.h"
#include "rtl/CodePage.h"

using namespace QelIndexDetail;

namespace {

constexpr const char* kApplication = "qel-index";
constexpr std::size_t kBatchFiles = 2000;
constexpr std::int64_t kBatchBytes = std::int64_t(64) << 20;

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class TStatement {
public:
  TStatement(sqlite3* Db, const char* Sql);
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  TStatement& Bind(int I, std::int64_t V) {
    Check(sqlite3_bind_int64(FStmt, I, V));
    return *this;
  }
  TStatement& Bind(int I, const std::string& V) {
    Check(sqlite3_bind_text64(FStmt, I, V.data(), V.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
  }
  TStatement& BindBlob(int I, const std::string& V) {
    Check(sqlite3_bind_blob64(FStmt, I, V.data(), V.size(), SQLITE_STATIC));
    return *this;
  }
  // True while there is a row.
  bool Step() {
    const int Rc = sqlite3_step(FStmt);
    if (Rc == SQLITE_ROW) return true;
    if (Rc != SQLITE_DONE) Check(Rc);
    return false;
  }
  void Run() {
    Step();
    Reset();
  }
  void Reset() {
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
  }
  std::int64_t Int(int C) const { return sqlite3_column_int64(FStmt, C); }
  // Valid until the next step.
  std::string_view View(int C) const {
    const void* P = sqlite3_column_blob(FStmt, C);
    return P ? std::string_view(static_cast<const char*>(P), std::size_t(sqlite3_column_bytes(FStmt, C)))
             : std::string_view();
  }
  std::string Text(int C) const {
    const void* P = sqlite3_column_blob(FStmt, C);
    return P ? std::string(static_cast<const char*>(P), std::size_t(sqlite3_column_bytes(FStmt, C)))
             : std::string();
  }

private:
  void Check(int Rc) const;
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
};

[[noreturn]] void Fail(sqlite3* Db, const std::string& What) {
  throw EQelIndexError(What + ": " + (Db ? sqlite3_errmsg(Db) : "out of memory"));
}

TStatement::TStatement(sqlite3* Db, const char* Sql) : FDb(Db) {
  if (sqlite3_prepare_v2(Db, Sql, -1, &FStmt, nullptr) != SQLITE_OK) Fail(Db, "index database");
}

void TStatement::Check(int Rc) const {
  if (Rc != SQLITE_OK && Rc != SQLITE_ROW && Rc != SQLITE_DONE) Fail(FDb, "index database");
}

void Exec(sqlite3* Db, const char* Sql) {
  char* Message = nullptr;
  if (sqlite3_exec(Db, Sql, nullptr, nullptr, &Message) != SQLITE_OK) {
    const std::string Text = Message ? Message : sqlite3_errmsg(Db);
    sqlite3_free(Message);
    throw EQelIndexError("index database: " + Text);
  }
}

sqlite3* OpenDb(const std::string& File, int Flags) {
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(File.c_str(), &Db, Flags, nullptr) != SQLITE_OK) {
    const std::string Message = Db ? sqlite3_errmsg(Db) : "out of memory";
    sqlite3_close(Db);
    throw EQelIndexError("cannot open the index " + File + ": " + Message);
  }
  sqlite3_busy_timeout(Db, 5000);
  return Db;
}

const char* const kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE roots(seq INTEGER PRIMARY KEY, path BLOB NOT NULL);"
    "CREATE TABLE files(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE, size INTEGER NOT NULL,"
    " mtime INTEGER NOT NULL, ctime INTEGER NOT NULL, inode INTEGER NOT NULL, attr TEXT NOT NULL,"
    " binary INTEGER NOT NULL, indexed INTEGER NOT NULL, seq INTEGER NOT NULL);"
    "CREATE VIRTUAL TABLE contents USING fts5(body, tokenize='trigram case_sensitive 1');"
    "CREATE INDEX files_unindexed ON files(id) WHERE indexed = 0;"
    "CREATE TABLE stamps(seq INTEGER PRIMARY KEY, data BLOB NOT NULL);"
    "CREATE TABLE trigrams(gram TEXT PRIMARY KEY, files INTEGER NOT NULL) WITHOUT ROWID;";

// The files that are always candidates, found without reading every row; an index
// made before it existed gets it at its next update.
const char* const kUnindexedIndex = "CREATE INDEX IF NOT EXISTS files_unindexed ON files(id) WHERE indexed = 0";

// The stamps of the indexed files packed in one blob (WriteStamps), which a search
// reads in a fraction of the time 20,000 rows take; an index made before it existed
// gets it at its next update.
const char* const kStampsTable = "CREATE TABLE IF NOT EXISTS stamps(seq INTEGER PRIMARY KEY, data BLOB NOT NULL)";
// One file in the blob: inode, size, mtime, ctime and id * 2 + binary, each eight
// bytes little-endian, sorted by inode.
constexpr std::size_t kStampFields = 5, kStampBytes = kStampFields * 8;

// How many indexed texts hold each trigram of printable ASCII (the only ones a search
// asks FTS5 for), counted as the build hands the texts to the index and written to
// table trigrams: the candidate query then asks for the rare ones it knows of rather
// than those whose letters look rare. Updates leave the counts as they are: they only
// choose what to ask, never what a search finds. An index made before them has none.
class TTrigramCounter {
public:
  void Add(const std::string& Text) {
    if (FCount.empty()) {
      FCount.assign(kKeys, 0);
      FLast.assign(kKeys, 0);
    }
    ++FText;
    unsigned Key = 0, Run = 0;
    for (const unsigned char C : Text) {
      if (C < kFirst || C > kLast) {
        Run = 0;
        continue;
      }
      Key = Key % (kSpan * kSpan) * kSpan + (C - kFirst);
      if (++Run >= 3 && FLast[Key] != FText) {
        FLast[Key] = FText;
        ++FCount[Key];
      }
    }
  }
  void Write(sqlite3* Db) const {
    TStatement Put(Db, "INSERT INTO trigrams(gram, files) VALUES(?, ?)");
    for (unsigned Key = 0; Key < FCount.size(); ++Key) {
      if (FCount[Key] == 0) continue;
      const char Gram[3] = {char(Key / (kSpan * kSpan) + kFirst), char(Key / kSpan % kSpan + kFirst),
                            char(Key % kSpan + kFirst)};
      Put.Bind(1, std::string(Gram, 3)).Bind(2, std::int64_t(FCount[Key])).Run();
    }
  }

private:
  static constexpr unsigned char kFirst = 0x20, kLast = 0x7e;
  static constexpr unsigned kSpan = kLast - kFirst + 1, kKeys = kSpan * kSpan * kSpan;
  std::vector<std::uint32_t> FCount;  // texts holding each trigram
  std::vector<std::uint32_t> FLast;   // the last text that counted it
  std::uint32_t FText = 0;
};

// Statements that read, run as one transaction: one lock and one look for a journal
// rather than one per statement, and the pages read stay valid between them.
class TReadTransaction {
public:
  explicit TReadTransaction(sqlite3* Db) : FDb(Db) { Exec(Db, "BEGIN"); }
  ~TReadTransaction() { sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr); }
  TReadTransaction(const TReadTransaction&) = delete;
  TReadTransaction& operator=(const TReadTransaction&) = delete;

private:
  sqlite3* FDb;
};

std::string Meta(sqlite3* Db, const char* Key) {
  TStatement S(Db, "SELECT value FROM meta WHERE key = ?");
  S.Bind(1, std::string(Key));
  return S.Step() ? S.Text(0) : std::string();
}

void SetMeta(sqlite3* Db, const char* Key, const std::string& Value) {
  TStatement S(Db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
  S.Bind(1, std::string(Key)).Bind(2, Value).Run();
}

// What the stamps blob must have been written for: the index's last build or update.
// A qel that knows nothing of the blob changes it (its update sets "updated") and
// leaves the blob behind: such a blob is not used. (Were it used, it would still only
// rule out files whose inode, size and both times are those it holds, so files read
// since would be tested, never wrongly ruled out.)
std::string StampsMarker(const std::string& Built, const std::string& Updated) {
  return Updated.empty() ? "built " + Built : "updated " + Updated;
}
std::string StampsMarker(sqlite3* Db) { return StampsMarker(Meta(Db, "built"), Meta(Db, "updated")); }

// The text of a binary file (--binary) is indexed whole: its zero bytes, at which the
// text of an earlier qel's index ended, are another byte that no run holds. Meta
// "binary_texts" names the build or update after which every such text was whole, as
// "stamps" does for the blob; an index where it does not (built by that earlier qel,
// or updated by it since) rules nothing out until an update reads its binary files
// again, so that a word after a zero byte is never a lost hit.
bool BinaryTextsWhole(const std::string& Binary, const std::string& Texts, const std::string& Marker) {
  return Binary != "1" || Texts == Marker;
}
bool BinaryTextsWhole(sqlite3* Db) {
  return BinaryTextsWhole(Meta(Db, "binary"), Meta(Db, "binary_texts"), StampsMarker(Db));
}
void SetBinaryTextsWhole(sqlite3* Db) { SetMeta(Db, "binary_texts", StampsMarker(Db)); }

void PutLittleEndian(std::int64_t V, char* Out) {
  for (int I = 0; I < 8; ++I) Out[I] = char(std::uint64_t(V) >> (8 * I));
}

std::int64_t GetLittleEndian(const char* In) {
  std::uint64_t V = 0;
  for (int I = 0; I < 8; ++I) V |= std::uint64_t(static_cast<unsigned char>(In[I])) << (8 * I);
  return std::int64_t(V);
}

using TStampRecord = std::array<std::int64_t, kStampFields>;

// The blob's form of Records: sorted, each field eight bytes little-endian.
std::string PackStamps(std::vector<TStampRecord>& Records) {
  std::sort(Records.begin(), Records.end());
  std::string Blob(Records.size() * kStampBytes, '\0');
  for (std::size_t I = 0; I < Records.size(); ++I)
    for (std::size_t F = 0; F < kStampFields; ++F) PutLittleEndian(Records[I][F], &Blob[I * kStampBytes + F * 8]);
  return Blob;
}

// Packs the stamps of the indexed files into the blob, within the caller's
// transaction and after its last change of the files.
void WriteStamps(sqlite3* Db) {
  Exec(Db, kStampsTable);
  std::vector<TStampRecord> Records;
  {
    TStatement S(Db, "SELECT inode, size, mtime, ctime, id * 2 + (binary <> 0) FROM files WHERE indexed <> 0");
    while (S.Step()) Records.push_back({S.Int(0), S.Int(1), S.Int(2), S.Int(3), S.Int(4)});
  }
  TStatement Put(Db, "INSERT OR REPLACE INTO stamps(seq, data) VALUES(0, ?)");
  Put.BindBlob(1, PackStamps(Records)).Run();
  SetMeta(Db, "stamps", StampsMarker(Db));
}

// Writes the rows of files read, in batches.
class TRowWriter {
public:
  explicit TRowWriter(sqlite3* Db)
      : FDb(Db),
        FInsert(Db,
                "INSERT INTO files(path, size, mtime, ctime, inode, attr, binary, indexed, seq)"
                " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        FUpdate(Db,
                "UPDATE files SET size = ?, mtime = ?, ctime = ?, inode = ?, attr = ?, binary = ?,"
                " indexed = ?, seq = ? WHERE id = ?"),
        FText(Db, "INSERT INTO contents(rowid, body) VALUES(?, ?)"),
        FDropText(Db, "DELETE FROM contents WHERE rowid = ?") {}

  // Id 0: a new row.
  void Put(std::int64_t Id, const std::string& Path, const std::string& Attr, std::int64_t Seq,
           const TReadFile& R) {
    const TFileStamp& S = R.Stamp;
    if (Id == 0) {
      FInsert.Bind(1, Path).Bind(2, S.Size).Bind(3, S.MTimeNs).Bind(4, S.CTimeNs).Bind(5, S.Inode);
      FInsert.Bind(6, Attr).Bind(7, R.Binary ? 1 : 0).Bind(8, R.Indexed ? 1 : 0).Bind(9, Seq).Run();
      Id = sqlite3_last_insert_rowid(FDb);
    } else {
      FDropText.Bind(1, Id).Run();
      FUpdate.Bind(1, S.Size).Bind(2, S.MTimeNs).Bind(3, S.CTimeNs).Bind(4, S.Inode).Bind(5, Attr);
      FUpdate.Bind(6, R.Binary ? 1 : 0).Bind(7, R.Indexed ? 1 : 0).Bind(8, Seq).Bind(9, Id).Run();
    }
    if (R.Indexed) FText.Bind(1, Id).Bind(2, R.Folded).Run();
  }

private:
  sqlite3* FDb;
  TStatement FInsert, FUpdate, FText, FDropText;
};

// A file that cannot be read is kept as a row that is never ruled out.
TReadFile Unread(const std::string& Path, const TQelIndexBuildOptions& Options, TReadFile& R) {
  if (!R.Ok && Options.OnWarning) Options.OnWarning(Path, R.Error);
  TReadFile Kept;
  Kept.Stamp = R.Stamp;  // Known false when even the status failed: it never compares equal
  return Kept;
}

}  // namespace

struct TQelSearchIndex::TDb {
  sqlite3* Db = nullptr;
  ~TDb() { sqlite3_close(Db); }
};

std::string TQelSearchIndex::AbsolutePath(const std::string& Path) {
  std::filesystem::path P = std::filesystem::path(Path);
  if (P.is_relative()) {
    std::error_code Ignored;
    P = std::filesystem::current_path(Ignored) / P;
  }
  std::string S = P.lexically_normal().string();
  while (S.size() > 1 && S.back() == '/') S.pop_back();
  return S;
}

TQelSearchIndex::TQelSearchIndex(const std::string& File, TAccess Access) : FFile(File), FDb(new TDb) {
  if (::access(File.c_str(), F_OK) != 0)
    throw EQelIndexError("no index " + File + " (make one with qel index build DIR...)");
  // Opened for reading, a named pipe would wait for a writer for ever, and a device
  // give whatever it holds: an index is a file.
  struct stat Status;
  if (::stat(File.c_str(), &Status) == 0 && !S_ISREG(Status.st_mode))
    throw EQelIndexError("cannot open the index " + File + ": not a regular file");
  // Read-only for a search: no journal to look after. (Mapping the file's pages was
  // tried: no faster than reading the few a search needs, and slower to let go of.)
  // A search's connection is used by one thread at a time (the object is not
  // thread-safe): without SQLite's own lock, reading a row's columns takes no mutex.
  FDb->Db = OpenDb(File, Access == iaRead ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_READWRITE);
  // A search reads most pages of the index once (the query's lists, then a page for
  // each candidate's row): with a small cache SQLite reuses a few page buffers, where
  // with its default each page read filled fresh memory, whose first touch (a page
  // fault) cost more than the read. Builds and updates keep the default. (The pragma
  // reads the schema: a file that is no index is Load's to report.)
  if (Access == iaRead) sqlite3_exec(FDb->Db, "PRAGMA cache_size = 16", nullptr, nullptr, nullptr);
  Load();
}

TQelSearchIndex::~TQelSearchIndex() = default;

void TQelSearchIndex::Load() {
  sqlite3* Db = FDb->Db;
  std::unordered_map<std::string, std::string> Values;
  // A file that is not a database fails its first read; one that is, but not ours,
  // has no such table.
  try {
    TReadTransaction Reading(Db);
    TStatement Probe(Db, "SELECT count(name = 'meta' OR NULL), count(name = 'trigrams' OR NULL) FROM sqlite_schema");
    if (!Probe.Step() || Probe.Int(0) == 0) throw EQelIndexError("");
    FCountedTrigrams = Probe.Int(1) != 0;
    TStatement All(Db, "SELECT key, value FROM meta");
    while (All.Step()) Values[All.Text(0)] = All.Text(1);
    if (Values["application"] != kApplication) throw EQelIndexError("");
    FRoots.clear();
    TStatement Roots(Db, "SELECT path FROM roots ORDER BY seq");
    while (Roots.Step()) FRoots.push_back(Roots.Text(0));
  } catch (const EQelIndexError&) {
    throw EQelIndexError(FFile + " is not a qel index (or is damaged)");
  }
  const std::string Format = Values["format"];
  if (Format != std::to_string(FormatVersion))
    throw EQelIndexError(FFile + " is an index of format " + (Format.empty() ? "?" : Format) +
                         "; this qel reads format " + std::to_string(FormatVersion) +
                         ": build it again");
  FCodePage = Values["codepage"];
  FBinaryTextsWhole =
      BinaryTextsWhole(Values["binary"], Values["binary_texts"], StampsMarker(Values["built"], Values["updated"]));
  if (FRoots.empty()) throw EQelIndexError(FFile + " is not a qel index (or is damaged): it has no folders");
}

void TQelSearchIndex::Build(const std::string& File, const std::vector<std::string>& GivenRoots,
                            const TQelIndexBuildOptions& Options,
                            const std::function<bool()>& Interrupted) {
  const std::vector<std::string> Roots = IndexRoots(GivenRoots);
  // An existing file is replaced only when it is an index: a wrong --db must not cost
  // the user a file.
  if (::access(File.c_str(), F_OK) == 0) {
    try {
      TQelSearchIndex Old(File);
    } catch (const EQelIndexError&) {
      throw EQelIndexError(File + " exists and is not a qel index: not replaced");
    }
  }
  {
    // Its folder must be there: the message would otherwise name the file built beside it.
    std::error_code Error;
    const std::filesystem::path Folder = std::filesystem::path(File).parent_path();
    if (!Folder.empty() && !std::filesystem::is_directory(Folder, Error))
      throw EQelIndexError("cannot write the index " + File + ": no folder " + Folder.string());
  }
  const std::string Temp = File + ".building-" + std::to_string(::getpid());
  ::unlink(Temp.c_str());
  struct TRemove {
    std::string Path;
    bool Keep = false;
    ~TRemove() {
      if (!Keep) {
        ::unlink(Path.c_str());
        ::unlink((Path + "-journal").c_str());
      }
    }
  } Guard{Temp};
  {
    TDb Made;
    Made.Db = OpenDb(Temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* Db = Made.Db;
    // A scratch file until renamed: no journal needed, and it is synced at the end.
    Exec(Db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    Exec(Db, "BEGIN");
    Exec(Db, kSchema);
    SetMeta(Db, "application", kApplication);
    SetMeta(Db, "format", std::to_string(FormatVersion));
    SetMeta(Db, "codepage", CodePageName(GetAnsiCodePage()));
    SetMeta(Db, "built", std::to_string(NowSeconds()));
    SetMeta(Db, "binary", Options.IndexBinary ? "1" : "0");
    {
      TStatement Root(Db, "INSERT INTO roots(seq, path) VALUES(?, ?)");
      for (std::size_t I = 0; I < Roots.size(); ++I) Root.Bind(1, std::int64_t(I)).Bind(2, Roots[I]).Run();
    }
    Exec(Db, "COMMIT");
    std::vector<TListedFile> Listed = ListFiles(Roots, Options.OnWarning, Interrupted);
    if (Interrupted && Interrupted()) throw EQelIndexError("interrupted: the index was not changed");
    // The index being written, when it lies inside the tree, is no file of it.
    const std::string Self = AbsolutePath(Temp);
    std::erase_if(Listed, [&](const TListedFile& F) { return AbsolutePath(F.Path).rfind(Self, 0) == 0; });
    std::vector<std::string> Paths;
    for (const TListedFile& F : Listed) Paths.push_back(F.Path);
    TRowWriter Writer(Db);
    TTrigramCounter Trigrams;
    TQelIndexProgress Progress;
    Progress.Total = std::int64_t(Paths.size());
    std::size_t InBatch = 0;
    std::int64_t BatchBytes = 0;
    Exec(Db, "BEGIN");
    const bool Complete = ReadFiles(
        Paths, Options.Jobs, Options.IndexBinary, false,
        [&](std::size_t I, TReadFile& R) {
          if (!R.Ok) R = Unread(Paths[I], Options, R);
          Writer.Put(0, Paths[I], Listed[I].Attr, std::int64_t(I), R);
          if (R.Indexed) Trigrams.Add(R.Folded);
          BatchBytes += std::int64_t(R.Folded.size());
          Progress.Bytes += R.Stamp.Size;
          ++Progress.Done;
          if (++InBatch >= kBatchFiles || BatchBytes >= kBatchBytes) {
            Exec(Db, "COMMIT; BEGIN");
            InBatch = 0;
            BatchBytes = 0;
          }
          if (Options.OnProgress) Options.OnProgress(Progress);
        },
        Interrupted);
    if (!Complete) throw EQelIndexError("interrupted: the index was not changed");
    WriteStamps(Db);
    SetBinaryTextsWhole(Db);
    Trigrams.Write(Db);
    Exec(Db, "COMMIT");
    Exec(Db, "INSERT INTO contents(contents) VALUES('optimize')");
  }
  // On disk before it takes the old index's place.
  const int Fd = ::open(Temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd >= 0) {
    ::fsync(Fd);
    ::close(Fd);
  }
  if (::rename(Temp.c_str(), File.c_str()) != 0)
    throw EQelIndexError("cannot write the index " + File + ": " + std::strerror(errno));
  Guard.Keep = true;
}

std::vector<TQelIndexEntry> TQelSearchIndex::Entries() {
  TReadTransaction Reading(FDb->Db);
  return EntriesWhere("SELECT id, path, size, mtime, ctime, inode, attr, indexed, seq, binary FROM files"
                      " ORDER BY seq",
                      std::string());
}

bool TQelSearchIndex::Narrows(const TQelIndexCondition& Condition, std::string& Query) const {
  Query.clear();
  // Folded as this search folds, and no binary text cut short: else nothing is ruled out.
  if (FCodePage != CodePageName(GetAnsiCodePage()) || !FBinaryTextsWhole) return false;
  if (FCountedTrigrams) {
    // The counts of the condition's trigrams not looked up yet, a few hundred a statement.
    std::vector<std::string> Wanted = QelIndexTrigrams(Condition);
    std::sort(Wanted.begin(), Wanted.end());
    Wanted.erase(std::unique(Wanted.begin(), Wanted.end()), Wanted.end());
    std::erase_if(Wanted, [&](const std::string& T) { return FTrigramFiles.count(T) != 0; });
    constexpr std::size_t kPerStatement = 256;
    for (std::size_t From = 0; From < Wanted.size(); From += kPerStatement) {
      const std::size_t To = std::min(Wanted.size(), From + kPerStatement);
      std::string Sql = "SELECT gram, files FROM trigrams WHERE gram IN (?";
      for (std::size_t I = From + 1; I < To; ++I) Sql += ", ?";
      Sql += ")";
      TStatement Look(FDb->Db, Sql.c_str());
      for (std::size_t I = From; I < To; ++I) {
        Look.Bind(int(I - From + 1), Wanted[I]);
        FTrigramFiles[Wanted[I]] = 0;  // in no text, unless listed
      }
      while (Look.Step()) FTrigramFiles[Look.Text(0)] = Look.Int(1);
    }
  }
  Query = QelIndexToFts5Candidates(Condition, FCountedTrigrams ? &FTrigramFiles : nullptr);
  return !Query.empty();
}

std::vector<TQelIndexEntry> TQelSearchIndex::CandidateEntries(const TQelIndexCondition& Condition,
                                                              bool AndBinary) {
  std::vector<TQelIndexEntry> Out;
  if (!StreamCandidates(Condition, AndBinary, [&](TQelIndexEntry&& E) { Out.push_back(std::move(E)); }))
    return Entries();
  std::sort(Out.begin(), Out.end(), [](const TQelIndexEntry& A, const TQelIndexEntry& B) { return A.Seq < B.Seq; });
  return Out;
}

bool TQelSearchIndex::StreamCandidates(const TQelIndexCondition& Condition, bool AndBinary,
                                       const std::function<void(TQelIndexEntry&&)>& Row) {
  // One transaction for the trigram counts and the rows: each takes and drops the
  // file's lock, and checks the file for changes, otherwise.
  TReadTransaction Reading(FDb->Db);
  std::string Query;
  if (!Narrows(Condition, Query)) return false;
  // A file not indexed has no text, so none is in both lists; a text left behind by a
  // damaged update must not make it two hits, nor a binary file that is a candidate.
  std::unordered_set<std::int64_t> Seen;
  const auto Once = [&](TQelIndexEntry&& E) {
    if (Seen.insert(E.Id).second) Row(std::move(E));
  };
  // Not one query with OR, which would read every row: the texts' candidates, each
  // row looked up as the text index yields its id (where "id IN (...)" would first
  // gather all the ids in a temporary table), then the files not indexed through their
  // own index. One statement for both: preparing one costs about as much as its rows.
  EachEntryWhere("SELECT f.id, f.path, f.size, f.mtime, f.ctime, f.inode, f.attr, f.indexed, f.seq, f.binary"
                 " FROM contents CROSS JOIN files AS f ON f.id = contents.rowid WHERE contents MATCH ?1"
                 " UNION ALL"
                 " SELECT id, path, size, mtime, ctime, inode, attr, indexed, seq, binary FROM files"
                 " WHERE indexed = 0",
                 Query, Once);
  // Only an index of binary texts (--binary) has binary files that are indexed.
  if (AndBinary && Meta(FDb->Db, "binary") == "1")
    EachEntryWhere("SELECT id, path, size, mtime, ctime, inode, attr, indexed, seq, binary"
                   " FROM files WHERE binary <> 0 AND indexed <> 0",
                   std::string(), Once);
  return true;
}

bool TQelSearchIndex::RuledOut(const TQelIndexCondition& Condition,
                               const std::function<void(const TStamp&)>& Row) {
  std::string Query;
  if (!Narrows(Condition, Query)) return false;
  TReadTransaction Reading(FDb->Db);
  TStatement S(FDb->Db,
               "SELECT path, size, mtime, ctime, inode, binary FROM files"
               " WHERE indexed <> 0 AND id NOT IN (SELECT rowid FROM contents WHERE contents MATCH ?)");
  S.Bind(1, Query);
  while (S.Step()) Row(TStamp{S.View(0), S.Int(1), S.Int(2), S.Int(3), S.Int(4), S.Int(5) != 0});
  return true;
}

bool TQelSearchIndex::RuledOutStamps(const TQelIndexCondition& Condition, TQelRuledOutStamps& Out) {
  std::string Query;
  if (!Narrows(Condition, Query)) return false;
  TReadTransaction Reading(FDb->Db);
  return ReadPackedStamps(Query, Out);
}

bool TQelSearchIndex::LookupRuledOut(const TQelIndexCondition& Condition, TQelRuledOutStamps& Out) {
  std::string Query;
  if (!Narrows(Condition, Query)) return false;
  {
    TReadTransaction Reading(FDb->Db);
    if (ReadPackedStamps(Query, Out)) return true;
  }
  // An index without packed stamps: its rows, packed here. They hold no candidate, so
  // the records need no id.
  std::vector<TStampRecord> Records;
  RuledOut(Condition, [&](const TStamp& S) {
    Records.push_back({S.Inode, S.Size, S.MTimeNs, S.CTimeNs, S.Binary ? 1 : 0});
  });
  TQelRuledOutStamps Read;
  Read.FPacked = PackStamps(Records);
  Read.Prepare();
  Out = std::move(Read);
  return true;
}

bool TQelSearchIndex::ReadPackedStamps(const std::string& Query, TQelRuledOutStamps& Out) {
  sqlite3* Db = FDb->Db;
  if (Meta(Db, "stamps") != StampsMarker(Db)) return false;
  // Read straight into the string: the blob is not copied twice.
  sqlite3_blob* Blob = nullptr;
  if (sqlite3_blob_open(Db, "main", "stamps", "data", 0, 0, &Blob) != SQLITE_OK) {
    sqlite3_blob_close(Blob);
    return false;
  }
  TQelRuledOutStamps Read;
  const int Bytes = sqlite3_blob_bytes(Blob);
  Read.FPacked.resize(std::size_t(Bytes));
  const int Rc = sqlite3_blob_read(Blob, Read.FPacked.data(), Bytes, 0);
  sqlite3_blob_close(Blob);
  if (Rc != SQLITE_OK) Fail(Db, "index database");
  if (Read.FPacked.size() % kStampBytes != 0) return false;
  TStatement Match(Db, "SELECT rowid FROM contents WHERE contents MATCH ?");
  Match.Bind(1, Query);
  while (Match.Step()) Read.FCandidates.push_back(Match.Int(0));
  std::sort(Read.FCandidates.begin(), Read.FCandidates.end());
  Read.Prepare();
  Out = std::move(Read);
  return true;
}

namespace {

std::size_t InodeSlot(std::int64_t Inode, std::size_t Mask) {
  return std::size_t((std::uint64_t(Inode) * 0x9E3779B97F4A7C15ull) >> 32) & Mask;
}

}  // namespace

void TQelRuledOutStamps::Prepare() {
  const std::size_t Count = FPacked.size() / kStampBytes;
  FSlots.clear();
  if (Count == 0 || Count >= std::numeric_limits<std::uint32_t>::max() / 4) return;
  const char* const Data = FPacked.data();
  std::size_t Size = 16;
  while (Size < Count * 2) Size *= 2;
  FSlots.assign(Size, 0);
  const std::size_t Mask = Size - 1;
  std::int64_t Last = 0;
  for (std::size_t I = 0; I < Count; ++I) {
    const std::int64_t Inode = GetLittleEndian(Data + I * kStampBytes);
    if (I > 0 && Inode == Last) continue;  // hard links: the run's first record stands for it
    Last = Inode;
    std::size_t Slot = InodeSlot(Inode, Mask);
    while (FSlots[Slot] != 0) {
      // Records out of order (a damaged blob): an inode met again is looked up by the
      // bisection, which finds no less than it would have.
      if (GetLittleEndian(Data + (FSlots[Slot] - 1) * kStampBytes) == Inode) {
        FSlots.clear();
        return;
      }
      Slot = (Slot + 1) & Mask;
    }
    FSlots[Slot] = std::uint32_t(I + 1);
  }
}

bool TQelRuledOutStamps::Find(std::int64_t Inode, std::int64_t Size, std::int64_t MTimeNs,
                              std::int64_t CTimeNs, bool& Binary) const {
  const std::size_t Count = FPacked.size() / kStampBytes;
  const char* const Data = FPacked.data();
  std::size_t Low = Count;  // the first record of Inode, or Count
  if (!FSlots.empty()) {
    const std::size_t Mask = FSlots.size() - 1;
    for (std::size_t Slot = InodeSlot(Inode, Mask); FSlots[Slot] != 0; Slot = (Slot + 1) & Mask) {
      const std::size_t I = FSlots[Slot] - 1;
      if (GetLittleEndian(Data + I * kStampBytes) == Inode) {
        Low = I;
        break;
      }
    }
  } else {
    std::size_t High = Count;
    Low = 0;
    while (Low < High) {
      const std::size_t Mid = Low + (High - Low) / 2;
      if (GetLittleEndian(Data + Mid * kStampBytes) < Inode) Low = Mid + 1;
      else High = Mid;
    }
  }
  // Hard links share an inode: any of its records may be the file.
  for (std::size_t I = Low; I < Count; ++I) {
    const char* P = Data + I * kStampBytes;
    if (GetLittleEndian(P) != Inode) break;
    if (GetLittleEndian(P + 8) != Size || GetLittleEndian(P + 16) != MTimeNs || GetLittleEndian(P + 24) != CTimeNs)
      continue;
    const std::int64_t IdBinary = GetLittleEndian(P + 32);
    if (std::binary_search(FCandidates.begin(), FCandidates.end(), IdBinary >> 1)) continue;
    Binary = (IdBinary & 1) != 0;
    return true;
  }
  return false;
}

std::vector<TQelIndexEntry> TQelSearchIndex::EntriesWhere(const char* Sql, const std::string& Match) {
  std::vector<TQelIndexEntry> Out;
  EachEntryWhere(Sql, Match, [&](TQelIndexEntry&& E) { Out.push_back(std::move(E)); });
  return Out;
}

void TQelSearchIndex::EachEntryWhere(const char* Sql, const std::string& Match,
                                     const std::function<void(TQelIndexEntry&&)>& Row) {
  TStatement S(FDb->Db, Sql);
  if (!Match.empty()) S.Bind(1, Match);
  while (S.Step()) {
    TQelIndexEntry E;
    E.Id = S.Int(0);
    E.Path = S.Text(1);
    E.Size = S.Int(2);
    E.MTimeNs = S.Int(3);
    E.CTimeNs = S.Int(4);
    E.Inode = S.Int(5);
    E.Attr = S.Text(6);
    E.Indexed = S.Int(7) != 0;
    E.Seq = S.Int(8);
    E.Binary = S.Int(9) != 0;
    Row(std::move(E));
  }
}

std::unordered_set<std::int64_t> TQelSearchIndex::Candidates(const TQelIndexCondition& Condition) {
  std::unordered_set<std::int64_t> Ids;
  std::string Query;
  TReadTransaction Reading(FDb->Db);
  if (!Narrows(Condition, Query)) {
    TStatement All(FDb->Db, "SELECT id FROM files");
    while (All.Step()) Ids.insert(All.Int(0));
    return Ids;
  }
  TStatement Unindexed(FDb->Db, "SELECT id FROM files WHERE indexed = 0");
  while (Unindexed.Step()) Ids.insert(Unindexed.Int(0));
  TStatement Match(FDb->Db, "SELECT rowid FROM contents WHERE contents MATCH ?");
  Match.Bind(1, Query);
  while (Match.Step()) Ids.insert(Match.Int(0));
  return Ids;
}

TQelIndexUpdateResult TQelSearchIndex::Update(const TQelIndexBuildOptions& Options,
                                              const std::function<bool()>& Interrupted) {
  for (const std::string& Root : FRoots) {
    std::error_code Error;
    if (!std::filesystem::is_directory(Root, Error))
      throw EQelIndexError("the indexed folder " + Root +
                           " no longer exists (moved or deleted): build the index again");
  }
  if (FCodePage != CodePageName(GetAnsiCodePage()))
    throw EQelIndexError("the index was made under the code page " + FCodePage +
                         ", not the current one: build it again or give --code-page");
  std::unordered_map<std::string, TQelIndexEntry> Known;
  for (TQelIndexEntry& E : Entries()) Known.emplace(E.Path, std::move(E));
  const std::vector<TListedFile> Listed = ListFiles(FRoots, Options.OnWarning, Interrupted);
  if (Interrupted && Interrupted()) throw EQelIndexError("interrupted: the index was not changed");
  const bool IndexBinary = Meta(FDb->Db, "binary") == "1";
  // Binary files whose text may have been cut short are read again.
  const bool RereadBinary = !BinaryTextsWhole(FDb->Db);
  TQelIndexUpdateResult Result;
  sqlite3* Db = FDb->Db;
  Exec(Db, "BEGIN IMMEDIATE");
  try {
    Exec(Db, kUnindexedIndex);
    std::vector<std::string> Paths;
    std::vector<std::size_t> Which;  // index into Listed
    TStatement Seq(Db, "UPDATE files SET seq = ? WHERE id = ? AND seq <> ?");
    for (std::size_t I = 0; I < Listed.size(); ++I) {
      auto It = Known.find(Listed[I].Path);
      const TFileStamp Now = StampOf(Listed[I].Path);
      if (It != Known.end()) {
        const TQelIndexEntry& E = It->second;
        const TFileStamp Was{true, Now.Regular, E.Size, E.MTimeNs, E.CTimeNs, E.Inode};
        if (Now.Known && Now == Was && E.Attr == Listed[I].Attr && !(RereadBinary && E.Binary && E.Indexed)) {
          ++Result.Unchanged;
          Seq.Bind(1, std::int64_t(I)).Bind(2, E.Id).Bind(3, std::int64_t(I)).Run();
          Known.erase(It);
          continue;
        }
      }
      Paths.push_back(Listed[I].Path);
      Which.push_back(I);
    }
    TRowWriter Writer(Db);
    TQelIndexProgress Progress;
    Progress.Total = std::int64_t(Paths.size());
    const bool Complete = ReadFiles(
        Paths, Options.Jobs, IndexBinary, false,
        [&](std::size_t K, TReadFile& R) {
          if (!R.Ok) R = Unread(Paths[K], Options, R);
          auto It = Known.find(Paths[K]);
          const std::int64_t Id = It == Known.end() ? 0 : It->second.Id;
          ++(Id == 0 ? Result.Added : Result.Changed);
          Writer.Put(Id, Paths[K], Listed[Which[K]].Attr, std::int64_t(Which[K]), R);
          if (It != Known.end()) Known.erase(It);
          Progress.Bytes += R.Stamp.Size;
          ++Progress.Done;
          if (Options.OnProgress) Options.OnProgress(Progress);
        },
        Interrupted);
    if (!Complete) throw EQelIndexError("interrupted: the index was not changed");
    TStatement DropFile(Db, "DELETE FROM files WHERE id = ?");
    TStatement DropText(Db, "DELETE FROM contents WHERE rowid = ?");
    for (const auto& [Path, E] : Known) {
      DropFile.Bind(1, E.Id).Run();
      DropText.Bind(1, E.Id).Run();
      ++Result.Deleted;
    }
    SetMeta(Db, "updated", std::to_string(NowSeconds()));
    WriteStamps(Db);
    SetBinaryTextsWhole(Db);
    Exec(Db, "COMMIT");
  } catch (...) {
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return Result;
}

TQelIndexStatus TQelSearchIndex::Status(bool CheckDisk) {
  TQelIndexStatus S;
  S.File = FFile;
  S.Format = FormatVersion;
  S.CodePage = FCodePage;
  S.Roots = FRoots;
  sqlite3* Db = FDb->Db;
  {
    TStatement Count(Db, "SELECT count(*), coalesce(sum(size), 0), coalesce(sum(indexed = 0), 0) FROM files");
    Count.Step();
    S.Files = Count.Int(0);
    S.Bytes = Count.Int(1);
    S.Unindexed = Count.Int(2);
  }
  S.Built = std::atoll(Meta(Db, "built").c_str());
  S.Updated = std::atoll(Meta(Db, "updated").c_str());
  if (!CheckDisk) return S;
  S.Checked = true;
  std::vector<std::string> Present;
  for (const std::string& Root : FRoots) {
    std::error_code Error;
    if (std::filesystem::is_directory(Root, Error)) Present.push_back(Root);
    else S.MissingRoots.push_back(Root);
  }
  std::unordered_map<std::string, TQelIndexEntry> Known;
  for (TQelIndexEntry& E : Entries()) Known.emplace(E.Path, std::move(E));
  for (const TListedFile& F : ListFiles(Present, nullptr, nullptr)) {
    auto It = Known.find(F.Path);
    if (It == Known.end()) {
      ++S.Added;
      continue;
    }
    const TQelIndexEntry& E = It->second;
    const TFileStamp Now = StampOf(F.Path);
    if (!(Now.Known && Now == TFileStamp{true, Now.Regular, E.Size, E.MTimeNs, E.CTimeNs, E.Inode}))
      ++S.Changed;
    Known.erase(It);
  }
  S.Deleted = std::int64_t(Known.size());
  return S;
}
