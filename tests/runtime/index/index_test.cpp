// The index against the scan: on random trees and random expressions, under both code
// pages and every option, an indexed search finds exactly the scan's hits in the
// scan's order, also after files are changed, added and removed without an update;
// update brings the index back; damaged, foreign and stale indexes are refused; an
// interrupted build or update leaves the last index as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <sqlite3.h>
#include "support/code_page_scope.h"
#include "index/Qelsearchindex.h"
#include "rtl/TypInfo.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

void Write(const std::string& Path, const std::string& Bytes) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// Words of the random texts: case variants, letters beyond ASCII in both code pages'
// encodings, words inside words, short words, separators.
const std::vector<std::string> kUtf8Words = {
    "fox", "Fox", "FOX", "foxes", "hound", "houndstooth", "cat", "ox", "a", "quick", "Quick", "brown",
    "dog", "house", "dog-house", "doghouse", "été", "ÉTÉ", "Straße", "STRASSE", "naïve", "NAÏVE",
    "ſun", "sun", "SUN", "the", "zebra_crossing", "x1y2", "abc", "abcd", "bcd", "100%"};
const std::vector<std::string> kLatinWords = {
    "fox", "Fox", "FOX", "foxes", "hound", "cat", "ox", "a", "quick", "brown", "dog", "house",
    "dog-house", "\xE9t\xE9", "\xC9T\xC9", "na\xEFve", "NA\xCFVE", "\xFF" "cafe", "\x9F" "CAFE", "the", "abc",
    "bcd", "abcd"};
const char* const kSeparators[] = {" ", " ", " ", "\n", ", ", ". ", "\t", "-", ""};

std::string RandomText(std::mt19937& Rng, const std::vector<std::string>& Words) {
  std::string T;
  const int N = int(Rng() % 40);
  for (int I = 0; I < N; ++I) {
    T += Words[Rng() % Words.size()];
    T += kSeparators[Rng() % (sizeof kSeparators / sizeof *kSeparators)];
  }
  // A binary file, its zero byte anywhere: words may follow it.
  if (Rng() % 12 == 0) T.insert(Rng() % (T.size() + 1), std::string("\0bin", 4));
  return T;
}

std::string RandomAtom(std::mt19937& Rng, const std::vector<std::string>& Words) {
  switch (Rng() % 8) {
    case 0: return "\"quick brown\"";
    case 1: return "h?und*";
    case 2: return "*ouse";
    case 3: return "do*";
    default: {
      const std::string& W = Words[Rng() % Words.size()];
      // Words with a separator inside are quoted; the others stand alone.
      return W.find_first_of("-%_") != std::string::npos ? "\"" + W + "\"" : W;
    }
  }
}

std::string RandomExpression(std::mt19937& Rng, const std::vector<std::string>& Words, int Depth = 0) {
  if (Depth > 2 || Rng() % 3 == 0) return RandomAtom(Rng, Words);
  const std::string L = RandomExpression(Rng, Words, Depth + 1);
  const std::string R = RandomExpression(Rng, Words, Depth + 1);
  switch (Rng() % 6) {
    case 0: return "(" + L + " AND " + R + ")";
    case 1: return "(" + L + " OR " + R + ")";
    case 2: return "(" + L + " NEAR " + R + ")";
    case 3: return "(" + L + " AND NOT " + R + ")";
    case 4: return "NOT " + L;
    default: return "(" + L + " - " + R + ")";
  }
}

struct TOptions {
  bool MatchCase = false, WholeWords = false;
  Integer Near = 50;
  bool SkipBinary = false;
};

void Configure(TQelSearchFileGrep& Grep, const std::string& Dirs, const std::string& Expression,
               const TOptions& O) {
  Grep.SetDirs(Dirs);
  Grep.SetFileMasks("*");
  Grep.SetFollowLinks(false);
  Grep.SetThreadedSearch(false);
  Grep.SetInternalFoundList(false);
  Grep.SearchOptions()->SetMatchCase(O.MatchCase);
  Grep.SearchOptions()->SetWholeWordsOnly(O.WholeWords);
  Grep.SearchOptions()->SetNearestLength(O.Near);
  Grep.SetSkipBinary(O.SkipBinary);
  Grep.SetSearchString(Expression);
}

// The hits (and binary files left out) in the order raised, and the end events.
struct THits {
  std::vector<std::string> Paths;
  std::vector<std::string> Ends;
};

void Record(TQelSearchFileGrep& Grep, THits& H) {
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
    H.Paths.push_back(R->Dir + R->FileName);
  });
  Grep.OnBinaryFile = TQelHxOnBinaryFileEvent(nullptr, [&](TObject*, const AnsiString& File) {
    H.Paths.push_back("binary, left out: " + File);
  });
  Grep.OnFinished = TNotifyEvent(nullptr, [&](TObject*) { H.Ends.push_back("finished"); });
  Grep.OnEnd = TNotifyEvent(nullptr, [&](TObject*) { H.Ends.push_back("end"); });
}

THits Scan(const std::string& Dirs, const std::string& Expression, const TOptions& O) {
  TQelSearchFileGrep Grep(nullptr);
  Configure(Grep, Dirs, Expression, O);
  THits H;
  Record(Grep, H);
  Grep.Execute();
  return H;
}

// Without refresh, every other search goes through the index's file, as qel's does,
// which starts its first workers before the index is open: the same hits, the same
// errors.
THits Indexed(TQelSearchIndex& Index, const std::string& Dirs, const std::string& Expression,
              const TOptions& O, bool Refresh) {
  static int Searches = 0;
  TQelSearchFileGrep Grep(nullptr);
  Configure(Grep, Dirs, Expression, O);
  THits H;
  Record(Grep, H);
  if (!Refresh && ++Searches % 2 == 0)
    QelIndexedGrep(Grep, Index.File(), Refresh, 3);
  else
    QelIndexedGrep(Grep, Index, Refresh, 3);
  return H;
}

