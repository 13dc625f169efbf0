// The file search run on a temporary tree: masks, recursion, sizes, attributes, dates,
// event order, threaded mode, link cycles and unreadable files. Cancelling from OnFound
// and destruction from its own events, in every mode: reentry_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/Application.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder whose entries' times a test can set.
class TTree : public TScratchDir {
public:
  TTree() : TScratchDir("qelhx-walk") {}
  // Sets the last write (and access) time to a local calendar time.
  void Touch(const std::string& Rel, int Y, int Mo, int D, int H, int Mi, int S) const {
    // The fields have offsets: 2021-06-15 becomes tm_year 121 and tm_mon 5. A tm_isdst of -1 lets
    // mktime work out whether summer time applies on that day.
    std::tm Local{};
    Local.tm_year = Y - 1900; Local.tm_mon = Mo - 1; Local.tm_mday = D;
    Local.tm_hour = H; Local.tm_min = Mi; Local.tm_sec = S; Local.tm_isdst = -1;
    const timespec Times[2] = {{std::mktime(&Local), 0}, {std::mktime(&Local), 0}};
    utimensat(AT_FDCWD, Path(Rel).c_str(), Times, 0);
  }
};

// Runs a search and collects the hits as paths relative to the tree.
struct TRun {
  std::vector<std::string> Hits;
  std::vector<std::string> Log;
  int Ends = 0;

  // The handlers keep a pointer to this object, so it must stay where it is and outlive them, or
  // be detached first. OnFileError is left alone: a test that wants file errors handled sets it
  // itself.
  void Attach(TQelSearchFileGrep& Grep, const TTree& Tree) {
    const std::string Root = Tree.Dir();
    // Root is captured by copy because the handlers outlive this call. With a root of /r/, the
    // path /r/sub/b.txt becomes sub/b.txt and /r/ itself becomes empty; a path outside the root
    // stays whole.
    const auto Rel = [Root](const AnsiString& P) { return P.rfind(Root, 0) == 0 ? P.substr(Root.size()) : P; };
    Grep.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [this, Rel](TObject*, const AnsiString& D) {
      Log.push_back("dir " + Rel(D));
    });
    Grep.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [this](TObject*, const AnsiString& N) {
      if (N != "." && N != "..") Log.push_back("file " + N);
    });
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [this, Rel](TObject*, PQelHxFileRecord R) {
      // Dir ends with its delimiter, so the name is simply appended. Hits takes the relative path,
      // Log the bare name.
      Hits.push_back(Rel(R->Dir + R->FileName));
      Log.push_back("found " + R->FileName);
    });
    Grep.OnFinished = TNotifyEvent(nullptr, [this](TObject*) { Log.push_back("finished"); });
    Grep.OnCancel = TNotifyEvent(nullptr, [this](TObject*) { Log.push_back("cancel"); });
    Grep.OnEnd = TNotifyEvent(nullptr, [this](TObject*) { Log.push_back("end"); ++Ends; });
  }
};

// Pumps the main thread's queue until Done holds and every worker has freed itself.
template <class Pred>
void PumpUntil(Pred Done) {
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Done can hold while a worker is still on its way out, so both conditions are waited for.
  // CheckSynchronize runs the calls that workers hand to the main thread; without it a worker
  // waiting for such a call would not get on. The time limit turns a hang into a failed assertion.
  while ((!Done() || TQelSSearchThread::LiveCount() > 0) && std::chrono::steady_clock::now() < Limit)
    CheckSynchronize(5);
  // ASSERT returns from this function only, not from the test that called it, which goes on after
  // a failure.
  ASSERT_TRUE(Done());
  ASSERT_EQ(TQelSSearchThread::LiveCount(), 0);
}

class WalkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Grep.SetThreadedSearch(false);
    Grep.SetDirs(Tree.Path());
  }
  // Replaces the handlers TRun uses and clears them afterwards, so a test that sets its own
  // OnFound calls Execute directly. Tests that expect an exception attach a TRun of their own,
  // since a throw would skip Detach.
  std::vector<std::string> Search() {
    TRun Run;
    Run.Attach(Grep, Tree);
    Grep.Execute();
    Detach();
    return Run.Hits;
  }
  // The run's handlers point into it: clear them before it goes.
  void Detach() {
    for (TNotifyEvent* E : {&Grep.OnFinished, &Grep.OnCancel, &Grep.OnEnd}) E->Clear();
    Grep.OnDirChange.Clear();
    Grep.OnFileChange.Clear();
    Grep.OnFound.Clear();
  }
  // Declared before Grep, so the component is destroyed while its tree still exists.
  TTree Tree;
  TQelSearchFileGrep Grep{nullptr};
};

