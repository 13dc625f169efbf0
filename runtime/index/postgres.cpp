// The shared index in PostgreSQL: the files' rows with their contents as bytea (the
// database is the archive), a pg_trgm GIN index over a searchable text form, the
// candidate query with bound parameters, and each candidate tested against the
// contents the database holds. Tested by tests/runtime/index/index_test.cpp.
#include <dlfcn.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include "index/index_internal.h"
#include "language/Qelbaserefine.h"
#include "matching/Qelstrsupp.h"
#include "rtl/CodePage.h"

using namespace QelIndexDetail;

namespace {

// Keeps a set of files' contents in PostgreSQL tables and searches them there. Build recreates the
// tables and Update refreshes them; both do the work through Sync inside one transaction, and Sync
// compares the files under the roots with the stored rows. QelPgGrep turns the search expression
// into a LIKE condition that narrows the rows, then runs the real expression over the contents of
// those that remain, so the condition may admit too many rows but must not lose one. Load has to
// run before Sync or a search, because both depend on the roots and code page it puts into the
// object. Server calls go through Pq(), and failures surface as EQelIndexError.
constexpr const char* kApplication = "qel-index";
// The files without a searchable form, always candidates, found without reading every
// row; an archive made before it existed gets it at its next update.
constexpr const char* kUnindexedIndex =
    "CREATE INDEX IF NOT EXISTS qel_files_unindexed ON qel_files(seq) WHERE search IS NULL";

// libpq is loaded when a PostgreSQL index is first used: linked, it and the libraries
// it brings (TLS, Kerberos, LDAP) cost every qel command several milliseconds of
// start-up, more than an indexed search takes.
struct TLibPq {
// One list drives both the member declarations and the dlsym loop, so a libpq function becomes
// callable through Pq() by adding its name here. decltype takes the type from the header without
// referring to the symbol, which keeps the program free of a link dependency on libpq.
#define QEL_PQ_FUNCTIONS(X)                                                                 \
  X(PQclear) X(PQconnectdb) X(PQerrorMessage) X(PQexec) X(PQexecParams) X(PQfinish)         \
  X(PQfreemem) X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQntuples)                     \
  X(PQresultErrorMessage) X(PQresultStatus) X(PQstatus) X(PQunescapeBytea)
#define QEL_PQ_MEMBER(Name) decltype(&::Name) Name = nullptr;
  QEL_PQ_FUNCTIONS(QEL_PQ_MEMBER)
#undef QEL_PQ_MEMBER
  std::string Error;  // why it could not be loaded; empty when it was

