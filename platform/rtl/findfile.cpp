// File enumeration over POSIX folders: FindFirst / FindNext / FindClose, FileExists,
// DirectoryExists (SysUtils.h). Attributes and times follow the POSIX mapping there.
// Tested by tests/platform/rtl/findfile_test.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>
#include "rtl/SysUtils.h"

namespace {
// A name of a folder listing and the kind of entry the listing gave for it.
struct TListedName {
  AnsiString Name;
  unsigned char Type;  // DT_*
};

// What tells that a folder changed: any entry added, removed or renamed moves its
// change times.
struct TFolderState {
  dev_t Device = 0;
  ino_t Inode = 0;
  timespec Modified{}, Changed{};
  bool Known = false;
  bool operator==(const TFolderState& O) const {
    return Known && O.Known && Device == O.Device && Inode == O.Inode &&
           Modified.tv_sec == O.Modified.tv_sec && Modified.tv_nsec == O.Modified.tv_nsec &&
           Changed.tv_sec == O.Changed.tv_sec && Changed.tv_nsec == O.Changed.tv_nsec;
  }
};

TFolderState StateOf(const struct stat& Info) {
  return {Info.st_dev, Info.st_ino, Info.st_mtim, Info.st_ctim, true};
}
}  // namespace

struct TFindHandle {
  DIR* Dir = nullptr;    // null while a kept listing is replayed
  TFolderState State;    // the folder's, taken before its first name was read
  AnsiString Folder;     // with a trailing delimiter, to prefix entry names
  AnsiString Mask;
  Integer ExcludeAttr = 0;
  bool DirectoriesOnly = false;       // FindFirstDirectory: other entries are passed over
  std::vector<TListedName> Listing;   // the names read so far, or the kept ones replayed
  std::size_t Next = 0;               // replaying: the next name of Listing
  ~TFindHandle() { if (Dir) closedir(Dir); }
};

namespace {

// The folder this thread listed to its end last. The file search lists a folder for
// its masks and at once again for its subfolders; that second listing replays the
// names of the first instead of reading the folder again, provided the folder has not
// changed since and no other listing came between.
struct TKeptListing {
  AnsiString Folder;
  TFolderState State;
  std::vector<TListedName> Names;
};
thread_local TKeptListing KeptListing;

constexpr std::int64_t SecsFrom1601To1970 = 11644473600LL;

// "*" any run of bytes, "?" one byte, everything else itself.
bool MatchMask(const char* M, const char* N) {
  const char* StarM = nullptr;
  const char* StarN = nullptr;
  while (*N) {
    if (*M == '*') { StarM = ++M; StarN = N; continue; }
    if (*M && (*M == '?' || *M == *N)) { ++M; ++N; continue; }
    if (!StarM) return false;
    M = StarM;          // let the last star take one more byte
    N = ++StarN;
  }
  while (*M == '*') ++M;
  return *M == 0;
}

bool NameMatches(const AnsiString& Mask, const AnsiString& Name) {
  if (Mask == "*" || Mask == "*.*") return true;
  return MatchMask(Mask.c_str(), Name.c_str());
}

TFileTime ToFileTime(const struct statx_timestamp& T) {
  const std::int64_t Secs = std::int64_t(T.tv_sec) + SecsFrom1601To1970;
  const std::int64_t Ticks = Secs < 0 ? 0 : Secs * 10000000 + T.tv_nsec / 100;
  TFileTime R;
  R.dwLowDateTime = Cardinal(std::uint64_t(Ticks) & 0xFFFFFFFFu);
  R.dwHighDateTime = Cardinal(std::uint64_t(Ticks) >> 32);
  return R;
}

constexpr unsigned StatxWanted = STATX_BASIC_STATS | STATX_BTIME;

// A link is described by its target while that resolves, else by the link itself.
// The entry is looked up by its path, not in the open folder: an entry of a folder
// that has been moved away meanwhile is gone.
bool StatEntry(const AnsiString& Path, struct statx& Info, bool& IsLink) {
  if (statx(AT_FDCWD, Path.c_str(), AT_SYMLINK_NOFOLLOW, StatxWanted, &Info) != 0) return false;
  IsLink = S_ISLNK(Info.stx_mode);
  if (IsLink) {
    struct statx Target;
    if (statx(AT_FDCWD, Path.c_str(), 0, StatxWanted, &Target) == 0) Info = Target;
  }
  return true;
}

// False for an entry that the folder listing already shows to be no folder and no link.
bool MayBeDirectory(unsigned char Type) {
  return Type == DT_DIR || Type == DT_LNK || Type == DT_UNKNOWN;
}

// The next name of the enumeration: read from the folder (and kept), or replayed.
const TListedName* NextName(TFindHandle& H) {
  if (!H.Dir) return H.Next < H.Listing.size() ? &H.Listing[H.Next++] : nullptr;
  if (dirent* Entry = readdir(H.Dir)) {
    H.Listing.push_back({Entry->d_name, Entry->d_type});
    return &H.Listing.back();
  }
  KeptListing.Folder = H.Folder;
  KeptListing.State = H.State;
  KeptListing.Names = std::move(H.Listing);
  H.Listing.clear();
  return nullptr;
}

Integer AttributesOf(const AnsiString& Name, const struct statx& Info) {
  Integer Attr = 0;
  if (S_ISDIR(Info.stx_mode)) Attr |= faDirectory;
  if (S_ISREG(Info.stx_mode)) Attr |= faArchive;
  if (!(Info.stx_mode & S_IWUSR)) Attr |= faReadOnly;
  // "." and ".." are the folder itself and its parent, not dot-files.
  if (Name.size() > 0 && Name[0] == '.' && Name != "." && Name != "..") Attr |= faHidden;
  return Attr;
}

void FillRecord(TSearchRec& F, const AnsiString& Name, const struct statx& Info, bool IsLink) {
  TWin32FindData& D = F.FindData;
  D.cFileName = Name;
  D.dwFileAttributes = Cardinal(AttributesOf(Name, Info));
  D.nFileSize = S_ISREG(Info.stx_mode) ? Int64(Info.stx_size) : 0;
  D.ftCreationTime = ToFileTime((Info.stx_mask & STATX_BTIME) ? Info.stx_btime : Info.stx_ctime);
  D.ftLastAccessTime = ToFileTime(Info.stx_atime);
  D.ftLastWriteTime = ToFileTime(Info.stx_mtime);
  D.nDevice = (std::uint64_t(Info.stx_dev_major) << 32) | Info.stx_dev_minor;
  D.nInode = Info.stx_ino;
  D.bSymbolicLink = IsLink;
  F.Name = Name;
  F.Size = D.nFileSize;
  F.Attr = Integer(D.dwFileAttributes);
  TFileTime Local;
  Word FatDate = 0, FatTime = 0;
  F.Time = FileTimeToLocalFileTime(D.ftLastWriteTime, Local) && FileTimeToDosDateTime(Local, FatDate, FatTime)
               ? Integer((Cardinal(FatDate) << 16) | FatTime)
               : 0;
}

// Reads entries until one matches the mask and the attribute filter.
Integer FindMatching(TSearchRec& F, TFindHandle& H) {
  while (const TListedName* Entry = NextName(H)) {
    const AnsiString Name = Entry->Name;
    if (!NameMatches(H.Mask, Name)) continue;
    if (H.DirectoriesOnly && !MayBeDirectory(Entry->Type)) continue;
    struct statx Info;
    bool IsLink = false;
    if (!StatEntry(H.Folder + Name, Info, IsLink)) continue;  // gone since it was listed
    const Integer Attr = AttributesOf(Name, Info);
    if (Attr & H.ExcludeAttr) continue;
    if (H.DirectoriesOnly && !(Attr & faDirectory)) continue;
    FillRecord(F, Name, Info, IsLink);
    return 0;
  }
  return ERROR_NO_MORE_FILES;
}

}  // namespace