void RandomTree(std::mt19937& Rng, const std::string& Root, const std::vector<std::string>& Words,
                int Files) {
  const char* const Folders[] = {"", "a/", "a/b/", "c/", "c/d/e/"};
  for (int I = 0; I < Files; ++I)
    Write(Root + "/" + Folders[Rng() % 5] + "f" + std::to_string(I) + ".txt", RandomText(Rng, Words));
}

// Every file of the tree, relative to Root.
std::vector<std::string> TreeFiles(const std::string& Root) {
  std::vector<std::string> Out;
  for (const auto& E : fs::recursive_directory_iterator(Root))
    if (E.is_regular_file()) Out.push_back(E.path().string());
  std::sort(Out.begin(), Out.end());
  return Out;
}

// Paths (as the search names the files under an absolute folder) in the order the
// index was made in.
std::vector<std::string> InIndexOrder(TQelSearchIndex& Index, std::vector<std::string> Paths) {
  std::unordered_map<std::string, std::int64_t> Seq;
  for (const TQelIndexEntry& E : Index.Entries()) {
    Seq[E.Path] = E.Seq;
    Seq["binary, left out: " + E.Path] = E.Seq;
  }
  std::stable_sort(Paths.begin(), Paths.end(),
                   [&](const std::string& A, const std::string& B) { return Seq.at(A) < Seq.at(B); });
  return Paths;
}

void Compare(TQelSearchIndex& Index, const std::string& Root, std::mt19937& Rng,
             const std::vector<std::string>& Words, int Expressions, bool NoRefreshToo,
             const std::string& Stage) {
  const TOptions Variants[] = {
      {false, false, 50}, {true, false, 50}, {false, true, 50}, {true, true, 8}, {false, false, 50, true}};
  for (int E = 0; E < Expressions; ++E) {
    const std::string Expression = RandomExpression(Rng, Words);
    {
      TQelRefine Probe(nullptr);
      if (!Probe.ParseTemplate(Expression)) continue;
    }
    for (const TOptions& O : Variants) {
      const THits Want = Scan(Root, Expression, O);
      const THits Got = Indexed(Index, Root, Expression, O, true);
      ASSERT_EQ(Got.Paths, Want.Paths) << Stage << ": " << Expression << " case " << O.MatchCase
                                       << " whole " << O.WholeWords;
      ASSERT_EQ(Got.Ends, Want.Ends);
      if (NoRefreshToo) {
        const THits Trusted = Indexed(Index, Root, Expression, O, false);
        // Without the walk the order is the one the index was made in; the set is the same.
        ASSERT_EQ(std::set<std::string>(Trusted.Paths.begin(), Trusted.Paths.end()),
                  std::set<std::string>(Want.Paths.begin(), Want.Paths.end()))
            << Stage << " (no refresh): " << Expression;
        EXPECT_EQ(Trusted.Paths, InIndexOrder(Index, Trusted.Paths)) << Stage << " (no refresh): " << Expression;
      }
    }
  }
}

void EqualityOnRandomTrees(TAnsiCodePage CodePage, const std::vector<std::string>& Words, unsigned Seed,
                           bool IndexBinary) {
  CodePageScope Scope(CodePage);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/tree", Db = Dir.Path() + "/index.db";
  std::mt19937 Rng(Seed);
  RandomTree(Rng, Root, Words, 70);
  TQelIndexBuildOptions Options;
  Options.IndexBinary = IndexBinary;
  TQelSearchIndex::Build(Db, {Root}, Options);
  {
    TQelSearchIndex Index(Db);
    Compare(Index, Root, Rng, Words, 40, true, "fresh");
  }
  // Changed (same size too), added and removed, without an update.
  std::vector<std::string> Files = TreeFiles(Root);
  for (std::size_t I = 0; I < Files.size(); I += 4) {
    std::string Text = RandomText(Rng, Words);
    Write(Files[I], Text);
  }
  for (std::size_t I = 1; I < Files.size(); I += 9) fs::remove(Files[I]);
  RandomTree(Rng, Root + "/new", Words, 12);
  {
    TQelSearchIndex Index(Db);
    const TQelIndexStatus St = Index.Status(true);
    EXPECT_GT(St.Changed, 0);
    EXPECT_EQ(St.Added, 12);
    EXPECT_GT(St.Deleted, 0);
    Compare(Index, Root, Rng, Words, 40, false, "stale");
    const TQelIndexUpdateResult R = Index.Update(TQelIndexBuildOptions{});
    EXPECT_EQ(R.Added, 12);
    EXPECT_EQ(R.Deleted, St.Deleted);
    const TQelIndexStatus After = Index.Status(true);
    EXPECT_EQ(After.Changed + After.Added + After.Deleted, 0);
    Compare(Index, Root, Rng, Words, 30, true, "updated");
    // A sub-folder limits the search to the files under it.
    Compare(Index, Root + "/a", Rng, Words, 10, true, "sub-folder");
  }
}

TEST(SearchIndex, EqualsTheScanOnRandomTreesUtf8) { EqualityOnRandomTrees(cpUtf8, kUtf8Words, 1, false); }
// With the texts of binary files indexed too.
TEST(SearchIndex, EqualsTheScanOnRandomTrees1252) { EqualityOnRandomTrees(cpWindows1252, kLatinWords, 2, true); }

