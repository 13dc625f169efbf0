// The ordered parallel walk: with any number of workers the file search raises the
// serial walk's events in the serial walk's order, records included, on a tree with
// deep nesting, link cycles, odd entries and locked folders and on random trees; and
// when the tree changes under a walk that is ahead of its events, nothing is reported
// twice and nothing that stayed in place is lost.
#include <fnmatch.h>
#include <sys/stat.h>

#include <random>
#include <set>
#include "runtime/filesearch/stress_support.h"

namespace {

using namespace qelhx_stress;

const Integer WorkerCounts[] = {2, 4, 16};

// One search's settings; every run of a case uses the same.
struct TCase {
  const char* Name;
  const char* Expression;          // empty: a walk by name only
  const char* Masks;
  Int64 MinSize = 0, MaxSize = 0;
  TQelHxResults Results = QelHxBit(srsDir) | QelHxBit(srsFilename);
  bool FollowLinks = true;
  bool Recurse = true;
};

const TQelHxResults Everything = QelHxAllResults;

const TCase Cases[] = {
    {"contents", "fox", "*", 0, 0},
    {"contents, every field", "fox OR cat", "*.txt;f*;*.log", 0, 0, Everything},
    {"contents and sizes", "fox AND NOT dog", "*", 2, 1 << 20, Everything},
    {"names only", "", "*", 0, 0},
    {"names, every field", "", "*.txt;*", 0, 0, Everything},
    {"names and sizes, links kept", "", "*", 1, 100, QelHxBit(srsFilename) | QelHxBit(srsSize), false},
    {"one folder", "fox", "*", 0, 0, Everything, true, false},
};

// The log of one run: every event in order, a hit with the fields of its record.
std::vector<std::string> Search(const std::string& Dirs, const TCase& C, Integer Workers,
                                bool Threaded, const std::string& Root) {
  TQelSearchFileGrep Grep(nullptr);
  Grep.SetDirs(Dirs);
  Grep.SetFileMasks(C.Masks);
  Grep.SetSearchString(C.Expression);
  Grep.SetMinSize(C.MinSize);
  Grep.SetMaxSize(C.MaxSize);
  Grep.SetResultValues(C.Results);
  Grep.SetFollowLinks(C.FollowLinks);
  Grep.SetRecurseSubDirs(C.Recurse);
  Grep.SetWorkers(Workers);
  TRecorder Rec;
  Rec.Root = Root;
  Rec.Attach(Grep);
  Rec.FoundHook = [&](TObject*, PQelHxFileRecord R) {
    Rec.Log.back() += " size " + std::to_string(R->Size) + " attr " + R->AttrString + " " +
                      std::to_string(R->Attributes) + " dates " + std::to_string(R->CreateDate) +
                      " " + std::to_string(R->LastModifiedDate);
  };
  EXPECT_TRUE(RunSearch(Grep, Rec, Threaded)) << "the threaded search never ended";
  TRecorder::Detach(Grep);
  ExpectIdle(Grep, Rec);
  return Rec.Log;
}

void ExpectSameEvents(const std::string& Dirs, const std::string& Root) {
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<std::string> Serial = Search(Dirs, C, 1, false, Root);
    EXPECT_GT(Serial.size(), 10u);
    for (Integer Workers : WorkerCounts)
      for (bool Threaded : {false, true}) {
        SCOPED_TRACE(std::to_string(Workers) + (Threaded ? " workers, threaded" : " workers"));
        EXPECT_EQ(Search(Dirs, C, Workers, Threaded, Root), Serial);
      }
  }
}

std::string Numbered(const char* Format, int A, int B = 0) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, Format, A, B);
  return Buffer;
}

// Wide and deep folders, link cycles, a link out of the tree and back, hidden and
// read-only files, empty and large files, a socket, a named pipe, dangling links and
// a loop of links.
void BuildFixedTree(const TStressTree& T) {
  for (int W = 0; W < 12; ++W)
    for (int I = 0; I < 40; ++I)
      T.File(Numbered("wide/w%02d/", W) + Numbered(I % 2 ? "f%02d_%03d.log" : "g%02d_%03d.txt", W, I),
             I % 3 ? "the quick brown fox\n" : "a lazy cat and a dog\n");
  std::string Deep = "deep";
  for (int Level = 1; Level <= 120; ++Level) {
    Deep += "/L";
    if (Level % 7 == 0) T.File(Deep + Numbered("/deep_%03d.txt", Level), "fox");
  }
  T.File("cycle/c.txt", "fox");
  T.File("cycle/a/b/d.txt", "fox cat");
  T.Link("../..", "cycle/a/b/up");
  T.Link(".", "cycle/self");
  T.Link(T.Path(), "cycle/toroot");
  T.Link(T.Path("wide/w03"), "alias");
  T.File(".hidden.txt", "fox");
  T.File("readonly.txt", "fox");
  chmod(T.Path("readonly.txt").c_str(), 0444);
  T.File("odd/empty.txt", "");
  T.File("odd/big.txt", std::string(700000, 'x') + " fox " + std::string(300000, 'y'));
  T.Socket("odd/sock.txt");
  mkfifo(T.Path("odd/fifo.txt").c_str(), 0644);
  T.Link(T.Path("odd/nowhere"), "odd/dangling.txt");
  T.Link("loop2.txt", "odd/loop1.txt");
  T.Link("loop1.txt", "odd/loop2.txt");
  T.MkDir("emptydir");
}

