// Folders held open for paths relative to them, and the descriptor tables of the
// threads that use them (TOpenFolder, UsePrivateDescriptorTable in SysUtils.h).
// Tested by tests/platform/rtl/open_folder_test.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>
#include "rtl/SysUtils.h"

// A descriptor table and the descriptors of it that threads of other tables let go:
// only a thread of the table can close them.
struct TDescriptorTable {
  std::mutex Lock;
  std::vector<int> Handed;         // under Lock
  bool Alive = true;               // under Lock; false once its thread is ending
  std::atomic<bool> AnyHanded{false};
};

namespace {

TDescriptorTable ProcessTable;

// The process's table, not owned (it lasts as long as the process).
const std::shared_ptr<TDescriptorTable>& ProcessTableRef() {
  static const std::shared_ptr<TDescriptorTable> Ref(std::shared_ptr<void>(), &ProcessTable);
  return Ref;
}

// The folders of other tables this thread reopened, the last few used.
struct TReopened {
  std::uint64_t Serial = 0;  // 0: free
  int Handle = -1;           // -1: could not be reopened (Error)
  int Error = 0;
  std::uint64_t Used = 0;
};
constexpr std::size_t kReopenedKept = 8;

// What a thread knows of its table: the table, and the folders it reopened.
struct TThreadTable {
  std::shared_ptr<TDescriptorTable> Table;  // null: the process's
  TReopened Reopened[kReopenedKept];
  std::uint64_t Clock = 0;

  TDescriptorTable* Current() const { return Table ? Table.get() : &ProcessTable; }
  void DropReopened() {
    for (TReopened& R : Reopened) {
      if (R.Serial != 0 && R.Handle >= 0) ::close(R.Handle);
      R = TReopened();
    }
  }
  ~TThreadTable() {
    if (!Table) {
      DropReopened();
      return;
    }
    // The system closes the whole table when the thread ends: nothing is handed to it
    // from now on.
    std::lock_guard<std::mutex> Guard(Table->Lock);
    Table->Alive = false;
    Table->Handed.clear();
  }
};

thread_local TThreadTable ThisThread;

std::atomic<std::uint64_t> NextSerial{1};

void CloseHanded(TDescriptorTable& Table) {
  if (!Table.AnyHanded.load(std::memory_order_acquire)) return;
  std::vector<int> Handed;
  {
    std::lock_guard<std::mutex> Guard(Table.Lock);
    Handed.swap(Table.Handed);
    Table.AnyHanded.store(false, std::memory_order_relaxed);
  }
  for (int Handle : Handed) ::close(Handle);
}

bool IdentityOf(int Handle, TFileIdentity& Id) {
  struct statx Info;
  if (statx(Handle, "", AT_EMPTY_PATH, STATX_INO, &Info) != 0) return false;
  Id = FileIdentityOf(Info);
  return true;
}

}  // namespace

bool UsePrivateDescriptorTable() {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer takes a descriptor number for one file of the whole process: the
  // same number in two tables would look like a race on every reuse.
  return false;
#endif
  if (ThisThread.Table) return true;
  // Unshares the table and leaves out everything above the standard streams, so that
  // this thread keeps none of the process's files open after the process closes them.
  if (::close_range(3, ~0U, CLOSE_RANGE_UNSHARE) != 0) return false;
  ThisThread.DropReopened();  // those descriptors were the process's; they are gone here
  ThisThread.Table = std::make_shared<TDescriptorTable>();
  return true;
}

void CloseHandedDescriptors() { CloseHanded(*ThisThread.Current()); }

void ReleaseThreadDescriptors() {
  CloseHanded(*ThisThread.Current());
  ThisThread.DropReopened();
}

int TPathAt::Dir() const { return Base ? Base->Handle() : AT_FDCWD; }

TOpenFolder::TOpenFolder(int Handle, const TPathAt& Origin, int Flags)
    : FHandle(Handle),
      FTable(ThisThread.Table ? ThisThread.Table : ProcessTableRef()),
      FOrigin(Origin),
      FFlags(Flags),
      FSerial(NextSerial.fetch_add(1, std::memory_order_relaxed)) {
  FIdKnown = IdentityOf(Handle, FId);
}