// Folders below Root deeper than a path can name (each opened relative to the one
// above it), with a file Name holding Text at the bottom; its path below Root.
std::string DeepFile(const std::string& Root, const std::string& Name, const std::string& Text) {
  const std::string Folder(90, 'd');
  int Dir = ::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(Dir, 0);
  std::string Rel;
  for (int I = 0; Rel.size() < PATH_MAX + 200; ++I) {
    const std::string Sub = Folder + std::to_string(I);
    EXPECT_EQ(::mkdirat(Dir, Sub.c_str(), 0755), 0);
    const int Next = ::openat(Dir, Sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(Next, 0);
    ::close(Dir);
    Dir = Next;
    Rel += Sub + "/";
  }
  const int File = ::openat(Dir, Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(File, 0);
  EXPECT_EQ(::write(File, Text.data(), Text.size()), ssize_t(Text.size()));
  ::close(File);
  ::close(Dir);
  return Rel + Name;
}

// A file deeper than a path can name is indexed, its status is checked, and it is a
// hit in either mode, as in the scan: the walk reaches it through its folders, and so
// do the index's reads and the test of a candidate without refresh.
TEST(SearchIndex, FilesDeeperThanAPathAreIndexedAndSearched) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/t", Db = Dir.Path() + "/i.db";
  Write(Root + "/top.txt", "a fox on top");
  const std::string Deep = DeepFile(Root, "deep.txt", "a fox deep down");
  ASSERT_GT(Deep.size(), std::size_t(PATH_MAX));
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  TQelSearchIndex Index(Db);
  for (const TQelIndexEntry& E : Index.Entries()) EXPECT_TRUE(E.Indexed) << E.Path.size();
  const TQelIndexStatus St = Index.Status(true);
  EXPECT_EQ(St.Unindexed + St.Changed + St.Added + St.Deleted, 0);
  const THits Want = Scan(Root, "fox", {});
  ASSERT_EQ(Want.Paths.size(), 2u);
  EXPECT_EQ(Indexed(Index, Root, "fox", {}, true).Paths, Want.Paths);
  const THits Trusted = Indexed(Index, Root, "fox", {}, false);
  EXPECT_EQ(std::set<std::string>(Trusted.Paths.begin(), Trusted.Paths.end()),
            std::set<std::string>(Want.Paths.begin(), Want.Paths.end()));
  EXPECT_EQ(Trusted.Ends, Want.Ends);
}

// A file rewritten with the same size and modification time is still seen as changed
// (its status change time moved), and a binary file is always tested.
// A candidate whose folder was replaced by a file since the index was made has gone,
// as a deleted one has: no hit and no error.
TEST(SearchIndex, CandidateUnderAFolderNowAFileHasGone) {
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/t", Db = Dir.Path() + "/i.db";
  Write(Root + "/d/f.txt", "a fox");
  Write(Root + "/g.txt", "a fox too");
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  fs::remove_all(Root + "/d");
  Write(Root + "/d", "a fox in a file");
  TQelSearchIndex Index(Db);
  EXPECT_EQ(Indexed(Index, Root, "fox", {}, false).Paths, (std::vector<std::string>{Root + "/g.txt"}));
  EXPECT_EQ(Indexed(Index, Root, "fox", {}, true).Paths, Scan(Root, "fox", {}).Paths);
}

TEST(SearchIndex, SameSizeRewriteAndBinaryFiles) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/t", Db = Dir.Path() + "/i.db";
  Write(Root + "/one.txt", "alpha beta");
  Write(Root + "/bin.dat", std::string("gamma\0delta", 11));
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  struct stat Before;
  ASSERT_EQ(::stat((Root + "/one.txt").c_str(), &Before), 0);
  Write(Root + "/one.txt", "alpha gamm");
  const struct timespec Times[2] = {Before.st_atim, Before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (Root + "/one.txt").c_str(), Times, 0), 0);
  TQelSearchIndex Index(Db);
  std::vector<std::string> Hits = Indexed(Index, Root, "gamm", {}, true).Paths;
  std::sort(Hits.begin(), Hits.end());
  EXPECT_EQ(Hits, (std::vector<std::string>{Root + "/bin.dat", Root + "/one.txt"}));
  EXPECT_EQ(Indexed(Index, Root, "delta", {}, false).Paths, (std::vector<std::string>{Root + "/bin.dat"}));
}

// Runs SQL on the index file as another program would.
void Sql(const std::string& Db, const std::string& Statement) {
  sqlite3* H = nullptr;
  ASSERT_EQ(sqlite3_open(Db.c_str(), &H), SQLITE_OK);
  char* Error = nullptr;
  EXPECT_EQ(sqlite3_exec(H, Statement.c_str(), nullptr, nullptr, &Error), SQLITE_OK) << (Error ? Error : "");
  sqlite3_free(Error);
  sqlite3_close(H);
}

TQelIndexCondition ConditionOf(const std::string& Expression) {
  TQelRefine Refine(nullptr);
  EXPECT_TRUE(Refine.ParseTemplate(Expression));
  return QelIndexCondition(*Refine.Program());
}