TEST(ParallelWalk, SameEventsAsTheSerialWalk) {
  TStressTree T;
  BuildFixedTree(T);
  // A folder named twice, one below another, and one that does not exist.
  ExpectSameEvents(T.Path() + ";" + T.Path("wide") + ";" + T.Path("missing") + ";" + T.Path("wide"),
                   T.Dir());
}

// Random shapes: folders of random width and depth, links to random folders (cycles
// among them), files of random sizes and words.
void BuildRandomTree(const TStressTree& T, unsigned Seed) {
  std::mt19937 Rng(Seed);
  std::vector<std::string> Folders{""};
  const int FolderCount = 20 + int(Rng() % 60);
  for (int I = 0; I < FolderCount; ++I) {
    const std::string& Parent = Folders[Rng() % Folders.size()];
    Folders.push_back(Parent + Numbered("d%d_%d/", I, int(Rng() % 100)));
    T.MkDir(Folders.back());
  }
  static const char* const Words[] = {"fox ", "cat ", "dog ", "the ", "quick ", "\n"};
  const int FileCount = 100 + int(Rng() % 400);
  for (int I = 0; I < FileCount; ++I) {
    std::string Text;
    const std::size_t Size = Rng() % 8 == 0 ? 300000 + Rng() % 100000 : Rng() % 2000;
    while (Text.size() < Size) Text += Words[Rng() % 6];
    static const char* const Ext[] = {".txt", ".log", ".dat", ""};
    T.File(Folders[Rng() % Folders.size()] + Numbered("f%d_%d", I, int(Rng() % 10)) + Ext[Rng() % 4], Text);
  }
  for (int I = 0; I < 6; ++I) {
    const std::string& From = Folders[Rng() % Folders.size()];
    T.Link(T.Path(Folders[Rng() % Folders.size()]), From + Numbered("link%d", I));
  }
}

TEST(ParallelWalk, SameEventsOnRandomTrees) {
  for (unsigned Seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    TStressTree T;
    BuildRandomTree(T, Seed);
    ExpectSameEvents(T.Path(), T.Dir());
  }
}

// Folders that the user cannot read are reported in their place, with any workers.
// The superuser reads anything, so then the walk runs as an unprivileged user.
TEST(ParallelWalk, SameEventsWithLockedFolders) {
  TStressTree T;
  BuildRandomTree(T, 9);
  T.File("a/locked/inner.txt", "fox");
  T.File("a/after.txt", "fox");
  T.File("z/locked2/x/inner.txt", "fox");
  T.File("z/noentry/inner.txt", "fox");
  T.File("locked.txt", "fox");
  T.OpenToAll();
  T.Lock("a/locked");
  T.Lock("z/locked2");
  T.Lock("z/noentry", 0444);  // listed, but its entries cannot be reached
  T.Lock("locked.txt");
  const auto Body = [&T]() {
    std::string Out;
    for (const TCase& C : Cases) {
      const std::vector<std::string> Serial = Search(T.Path(), C, 1, false, T.Dir());
      for (Integer Workers : WorkerCounts)
        if (Search(T.Path(), C, Workers, false, T.Dir()) != Serial)
          Out += std::string(C.Name) + ": " + std::to_string(Workers) + " workers differ\n";
      for (const std::string& Line : Serial)
        if (Line.rfind("error ", 0) == 0) Out += std::string(C.Name) + ": " + Line + "\n";
    }
    return Out;
  };
  const std::optional<std::string> Out = RunUnprivileged(Body);
  if (!Out) GTEST_SKIP() << "running as the superuser, who reads locked entries, and cannot become user 65534";
  EXPECT_EQ(Out->find("differ"), std::string::npos) << *Out;
  EXPECT_NE(Out->find("contents: error locked\n"), std::string::npos) << *Out;
  EXPECT_NE(Out->find("contents: error locked2\n"), std::string::npos) << *Out;
  EXPECT_NE(Out->find("contents: error locked.txt\n"), std::string::npos) << *Out;
}

