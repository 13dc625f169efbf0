// The file search component's parallel mode: the same hits in the same order for any
// Workers and open errors. Cancel and destruction from OnFound with tests pending:
// reentry_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "filesearch/Qelsearchfilegrep.h"
#include "filesearch/content_search.h"
#include "runtime/filesearch/parallel_support.h"

namespace {

namespace fs = std::filesystem;
using namespace parallel_support;

// A tree of nested folders with a few hundred files, some with the words planted.
void BuildTree(const TScratch& Scratch) {
  std::mt19937 Rng(5);
  for (int I = 0; I < 300; ++I) {
    std::string Dir = "d" + std::to_string(I % 7) + "/e" + std::to_string(I % 3) + "/";
    if (I % 5 == 0) Dir = "d" + std::to_string(I % 4) + "/";
    const std::string Ext = I % 4 == 0 ? ".log" : ".txt";
    const std::size_t Size = I % 23 == 0 ? 400000 : 100 + Rng() % 5000;
    const char* Plant = I % 6 == 0 ? "quince" : I % 6 == 1 ? "quince lime" : "";
    Scratch.File(Dir + "f" + std::to_string(I) + Ext, Text(Rng, Size, Plant, Size / 3));
  }
}

struct THits {
  std::vector<std::string> Found;   // OnFound, in order
  std::vector<std::string> Errors;  // OnFileError, in order
  std::vector<std::string> Ends;
  std::vector<std::string> Visited;  // OnDirChange and OnFileChange, in order
};

THits Search(const TScratch& Scratch, Integer Workers, const AnsiString& Expression,
             const AnsiString& Masks, bool Threaded = false,
             std::shared_ptr<const TQelCandidateFilter> Filter = nullptr) {
  TQelSearchFileGrep Grep(nullptr);
  THits H;
  Grep.SetCandidateFilter(std::move(Filter));
  Grep.SetThreadedSearch(Threaded);
  Grep.SetWorkers(Workers);
  Grep.SetDirs(Scratch.Dir() + "d1;" + Scratch.Dir());
  Grep.SetFileMasks(Masks);
  Grep.SetSearchString(Expression);
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
    H.Found.push_back(R->Dir + R->FileName);
  });
  Grep.OnFileError = TQelHxOnFileErrorEvent(
      nullptr, [&](TObject*, const AnsiString& File, const AnsiString&, bool& Continue) {
        H.Errors.push_back(File);
        Continue = true;
      });
  Grep.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString& D) {
    H.Visited.push_back("dir " + D);
  });
  Grep.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString& F) {
    H.Visited.push_back(F);
  });
  Grep.OnCancel = TNotifyEvent(nullptr, [&](TObject*) { H.Ends.push_back("cancel"); });
  Grep.OnFinished = TNotifyEvent(nullptr, [&](TObject*) { H.Ends.push_back("finished"); });
  Grep.OnEnd = TNotifyEvent(nullptr, [&](TObject*) { H.Ends.push_back("end"); });
  Grep.Execute();
  // Threaded, the search runs here as the worker's synchronised calls are pumped.
  while (Threaded && (H.Ends.size() < 2 || TQelSSearchThread::LiveCount() > 0))
    CheckSynchronize(10);
  EXPECT_EQ(Grep.FoundList()->Items(), H.Found);
  return H;
}

TEST(ParallelGrep, SameHitsInSameOrderForAnyWorkers) {
  TScratch Scratch;
  BuildTree(Scratch);
  fs::create_symlink(Scratch.Path("nowhere"), Scratch.Path("d2/broken.txt"));
  const struct { const char* Expression; const char* Masks; } Cases[] = {
      {"quince", "*"},
      {"quince AND NOT \"quince lime\"", "*.txt;*.log"},
      {"quince NEAR lime", "*.log"},
      {"apple", "*.t?t"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Expression);
    const THits Serial = Search(Scratch, 1, C.Expression, C.Masks);
    EXPECT_FALSE(Serial.Found.empty());
    for (Integer Workers : {2, 4, 9, -4}) {
      SCOPED_TRACE(Workers);  // negative: that many workers under the threaded search
      const THits Parallel =
          Search(Scratch, std::abs(Workers), C.Expression, C.Masks, Workers < 0);
      EXPECT_EQ(Parallel.Found, Serial.Found);
      EXPECT_EQ(Parallel.Errors, Serial.Errors);
      EXPECT_EQ(Parallel.Ends, (std::vector<std::string>{"finished", "end"}));
    }
  }
}