// A binary file's text is indexed whole, words after its zero bytes too. An index
// whose binary texts ended at their first zero byte (as an earlier qel wrote them)
// rules nothing out, and its next update reads its binary files again.
TEST(SearchIndex, BinaryTextsAreIndexedWhole) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/t", Db = Dir.Path() + "/i.db";
  Write(Root + "/late.bin", std::string("\0\0 a cat after the zeros", 25));
  Write(Root + "/dog.txt", "a dog");
  TQelIndexBuildOptions Options;
  Options.IndexBinary = true;
  TQelSearchIndex::Build(Db, {Root}, Options);
  const std::vector<std::string> Want = {Root + "/late.bin"};
  const TQelIndexCondition Cat = ConditionOf("cat");
  {
    TQelSearchIndex Index(Db);
    EXPECT_TRUE(Index.Narrows(Cat));
    EXPECT_EQ(Index.Candidates(Cat).size(), 1u);
    EXPECT_EQ(Indexed(Index, Root, "cat", {}, true).Paths, Want);
    EXPECT_EQ(Indexed(Index, Root, "cat", {}, false).Paths, Want);
  }
  // The text cut at its first zero byte, and the index not marked whole.
  Sql(Db, "DELETE FROM contents WHERE rowid = (SELECT id FROM files WHERE path LIKE '%late.bin');"
          "INSERT INTO contents(rowid, body) SELECT id, char(0) || ' A CAT AFTER THE ZEROS' FROM files"
          " WHERE path LIKE '%late.bin';"
          "DELETE FROM meta WHERE key = 'binary_texts'");
  {
    TQelSearchIndex Index(Db);
    EXPECT_FALSE(Index.Narrows(Cat));
    EXPECT_EQ(Indexed(Index, Root, "cat", {}, true).Paths, Want);
    EXPECT_EQ(Indexed(Index, Root, "cat", {}, false).Paths, Want);
    const TQelIndexUpdateResult R = Index.Update(TQelIndexBuildOptions{});
    EXPECT_EQ(R.Changed, 1);
    EXPECT_EQ(R.Unchanged, 1);
  }
  TQelSearchIndex Index(Db);
  EXPECT_TRUE(Index.Narrows(Cat));
  EXPECT_EQ(Index.Candidates(Cat).size(), 1u);
  EXPECT_EQ(Indexed(Index, Root, "cat", {}, false).Paths, Want);
}

// Whether the packed stamps answer what the rows answer for Expression: every file
// the rows rule out is found, with its binary flag, and no candidate is.
void PackedAnswersAsTheRows(TQelSearchIndex& Index, const std::string& Expression) {
  const TQelIndexCondition Condition = ConditionOf(Expression);
  TQelRuledOutStamps Packed;
  ASSERT_TRUE(Index.RuledOutStamps(Condition, Packed)) << Expression;
  std::size_t Rows = 0;
  Index.RuledOut(Condition, [&](const TQelSearchIndex::TStamp& S) {
    ++Rows;
    bool Binary = !S.Binary;
    EXPECT_TRUE(Packed.Find(S.Inode, S.Size, S.MTimeNs, S.CTimeNs, Binary)) << S.Path;
    EXPECT_EQ(Binary, S.Binary) << S.Path;
    bool Ignored = false;
    EXPECT_FALSE(Packed.Find(S.Inode, S.Size + 1, S.MTimeNs, S.CTimeNs, Ignored)) << S.Path;
    EXPECT_FALSE(Packed.Find(S.Inode, S.Size, S.MTimeNs, S.CTimeNs + 1, Ignored)) << S.Path;
  });
  EXPECT_GT(Rows, 0u) << Expression;
  const std::unordered_set<std::int64_t> Candidates = Index.Candidates(Condition);
  for (const TQelIndexEntry& E : Index.Entries()) {
    if (!Candidates.count(E.Id)) continue;
    bool Binary = false;
    EXPECT_FALSE(Packed.Find(E.Inode, E.Size, E.MTimeNs, E.CTimeNs, Binary)) << "candidate " << E.Path;
  }
}

// The packed stamps of the indexed files are a shortcut: they answer what the rows
// answer; an index without them (made before they existed) is searched through its
// rows; and a blob that an update by such a version left behind, even if it were
// taken for the current one, rules out no file that changed since it was written.
TEST(SearchIndex, PackedStampsMissingOrLeftBehind) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/tree", Db = Dir.Path() + "/index.db";
  std::mt19937 Rng(7);
  RandomTree(Rng, Root, kUtf8Words, 60);
  Write(Root + "/bin.dat", std::string("fox\0hound", 9));
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  for (const char* Expression : {"fox", "quick AND brown", "hound OR zebra_crossing"}) {
    TQelSearchIndex Index(Db, TQelSearchIndex::iaRead);
    PackedAnswersAsTheRows(Index, Expression);
  }
  Sql(Db, "CREATE TABLE kept AS SELECT data FROM stamps");  // the build's blob
  std::vector<std::string> Files = TreeFiles(Root);
  for (std::size_t I = 0; I < Files.size(); I += 3) Write(Files[I], RandomText(Rng, kUtf8Words));
  for (std::size_t I = 1; I < Files.size(); I += 7) fs::remove(Files[I]);
  RandomTree(Rng, Root + "/new", kUtf8Words, 8);
  {
    TQelSearchIndex Index(Db);
    Index.Update(TQelIndexBuildOptions{});
  }
  // More changes after the update, which the walk must find whatever the blob says.
  Files = TreeFiles(Root);
  for (std::size_t I = 2; I < Files.size(); I += 5) Write(Files[I], RandomText(Rng, kUtf8Words));
  Sql(Db, "UPDATE stamps SET data = (SELECT data FROM kept)");
  {
    TQelSearchIndex Index(Db, TQelSearchIndex::iaRead);
    Compare(Index, Root, Rng, kUtf8Words, 25, false, "the build's blob after an update");
  }
  Sql(Db, "DELETE FROM meta WHERE key = 'stamps'; DROP TABLE stamps");
  {
    TQelSearchIndex Index(Db, TQelSearchIndex::iaRead);
    TQelRuledOutStamps Packed;
    EXPECT_FALSE(Index.RuledOutStamps(ConditionOf("fox"), Packed));
    Compare(Index, Root, Rng, kUtf8Words, 25, false, "no blob");
  }
  // An update gives it one again.
  {
    TQelSearchIndex Index(Db);
    Index.Update(TQelIndexBuildOptions{});
    PackedAnswersAsTheRows(Index, "fox");
    Compare(Index, Root, Rng, kUtf8Words, 15, true, "blob again");
  }
}