// The tree changes while the workers are ahead of the events: folders renamed,
// removed and created, files removed and created. A hit is reported once per mask at
// most, and every file of a folder that nothing touched is found.
TEST(ParallelWalk, ChangesDuringTheWalkLoseNothingAndRepeatNothing) {
  for (Integer Workers : {1, 2, 4, 16}) {
    SCOPED_TRACE(std::to_string(Workers) + " workers");
    TStressTree T;
    std::set<std::string> Steady;  // files whose folders stay in place
    for (int D = 0; D < 30; ++D)
      for (int I = 0; I < 30; ++I) {
        const std::string Rel = Numbered("s%02d/", D) + Numbered("f%02d_%02d.txt", D, I);
        T.File(Rel, "fox");
        Steady.insert(Rel);
      }
    for (int D = 0; D < 10; ++D)
      for (int I = 0; I < 20; ++I) T.File(Numbered("m%02d/", D) + Numbered("g%02d_%02d.txt", D, I), "fox");
    T.Link(T.Path(), "m00/toroot");
    TQelSearchFileGrep Grep(nullptr);
    Grep.SetDirs(T.Path());
    Grep.SetFileMasks("*.txt;g*");
    Grep.SetSearchString("fox");
    Grep.SetWorkers(Workers);
    TRecorder Rec;
    Rec.Root = T.Dir();
    Rec.Attach(Grep);
    int Step = 0;
    Rec.FileHook = [&](TObject*, const AnsiString&) {
      // Every few entries, one more change to the folders m00 .. m09.
      if (++Step % 25 != 0 || Step / 25 > 10) return;
      const int K = Step / 25 - 1;
      std::error_code Ignored;
      switch (K % 4) {
        case 0: fs::rename(T.Path(Numbered("m%02d", K)), T.Path(Numbered("m%02d_renamed", K)), Ignored); break;
        case 1: fs::remove_all(T.Path(Numbered("m%02d", K)), Ignored); break;
        case 2: T.File(Numbered("m%02d/", K) + "g_new.txt", "fox"); T.File("new/g_new2.txt", "fox"); break;
        case 3: fs::remove(T.Path(Numbered("m%02d/", K) + Numbered("g%02d_05.txt", K)), Ignored); break;
      }
    };
    EXPECT_TRUE(RunSearch(Grep, Rec, false));
    TRecorder::Detach(Grep);
    EXPECT_EQ(Rec.Finished, 1);
    EXPECT_EQ(Rec.Ends, 1);
    std::map<std::string, int> Times;
    for (const std::string& P : Rec.Found) ++Times[P];
    for (const auto& [Path, N] : Times) {
      const std::string Name = fs::path(Path).filename().string();
      const int Masks = (fnmatch("*.txt", Name.c_str(), 0) == 0) + (fnmatch("g*", Name.c_str(), 0) == 0);
      // Below the link to the root, a file is found once more under that path.
      EXPECT_LE(N, Masks) << Path;
    }
    for (const std::string& Rel : Steady) EXPECT_EQ(Times[Rel], 1) << Rel;
    // Each folder once, however the tree changed.
    std::map<std::string, int> Dirs;
    for (const std::string& L : Rec.Log)
      if (L.rfind("dir ", 0) == 0) {
        EXPECT_EQ(++Dirs[L], 1) << L;
      }
  }
}

// The record's fields follow ResultValues even when an event changes it mid-run, when
// the walk had no reason to take the status of the entries: they are taken for the hit.
TEST(ParallelWalk, RecordFieldsAskedForDuringTheWalk) {
  TStressTree T;
  for (int I = 0; I < 40; ++I) T.File(Numbered("d%d/", I % 4) + Numbered("f%02d.txt", I), "fox" + std::string(std::size_t(I), '.'));
  for (Integer Workers : {1, 4}) {
    SCOPED_TRACE(std::to_string(Workers) + " workers");
    TQelSearchFileGrep Grep(nullptr);
    Grep.SetThreadedSearch(false);
    Grep.SetDirs(T.Path());
    Grep.SetFileMasks("*.txt");
    Grep.SetSearchString("fox");
    Grep.SetWorkers(Workers);
    int Hits = 0;
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
      const Int64 Size = Int64(fs::file_size(T.Path() + "/" + fs::path(R->Dir).parent_path().filename().string() + "/" + R->FileName));
      if (Hits++ == 0) {
        EXPECT_EQ(R->Size, 0);
        Grep.SetResultValues(Everything);
      } else {
        EXPECT_EQ(R->Size, Size) << R->FileName;
        EXPECT_EQ(R->AttrString, "a") << R->FileName;
        EXPECT_GT(R->LastModifiedDate, 0) << R->FileName;
      }
    });
    Grep.Execute();
    EXPECT_EQ(Hits, 40);
  }
}

}  // namespace