using Paths = std::vector<std::string>;

TEST_F(WalkerTest, MasksInOrderPerDirectoryBeforeSubdirectories) {
  Tree.File("d1/a.txt", "x");
  Tree.File("d1/b.log", "x");
  Tree.File("d1/sub/c.txt", "x");
  Tree.File("d2/d.txt", "x");
  Tree.File("d2/e.log", "x");
  Tree.File("d2/f.dat", "x");
  Grep.SetDirs(Tree.Path("d1") + ";" + Tree.Path("d2"));
  Grep.SetFileMasks("*.log;*.txt");
  // Within a folder the masks are taken in turn, so b.log comes before a.txt, and subfolders
  // follow once the folder's own files are done. Each folder has at most one file per mask, so the
  // order holds whatever the file system lists first.
  const Paths Expected = {"d1/b.log", "d1/a.txt", "d1/sub/c.txt", "d2/e.log", "d2/d.txt"};
  EXPECT_EQ(Search(), Expected);
  ASSERT_EQ(Grep.FoundList()->Count(), 5);
  EXPECT_EQ(Grep.FoundList()->Get(0), Tree.Path("d1/b.log"));
  Grep.SetRecurseSubDirs(false);
  EXPECT_EQ(Search(), (Paths{"d1/b.log", "d1/a.txt", "d2/e.log", "d2/d.txt"}));
}

TEST_F(WalkerTest, DirectoriesAreHitsOnlyWithoutTemplate) {
  Tree.File("sub/fox.txt", "fox");
  Grep.SetFileMasks("*");
  // With recursion off, sub itself is the only entry seen. The second search turns it on again and
  // adds an expression: now sub, which still matches the mask, is no hit, and the file inside it
  // is.
  Grep.SetRecurseSubDirs(false);
  EXPECT_EQ(Search(), (Paths{"sub"})) << "'.' and '..' are never hits";
  Grep.SetRecurseSubDirs(true);
  Grep.SetSearchString("fox");
  EXPECT_EQ(Search(), (Paths{"sub/fox.txt"}));
}

TEST_F(WalkerTest, SizeLimitsAreInclusiveAndSixtyFourBit) {
  for (int N : {9, 10, 20, 21}) Tree.File("s" + std::to_string(N), std::string(std::size_t(N), 'x'));
  Grep.SetFileMasks("s*");
  Grep.SetMinSize(10);
  Grep.SetMaxSize(20);
  Paths Hits = Search();
  std::sort(Hits.begin(), Hits.end());
  EXPECT_EQ(Hits, (Paths{"s10", "s20"}));
  // The lower limit of 10 still holds, so s10, s20 and s21 remain and s9 does not.
  Grep.SetMaxSize(0);
  EXPECT_EQ(Search().size(), 3u) << "MaxSize 0 has no upper limit";

  // A sparse 3 GiB file: neither wrapped negative nor cut to 32 bits.
  const Int64 Big = Int64(3) << 30;
  Tree.File("big", "");
  // Extending an empty file leaves a hole, so the 3 GiB take up next to no disk space.
  ASSERT_EQ(truncate(Tree.Path("big").c_str(), off_t(Big)), 0);
  Grep.SetFileMasks("big");
  Grep.SetResultValues(QelHxBit(srsSize));
  // No file has size -1, so this value means that OnFound was not called.
  Int64 Seen = -1;
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) { Seen = R->Size; });
  // MaxSize is still 0, so only the lower limit counts. Wrapped to 32 bits, 3221225472 would read
  // as -1073741824 and fall below 2 GiB.
  Grep.SetMinSize(Int64(2) << 30);
  Grep.Execute();
  EXPECT_EQ(Seen, Big);
  Seen = -1;
  Grep.SetMinSize(0);
  // The opposite check: a size wrapped to a negative number would pass under this limit of
  // 2147483647 and be a hit.
  Grep.SetMaxSize(0x7FFFFFFF);
  Grep.Execute();
  EXPECT_EQ(Seen, -1) << "a 3 GiB file is above a 2 GiB limit";
}

