// Test support for the file search's stress, cancellation and re-entry tests: a
// temporary tree that can hold locked entries, an event recorder, the pump of a
// threaded search, and a run of a piece of test code as an unprivileged user.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/Application.h"
#include "support/scratch_dir.h"

namespace qelhx_stress {

namespace fs = std::filesystem;

// A scratch folder with the entries the stress tests make: holes, sockets, links.
class TStressTree : public TScratchDir {
public:
  TStressTree() : TScratchDir("qelhx-stress") {}

  // A file of Size bytes whose extent beyond its first bytes is a hole.
  void Sparse(const std::string& Rel, const std::string& Head, Int64 Size) const {
    File(Rel, Head);
    if (truncate(Path(Rel).c_str(), off_t(Size)) != 0) throw std::runtime_error("truncate failed");
  }
  // A listed entry that nobody can open, not even the superuser: a socket.
  void Socket(const std::string& Rel) const {
    fs::create_directories(fs::path(Path(Rel)).parent_path());
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string P = Path(Rel);
    if (P.size() >= sizeof Address.sun_path) throw std::runtime_error("socket path too long");
    std::memcpy(Address.sun_path, P.c_str(), P.size() + 1);
    const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool Bound = Fd >= 0 && bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
    if (Fd >= 0) close(Fd);
    if (!Bound) throw std::runtime_error("cannot bind a socket");
  }
  void Link(const std::string& Target, const std::string& Rel) const {
    fs::create_directories(fs::path(Path(Rel)).parent_path());
    fs::create_symlink(Target, Path(Rel));
  }
  // Folders 0755 and files 0644, whatever the umask made of them.
  void OpenToAll() const {
    for (const auto& Entry : fs::recursive_directory_iterator(Path()))
      if (!Entry.is_symlink()) chmod(Entry.path().c_str(), Entry.is_directory() ? 0755 : 0644);
  }
};

// Everything a search run reports, in order: "dir D", "file N", "found D+N",
// "error N", "finished", "cancel", "end", and "CANCEL" where the test called Cancel.
struct TRecorder {
  std::string Root;                         // with its trailing delimiter
  std::vector<std::string> Log;
  std::vector<std::string> Found;           // paths relative to Root
  std::map<std::string, int> FoundNames;    // file name -> times found
  std::map<std::string, int> ErrorNames;    // file name -> times refused as unreadable
  int Finished = 0, Cancels = 0, Ends = 0, Dirs = 0;

  std::string Rel(const AnsiString& P) const { return P.rfind(Root, 0) == 0 ? P.substr(Root.size()) : P; }
  // A folder's name too: its path comes with a trailing delimiter.
  static std::string BaseName(const AnsiString& P) {
    return fs::path(!P.empty() && P.back() == '/' ? P.substr(0, P.size() - 1) : P).filename().string();
  }

  // Binds every event; the hooks below, when set, run after the recording.
  void Attach(TQelSearchFileGrep& Grep) {
    Grep.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [this](TObject* S, const AnsiString& D) {
      ++Dirs;
      Log.push_back("dir " + Rel(D));
      if (DirHook) DirHook(S, D);
    });
    Grep.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [this](TObject* S, const AnsiString& N) {
      Log.push_back("file " + N);
      if (FileHook) FileHook(S, N);
    });
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [this](TObject* S, PQelHxFileRecord R) {
      Found.push_back(Rel(R->Dir + R->FileName));
      ++FoundNames[R->FileName];
      Log.push_back("found " + Found.back());
      if (FoundHook) FoundHook(S, R);
    });
    Grep.OnFileError = TQelHxOnFileErrorEvent(
        nullptr, [this](TObject*, const AnsiString& File, const AnsiString&, bool& Continue) {
          ++ErrorNames[BaseName(File)];
          Log.push_back("error " + BaseName(File));
          Continue = true;
        });
    Grep.OnFinished = TNotifyEvent(nullptr, [this](TObject*) { ++Finished; Log.push_back("finished"); });
    Grep.OnCancel = TNotifyEvent(nullptr, [this](TObject*) { ++Cancels; Log.push_back("cancel"); });
    Grep.OnEnd = TNotifyEvent(nullptr, [this](TObject*) { ++Ends; Log.push_back("end"); });
  }
  // The handlers point into this recorder: unbind them before it goes.
  static void Detach(TQelSearchFileGrep& Grep) {
    for (TNotifyEvent* E : {&Grep.OnFinished, &Grep.OnCancel, &Grep.OnEnd}) E->Clear();
    Grep.OnDirChange.Clear();
    Grep.OnFileChange.Clear();
    Grep.OnFound.Clear();
    Grep.OnFileError.Clear();
  }
  void MarkCancel(TQelSearchFileGrep& Grep) {
    Log.push_back("CANCEL");
    Grep.Cancel();
  }

  std::function<void(TObject*, const AnsiString&)> DirHook, FileHook;
  std::function<void(TObject*, PQelHxFileRecord)> FoundHook;
};

// Pumps the main thread's queue until Done holds and every worker has freed itself,
// or the limit has passed; false then.
template <class Pred>
bool PumpUntil(Pred Done, int Seconds = 40) {
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while ((!Done() || TQelSSearchThread::LiveCount() > 0) && std::chrono::steady_clock::now() < Limit)
    CheckSynchronize(5);
  return Done() && TQelSSearchThread::LiveCount() == 0;
}

// Runs a search in the given mode and returns when it has ended (threaded: when
// OnEnd has come and the worker has gone); false when a threaded one never ended.
inline bool RunSearch(TQelSearchFileGrep& Grep, TRecorder& Rec, bool Threaded) {
  Grep.SetThreadedSearch(Threaded);
  Grep.Execute();
  return !Threaded || PumpUntil([&] { return Rec.Ends > 0; });
}

// The component is idle: no worker, no cancel request, and the found list holds what
// OnFound reported.
inline void ExpectIdle(const TQelSearchFileGrep& Grep, const TRecorder& Rec) {
  EXPECT_EQ(Grep.SearchThread(), nullptr);
  EXPECT_FALSE(Grep.Cancelled());
  EXPECT_EQ(TQelSSearchThread::LiveCount(), 0);
  EXPECT_EQ(Grep.FoundList()->Count(), Integer(Rec.Found.size()));
}

// Runs Body in a child process as user and group 65534 when this process is the
// superuser (for whom file permissions do not stop reads), in this process otherwise.
// Body's text comes back; std::nullopt when the privileges could not be dropped.
inline std::optional<std::string> RunUnprivileged(const std::function<std::string()>& Body) {
  if (geteuid() != 0) return Body();
  int Pipe[2];
  if (pipe(Pipe) != 0) return std::nullopt;
  const pid_t Child = fork();
  if (Child < 0) return std::nullopt;
  if (Child == 0) {
    close(Pipe[0]);
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0 || geteuid() == 0)
      _exit(77);
    const std::string Out = Body();
    std::size_t Done = 0;
    while (Done < Out.size()) {
      const ssize_t N = write(Pipe[1], Out.data() + Done, Out.size() - Done);
      if (N <= 0) _exit(1);
      Done += std::size_t(N);
    }
    _exit(0);  // no exit handlers: the parent's test state is not the child's
  }
  close(Pipe[1]);
  std::string Out;
  char Buffer[4096];
  for (ssize_t N; (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Out.append(Buffer, std::size_t(N));
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  if (WIFEXITED(Status) && WEXITSTATUS(Status) == 77) return std::nullopt;
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    return "child failed with status " + std::to_string(Status);
  return Out;
}

}  // namespace qelhx_stress
