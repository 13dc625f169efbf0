// Stress of the file search on a generated tree: thousands of files, 200 levels of
// nesting, entries nobody can open, a link cycle, entries removed and renamed during
// the walk, an empty and a sparse file over 4 GiB; direct and threaded mode agree.
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include "runtime/filesearch/stress_support.h"

namespace {

using namespace qelhx_stress;

constexpr int WideDirs = 30;
constexpr int WidePerDir = 100;
constexpr int Depth = 200;
constexpr int RemovingFiles = 20;
constexpr Int64 SparseSize = (Int64(4) << 30) + 7;  // a 32-bit size would read 7
const char* const MaskList = "*.txt;f*;*.log";

// How many of the masks a name matches: a file is reported once per matching mask.
int MaskHits(const std::string& Name) {
  int N = 0;
  for (const char* Mask : {"*.txt", "f*", "*.log"})
    if (fnmatch(Mask, Name.c_str(), 0) == 0) ++N;
  return N;
}

std::string Numbered(const char* Format, int A, int B = 0) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, Format, A, B);
  return Buffer;
}

// What a walk of the tree must report. Every file name in the tree is unique, so a
// file is recognised by its name wherever a rename moved it.
struct TPlan {
  std::map<std::string, int> Exact;    // name -> times found
  std::map<std::string, int> Errors;   // name -> times refused as unreadable
  std::vector<std::string> Renaming[3];  // the names in renaming/r0 .. r2
  std::vector<std::string> Removing;   // the names in removing/, in creation order
  int Dirs = 0;                        // folders of the tree, links not followed
};

TPlan Build(const TStressTree& T) {
  TPlan Plan;
  auto Add = [&](const std::string& Rel, bool Fox) {
    T.File(Rel, Fox ? "the quick brown fox\n" : "a lazy cat\n");
    const std::string Name = fs::path(Rel).filename().string();
    Plan.Exact[Name] = Fox ? MaskHits(Name) : 0;
  };
  Add("top_a.txt", true);
  Add("top_b.log", true);
  Add("top_c.dat", true);
  for (int W = 0; W < WideDirs; ++W)
    for (int I = 0; I < WidePerDir; ++I)
      Add(Numbered("wide/w%02d/", W) + Numbered(I % 2 ? "f%02d_%03d.log" : "f%02d_%03d.txt", W, I), I % 3 != 0);
  std::string Deep = "deep";
  for (int Level = 1; Level <= Depth; ++Level) {
    Deep += "/L";
    if (Level % 10 == 0) Add(Deep + Numbered("/deep_%03d.txt", Level), true);
  }
  Add("cycle/c_cyc.txt", true);
  Add("cycle/a/b/d_cyc.txt", true);
  T.Link("../..", "cycle/a/b/up");
  T.Link(".", "cycle/self");
  T.Link(T.Path(), "cycle/toroot");
  T.File("odd/empty.txt", "");
  Plan.Exact["empty.txt"] = 0;
  T.Sparse("odd/sparse.txt", "fox\n", SparseSize);
  Plan.Exact["sparse.txt"] = 0;  // above MaxSize
  T.Socket("odd/sock.txt");  // no regular file: no contents to test, and no error
  Plan.Exact["sock.txt"] = 0;
  T.Link(T.Path("odd/nowhere"), "odd/dangling.txt");
  T.Link("loop2.txt", "odd/loop1.txt");
  T.Link("loop1.txt", "odd/loop2.txt");
  for (const char* Name : {"dangling.txt", "loop1.txt", "loop2.txt"}) {
    Plan.Exact[Name] = 0;
    Plan.Errors[Name] = 1;
  }
  for (int I = 0; I < RemovingFiles; ++I) {
    Plan.Removing.push_back(Numbered("rm_%03d.txt", I));
    Add("removing/" + Plan.Removing.back(), true);
  }
  for (int I = 0; I < 5; ++I) Add(Numbered("vanishing/v_%03d.txt", I), false);
  Add("vanishing/sub/v_sub.txt", true);
  Plan.Exact["v_sub.txt"] = 0;  // its folder is gone before it is listed
  for (int I = 0; I < 10; ++I) Add(Numbered("later/pending/p_%03d.txt", I), true);
  for (int K = 0; K < 3; ++K)
    for (int I = 0; I < 10; ++I) {
      Plan.Renaming[K].push_back(Numbered("rn%d_%03d.txt", K, I));
      T.File(Numbered("renaming/r%d/", K) + Plan.Renaming[K].back(), "fox");
    }
  Plan.Dirs = 1;
  for (const auto& Entry : fs::recursive_directory_iterator(T.Path()))
    if (!Entry.is_symlink() && Entry.is_directory()) ++Plan.Dirs;
  return Plan;
}

