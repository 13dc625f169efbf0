// Open folders used across threads whose descriptor tables differ: reached from either
// side, a replaced folder never taken for the old one, nothing closed in the wrong
// table, nothing left open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include "rtl/SysUtils.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A thread with a descriptor table of its own that runs what it is given, one task
// at a time, while the caller waits.
class TTableThread {
public:
  TTableThread() {
    FThread = std::thread([this] {
      FPrivate = UsePrivateDescriptorTable();
      std::unique_lock<std::mutex> Guard(FLock);
      for (;;) {
        FWake.wait(Guard, [&] { return FEnd || FTask; });
        if (FTask) {
          FTask();
          FTask = nullptr;
          FWake.notify_all();
        } else if (FEnd) {
          break;
        }
      }
    });
    Run([] {});
  }
  ~TTableThread() {
    {
      std::lock_guard<std::mutex> Guard(FLock);
      FEnd = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  void Run(std::function<void()> Task) {
    std::unique_lock<std::mutex> Guard(FLock);
    FTask = std::move(Task);
    FWake.notify_all();
    FWake.wait(Guard, [&] { return !FTask; });
  }
  bool Private() const { return FPrivate; }

private:
  std::mutex FLock;
  std::condition_variable FWake;
  std::function<void()> FTask;
  bool FEnd = false;
  bool FPrivate = false;
  std::thread FThread;
};

std::string ReadThrough(const std::shared_ptr<const TOpenFolder>& Folder, const std::string& Name,
                        int& Error) {
  Error = 0;
  const int Handle = OpenReadOnlyAt(TPathAt{Folder, AnsiString()}, Name);
  if (Handle < 0) {
    Error = errno;
    return {};
  }
  char Buffer[64];
  const ssize_t N = ::read(Handle, Buffer, sizeof Buffer);
  ::close(Handle);
  return N > 0 ? std::string(Buffer, std::size_t(N)) : std::string();
}

int OpenDescriptors() {
  int Count = 0;
  for ([[maybe_unused]] const auto& E : fs::directory_iterator("/proc/self/fd")) ++Count;
  return Count;
}

// Which side opens the folder and which reads through it.
enum TSide { sProcess, sOwnTable };

TEST(OpenFolder, IsReachedFromEitherTableAndAReplacedFolderIsGone) {
  TTableThread Worker;
  if (!Worker.Private()) GTEST_SKIP() << "no descriptor table of its own for a thread here";
  for (const TSide Opener : {sProcess, sOwnTable}) {
    SCOPED_TRACE(Opener == sProcess ? "opened by the process's table" : "opened by a table of its own");
    TScratchDir Dir;
    fs::create_directories(Dir / "sub");
    Dir.File("sub/file.txt", "old contents");
    std::shared_ptr<const TOpenFolder> Folder;
    auto Open = [&] {
      Integer Error = 0;
      Folder = TOpenFolder::OpenListing(TPathAt{nullptr, Dir.Path() + "/sub"}, Error);
    };
    auto Read = [&](std::string& Text, int& Error) { Text = ReadThrough(Folder, "file.txt", Error); };
    using TOn = std::function<void(const std::function<void()>&)>;
    const TOn OnOpener = [&](const std::function<void()>& F) { Opener == sProcess ? F() : Worker.Run(F); };
    const TOn OnOther = [&](const std::function<void()>& F) { Opener == sProcess ? Worker.Run(F) : F(); };
    OnOpener(Open);
    ASSERT_NE(Folder, nullptr);
    std::string Text;
    int Error = 0;
    for (const TOn* Side : {&OnOpener, &OnOther}) {
      (*Side)([&] { Read(Text, Error); });
      EXPECT_EQ(Error, 0);
      EXPECT_EQ(Text, "old contents");
    }
    // The other side has the folder open now; a second thread of the other kind, which
    // must reopen it, finds the folder moved away and another in its place.
    fs::rename(Dir / "sub", Dir / "moved");
    fs::create_directories(Dir / "sub");
    Dir.File("sub/file.txt", "new contents");
    TTableThread Second;
    auto OnFresh = [&](const std::function<void()>& F) {
      if (Opener == sProcess) Second.Run(F);
      else std::thread(F).join();
    };
    OnFresh([&] { Read(Text, Error); });
    EXPECT_EQ(Error, ENOENT) << Text;
    // The one that opened it still reads the folder it opened, where it is now.
    OnOpener([&] { Read(Text, Error); });
    EXPECT_EQ(Text, "old contents");
    OnOpener([&] { Folder.reset(); });
    ReleaseThreadDescriptors();
  }
}

// A folder opened on a thread with a table of its own and let go on another closes
// the descriptor in its own table, not the same number in the other thread's.
TEST(OpenFolder, LetGoElsewhereClosesOnlyInItsOwnTable) {
  TTableThread Worker;
  if (!Worker.Private()) GTEST_SKIP() << "no descriptor table of its own for a thread here";
  TScratchDir Dir;
  std::shared_ptr<const TOpenFolder> Folder;
  int Number = -1;
  Worker.Run([&] {
    Integer Error = 0;
    Folder = TOpenFolder::Open(TPathAt{nullptr, Dir.Path()}, Error);
    Number = Folder->Handle();
  });
  ASSERT_GE(Number, 3);
  // Give this thread's table a file under the same number, unless it has one already.
  std::vector<int> Ours;
  while (::fcntl(Number, F_GETFD) == -1) {
    const int Next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Next, 0);
    Ours.push_back(Next);
  }
  Folder.reset();
  EXPECT_NE(::fcntl(Number, F_GETFD), -1) << "the folder's release closed this table's descriptor";
  bool OpenBefore = false, OpenAfter = true;
  Worker.Run([&] {
    OpenBefore = ::fcntl(Number, F_GETFD) != -1;
    CloseHandedDescriptors();
    OpenAfter = ::fcntl(Number, F_GETFD) != -1;
  });
  EXPECT_TRUE(OpenBefore);
  EXPECT_FALSE(OpenAfter) << "the folder's descriptor stayed open in its table";
  for (int F : Ours) ::close(F);
}

TEST(OpenFolder, NothingStaysOpenAfterTheThreadsAreDone) {
  TScratchDir Dir;
  Dir.File("file.txt", "x");
  const int Before = OpenDescriptors();
  {
    std::shared_ptr<const TOpenFolder> Root, Inner;
    {
      TTableThread Worker;
      Integer Error = 0;
      Root = TOpenFolder::Open(TPathAt{nullptr, Dir.Path()}, Error);
      Worker.Run([&] {
        Integer E = 0;
        Inner = TOpenFolder::OpenListing(TPathAt{Root, AnsiString()}, E);
        int ReadError = 0;
        ReadThrough(Root, "file.txt", ReadError);  // the process's folder, reopened here
      });
      int ReadError = 0;
      EXPECT_EQ(ReadThrough(Inner, "file.txt", ReadError), "x");  // the worker's, reopened
      Worker.Run([&] { Root.reset(); });  // let go where it is not at home
    }
    Inner.reset();
  }
  ReleaseThreadDescriptors();
  EXPECT_EQ(OpenDescriptors(), Before);
}

// A thread with a table of its own keeps none of the process's files: a pipe closed by
// the process is closed, not kept open by the thread's copy.
TEST(PrivateDescriptorTable, HoldsNoneOfTheProcessFiles) {
  int Pipe[2];
  ASSERT_EQ(::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK), 0);
  TTableThread Worker;
  if (!Worker.Private()) GTEST_SKIP() << "no descriptor table of its own for a thread here";
  ::close(Pipe[1]);
  char C;
  EXPECT_EQ(::read(Pipe[0], &C, 1), 0) << "the write end is still open somewhere";
  bool Standard = false;
  Worker.Run([&] { Standard = ::fcntl(2, F_GETFD) != -1; });
  EXPECT_TRUE(Standard) << "standard error is kept";
  ::close(Pipe[0]);
}

}  // namespace