  // The constructor does not throw: it records the reason in Error, which Pq() turns into an
  // exception. The handle is not closed, since the function pointers stay in use until the process
  // ends.
  TLibPq() {
    void* Handle = nullptr;
    for (const char* Name : {"libpq.so.5", "libpq.so"})
      if ((Handle = ::dlopen(Name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    if (Handle == nullptr) {
      const char* Why = ::dlerror();
      Error = "the PostgreSQL client library (libpq.so.5) cannot be loaded: " +
              std::string(Why ? Why : "not found");
      return;
    }
#define QEL_PQ_LOAD(Name)                                                       \
  if ((Name = reinterpret_cast<decltype(&::Name)>(::dlsym(Handle, #Name))) == nullptr) \
    Error = "the PostgreSQL client library has no " #Name;
    QEL_PQ_FUNCTIONS(QEL_PQ_LOAD)
#undef QEL_PQ_LOAD
#undef QEL_PQ_FUNCTIONS
  }
};

// The static is built once, even when several threads arrive together. A failed load is remembered
// too, so later calls throw the same error without trying again.
const TLibPq& Pq() {
  static const TLibPq Lib;
  if (!Lib.Error.empty()) throw EQelIndexError(Lib.Error);
  return Lib;
}

// libpq messages can run over several lines and end in a newline; this keeps the part before the
// first one. A null pointer gives an empty string.
std::string FirstLine(const char* Text) {
  std::string S = Text ? Text : "";
  const std::size_t End = S.find('\n');
  if (End != std::string::npos) S.resize(End);
  return S;
}

// Owns one PGresult and clears it exactly once. Its destructor can call Pq() without risk of a
// throw, because a result that is not null can only exist once the library has loaded.
class TResultSet {
public:
  explicit TResultSet(PGresult* R) : FR(R) {}
  ~TResultSet() {
    if (FR != nullptr) Pq().PQclear(FR);
  }
  // The source is set to null so that its destructor does not clear the result now held here.
  TResultSet(TResultSet&& Other) noexcept : FR(Other.FR) { Other.FR = nullptr; }
  TResultSet(const TResultSet&) = delete;
  TResultSet& operator=(const TResultSet&) = delete;
  PGresult* Get() const { return FR; }
  int Rows() const { return Pq().PQntuples(FR); }
  // The length comes from libpq rather than from a terminator, so binary bytea values with zero
  // bytes arrive whole. An SQL NULL also reads as an empty string; Null tells the two apart.
  std::string Text(int Row, int Col) const {
    return std::string(Pq().PQgetvalue(FR, Row, Col), std::size_t(Pq().PQgetlength(FR, Row, Col)));
  }
  // Parses decimal digits, so it is only for results asked for in text format. In a binary result
  // a bigint is eight raw bytes, which QelPgGrep decodes itself.
  std::int64_t Int(int Row, int Col) const { return std::atoll(Pq().PQgetvalue(FR, Row, Col)); }
  bool Null(int Row, int Col) const { return Pq().PQgetisnull(FR, Row, Col) != 0; }

private:
  PGresult* FR;
};

// One bound parameter: text or binary bytes.
struct TParam {
  std::string Value;
  bool Binary = false;
  bool Null = false;
};

TParam Bin(std::string V) { return TParam{std::move(V), true, false}; }
TParam Txt(std::string V) { return TParam{std::move(V), false, false}; }
TParam Num(std::int64_t V) { return TParam{std::to_string(V), false, false}; }

// The searchable form: the folded contents with every byte that no run can hold
// (control bytes, bytes beyond ASCII) as a blank, byte for byte, so that a run of
// printable ASCII occurs in it wherever it occurs in the folded contents. It is pure
// ASCII, valid text in any server encoding.
std::string SearchForm(const std::string& Folded) {
  std::string S = Folded;
  // A zero byte becomes a blank as well, which matters because a text parameter is passed to libpq
  // as a terminated string and would end there. The five bytes 'A', tab, 'B', 0xE9, 'C' become "A
  // B C", still five long. Such a blank can match a real space in a search, which only adds a
  // candidate for the later test to reject.
  for (char& C : S)
    if (static_cast<unsigned char>(C) < 0x20 || static_cast<unsigned char>(C) > 0x7E) C = ' ';
  return S;
}

}  // namespace

// Owns the connection and closes it when destroyed, also after a failed connect, since libpq
// returns an object that must be finished in that case too.
struct TQelPgIndex::TConn {
  PGconn* Conn = nullptr;
  ~TConn() {
    if (Conn != nullptr) Pq().PQfinish(Conn);
  }

  // Sends one statement with its parameters as $1, $2 and so on, and throws on any status other
  // than success. PQexecParams accepts a single SQL command per call, so statements cannot be
  // joined with semicolons. The pointers in Values point into Params, which must therefore stay
  // unchanged until the call returns.
  TResultSet Run(const std::string& Sql, const std::vector<TParam>& Params = {},
                 bool BinaryResult = false) {
    std::vector<const char*> Values;
    std::vector<int> Lengths, Formats;
    for (const TParam& P : Params) {
      Values.push_back(P.Null ? nullptr : P.Value.c_str());
      Lengths.push_back(int(P.Value.size()));
      Formats.push_back(P.Binary ? 1 : 0);
    }
    // The result is wrapped before its status is looked at, so the throw below still clears it.
    TResultSet R(Pq().PQexecParams(Conn, Sql.c_str(), int(Params.size()), nullptr, Values.data(),
                              Lengths.data(), Formats.data(), BinaryResult ? 1 : 0));
    const ExecStatusType S = Pq().PQresultStatus(R.Get());
    if (S != PGRES_COMMAND_OK && S != PGRES_TUPLES_OK)
      throw EQelIndexError("PostgreSQL: " + FirstLine(Pq().PQresultErrorMessage(R.Get())));
    return R;
  }
  void Exec(const std::string& Sql) { Run(Sql); }
};

TQelPgIndex::TQelPgIndex(const std::string& ConnInfo) : FDb(new TConn) {
  Connect(ConnInfo);
  // A database without the tables, or with another application's, is no index.
  TResultSet Has = FDb->Run("SELECT to_regclass('qel_meta') IS NOT NULL");
  if (Has.Text(0, 0) != "t") throw EQelIndexError("the PostgreSQL database holds no qel index (qel index build --postgres)");
  Load();
}

// The unnamed bool only selects this overload, which connects without looking for the tables.
// Build needs it because the tables may not exist yet.
TQelPgIndex::TQelPgIndex(const std::string& ConnInfo, bool) : FDb(new TConn) { Connect(ConnInfo); }

TQelPgIndex::~TQelPgIndex() = default;

void TQelPgIndex::Connect(const std::string& ConnInfo) {
  FDb->Conn = Pq().PQconnectdb(ConnInfo.c_str());
  if (FDb->Conn == nullptr || Pq().PQstatus(FDb->Conn) != CONNECTION_OK)
    throw EQelIndexError("cannot connect to PostgreSQL: " +
                         FirstLine(FDb->Conn ? Pq().PQerrorMessage(FDb->Conn) : "out of memory"));
  // Silences notices such as "already exists, skipping", which the IF EXISTS and IF NOT EXISTS
  // statements raise and libpq prints to stderr by default.
  FDb->Exec("SET client_min_messages = warning");
}

// Reads the settings and roots into the object and refuses a database of another application or
// format. A key missing from qel_meta reads as an empty string through operator[], so a missing
// application or format fails its comparison, and "updated", absent until the first Update, gives
// 0.
void TQelPgIndex::Load() {
  TResultSet Meta = FDb->Run("SELECT key, value FROM qel_meta");
  std::unordered_map<std::string, std::string> M;
  for (int I = 0; I < Meta.Rows(); ++I) M[Meta.Text(I, 0)] = Meta.Text(I, 1);
  if (M["application"] != kApplication) throw EQelIndexError("the PostgreSQL database holds no qel index");
  if (M["format"] != std::to_string(TQelSearchIndex::FormatVersion))
    throw EQelIndexError("the PostgreSQL index is of format " + M["format"] + "; this qel reads format " +
                         std::to_string(TQelSearchIndex::FormatVersion) + ": build it again");
  FCodePage = M["codepage"];
  FBuilt = std::atoll(M["built"].c_str());
  FUpdated = std::atoll(M["updated"].c_str());
  FRoots.clear();
  // Asked for in binary format, so the bytea paths arrive as raw bytes and need no unescaping.
  TResultSet Roots = FDb->Run("SELECT path FROM qel_roots ORDER BY seq", {}, true);
  for (int I = 0; I < Roots.Rows(); ++I) FRoots.push_back(Roots.Text(I, 0));
}

void TQelPgIndex::Build(const std::string& ConnInfo, const std::vector<std::string>& GivenRoots,
                        const TQelIndexBuildOptions& Options, const std::function<bool()>& Interrupted) {
  const std::vector<std::string> Roots = IndexRoots(GivenRoots);
  TQelPgIndex Index(ConnInfo, true);
  TConn& Db = *Index.FDb;
  // Runs before BEGIN, so the extension stays installed even if the build is rolled back.
  Db.Exec("CREATE EXTENSION IF NOT EXISTS pg_trgm");
  // One transaction: interrupted, the previous index stays whole.
  Db.Exec("BEGIN");
  try {
    Db.Exec("DROP TABLE IF EXISTS qel_meta, qel_roots, qel_files");
    Db.Exec("CREATE TABLE qel_meta(key text PRIMARY KEY, value text NOT NULL)");
    Db.Exec("CREATE TABLE qel_roots(seq integer PRIMARY KEY, path bytea NOT NULL)");
    Db.Exec("CREATE TABLE qel_files(id bigserial PRIMARY KEY, path bytea NOT NULL UNIQUE,"
            " size bigint NOT NULL, mtime bigint NOT NULL, ctime bigint NOT NULL, inode bigint NOT NULL,"
            " attr text NOT NULL, seq bigint NOT NULL, is_binary boolean NOT NULL, contents bytea,"
            " search text)");
    Db.Exec("CREATE INDEX qel_files_search ON qel_files USING gin (search gin_trgm_ops)");
    Db.Exec(kUnindexedIndex);
    // A search reads the candidates' two forms whole: LZ4 gives them back several
    // times faster than the default compression. A server without it keeps that one.
    Db.Exec("SAVEPOINT compression");
    // A failed statement puts the whole PostgreSQL transaction into an error state, and only a
    // return to the savepoint makes it usable again. The setting affects only values stored later,
    // so it comes before the first file row.
    try {
      Db.Exec("ALTER TABLE qel_files ALTER COLUMN contents SET COMPRESSION lz4,"
              " ALTER COLUMN search SET COMPRESSION lz4");
      Db.Exec("RELEASE SAVEPOINT compression");
    } catch (const EQelIndexError&) {
      Db.Exec("ROLLBACK TO SAVEPOINT compression");
    }
    const std::pair<const char*, std::string> Meta[] = {
        {"application", kApplication},
        {"format", std::to_string(TQelSearchIndex::FormatVersion)},
        {"codepage", CodePageName(GetAnsiCodePage())},
        {"built", std::to_string(std::time(nullptr))},
        {"binary", Options.IndexBinary ? "1" : "0"}};
    for (const auto& [K, V] : Meta) Db.Run("INSERT INTO qel_meta VALUES($1, $2)", {Txt(K), Txt(V)});
    for (std::size_t I = 0; I < Roots.size(); ++I)
      Db.Run("INSERT INTO qel_roots VALUES($1, $2)", {Num(std::int64_t(I)), Bin(Roots[I])});
    // Sync works from FRoots and FCodePage, so the rows just inserted are read back first; the
    // same connection sees them before the commit.
    Index.Load();
    Index.Sync(Options, Interrupted);
    Db.Exec("COMMIT");
  } catch (...) {
    // Sent directly rather than through Exec, because a failing ROLLBACK would throw there and
    // replace the error being passed on.
    Pq().PQclear(Pq().PQexec(Db.Conn, "ROLLBACK"));
    throw;
  }
}

// Needs an object on which Load has run. The changed rows and the new "updated" time are committed
// together or not at all.
TQelIndexUpdateResult TQelPgIndex::Update(const TQelIndexBuildOptions& Options,
                                          const std::function<bool()>& Interrupted) {
  FDb->Exec("BEGIN");
  try {
    FDb->Exec(kUnindexedIndex);
    const TQelIndexUpdateResult R = Sync(Options, Interrupted);
    FDb->Run("INSERT INTO qel_meta VALUES('updated', $1) ON CONFLICT (key) DO UPDATE SET value = $1",
             {Txt(std::to_string(std::time(nullptr)))});
    FDb->Exec("COMMIT");
    return R;
  } catch (...) {
    Pq().PQclear(Pq().PQexec(FDb->Conn, "ROLLBACK"));
    throw;
  }
}

// Brings the rows to the files under the roots, inside the caller's transaction.
TQelIndexUpdateResult TQelPgIndex::Sync(const TQelIndexBuildOptions& Options,
                                        const std::function<bool()>& Interrupted) {
  // A missing root would list no files, and the final loop would then delete its rows, so it is
  // refused before anything is compared. The error_code overload makes an unreadable path count as
  // missing instead of throwing a different exception.
  for (const std::string& Root : FRoots) {
    std::error_code Error;
    if (!std::filesystem::is_directory(Root, Error))
      throw EQelIndexError("the indexed folder " + Root + " no longer exists (moved or deleted): build the index again");
  }
  // The stored search forms were folded under the index's code page; adding rows folded under
  // another would leave one table with two foldings.
  if (FCodePage != CodePageName(GetAnsiCodePage()))
    throw EQelIndexError("the index was made under the code page " + FCodePage + ", not the current one");
  struct TKnown {
    std::int64_t Id;
    TFileStamp Stamp;
    std::string Attr;
  };
  std::unordered_map<std::string, TKnown> Known;
  {
    TResultSet Rows = FDb->Run("SELECT id, path, size, mtime, ctime, inode, attr FROM qel_files", {}, false);
    for (int I = 0; I < Rows.Rows(); ++I) {
      // Text results of bytea come hex-escaped: the path is read back through decode.
      std::size_t Length = 0;
      // The server's text \x2f61, for example, comes back as the two bytes "/a" with Length 2. The
      // buffer belongs to libpq and has to go back through PQfreemem.
      unsigned char* Raw = Pq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(Pq().PQgetvalue(Rows.Get(), I, 1)), &Length);
      const std::string Path(reinterpret_cast<char*>(Raw), Length);
      Pq().PQfreemem(Raw);
      Known[Path] = TKnown{Rows.Int(I, 0), TFileStamp{true, true, Rows.Int(I, 2), Rows.Int(I, 3), Rows.Int(I, 4), Rows.Int(I, 5)},
                           Rows.Text(I, 6)};
    }
  }
  const std::vector<TListedFile> Listed = ListFiles(FRoots, Options.OnWarning, Interrupted);
  // An interrupted listing may be incomplete, and the files it lacks would be taken for deleted
  // ones.
  if (Interrupted && Interrupted()) throw EQelIndexError("interrupted: the index was not changed");
  TQelIndexUpdateResult Result;
  std::vector<std::string> Paths;
  std::vector<std::size_t> Which;
  for (std::size_t I = 0; I < Listed.size(); ++I) {
    auto It = Known.find(Listed[I].Path);
    if (It != Known.end()) {
      const TFileStamp Now = StampOf(Listed[I].Path);
      TFileStamp Was = It->second.Stamp;
      // The table has no column for Regular, so the fresh value is copied and cannot make the
      // stamps differ.
      Was.Regular = Now.Regular;
      if (Now.Known && Now == Was && It->second.Attr == Listed[I].Attr) {
        // Only the position in the listing can have moved. The condition seq <> $1 spares the
        // server from writing a new row version when it has not.
        FDb->Run("UPDATE qel_files SET seq = $1 WHERE id = $2 AND seq <> $1", {Num(std::int64_t(I)), Num(It->second.Id)});
        ++Result.Unchanged;
        Known.erase(It);
        continue;
      }
    }
    // Which leads from an index in Paths back to the listing. If the second of three files is
    // unchanged, Paths holds files 0 and 2, and K = 1 gives Which[1] = 2, the seq to store.
    Paths.push_back(Listed[I].Path);
    Which.push_back(I);
  }
  // Binary files are kept whole too (the database is the archive); only the searchable
  // form is left out for them, unless asked.
  const bool Complete = ReadFiles(
      Paths, Options.Jobs, true, true,
      [&](std::size_t K, TReadFile& R) {
        if (!R.Ok && Options.OnWarning) Options.OnWarning(Paths[K], R.Error);
        const std::string& Path = Paths[K];
        const TListedFile& L = Listed[Which[K]];
        TParam Contents, Search;
        // A file that could not be read still gets a row, with contents and search both NULL. The
        // search query returns it as unindexed and QelPgGrep then passes over it.
        Contents.Null = !R.Ok;
        Search.Null = !R.Ok || (R.Binary && !Options.IndexBinary);
        if (R.Ok) {
          Contents = Bin(std::move(R.Raw));  // the bytes as they are
          if (!Search.Null) Search = Txt(SearchForm(R.Folded));
        }
        const std::vector<TParam> Params = {Bin(Path), Num(R.Stamp.Size), Num(R.Stamp.MTimeNs),
                                            Num(R.Stamp.CTimeNs), Num(R.Stamp.Inode), Txt(L.Attr),
                                            Num(std::int64_t(Which[K])), Txt(R.Binary ? "t" : "f"),
                                            Contents, Search};
        auto It = Known.find(Path);
        if (It == Known.end()) {
          FDb->Run("INSERT INTO qel_files(path, size, mtime, ctime, inode, attr, seq, is_binary, contents, search)"
                   " VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                   Params);
          ++Result.Added;
        } else {
          std::vector<TParam> P = Params;
          // The update reuses the insert's ten parameters in the same order; only $1 changes, from
          // the path to the row's id.
          P[0] = Num(It->second.Id);
          FDb->Run("UPDATE qel_files SET size = $2, mtime = $3, ctime = $4, inode = $5, attr = $6, seq = $7,"
                   " is_binary = $8, contents = $9, search = $10 WHERE id = $1",
                   P);
          ++Result.Changed;
          Known.erase(It);
        }
      },
      Interrupted);
  if (!Complete) throw EQelIndexError("interrupted: the index was not changed");
  // Unchanged and updated files have been erased from Known by now, so what remains are rows whose
  // path is no longer listed. This has to wait until ReadFiles has finished.
  for (const auto& [Path, K] : Known) {
    FDb->Run("DELETE FROM qel_files WHERE id = $1", {Num(K.Id)});
    ++Result.Deleted;
  }
  return Result;
}

TQelIndexStatus TQelPgIndex::Status() {
  TQelIndexStatus S;
  S.File = "PostgreSQL";
  S.Format = TQelSearchIndex::FormatVersion;
  S.CodePage = FCodePage;
  S.Roots = FRoots;
  // sum over an empty table is NULL, which coalesce turns into 0. The third count covers
  // unreadable files as well as binary ones stored without a search form.
  TResultSet Count = FDb->Run("SELECT count(*), coalesce(sum(size), 0), count(*) FILTER (WHERE search IS NULL) FROM qel_files");
  S.Files = Count.Int(0, 0);
  S.Bytes = Count.Int(0, 1);
  S.Unindexed = Count.Int(0, 2);
  S.Built = FBuilt;
  S.Updated = FUpdated;
  return S;
}

// Works in stages: check the criteria, compile the expression, fetch the candidate rows, filter
// them by folder, mask and size, test their contents on several threads, then raise the events on
// the calling thread. The whole result set is held in memory until the end.
void QelPgGrep(TQelSearchFileGrep& Grep, TQelPgIndex& Index) {
  const std::string Template = Grep.SearchString();
  if (Template.empty()) throw EQelIndexError("a search of the PostgreSQL index needs an expression");
  std::vector<std::string> Dirs = SplitList(Grep.Dirs());
  if (Grep.Dirs().empty()) Dirs = Index.Roots();
  std::vector<std::string> AbsDirs;
  for (const std::string& Dir : Dirs) {
    AbsDirs.push_back(IndexedForm(Dir, Index.Roots(), std::string()));
  }
  if (Grep.CheckDates() != 0 || (Grep.Attributes() != QelHxBit(fmAnyfile) && Grep.Attributes() != 0))
    throw EQelIndexError("the PostgreSQL index is searched by its list of files: date and attribute criteria need the walk");
  TQelSearchOptions* Options = Grep.SearchOptions();
  TQelRefine Refine(nullptr);
  Refine.SetMatchCase(Options->MatchCase());
  if (!Refine.ParseTemplate(Template)) throw EQelIndexError("the search expression does not compile");
  TSegment Program;
  Program.AddSegment(Refine.Program());
  // Under another code page the folded operand may differ from the stored form and the condition
  // could lose hits, so it is dropped and the contents of all rows are tested. Otherwise an
  // operand "budget 100%" gives the condition search LIKE $1 with %BUDGET 100\%% bound to it.
  const bool SameFolding = Index.CodePage() == CodePageName(GetAnsiCodePage());
  std::vector<std::string> Params;
  const std::string Where = SameFolding ? QelIndexToPostgres(QelIndexCondition(Program), "search", Params) : "true";
  std::vector<TParam> Bound;
  for (std::string& P : Params) Bound.push_back(Txt(std::move(P)));
  // Two branches rather than one OR, so that the condition is served by the GIN index.
  const std::string Sql =
      Where == "true"
          ? std::string("SELECT path, size, attr, contents, seq FROM qel_files ORDER BY seq")
          : "SELECT path, size, attr, contents, seq FROM qel_files WHERE " + Where +
                " UNION ALL SELECT path, size, attr, contents, seq FROM qel_files WHERE search IS NULL"
                " ORDER BY seq";
  // The two branches cannot return the same row, because LIKE on a NULL search is never true;
  // UNION ALL therefore needs no removal of duplicates. The binary format delivers contents
  // without hex escapes.
  TResultSet Rows = Index.FDb->Run(Sql, Bound, true);
  const TQelScanRules Rules = IndexedRules(Grep);
  // The rows under Dirs that pass the masks and sizes, in the order their events come.
  struct TCandidate {
    int Row;
    TIndexedPlace Place;
    std::int64_t Size;
  };
  std::vector<TCandidate> Tested;
  // Folders form the outer loop, so hits are reported folder by folder in the order of Dirs, and
  // by seq within each.
  for (std::size_t D = 0; D < Dirs.size(); ++D) {
    const std::string& Abs = AbsDirs[D];
    TIndexedPlace Place;
    for (int I = 0; I < Rows.Rows(); ++I) {
      const std::string Path = Rows.Text(I, 0);
      if (!SelectIndexed(Path, Dirs[D], Abs, Grep.RecurseSubDirs(), Rules, Place)) continue;
      // Binary results: bigint as 8 bytes in network order.
      std::int64_t Size = 0;
      // Most significant byte first: the bytes 0 0 0 0 0 0 1 44 give 1 * 256 + 44 = 300.
      for (int B = 0; B < 8; ++B) Size = (Size << 8) | static_cast<unsigned char>(Pq().PQgetvalue(Rows.Get(), I, 1)[B]);
      if (Size < Grep.MinSize() || (Grep.MaxSize() > 0 && Size > Grep.MaxSize())) continue;
      if (Rows.Null(I, 3)) continue;  // never read: nothing to test
      Tested.push_back(TCandidate{I, std::move(Place), Size});
    }
  }
  // Each candidate tested on the contents the database sent, on the component's
  // workers; a result set is only read, so they share it.
  // 1: a hit; 2: a binary file left out by SkipBinary, as the walk leaves it out.
  std::vector<char> Matched(Tested.size(), 0);
  const bool SkipBinary = Grep.SkipBinary();
  {
    std::atomic<std::size_t> Next{0};
    // fetch_add hands each index to one worker, and each element of Matched is a separate char
    // written by that worker alone, so no lock is needed. The executer and the program segment are
    // created per worker, and the results are read only after the joins.
    auto Work = [&] {
      TQelRefineExecuter Executer;
      Executer.SetNearestLength(Options->NearestLength());
      Executer.SetWholeWordsOnly(Options->WholeWordsOnly());
      Executer.SetMatchCase(Options->MatchCase());
      Executer.SetDetailsNeeded(false);
      TSegment Mine;
      Mine.AddSegment(&Program);
      for (std::size_t K; (K = Next.fetch_add(1)) < Tested.size();) {
        const int I = Tested[K].Row;
        const char* Bytes = Pq().PQgetvalue(Rows.Get(), I, 3);
        const std::size_t Length = std::size_t(Pq().PQgetlength(Rows.Get(), I, 3));
        if (SkipBinary && QelHxLooksBinary(Bytes, Length)) {
          Matched[K] = 2;
          continue;
        }
        TStringStream Stream(std::string(Bytes, Length));
        // An exception that left a thread's function would end the process, so it is caught here
        // and the file counts as no hit.
        try {
          Matched[K] = Executer.ExecuteCodeByStream(&Mine, &Stream) ? 1 : 0;
        } catch (const std::exception&) {
          Matched[K] = 0;
        }
      }
    };
    // One thread for every eight candidates begun, up to Workers. With 20 candidates and 8
    // workers, (20 + 7) / 8 gives 3: two in the pool and the calling thread, which is why T starts
    // at 1. With no candidates the pool stays empty and Work returns at once.
    const std::size_t Threads = std::min<std::size_t>(std::size_t(std::max<Integer>(1, Grep.Workers())), (Tested.size() + 7) / 8);
    std::vector<std::thread> Pool;
    for (std::size_t T = 1; T < Threads; ++T) Pool.emplace_back(Work);
    Work();
    for (std::thread& T : Pool) T.join();
  }
  const TQelHxResults Asked = Grep.ResultValues();
  if (Grep.InternalFoundList()) Grep.FoundList()->Clear();
  bool Stopped = false;
  // Cancellation is looked at after each event, so a handler that cancels receives no further
  // hits.
  for (std::size_t K = 0; K < Tested.size() && !Stopped; ++K) {
    if (!Matched[K]) continue;
    const TCandidate& C = Tested[K];
    if (Matched[K] == 2) {
      Grep.OnBinaryFile(&Grep, C.Place.Path);
      Stopped = Grep.Cancelled();
      continue;
    }
    TQelHxFileRecord Record;
    if (QelHxInSet(Asked, srsDir)) Record.Dir = C.Place.Dir;
    if (QelHxInSet(Asked, srsFilename)) Record.FileName = C.Place.Name;
    if (QelHxInSet(Asked, srsSize)) Record.Size = C.Size;
    if (QelHxInSet(Asked, srsAttr)) Record.AttrString = Rows.Text(C.Row, 2);
    if (Grep.InternalFoundList()) Grep.FoundList()->Add(C.Place.Path);
    Grep.OnFound(&Grep, &Record);
    Stopped = Grep.Cancelled();
  }
  // Exactly one of OnCancel and OnFinished is raised, and OnEnd follows in both cases. An error
  // thrown earlier in the function reaches the caller without any of the three.
  if (Stopped) Grep.OnCancel(&Grep); else Grep.OnFinished(&Grep);
  Grep.OnEnd(&Grep);
}