TEST_F(WalkerTest, AttributesAreAllRequiredAndReported) {
  Tree.File("plain", "x");
  Tree.File("ro", "x");
  Tree.File(".hidden", "x");
  Tree.File(".hidden_ro", "x");
  chmod(Tree.Path("ro").c_str(), 0444);
  chmod(Tree.Path(".hidden_ro").c_str(), 0444);
  Grep.SetFileMasks("*");
  // The four files cover each combination of the two attributes. ".hidden" and "ro" have one each,
  // so a test that asked for either instead of both would return three hits.
  Grep.SetAttributes(QelHxBit(fmReadOnly) | QelHxBit(fmHidden));
  EXPECT_EQ(Search(), (Paths{".hidden_ro"}));

  Grep.SetAttributes(QelHxBit(fmAnyfile));
  Grep.SetFileMasks("ro");
  // Only the attributes are asked for, which is why Dir and FileName are expected to be empty in
  // the record below.
  Grep.SetResultValues(QelHxBit(srsAttr));
  TQelHxFileRecord Seen;
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) { Seen = *R; });
  Grep.Execute();
  EXPECT_EQ(Seen.AttrString, "ra");
  EXPECT_EQ(Seen.Attributes, QelHxBit(fmReadOnly) | QelHxBit(fmArchive));
  EXPECT_EQ(Seen.Dir, "");
  EXPECT_EQ(Seen.FileName, "");
}

TEST_F(WalkerTest, DateBoundsAreInclusive) {
  Tree.File("dated", "x");
  Tree.Touch("dated", 2021, 6, 15, 10, 0, 0);
  Grep.SetFileMasks("dated");
  const TDateTime At = EncodeDate(2021, 6, 15) + EncodeTime(10, 0, 0, 0);
  // A TDateTime counts days, so a second is 1/86400, about 0.0000116.
  const TDateTime Second = EncodeTime(0, 0, 1, 0);
  struct Row { const char* Name; TQelHxCheckDate Which; TDateTime Bound; bool Hit; };
  const Row Rows[] = {
      {"after, equal", scdModifiedAfter, At, true},
      {"after, one second later", scdModifiedAfter, At + Second, false},
      {"before, equal", scdModifiedBefore, At, true},
      {"before, one second earlier", scdModifiedBefore, At - Second, false},
  };
  // Indexed by R.Which, so the order here has to follow the values of TQelHxCheckDate.
  TQelHxDateTime* Dates[6] = {Grep.CreatedAfter(), Grep.CreatedBefore(), Grep.AccessedAfter(),
                              Grep.AccessedBefore(), Grep.ModifiedAfter(), Grep.ModifiedBefore()};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    Dates[R.Which]->SetDateTime(R.Bound);
    // Only the bit of this row is set, so a bound left over from an earlier row does not take
    // part.
    Grep.SetCheckDates(QelHxBit(R.Which));
    EXPECT_EQ(Search().size(), R.Hit ? 1u : 0u);
  }
  Grep.SetCheckDates(0);
  Grep.SetResultValues(QelHxBit(srsLastModifiedDate));
  TDateTime Seen = 0;
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) { Seen = R->LastModifiedDate; });
  Grep.Execute();
  // The tolerance of 1e-6 days is about 0.09 seconds: it absorbs rounding but not a difference of
  // one second. Without a hit, Seen stays 0 and the check fails.
  EXPECT_NEAR(Seen, At, 1e-6);
}

TEST_F(WalkerTest, EventsInWalkOrder) {
  Tree.File("a.txt", "x");
  Tree.File("sub/b.txt", "x");
  Grep.SetFileMasks("*.txt");
  TRun Run;
  Run.Attach(Grep, Tree);
  Grep.Execute();
  // The root is logged with an empty relative path. The folder sub does not match *.txt and gets
  // no "file" line, only its "dir" line when it is entered.
  const Paths Expected = {"dir ", "file a.txt", "found a.txt", "dir sub/", "file b.txt",
                          "found b.txt", "finished", "end"};
  EXPECT_EQ(Run.Log, Expected);
}