// Changes the tree from inside the walk, as another program might while it runs.
struct TMutator {
  TMutator(TStressTree& ATree, TPlan& APlan, TRecorder& ARec, TQelSearchFileGrep& AGrep)
      : T(ATree), Plan(APlan), Rec(ARec), Grep(AGrep) {}
  TStressTree& T;
  TPlan& Plan;
  TRecorder& Rec;
  TQelSearchFileGrep& Grep;
  std::string Current;                // the folder being walked, relative
  std::set<std::string> SeenRemoving;
  bool MovedPending = false, RemovedInWalk = false;
  int RenamedCurrent = -1;            // K of renaming/rK renamed while it was walked
  bool Runaway = false;

  void Dir(const AnsiString& D) {
    Current = Rec.Rel(D);
    // A walk that enters more folders than there are has followed a link cycle.
    if (Rec.Dirs > Plan.Dirs + 10 && !Runaway) { Runaway = true; Rec.MarkCancel(Grep); }
    if (Current == "vanishing/") fs::remove_all(T.Path("vanishing"));
  }

  void File(const AnsiString& N) {
    if (N == "." || N == "..") return;
    if (!MovedPending) {
      // Not walked yet: found under its new name.
      MovedPending = true;
      fs::rename(T.Path("later/pending"), T.Path("later/moved"));
    }
    if (Current == "removing/") RemoveInWalk(N);
    if (RenamedCurrent < 0 && Current.rfind("renaming/r", 0) == 0) {
      // The folder being walked goes away under the walk: the entry at hand can no
      // longer be opened, and the later ones vanish.
      RenamedCurrent = Current[10] - '0';
      fs::rename(T.Path(Current.substr(0, Current.size() - 1)), T.Path("renaming/zz_moved"));
      Plan.Exact[N] = 0;
      Plan.Errors[N] = 1;
    }
  }

  // The entry being examined, and one that has not been listed yet.
  void RemoveInWalk(const AnsiString& N) {
    SeenRemoving.insert(N);
    if (RemovedInWalk) return;
    RemovedInWalk = true;
    fs::remove(T.Path("removing/" + N));
    Plan.Exact[N] = 0;
    Plan.Errors[N] = 1;
    for (const std::string& Name : Plan.Removing)
      if (!SeenRemoving.count(Name)) {
        fs::remove(T.Path("removing/" + Name));
        Plan.Exact[Name] = 0;
        break;
      }
  }
};

int Count(const std::map<std::string, int>& Map, const std::string& Key) {
  const auto It = Map.find(Key);
  return It == Map.end() ? 0 : It->second;
}