namespace {

// Opens the enumeration of Path and reads its first entry into F; the handle, or null
// with Code set to the error.
std::shared_ptr<TFindHandle> OpenEnumeration(const AnsiString& Path, Integer Attr, TSearchRec& F,
                                             bool DirectoriesOnly, Integer& Code) {
  auto H = std::make_shared<TFindHandle>();
  H->DirectoriesOnly = DirectoriesOnly;
  const std::size_t Slash = Path.rfind(PathDelim);
  if (Slash == AnsiString::npos) {
    H->Folder = "";
    H->Mask = Path;
  } else {
    H->Folder = Path.substr(0, Slash + 1);
    H->Mask = Path.substr(Slash + 1);
  }
  TKeptListing Kept = std::move(KeptListing);
  KeptListing = TKeptListing();
  struct stat Info;
  if (DirectoriesOnly && !H->Folder.empty() && Kept.Folder == H->Folder &&
      ::stat(H->Folder.c_str(), &Info) == 0 && StateOf(Info) == Kept.State) {
    H->Listing = std::move(Kept.Names);
  } else {
    H->Dir = opendir(H->Folder.empty() ? "." : H->Folder.c_str());
    Code = ERROR_PATH_NOT_FOUND;
    if (!H->Dir) return nullptr;
    if (::fstat(dirfd(H->Dir), &Info) == 0) H->State = StateOf(Info);
  }
  H->ExcludeAttr = ~Attr & (faHidden | faSysFile | faDirectory);
  F.ExcludeAttr = H->ExcludeAttr;
  Code = ERROR_FILE_NOT_FOUND;
  if (FindMatching(F, *H) != 0) return nullptr;
  Code = 0;
  return H;
}

}  // namespace

Integer FindFirst(const AnsiString& Path, Integer Attr, TSearchRec& F) {
  FindClose(F);
  Integer Code;
  F.FHandle = OpenEnumeration(Path, Attr, F, false, Code);
  return Code;
}

Integer FindFirstDirectory(const AnsiString& Path, Integer Attr, TSearchRec& F) {
  FindClose(F);
  Integer Code;
  F.FHandle = OpenEnumeration(Path, Attr | faDirectory, F, true, Code);
  return Code;
}

Integer FindNext(TSearchRec& F) {
  if (!F.FHandle) return ERROR_NO_MORE_FILES;
  return FindMatching(F, *F.FHandle);
}

void FindClose(TSearchRec& F) { F.FHandle.reset(); }

bool FileExists(const AnsiString& FileName) {
  struct stat Info;
  return stat(FileName.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool DirectoryExists(const AnsiString& Directory) {
  struct stat Info;
  return stat(Directory.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}
