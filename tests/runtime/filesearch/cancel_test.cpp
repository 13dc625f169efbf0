// Cancelling a threaded file search under load: from OnDirChange, and from a timer in
// the event pump while a large file is being searched (from OnFound, in every mode:
// reentry_test.cpp).
#include <algorithm>
#include "runtime/filesearch/stress_support.h"

namespace {

using namespace qelhx_stress;

constexpr int LoadDirs = 20;
constexpr int LoadPerDir = 50;
constexpr Int64 LargeSize = Int64(48) << 20;

// Many small hits in subfolders, and one large file in the top folder, which is
// searched before any subfolder is entered.
class CancelTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Tree = new TStressTree;
    for (int D = 0; D < LoadDirs; ++D)
      for (int F = 0; F < LoadPerDir; ++F)
        Tree->File("load" + std::to_string(D) + "/f" + std::to_string(F) + ".txt", "a fox here");
    std::string Large(std::size_t(LargeSize), 'x');
    for (std::size_t I = 63; I < Large.size(); I += 64) Large[I] = ' ';
    Large.replace(Large.size() - 4, 3, "fox");
    Tree->File("large.txt", Large);
  }
  static void TearDownTestSuite() {
    delete Tree;
    Tree = nullptr;
  }
  void SetUp() override {
    Grep.SetDirs(Tree->Path());
    Grep.SetFileMasks("*.txt");
    Grep.SetSearchString("fox");
    Rec.Root = Tree->Dir();
    Rec.Attach(Grep);
  }
  void TearDown() override {
    TRecorder::Detach(Grep);
    Application->SetProcessMessagesHook({});
  }

  // After the test's Cancel: at most the events the trigger allows, then OnCancel and
  // OnEnd, once each; no OnFinished; the component idle.
  void ExpectCancelled(const std::vector<std::string>& AllowedAfter) {
    const auto Mark = std::find(Rec.Log.begin(), Rec.Log.end(), "CANCEL");
    ASSERT_NE(Mark, Rec.Log.end()) << "the trigger never fired";
    const std::vector<std::string> After(Mark + 1, Rec.Log.end());
    std::vector<std::string> Expected = AllowedAfter;
    Expected.insert(Expected.end(), {"cancel", "end"});
    EXPECT_EQ(After, Expected);
    EXPECT_EQ(Rec.Finished, 0);
    EXPECT_EQ(Rec.Cancels, 1);
    EXPECT_EQ(Rec.Ends, 1);
    ExpectIdle(Grep, Rec);
  }

  // The next search runs to its end with a clear cancel flag and finds everything.
  void ExpectNextRunClean() {
    TRecorder::Detach(Grep);
    Application->SetProcessMessagesHook({});
    TRecorder Next;
    Next.Root = Tree->Dir();
    Next.Attach(Grep);
    EXPECT_TRUE(RunSearch(Grep, Next, true));
    TRecorder::Detach(Grep);
    EXPECT_EQ(Next.Found.size(), std::size_t(LoadDirs * LoadPerDir + 1));
    EXPECT_EQ(Next.Finished, 1);
    EXPECT_EQ(Next.Cancels, 0);
    EXPECT_EQ(Next.Ends, 1);
    ExpectIdle(Grep, Next);
  }

  static TStressTree* Tree;
  TQelSearchFileGrep Grep{nullptr};
  TRecorder Rec;
};

TStressTree* CancelTest::Tree = nullptr;

TEST_F(CancelTest, FromOnDirChange) {
  constexpr int At = 6;
  std::size_t FoundBefore = 0;
  Rec.DirHook = [&](TObject*, const AnsiString&) {
    if (Rec.Dirs != At) return;
    FoundBefore = Rec.Found.size();
    Rec.MarkCancel(Grep);
  };
  ASSERT_TRUE(RunSearch(Grep, Rec, true));
  EXPECT_EQ(Rec.Found.size(), FoundBefore) << "nothing of the folder being entered";
  ExpectCancelled({});
  ExpectNextRunClean();
}

// The pump runs on the main thread while the content search reads; a check there
// plays the part of a timer that fires some milliseconds into the large file.
TEST_F(CancelTest, FromATimerWhileALargeFileIsSearched) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> LargeSince;
  int PumpsInLarge = 0;
  Rec.FileHook = [&](TObject*, const AnsiString& N) {
    if (N == "large.txt") LargeSince = Clock::now(); else LargeSince.reset();
  };
  Rec.FoundHook = [&](TObject*, PQelHxFileRecord) { LargeSince.reset(); };
  Application->SetProcessMessagesHook([&] {
    if (!LargeSince) return;
    ++PumpsInLarge;
    // A machine fast enough to beat the clock still fires well inside the file.
    const bool Due = Clock::now() - *LargeSince >= std::chrono::milliseconds(2) || PumpsInLarge >= 64;
    if (Due && !Grep.Cancelled()) Rec.MarkCancel(Grep);
  });
  ASSERT_TRUE(RunSearch(Grep, Rec, true));
  Application->SetProcessMessagesHook({});
  EXPECT_GT(PumpsInLarge, 1) << "the pump runs during the content search";
  // The file being searched when the timer fired is finished and reported; nothing
  // after it is examined.
  ExpectCancelled({"found large.txt"});
  EXPECT_EQ(Rec.Found.size(), std::size_t(1));
  ExpectNextRunClean();
}

}  // namespace