// One walk of a fresh tree; the hits outside renaming/, sorted, for comparison.
std::vector<std::string> StressWalk(bool Threaded) {
  SCOPED_TRACE(Threaded ? "threaded" : "direct");
  TStressTree T;
  TPlan Plan = Build(T);
  TQelSearchFileGrep Grep(nullptr);
  Grep.SetDirs(T.Path());
  Grep.SetFileMasks(MaskList);
  Grep.SetSearchString("fox");
  Grep.SetMaxSize(Int64(1) << 20);
  TRecorder Rec;
  Rec.Root = T.Dir();
  Rec.Attach(Grep);
  TMutator M(T, Plan, Rec, Grep);
  Rec.DirHook = [&](TObject*, const AnsiString& D) { M.Dir(D); };
  Rec.FileHook = [&](TObject*, const AnsiString& N) { M.File(N); };
  EXPECT_TRUE(RunSearch(Grep, Rec, Threaded)) << "the threaded search never ended";
  TRecorder::Detach(Grep);

  EXPECT_FALSE(M.Runaway) << "the walk entered more folders than the tree has";
  EXPECT_EQ(Rec.Finished, 1);
  EXPECT_EQ(Rec.Cancels, 0);
  EXPECT_EQ(Rec.Ends, 1);
  ExpectIdle(Grep, Rec);
  EXPECT_TRUE(M.MovedPending && M.RemovedInWalk);
  EXPECT_GE(M.RenamedCurrent, 0) << "no folder of renaming/ was walked";

  for (const auto& [Name, Times] : Plan.Exact) EXPECT_EQ(Count(Rec.FoundNames, Name), Times) << Name;
  for (int K = 0; K < 3; ++K)
    for (const std::string& Name : Plan.Renaming[K]) {
      if (Plan.Exact.count(Name)) continue;
      if (K == M.RenamedCurrent) {
        EXPECT_LE(Count(Rec.FoundNames, Name), 1) << Name;
      } else {
        EXPECT_EQ(Count(Rec.FoundNames, Name), 1) << Name;
      }
    }
  std::set<std::string> Known;
  for (const auto& Entry : Plan.Exact) Known.insert(Entry.first);
  for (const auto& Names : Plan.Renaming) Known.insert(Names.begin(), Names.end());
  for (const auto& Entry : Rec.FoundNames) EXPECT_TRUE(Known.count(Entry.first)) << "unexpected hit " << Entry.first;
  std::map<std::string, int> Errors;
  for (const auto& [Name, Times] : Plan.Errors) if (Times) Errors[Name] = Times;
  EXPECT_EQ(Rec.ErrorNames, Errors);
  for (const std::string& P : Rec.Found) {
    if (P.find("/p_") != std::string::npos) {
      EXPECT_EQ(P.rfind("later/moved/", 0), 0u) << P;
    }
  }

  // Idle means usable: the next search starts clean and finds what it should.
  TRecorder Again;
  Again.Root = T.Dir();
  Again.Attach(Grep);
  Grep.SetDirs(T.Path("later"));
  EXPECT_TRUE(RunSearch(Grep, Again, Threaded));
  TRecorder::Detach(Grep);
  EXPECT_EQ(Again.Found.size(), 10u);
  EXPECT_EQ(Again.Finished, 1);
  EXPECT_EQ(Again.Ends, 1);
  ExpectIdle(Grep, Again);

  std::vector<std::string> Hits;
  for (const std::string& P : Rec.Found)
    if (P.rfind("renaming/", 0) != 0) Hits.push_back(P);
  std::sort(Hits.begin(), Hits.end());
  return Hits;
}

TEST(FileSearchStressTest, GeneratedTreeGivesTheSameHitsDirectAndThreaded) {
  const std::vector<std::string> Direct = StressWalk(false);
  const std::vector<std::string> Threaded = StressWalk(true);
  EXPECT_GT(Direct.size(), std::size_t(WideDirs * WidePerDir));
  EXPECT_EQ(Direct, Threaded);
}