// The packed stamps' records in the opposite order, as a damaged or foreign blob might
// hold them.
void ReverseStampRecords(const std::string& Db) {
  sqlite3* H = nullptr;
  ASSERT_EQ(sqlite3_open(Db.c_str(), &H), SQLITE_OK);
  std::string Data;
  {
    sqlite3_stmt* S = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(H, "SELECT data FROM stamps", -1, &S, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(S), SQLITE_ROW);
    Data.assign(static_cast<const char*>(sqlite3_column_blob(S, 0)), std::size_t(sqlite3_column_bytes(S, 0)));
    sqlite3_finalize(S);
  }
  constexpr std::size_t kRecord = 40;
  ASSERT_EQ(Data.size() % kRecord, 0u);
  std::string Reversed;
  for (std::size_t I = Data.size(); I >= kRecord; I -= kRecord) Reversed += Data.substr(I - kRecord, kRecord);
  sqlite3_stmt* S = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(H, "UPDATE stamps SET data = ?", -1, &S, nullptr), SQLITE_OK);
  sqlite3_bind_blob(S, 1, Reversed.data(), int(Reversed.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(S), SQLITE_DONE);
  sqlite3_finalize(S);
  sqlite3_close(H);
}

// Files are looked up in the packed stamps by inode whatever order the records are in
// (those of a damaged blob may not be sorted), and every name of a file with hard links
// is found under its one inode.
// The build counts the texts that hold each trigram (binary files left out unless
// indexed); the counts choose what the candidate query asks, never what is found:
// wrong or missing ones give the same hits.
// Large candidates are tested first, each on its own; their events still come in walk
// order among the others', and a large file that holds the word only at its end, or
// not near enough, is answered as the scan answers it.
TEST(SearchIndex, LargeCandidatesTestedFirstAnsweredInOrder) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/tree", Db = Dir.Path() + "/index.db";
  std::string Filler(3 << 19, 'a');
  for (std::size_t I = 80; I < Filler.size(); I += 81) Filler[I] = '\n';
  for (int I = 0; I < 40; ++I) {
    const std::string Name = Root + "/d" + std::to_string(I % 4) + "/f" + std::to_string(I) + ".txt";
    if (I % 9 == 4) Write(Name, Filler + " fox ... zebra");     // large, the words at its end
    else if (I % 9 == 7) Write(Name, "zebra " + Filler + " fox");  // large, the words far apart
    else Write(Name, I % 2 ? "fox zebra" : "fox");
  }
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  TQelSearchIndex Index(Db, TQelSearchIndex::iaRead);
  for (const char* Expression : {"fox", "fox NEAR zebra", "fox AND NOT zebra"}) {
    const THits Want = Scan(Root, Expression, {});
    const THits Trusted = Indexed(Index, Root, Expression, {}, false);
    EXPECT_EQ(std::set<std::string>(Trusted.Paths.begin(), Trusted.Paths.end()),
              std::set<std::string>(Want.Paths.begin(), Want.Paths.end()))
        << Expression;
    EXPECT_EQ(Trusted.Paths, InIndexOrder(Index, Trusted.Paths)) << Expression;
    EXPECT_EQ(Indexed(Index, Root, Expression, {}, true).Paths, Want.Paths) << Expression;
  }
}

TEST(SearchIndex, TrigramCountsChooseTheQueryNotTheHits) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/tree", Db = Dir.Path() + "/index.db";
  Write(Root + "/a.txt", "the quick fox");
  Write(Root + "/b.txt", "quiet foxes, quiet");
  Write(Root + "/c.txt", "Fox\nfox");
  Write(Root + "/bin.dat", std::string("fox\0quick", 10));
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  {
    std::map<std::string, std::int64_t> Counts;
    sqlite3* H = nullptr;
    ASSERT_EQ(sqlite3_open(Db.c_str(), &H), SQLITE_OK);
    sqlite3_stmt* S = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(H, "SELECT gram, files FROM trigrams", -1, &S, nullptr), SQLITE_OK);
    while (sqlite3_step(S) == SQLITE_ROW)
      Counts[reinterpret_cast<const char*>(sqlite3_column_text(S, 0))] = sqlite3_column_int64(S, 1);
    sqlite3_finalize(S);
    sqlite3_close(H);
    EXPECT_EQ(Counts["FOX"], 3);  // once a text however often, the binary file left out
    EXPECT_EQ(Counts["QUI"], 2);
    EXPECT_EQ(Counts["UIE"], 1);
    EXPECT_EQ(Counts.count("OX\n"), 0u);  // printable bytes only
    EXPECT_EQ(Counts["THE"], 1);
  }
  std::mt19937 Rng(11);
  RandomTree(Rng, Root + "/more", kUtf8Words, 40);
  {
    TQelSearchIndex Index(Db);
    Index.Update(TQelIndexBuildOptions{});  // counts of the build: the new files are not in them
    Compare(Index, Root, Rng, kUtf8Words, 15, true, "counts of the build only");
  }
  Sql(Db, "UPDATE trigrams SET files = 1000000 - files");
  {
    TQelSearchIndex Index(Db, TQelSearchIndex::iaRead);
    Compare(Index, Root, Rng, kUtf8Words, 15, true, "counts upside down");
  }
  Sql(Db, "DROP TABLE trigrams");
  {
    TQelSearchIndex Index(Db, TQelSearchIndex::iaRead);
    Compare(Index, Root, Rng, kUtf8Words, 15, true, "no counts");
  }
}

TEST(SearchIndex, PackedStampsLookUpHardLinksInAnyOrder) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/tree", Db = Dir.Path() + "/index.db";
  std::mt19937 Rng(5);
  RandomTree(Rng, Root, kUtf8Words, 40);
  Write(Root + "/plain.txt", "nothing to see");
  Write(Root + "/foxy.txt", "a fox here");
  fs::create_directories(Root + "/links");
  for (const char* Name : {"plain.txt", "foxy.txt"}) {
    fs::create_hard_link(Root + "/" + Name, Root + "/links/" + Name);
    fs::create_hard_link(Root + "/" + Name, Root + "/links/again_" + Name);
  }
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  for (bool Reversed : {false, true}) {
    if (Reversed) ReverseStampRecords(Db);
    TQelSearchIndex Index(Db, TQelSearchIndex::iaRead);
    for (const char* Expression : {"fox", "nothing OR zebra_crossing"}) {
      SCOPED_TRACE(std::string(Expression) + (Reversed ? ", records reversed" : ""));
      PackedAnswersAsTheRows(Index, Expression);
    }
    Compare(Index, Root, Rng, kUtf8Words, 10, false, Reversed ? "records reversed" : "hard links");
  }
}