TEST_F(WalkerTest, ThreadedModeFindsWhatTheDirectModeFinds) {
  Tree.File("one.txt", "the fox");
  Tree.File("two.txt", "a hound");
  Tree.File("sub/three.txt", "fox and cat");
  Tree.File("sub/four.txt", "nothing");
  Grep.SetFileMasks("*.txt");
  // one.txt has fox and two.txt has hound; three.txt has fox but also cat, and four.txt has none
  // of the words. That leaves two hits.
  Grep.SetSearchString("(fox OR hound) AND NOT cat");
  const Paths Direct = Search();
  EXPECT_EQ(Direct.size(), 2u);

  Grep.SetThreadedSearch(true);
  TRun Run;
  Run.Attach(Grep, Tree);
  Grep.Execute();
  EXPECT_NE(Grep.SearchThread(), nullptr) << "Execute returns at once";
  Grep.Execute();  // ignored while the worker exists
  PumpUntil([&] { return Run.Ends > 0; });
  // Compared unsorted: the threaded run must give the same order as the direct one, not just the
  // same files.
  EXPECT_EQ(Run.Hits, Direct);
  EXPECT_EQ(Run.Ends, 1);
  EXPECT_EQ(Grep.SearchThread(), nullptr);
  EXPECT_EQ(Grep.FoundList()->Count(), 2) << "found paths come through the worker";
}

TEST_F(WalkerTest, LinkCycleWalksEachDirectoryOnce) {
  Tree.File("a/x.txt", "x");
  Tree.File("a/b/y.txt", "x");
  fs::create_directory_symlink(Tree.Path(), Tree.Path("a/b/up"));
  Grep.SetFileMasks("*.txt");
  TRun Run;
  Run.Attach(Grep, Tree);
  Grep.Execute();
  Paths Hits = Run.Hits;
  std::sort(Hits.begin(), Hits.end());
  // Hits is a list, so a second visit would show: going through "up" would add paths such as
  // a/b/up/a/x.txt.
  EXPECT_EQ(Hits, (Paths{"a/b/y.txt", "a/x.txt"}));
  EXPECT_EQ(Run.Log.back(), "end");
}

// A folder moved away while its entries' events run: the entries after the move are
// looked up where the folder was, whichever of the host's code moved it (an event, or
// the message pump inside a content search) and whether the folder itself or a folder
// above it moved.
TEST_F(WalkerTest, FolderMovedAwayByTheHostLosesItsLaterEntries) {
  enum TWhen { wNever, wFileChange, wFound, wPump };
  const struct {
    const char* Name;
    TWhen When;
    bool Above;      // the folder above the walked one moves
    bool Content;    // a content test (else a size test)
    // Counted over five files. If the first is a hit and the move follows, the other four fail to
    // open: 1 hit, 4 errors. A move at the first OnFileChange comes before any file is opened: 0
    // and 5.
    int Hits, Errors;
  } kCases[] = {
      {"nothing moves, size", wNever, false, false, 5, 0},
      {"nothing moves, content", wNever, false, true, 5, 0},
      // With a size test each entry's status is taken first: the later ones are gone.
      {"OnFound, size", wFound, false, false, 1, 0},
      {"OnFound, size, folder above", wFound, true, false, 1, 0},
      // The entry at hand was examined before its event.
      {"OnFileChange, size", wFileChange, false, false, 1, 0},
      // Without one the later entries are met as listed, and cannot be opened.
      {"OnFound, content", wFound, false, true, 1, 4},
      {"OnFound, content, folder above", wFound, true, true, 1, 4},
      {"OnFileChange, content, folder above", wFileChange, true, true, 0, 5},
      {"message pump, content", wPump, false, true, 1, 4},
      {"message pump, content, folder above", wPump, true, true, 1, 4},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(C.Name);
    // Each case gets its own tree, because the previous one may have renamed its folders. The five
    // files are alike, so the counts do not depend on which is listed first.
    TTree T;
    for (int I = 0; I < 5; ++I) T.File("p/q/f" + std::to_string(I) + ".txt", "fox");
    Grep.SetDirs(T.Path("p/q"));
    Grep.SetFileMasks("*.txt");
    Grep.SetSearchString(C.Content ? "fox" : "");
    // A minimum of 1 makes the size matter, and the 3-byte files pass it; 0 sets no lower limit
    // for the content cases.
    Grep.SetMinSize(C.Content ? 0 : 1);
    bool Moved = false;
    const auto Move = [&] {
      // The events come more than once, and a second rename would throw because its source is
      // gone.
      if (Moved) return;
      Moved = true;
      if (C.Above) fs::rename(T.Path("p"), T.Path("p2"));
      else fs::rename(T.Path("p/q"), T.Path("p/q2"));
    };
    int Hits = 0, Errors = 0;
    bool InFile = false;  // past the first entry's event: its contents are being read
    Grep.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString& N) {
      if (N == "." || N == "..") return;
      InFile = true;
      if (C.When == wFileChange) Move();
    });
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord) {
      ++Hits;
      if (C.When == wFound) Move();
    });
    Grep.OnFileError = TQelHxOnFileErrorEvent(
        nullptr, [&](TObject*, const AnsiString&, const AnsiString&, bool& Continue) {
          ++Errors;
          Continue = true;
        });
    // The hook can be called before any file has been reached; InFile holds the move back until
    // the first one has been announced.
    if (C.When == wPump) Application->SetProcessMessagesHook([&] { if (InFile) Move(); });
    Grep.Execute();
    // Application and Grep outlive this round, while the hook and the handlers refer to its local
    // variables, so all of them are cleared before the next case.
    Application->SetProcessMessagesHook({});
    Grep.OnFileChange.Clear();
    Grep.OnFound.Clear();
    Grep.OnFileError.Clear();
    // Confirms that the chosen moment came at all; for wPump this means that the content search
    // did pump messages.
    EXPECT_EQ(Moved, C.When != wNever);
    EXPECT_EQ(Hits, C.Hits);
    EXPECT_EQ(Errors, C.Errors);
  }
}