std::shared_ptr<const TOpenFolder> TOpenFolder::OpenWith(const TPathAt& Where, int Flags,
                                                          Integer& Error) {
  CloseHanded(*ThisThread.Current());
  const int Base = Where.Dir();
  const int Handle = Base == -1 ? -1
                                : ::openat(Base, Where.Rel.empty() ? "." : Where.Rel.c_str(),
                                           Flags | O_DIRECTORY | O_CLOEXEC);
  if (Handle < 0) {
    Error = errno;
    return nullptr;
  }
  Error = 0;
  return std::shared_ptr<const TOpenFolder>(new TOpenFolder(Handle, Where, Flags));
}

std::shared_ptr<const TOpenFolder> TOpenFolder::Open(const TPathAt& Where, Integer& Error) {
  return OpenWith(Where, O_PATH, Error);
}

std::shared_ptr<const TOpenFolder> TOpenFolder::OpenListing(const TPathAt& Where, Integer& Error) {
  return OpenWith(Where, O_RDONLY, Error);
}

TOpenFolder::~TOpenFolder() {
  if (FTable.get() == ThisThread.Current()) {
    ::close(FHandle);
    return;
  }
  std::lock_guard<std::mutex> Guard(FTable->Lock);
  if (!FTable->Alive) return;
  FTable->Handed.push_back(FHandle);
  FTable->AnyHanded.store(true, std::memory_order_release);
}

int TOpenFolder::Handle() const {
  return FTable.get() == ThisThread.Current() ? FHandle : Reopened();
}

int TOpenFolder::Reopened() const {
  TThreadTable& T = ThisThread;
  for (TReopened& R : T.Reopened) {
    if (R.Serial != FSerial) continue;
    R.Used = ++T.Clock;
    if (R.Handle < 0) errno = R.Error;
    return R.Handle;
  }
  // Through the folder it was opened in, itself reopened here if need be; a folder
  // whose path now leads to another is as gone as one whose path leads nowhere.
  int Handle = -1, Error = 0;
  const int Base = FOrigin.Dir();
  if (Base == -1) {
    Error = errno;
  } else {
    Handle = ::openat(Base, FOrigin.Rel.empty() ? "." : FOrigin.Rel.c_str(),
                      FFlags | O_DIRECTORY | O_CLOEXEC);
    TFileIdentity Now;
    if (Handle < 0) {
      Error = errno;
    } else if (FIdKnown && (!IdentityOf(Handle, Now) || Now != FId)) {
      ::close(Handle);
      Handle = -1;
      Error = ENOENT;
    }
  }
  TReopened* Slot = &T.Reopened[0];
  for (TReopened& R : T.Reopened)
    if (R.Serial == 0 || R.Used < Slot->Used) Slot = &R;
  if (Slot->Serial != 0 && Slot->Handle >= 0) ::close(Slot->Handle);
  *Slot = TReopened{FSerial, Handle, Error, ++T.Clock};
  if (Handle < 0) errno = Error;
  return Handle;
}

bool TOpenFolder::ReadEntries(TEntryCallback Each, void* Context, Integer& Error) const {
  const int Folder = Handle();
  if (Folder == -1) {
    Error = errno;
    return false;
  }
  // Large blocks: a folder of thousands of entries takes a few calls, and no DIR
  // stream (with its own descriptor and buffer) is made for it.
  alignas(8) char Block[16384];
  for (;;) {
    const ssize_t N = getdents64(Folder, Block, sizeof Block);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      Error = errno;
      return false;
    }
    if (N == 0) break;
    for (ssize_t At = 0; At < N;) {
      const auto* Entry = reinterpret_cast<const dirent64*>(Block + At);
      Each(Context, Entry->d_name, std::strlen(Entry->d_name), TFolderEntryType(Entry->d_type));
      At += Entry->d_reclen;
    }
  }
  Error = 0;
  return true;
}

bool TOpenFolder::Identity(TFileIdentity& Id) const {
  if (!FIdKnown) return false;
  Id = FId;
  return true;
}