// The component's IndexFile: Execute goes through the index with the same hits, end
// events, folders entered and found list; it is published (streamed with the rest).
TEST(SearchIndex, ComponentPropertyIndexFile) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/tree", Db = Dir.Path() + "/i.db";
  std::mt19937 Rng(11);
  RandomTree(Rng, Root, kUtf8Words, 40);
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  Write(Root + "/c/late.txt", "a late fox");  // not in the index
  struct TRun {
    std::vector<std::string> Found, Dirs, Ends, List;
  };
  auto Run = [&](const std::string& IndexFile, const std::string& Expression) {
    TQelSearchFileGrep Grep(nullptr);
    Configure(Grep, Root, Expression, {});
    Grep.SetInternalFoundList(true);
    Grep.SetWorkers(3);
    Grep.SetIndexFile(IndexFile);
    TRun R;
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord F) { R.Found.push_back(F->Dir + F->FileName); });
    Grep.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString& D) { R.Dirs.push_back(D); });
    Grep.OnFinished = TNotifyEvent(nullptr, [&](TObject*) { R.Ends.push_back("finished"); });
    Grep.OnEnd = TNotifyEvent(nullptr, [&](TObject*) { R.Ends.push_back("end"); });
    Grep.Execute();
    for (Integer I = 0; I < Grep.FoundList()->Count(); ++I) R.List.push_back(Grep.FoundList()->Get(I));
    return R;
  };
  for (const char* Expression : {"fox", "quick AND NOT brown", "h?und* OR cat", "dog NEAR house"}) {
    const TRun Want = Run("", Expression), Got = Run(Db, Expression);
    EXPECT_EQ(Got.Found, Want.Found) << Expression;
    EXPECT_EQ(Got.List, Want.List) << Expression;
    EXPECT_EQ(Got.Dirs, Want.Dirs) << Expression;
    EXPECT_EQ(Got.Ends, Want.Ends) << Expression;
  }
  TQelSearchFileGrep Grep(nullptr);
  const TPropInfo* Prop = GetPropInfo(&Grep, "IndexFile");
  ASSERT_NE(Prop, nullptr);
  SetStrProp(&Grep, Prop, Db);
  EXPECT_EQ(Grep.IndexFile(), Db);
  // An index that cannot be used leaves Execute with the error, not with a hit list.
  Grep.SetDirs(Root);
  Grep.SetThreadedSearch(false);
  Grep.SetSearchString("fox");
  Grep.SetIndexFile(Dir.Path() + "/none.db");
  bool Found = false;
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord) { Found = true; });
  EXPECT_THROW(Grep.Execute(), EQelIndexError);
  EXPECT_FALSE(Found);
}

std::string ErrorOf(const std::function<void()>& Body) {
  try {
    Body();
  } catch (const EQelIndexError& E) {
    return E.what();
  }
  return "no error";
}

// Folders given twice or inside one another are indexed once each file (they were an
// SQL error), and an index whose folder is missing is refused by that folder's name.
TEST(SearchIndex, OverlappingFoldersAreIndexedOnce) {
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/t", Db = Dir.Path() + "/i.db";
  Write(Root + "/one.txt", "alpha");
  Write(Root + "/a/two.txt", "beta");
  Write(Dir.Path() + "/u/three.txt", "gamma");
  TQelSearchIndex::Build(Db, {Root + "/a", Root, Root + "/", Dir.Path() + "/u", Root + "/a"}, TQelIndexBuildOptions{});
  TQelSearchIndex Index(Db);
  EXPECT_EQ(Index.Roots(), (std::vector<std::string>{Root, Dir.Path() + "/u"}));
  EXPECT_EQ(Index.Entries().size(), 3u);
  EXPECT_NE(ErrorOf([&] { TQelSearchIndex::Build(Dir.Path() + "/none/i.db", {Root}, TQelIndexBuildOptions{}); })
                .find("cannot write the index " + Dir.Path() + "/none/i.db: no folder"),
            std::string::npos);
}