// HitDetail runs on each content hit's bytes, all of them, small files and those read
// in blocks alike, and its answer reaches OnFound in the record; one that raises
// leaves that hit without a detail and the others as they are.
TEST(ParallelGrep, HitDetailGetsEachHitsBytes) {
  TScratch Scratch;
  BuildTree(Scratch);
  struct TBytes : TQelHxHitDetail {
    AnsiString Path;
    std::string Bytes;
  };
  const THits All = Search(Scratch, 1, "quince", "*");
  for (Integer Workers : {1, 4}) {
    SCOPED_TRACE(Workers);
    TQelSearchFileGrep Grep(nullptr);
    Grep.SetThreadedSearch(false);
    Grep.SetWorkers(Workers);
    Grep.SetDirs(Scratch.Dir() + "d1;" + Scratch.Dir());
    Grep.SetFileMasks("*");
    Grep.SetSearchString("quince");
    Grep.SetHitDetail([](const AnsiString& Path, const char* Data, Int64 Size) -> PQelHxHitDetail {
      if (Path.find("/f12.") != AnsiString::npos) throw std::runtime_error("refused");
      auto Made = std::make_shared<TBytes>();
      Made->Path = Path;
      Made->Bytes.assign(Data, std::size_t(Size));
      return Made;
    });
    std::vector<std::string> Found;
    std::size_t Large = 0, Refused = 0;
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
      const std::string Path = R->Dir + R->FileName;
      Found.push_back(Path);
      const auto* Got = dynamic_cast<const TBytes*>(R->Detail.get());
      if (Path.find("/f12.") != std::string::npos) {
        EXPECT_EQ(Got, nullptr);
        ++Refused;
        return;
      }
      ASSERT_NE(Got, nullptr) << Path;
      EXPECT_EQ(Got->Path, Path);
      std::ifstream In(Path, std::ios::binary);
      const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      EXPECT_EQ(Got->Bytes == Bytes, true) << Path;
      if (Bytes.size() > std::size_t(TQelContentSearcher::WholeFileLimit)) ++Large;
    });
    Grep.Execute();
    EXPECT_EQ(Found, All.Found);
    EXPECT_GT(Large, 0u);
    EXPECT_GT(Refused, 0u);
  }
}

// Rules out the files whose name ends in Digit before the extension, and counts what
// it was asked.
class TDigitFilter : public TQelCandidateFilter {
public:
  explicit TDigitFilter(char Digit) : FDigit(Digit) {}
  bool MayMatch(const TPathAt& Where, const AnsiString& FileName) const override {
    ++FAsked;
    EXPECT_EQ(Where.Rel.substr(Where.Rel.size() - std::min(Where.Rel.size(), FileName.size())),
              FileName.substr(FileName.size() - std::min(Where.Rel.size(), FileName.size())));
    const std::size_t Dot = FileName.rfind('.');
    return Dot == AnsiString::npos || Dot == 0 || FileName[Dot - 1] != FDigit;
  }
  mutable std::atomic<int> FAsked{0};

private:
  char FDigit;
};

// A candidate filter leaves out exactly the files it rules out, in either mode: the
// other hits, errors and end events are those of the search without it.
TEST(ParallelGrep, CandidateFilterLeavesOutOnlyWhatItRulesOut) {
  TScratch Scratch;
  BuildTree(Scratch);
  fs::create_symlink(Scratch.Path("nowhere"), Scratch.Path("d2/broken.txt"));
  const THits Plain = Search(Scratch, 1, "quince", "*.txt");
  std::vector<std::string> Kept;
  for (const std::string& F : Plain.Found)
    if (F[F.rfind('.') - 1] != '0') Kept.push_back(F);
  ASSERT_LT(Kept.size(), Plain.Found.size());
  ASSERT_FALSE(Kept.empty());
  for (Integer Workers : {1, 4}) {
    SCOPED_TRACE(Workers);
    auto Filter = std::make_shared<TDigitFilter>('0');
    const THits Filtered = Search(Scratch, Workers, "quince", "*.txt", false, Filter);
    EXPECT_EQ(Filtered.Found, Kept);
    EXPECT_EQ(Filtered.Errors, Plain.Errors);  // the broken link is not ruled out
    EXPECT_EQ(Filtered.Ends, (std::vector<std::string>{"finished", "end"}));
    // The walk meets every folder and file as it does without the filter, in order.
    EXPECT_EQ(Filtered.Visited, Plain.Visited);
    // Asked once per file the masks let through, none for the .log files.
    int Txt = 0;
    for (const auto& E : fs::recursive_directory_iterator(Scratch.Dir()))
      if (E.path().extension() == ".txt") ++Txt;
    // The tree is searched twice over for d1 (named, and below the root).
    int InD1 = 0;
    for (const auto& E : fs::recursive_directory_iterator(Scratch.Path("d1")))
      if (E.path().extension() == ".txt") ++InD1;
    EXPECT_EQ(Filter->FAsked.load(), Txt + InD1);
  }
}