TEST_F(WalkerTest, UnreadableFileLeavesTheSearchOrIsSkipped) {
  Tree.File("a.txt", "fox");
  Tree.File("sub/c.txt", "fox");
  fs::create_symlink(Tree.Path("nowhere"), Tree.Path("b.txt"));  // listed, cannot be opened
  Grep.SetFileMasks("*.txt");
  Grep.SetSearchString("fox");
  TRun Run;
  Run.Attach(Grep, Tree);
  // No OnFileError handler is set yet, so the failure to open b.txt comes out of Execute as an
  // exception.
  EXPECT_THROW(Grep.Execute(), EFOpenError);
  EXPECT_EQ(Run.Ends, 0) << "the end events are not called";
  EXPECT_FALSE(Grep.Cancelled());

  std::vector<std::string> Errors;
  Grep.OnFileError = TQelHxOnFileErrorEvent(
      nullptr, [&](TObject*, const AnsiString& File, const AnsiString& Message, bool& Continue) {
        Errors.push_back(File);
        EXPECT_FALSE(Message.empty());
        Continue = true;
      });
  // Drops what was collected before the exception, since the files found by then depend on the
  // listing order. The object keeps its address, so handlers that point to it stay valid.
  Run = TRun();
  Run.Attach(Grep, Tree);
  Grep.Execute();
  EXPECT_EQ(Errors, (Paths{Tree.Path("b.txt")}));
  Paths Hits = Run.Hits;
  std::sort(Hits.begin(), Hits.end());
  EXPECT_EQ(Hits, (Paths{"a.txt", "sub/c.txt"}));
  EXPECT_EQ(Run.Ends, 1);
}

TEST_F(WalkerTest, ThreadedErrorReturnsTheComponentToIdle) {
  Tree.File("a.txt", "fox");
  fs::create_symlink(Tree.Path("nowhere"), Tree.Path("b.txt"));
  Grep.SetFileMasks("*.txt");
  Grep.SetSearchString("fox");
  Grep.SetThreadedSearch(true);
  TRun Run;
  Run.Attach(Grep, Tree);
  Grep.Execute();
  // Waits for the thread to be gone and not for OnEnd, which does not come after an error: waiting
  // for Ends would use up the whole time limit.
  PumpUntil([&] { return Grep.SearchThread() == nullptr; });
  EXPECT_EQ(Run.Ends, 0);
  // Removes the link itself, so that the second search meets only readable files and can reach its
  // end.
  fs::remove(Tree.Path("b.txt"));
  Grep.Execute();  // works again: no thread recorded
  PumpUntil([&] { return Run.Ends > 0; });
  EXPECT_EQ(Run.Ends, 1);
}

}  // namespace