TEST(SearchIndex, RefusesWhatIsNotAGoodIndex) {
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/t", Db = Dir.Path() + "/i.db";
  Write(Root + "/one.txt", "alpha beta");
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  EXPECT_NE(ErrorOf([&] { TQelSearchIndex I(Dir.Path() + "/none.db"); }).find("no index"), std::string::npos);
  Write(Dir.Path() + "/text.db", "just some text, not a database at all.............................");
  EXPECT_NE(ErrorOf([&] { TQelSearchIndex I(Dir.Path() + "/text.db"); }).find("not a qel index"), std::string::npos);
  // A named pipe is refused at once (read, it waited for a writer for ever), and so is
  // a folder; a link to the index is the index.
  ASSERT_EQ(::mkfifo((Dir.Path() + "/pipe.db").c_str(), 0600), 0);
  fs::create_directory(Dir.Path() + "/folder.db");
  for (const char* Odd : {"/pipe.db", "/folder.db"})
    EXPECT_NE(ErrorOf([&] { TQelSearchIndex I(Dir.Path() + Odd); }).find("not a regular file"), std::string::npos)
        << Odd;
  fs::create_symlink(Db, Dir.Path() + "/link.db");
  EXPECT_EQ(TQelSearchIndex(Dir.Path() + "/link.db").Roots(), TQelSearchIndex(Db).Roots());
  // A damaged copy: the header survives, the pages do not.
  {
    std::string Bytes;
    {
      std::ifstream In(Db, std::ios::binary);
      Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    for (std::size_t I = 100; I < Bytes.size(); I += 7) Bytes[I] = char(I * 31);
    Write(Dir.Path() + "/damaged.db", Bytes);
    const std::string Damaged = ErrorOf([&] {
      TQelSearchIndex I(Dir.Path() + "/damaged.db");
      I.Entries();
      I.Candidates(TQelIndexCondition{});
    });
    EXPECT_NE(Damaged, "no error");
  }
  // Another SQLite database, and an index of another format version.
  auto Sql = [](const std::string& File, const char* Statement) {
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &Db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(Db, Statement, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(Db);
  };
  Sql(Dir.Path() + "/other.db", "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
  EXPECT_NE(ErrorOf([&] { TQelSearchIndex I(Dir.Path() + "/other.db"); }).find("not a qel index"), std::string::npos);
  fs::copy_file(Db, Dir.Path() + "/v2.db");
  Sql(Dir.Path() + "/v2.db", "UPDATE meta SET value = '2' WHERE key = 'format'");
  EXPECT_NE(ErrorOf([&] { TQelSearchIndex I(Dir.Path() + "/v2.db"); }).find("format 2"), std::string::npos);
  // A build does not replace a file that is not an index.
  EXPECT_NE(ErrorOf([&] { TQelSearchIndex::Build(Dir.Path() + "/text.db", {Root}, {}); }).find("not replaced"),
            std::string::npos);
  // The tree moved: the search refuses rather than report nothing.
  fs::rename(Root, Dir.Path() + "/moved");
  TQelSearchIndex Index(Db);
  EXPECT_NE(ErrorOf([&] { Indexed(Index, "", "alpha", {}, true); }).find("no longer exists"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { Indexed(Index, "", "alpha", {}, false); }).find("no longer exists"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { Index.Update({}); }).find("no longer exists"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { Indexed(Index, Dir.Path() + "/moved", "alpha", {}, true); }).find("no longer exists"),
            std::string::npos);
}

TEST(SearchIndex, InterruptedBuildAndUpdateKeepTheLastIndex) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/t", Db = Dir.Path() + "/i.db";
  for (int I = 0; I < 50; ++I) Write(Root + "/f" + std::to_string(I), "alpha " + std::to_string(I));
  TQelSearchIndex::Build(Db, {Root}, TQelIndexBuildOptions{});
  for (int I = 50; I < 80; ++I) Write(Root + "/f" + std::to_string(I), "alpha beta");
  int Calls = 0;
  const auto After10 = [&] { return ++Calls > 10; };
  TQelIndexBuildOptions Slow;
  Slow.Jobs = 1;
  EXPECT_NE(ErrorOf([&] { TQelSearchIndex::Build(Db, {Root}, Slow, After10); }).find("interrupted"),
            std::string::npos);
  {
    TQelSearchIndex Index(Db);
    EXPECT_EQ(Index.Status(false).Files, 50);
    Calls = 0;
    EXPECT_NE(ErrorOf([&] { Index.Update(Slow, After10); }).find("interrupted"), std::string::npos);
    EXPECT_EQ(Index.Status(false).Files, 50);
    EXPECT_EQ(Index.Status(true).Added, 30);
    EXPECT_EQ(Indexed(Index, Root, "beta", {}, false).Paths.size(), 0u);
    EXPECT_EQ(Index.Update({}).Added, 30);
    EXPECT_EQ(Indexed(Index, Root, "beta", {}, false).Paths.size(), 30u);
  }
  // Nothing is left beside the index.
  std::vector<std::string> Left;
  for (const auto& E : fs::directory_iterator(Dir.Path())) Left.push_back(E.path().filename().string());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"i.db", "t"}));
}

}  // namespace

// ---- PostgreSQL ------------------------------------------------------------------------

namespace {

std::string Output(const std::string& Command) {
  std::string Out;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buffer[512];
    for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, P)) > 0;) Out.append(Buffer, N);
    pclose(P);
  }
  while (!Out.empty() && (Out.back() == '\n' || Out.back() == ' ')) Out.pop_back();
  return Out;
}

// The server's programs: where pg_config says, else the Debian layout; not PATH.
std::string ServerBinDir() {
  std::vector<std::string> Dirs = {Output("pg_config --bindir 2>/dev/null")};
  std::error_code Ignored;
  if (fs::is_directory("/usr/lib/postgresql", Ignored))
    for (const auto& E : fs::directory_iterator("/usr/lib/postgresql", Ignored)) Dirs.push_back(E.path() / "bin");
  for (const std::string& D : Dirs)
    if (!D.empty() && ::access((D + "/initdb").c_str(), X_OK) == 0 && ::access((D + "/pg_ctl").c_str(), X_OK) == 0)
      return D;
  return std::string();
}