// The host's code that runs on the workers (HitDetail, a candidate filter) may use a
// descriptor the host opened: by default the workers then keep the process's table.
// Asked for own tables, they hold none of the host's files; the hits stay the same.
TEST(ParallelGrep, HostCodeOnWorkersSeesTheHostsDescriptorsUnlessToldOtherwise) {
  TScratch Scratch;
  BuildTree(Scratch);
  // A number far above any the workers' own tables reach in this tree.
  const int Null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(Null, 0);
  const int HostFile = ::fcntl(Null, F_DUPFD_CLOEXEC, 700);
  ::close(Null);
  ASSERT_GE(HostFile, 700);
  const THits Plain = Search(Scratch, 1, "quince", "*.txt");
  bool OwnTables = false;  // whether this system (or build) gives a thread a table of its own
  std::thread([&] { OwnTables = UsePrivateDescriptorTable(); }).join();
  struct TCase {
    TQelWorkerDescriptors Descriptors;
    bool Detail;        // HitDetail set, else a candidate filter
    bool HostFileSeen;  // on the workers (the search's own thread always sees it)
  } Cases[] = {
      {wdAuto, true, true},  {wdAuto, false, true}, {wdShared, true, true},
      {wdOwn, true, false},  {wdOwn, false, false},
  };
  const std::thread::id Owner = std::this_thread::get_id();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Descriptors) + (C.Detail ? " HitDetail" : " filter"));
    // Calls on a worker and on the search's thread, by whether the host's file was seen.
    std::atomic<int> WorkerSeen{0}, WorkerMissed{0}, OwnerSeen{0}, OwnerMissed{0};
    auto Look = [&] {
      const bool Seen = ::fcntl(HostFile, F_GETFD) != -1;
      if (std::this_thread::get_id() == Owner) (Seen ? OwnerSeen : OwnerMissed)++;
      else (Seen ? WorkerSeen : WorkerMissed)++;
      // A slow call: the search's own thread cannot test every file before the
      // workers have started on theirs, however few cores there are.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    };
    TQelSearchFileGrep Grep(nullptr);
    THits H;
    struct TLooking : TQelCandidateFilter {
      std::function<void()> Look;
      bool MayMatch(const TPathAt&, const AnsiString&) const override { Look(); return true; }
    };
    if (C.Detail) {
      Grep.SetHitDetail([&](const AnsiString&, const char*, Int64) -> PQelHxHitDetail {
        Look();
        return nullptr;
      });
    } else {
      auto Filter = std::make_shared<TLooking>();
      Filter->Look = Look;
      Grep.SetCandidateFilter(Filter);
    }
    Grep.SetWorkerDescriptors(C.Descriptors);
    Grep.SetThreadedSearch(false);
    Grep.SetWorkers(4);
    Grep.SetDirs(Scratch.Dir() + "d1;" + Scratch.Dir());
    Grep.SetFileMasks("*.txt");
    Grep.SetSearchString("quince");
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
      H.Found.push_back(R->Dir + R->FileName);
    });
    Grep.Execute();
    EXPECT_EQ(H.Found, Plain.Found);
    EXPECT_GT(WorkerSeen + WorkerMissed, 0) << "no call ran on a worker";
    EXPECT_EQ(OwnerMissed.load(), 0);
    if (C.HostFileSeen || !OwnTables) {
      EXPECT_EQ(WorkerMissed.load(), 0);
    } else {
      EXPECT_EQ(WorkerSeen.load(), 0);
    }
  }
  ::close(HostFile);
}

// An unhandled open error leaves the search at that file in both modes: the hits
// before it are reported, nothing after it, and no end event fires.
TEST(ParallelGrep, UnhandledOpenErrorLeavesAtTheSameFile) {
  TScratch Scratch;
  BuildTree(Scratch);
  fs::create_symlink(Scratch.Path("nowhere"), Scratch.Path("d1/e1/broken.txt"));
  std::vector<std::string> Before;
  for (Integer Workers : {1, 4}) {
    SCOPED_TRACE(Workers);
    TQelSearchFileGrep Grep(nullptr);
    std::vector<std::string> Found;
    Grep.SetThreadedSearch(false);
    Grep.SetWorkers(Workers);
    Grep.SetDirs(Scratch.Dir() + "d1;" + Scratch.Dir());
    Grep.SetFileMasks("*");
    Grep.SetSearchString("quince");
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
      Found.push_back(R->FileName);
    });
    bool Ended = false;
    Grep.OnEnd = TNotifyEvent(nullptr, [&](TObject*) { Ended = true; });
    EXPECT_THROW(Grep.Execute(), EFOpenError);
    EXPECT_FALSE(Ended);
    EXPECT_FALSE(Found.empty());
    if (Workers == 1) Before = Found; else EXPECT_EQ(Found, Before);
  }
}

}  // namespace