// Size limits around 4 GiB compare the full 64-bit size; the record reports it.
TEST(FileSearchStressTest, SizesAroundFourGiB) {
  TStressTree T;
  T.File("empty.txt", "");
  T.File("small.txt", "12345");
  T.Sparse("sparse.txt", "", SparseSize);
  TQelSearchFileGrep Grep(nullptr);
  Grep.SetThreadedSearch(false);
  Grep.SetDirs(T.Path());
  Grep.SetFileMasks("*.txt");
  Grep.SetResultValues(QelHxBit(srsFilename) | QelHxBit(srsSize));
  using TSizes = std::map<std::string, Int64>;
  struct Row { Int64 Min, Max; TSizes Expected; };
  const TSizes All = {{"empty.txt", 0}, {"small.txt", 5}, {"sparse.txt", SparseSize}};
  const Row Rows[] = {
      {0, 0, All},
      {1, 0, {{"small.txt", 5}, {"sparse.txt", SparseSize}}},
      {Int64(4) << 30, 0, {{"sparse.txt", SparseSize}}},
      {SparseSize, SparseSize, {{"sparse.txt", SparseSize}}},
      {0, SparseSize - 1, {{"empty.txt", 0}, {"small.txt", 5}}},
      {6, Int64(4) << 30, {}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE("MinSize " + std::to_string(R.Min) + ", MaxSize " + std::to_string(R.Max));
    Grep.SetMinSize(R.Min);
    Grep.SetMaxSize(R.Max);
    TSizes Seen;
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord F) { Seen[F->FileName] = F->Size; });
    Grep.Execute();
    EXPECT_EQ(Seen, R.Expected);
  }
}

// Files and folders that the user may not read go to OnFileError, and everything
// readable is still found. The superuser reads anything, so then the walk runs as an
// unprivileged user.
TEST(FileSearchStressTest, LockedEntriesAsAnUnprivilegedUser) {
  TStressTree T;
  T.File("ok.txt", "fox");
  T.File("sub/deep.txt", "fox");
  T.File("locked.txt", "fox");
  T.File("lockeddir/inner.txt", "fox");
  T.File("sub/lockeddir2/inner2.txt", "fox");
  T.File("sub/after.txt", "fox");
  T.OpenToAll();
  T.Lock("locked.txt");
  T.Lock("lockeddir");
  T.Lock("sub/lockeddir2");
  const auto Body = [&T]() {
    std::string Out;
    for (bool Threaded : {false, true}) {
      TQelSearchFileGrep Grep(nullptr);
      Grep.SetDirs(T.Path());
      Grep.SetFileMasks("*.txt");
      Grep.SetSearchString("fox");
      TRecorder Rec;
      Rec.Root = T.Dir();
      Rec.Attach(Grep);
      const bool Ended = RunSearch(Grep, Rec, Threaded);
      TRecorder::Detach(Grep);
      if (!Ended) Out += "(never ended) ";
      std::sort(Rec.Found.begin(), Rec.Found.end());
      Out += Threaded ? "threaded:" : "direct:";
      for (const std::string& P : Rec.Found) Out += " " + P;
      for (const auto& E : Rec.ErrorNames) Out += " error " + E.first + " x" + std::to_string(E.second);
      Out += " / finished " + std::to_string(Rec.Finished) + " cancel " + std::to_string(Rec.Cancels) +
             " end " + std::to_string(Rec.Ends);
      const bool Idle = Grep.SearchThread() == nullptr && !Grep.Cancelled() &&
                        Grep.FoundList()->Count() == Integer(Rec.Found.size());
      Out += Idle ? " idle\n" : " busy\n";
    }
    return Out;
  };
  const std::optional<std::string> Out = RunUnprivileged(Body);
  if (!Out) GTEST_SKIP() << "running as the superuser, who reads locked entries, and cannot become user 65534";
  const std::string Each =
      " ok.txt sub/after.txt sub/deep.txt error locked.txt x1 error lockeddir x1 error lockeddir2 x1"
      " / finished 1 cancel 0 end 1 idle\n";
  EXPECT_EQ(*Out, "direct:" + Each + "threaded:" + Each);
}

}  // namespace