// Runs a server program as the owner of the scratch folder: the server refuses to run
// as the superuser, so a superuser drops to nobody for it.
int RunAsOwner(const std::vector<std::string>& Args, const std::string& Log) {
  const pid_t Child = fork();
  if (Child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0))
      _exit(77);
    const int L = ::open(Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (L >= 0) {
      dup2(L, 1);
      dup2(L, 2);
    }
    if (chdir(fs::path(Log).parent_path().c_str()) != 0) _exit(97);
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    execv(Argv[0], Argv.data());
    _exit(98);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// One server for the suite, on a Unix socket in its own scratch folder (no TCP port),
// so that concurrent runs never meet.
class PostgresIndex : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    BinDir = ServerBinDir();
    if (BinDir.empty()) return;
    HomeDir = std::make_unique<TScratchDir>("qelhx-pg");
    Home = HomeDir->Path();
    if (geteuid() == 0 && ::chown(Home.c_str(), 65534, 65534) != 0) return;
    const std::string Log = Home + "/server.log";
    if (RunAsOwner({BinDir + "/initdb", "-D", Home + "/data", "-U", "qel", "--auth=trust", "-E", "UTF8",
                    "--no-locale", "--no-sync"},
                   Log) != 0) {
      Failure = "initdb failed: " + Output("tail -5 " + Log);
      return;
    }
    if (RunAsOwner({BinDir + "/pg_ctl", "-D", Home + "/data", "-l", Log, "-w", "-o",
                    "-k " + Home + " -c listen_addresses= -c fsync=off", "start"},
                   Log) != 0) {
      Failure = "pg_ctl start failed: " + Output("tail -5 " + Log);
      return;
    }
    Started = true;
    ConnInfo = "host=" + Home + " user=qel dbname=postgres";
  }
  static void TearDownTestSuite() {
    if (Started) RunAsOwner({BinDir + "/pg_ctl", "-D", Home + "/data", "-m", "immediate", "stop"}, "/dev/null");
    HomeDir.reset();
  }
  void SetUp() override {
    if (BinDir.empty()) GTEST_SKIP() << "PostgreSQL is not installed (no initdb and pg_ctl): skipped";
    ASSERT_TRUE(Started) << "the PostgreSQL server did not start: " << Failure;
  }
  static THits Search(const std::string& Dirs, const std::string& Expression, const TOptions& O) {
    TQelPgIndex Index(ConnInfo);
    TQelSearchFileGrep Grep(nullptr);
    Configure(Grep, Dirs, Expression, O);
    Grep.SetWorkers(3);  // the candidates tested on three threads, the hits in order
    THits H;
    Record(Grep, H);
    QelPgGrep(Grep, Index);
    return H;
  }
  static inline std::unique_ptr<TScratchDir> HomeDir;
  static inline std::string BinDir, Home, ConnInfo, Failure;
  static inline bool Started = false;
};

TEST_F(PostgresIndex, EqualsTheScanAndFollowsUpdates) {
  CodePageScope Scope(cpUtf8);
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/tree";
  std::mt19937 Rng(7);
  RandomTree(Rng, Root, kUtf8Words, 50);
  TQelPgIndex::Build(ConnInfo, {Root}, TQelIndexBuildOptions{});
  const TOptions Variants[] = {
      {false, false, 50}, {true, false, 50}, {false, true, 50}, {true, true, 8}, {false, false, 50, true}};
  auto Compare = [&](const std::string& Stage, int Count) {
    for (int E = 0; E < Count; ++E) {
      const std::string Expression = RandomExpression(Rng, kUtf8Words);
      TQelRefine Probe(nullptr);
      if (!Probe.ParseTemplate(Expression)) continue;
      for (const TOptions& O : Variants) {
        const THits Want = Scan(Root, Expression, O), Got = Search(Root, Expression, O);
        ASSERT_EQ(Got.Paths, Want.Paths) << Stage << ": " << Expression;
        ASSERT_EQ(Got.Ends, Want.Ends);
      }
    }
  };
  Compare("fresh", 25);
  // The database is the archive: what changed on disk is seen once it is updated.
  Write(Root + "/a/planted.txt", "a planted zebra_crossing");
  EXPECT_TRUE(Search(Root, "zebra_crossing AND planted", {}).Paths.empty());
  std::vector<std::string> Files = TreeFiles(Root);
  for (std::size_t I = 0; I < Files.size(); I += 5) Write(Files[I], RandomText(Rng, kUtf8Words));
  for (std::size_t I = 2; I < Files.size(); I += 11) fs::remove(Files[I]);
  TQelPgIndex Index(ConnInfo);
  const TQelIndexUpdateResult R = Index.Update(TQelIndexBuildOptions{});
  EXPECT_GE(R.Added, 1);
  EXPECT_GT(R.Deleted, 0);
  EXPECT_EQ(Search(Root, "zebra_crossing AND planted", {}).Paths,
            std::vector<std::string>{Root + "/a/planted.txt"});
  Compare("updated", 15);
}

TEST_F(PostgresIndex, RefusesBadServersAndKeepsTheIndexWhenInterrupted) {
  TScratchDir Dir;
  const std::string Root = Dir.Path() + "/t";
  for (int I = 0; I < 30; ++I) Write(Root + "/f" + std::to_string(I), "alpha " + std::to_string(I));
  EXPECT_NE(ErrorOf([&] { TQelPgIndex I("host=" + Dir.Path() + " user=qel dbname=postgres"); }).find("cannot connect"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { TQelPgIndex I("host=" + Home + " user=nobody_here dbname=postgres"); }).find("cannot connect"),
            std::string::npos);
  TQelPgIndex::Build(ConnInfo, {Root}, TQelIndexBuildOptions{});
  for (int I = 30; I < 45; ++I) Write(Root + "/f" + std::to_string(I), "alpha beta");
  int Calls = 0;
  TQelIndexBuildOptions Slow;
  Slow.Jobs = 1;
  EXPECT_NE(ErrorOf([&] { TQelPgIndex::Build(ConnInfo, {Root}, Slow, [&] { return ++Calls > 10; }); })
                .find("interrupted"),
            std::string::npos);
  {
    TQelPgIndex Index(ConnInfo);
    EXPECT_EQ(Index.Status().Files, 30);
    Calls = 0;
    EXPECT_NE(ErrorOf([&] { Index.Update(Slow, [&] { return ++Calls > 5; }); }).find("interrupted"),
              std::string::npos);
    EXPECT_EQ(Index.Status().Files, 30);
    // The connection goes on working after the rolled-back update.
    EXPECT_EQ(Index.Update({}).Added, 15);
    EXPECT_EQ(Index.Status().Files, 45);
  }
  EXPECT_EQ(Search(Root, "beta", {}).Paths.size(), 15u);
}

}  // namespace
