// File enumeration over POSIX folders: FindFirst / FindNext / FindClose, FileExists,
// DirectoryExists (SysUtils.h). Attributes and times follow the POSIX mapping there.
// Tested by tests/platform/rtl/findfile_test.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>

#include <cerrno>
#include <cstring>
#include <vector>
#include "rtl/CodePage.h"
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

constexpr bool SameType(TFolderEntryType Ours, int System) { return int(Ours) == System; }
static_assert(SameType(ftUnknown, DT_UNKNOWN) && SameType(ftFifo, DT_FIFO) &&
              SameType(ftCharDevice, DT_CHR) && SameType(ftDirectory, DT_DIR) &&
              SameType(ftBlockDevice, DT_BLK) && SameType(ftRegular, DT_REG) &&
              SameType(ftLink, DT_LNK) && SameType(ftSocket, DT_SOCK));

TFileIdentity FileIdentityOf(const struct statx& Info) {
  return {(std::uint64_t(Info.stx_dev_major) << 32) | Info.stx_dev_minor, Info.stx_ino};
}

bool FileIdentity(const TPathAt& Where, TFileIdentity& Id) {
  struct statx Info;
  const int Base = Where.Dir();
  if (Base == -1 || statx(Base, Where.Rel.empty() ? "." : Where.Rel.c_str(), 0, STATX_INO, &Info) != 0)
    return false;
  Id = FileIdentityOf(Info);
  return true;
}

namespace {

// Folder.Rel + Name as a C string: Name itself when Rel is empty, else put together in
// Buffer. Null with errno set when the path does not fit.
const char* EntryPath(const TPathAt& Folder, const AnsiString& Name, char (&Buffer)[PATH_MAX]) {
  if (Folder.Rel.empty()) return Name.c_str();
  const std::size_t Length = Folder.Rel.size() + Name.size();
  if (Length >= sizeof Buffer) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  std::memcpy(Buffer, Folder.Rel.data(), Folder.Rel.size());
  std::memcpy(Buffer + Folder.Rel.size(), Name.c_str(), Name.size() + 1);
  return Buffer;
}

}  // namespace

bool StatusAt(const TPathAt& Folder, const AnsiString& Name, bool FollowLinks, unsigned Mask,
              struct statx& Info) {
  char Buffer[PATH_MAX];
  const char* Path = EntryPath(Folder, Name, Buffer);
  if (Path == nullptr) return false;
  const int Base = Folder.Dir();
  return Base != -1 && statx(Base, Path, FollowLinks ? 0 : AT_SYMLINK_NOFOLLOW, Mask, &Info) == 0;
}

int OpenReadOnlyAt(const TPathAt& Folder, const AnsiString& Name) {
  char Buffer[PATH_MAX];
  const char* Path = EntryPath(Folder, Name, Buffer);
  if (Path == nullptr) return -1;
  const int Base = Folder.Dir();
  return Base == -1 ? -1 : ::openat(Base, Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

struct TFindHandle {
  DIR* Dir = nullptr;    // null while a kept listing is replayed
  TFolderState State;    // the folder's, taken before its first name was read
  std::shared_ptr<const TOpenFolder> Base;  // what Folder is relative to; null: the current folder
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
  const TOpenFolder* Base = nullptr;
  AnsiString Folder;
  TFolderState State;
  std::vector<TListedName> Names;
};
thread_local TKeptListing KeptListing;

constexpr std::int64_t SecsFrom1601To1970 = 11644473600LL;

// The length of the UTF-8 sequence at P: 2 to 4 for a well-formed one, else 1 (an
// ASCII byte, or a byte that starts no sequence and stands for itself).
std::size_t Utf8Length(const unsigned char* P) {
  const unsigned char B = P[0];
  std::size_t N;
  unsigned char Low = 0x80, High = 0xBF;  // the second byte's range
  if (B >= 0xC2 && B <= 0xDF) N = 2;
  else if (B >= 0xE0 && B <= 0xEF) {
    N = 3;
    if (B == 0xE0) Low = 0xA0;            // no overlong forms
    if (B == 0xED) High = 0x9F;           // no surrogates
  } else if (B >= 0xF0 && B <= 0xF4) {
    N = 4;
    if (B == 0xF0) Low = 0x90;
    if (B == 0xF4) High = 0x8F;           // nothing above U+10FFFF
  } else {
    return 1;
  }
  if (P[1] < Low || P[1] > High) return 1;
  for (std::size_t I = 2; I < N; ++I)
    if (P[I] < 0x80 || P[I] > 0xBF) return 1;
  return N;
}

// "*" any run of characters, "?" one character, everything else itself. Utf8: a
// character is one UTF-8 sequence; else one byte. The name ends at its zero byte.
bool MatchMask(const unsigned char* M, const unsigned char* N, bool Utf8) {
  const auto Step = [Utf8](const unsigned char* P) { return Utf8 ? Utf8Length(P) : 1; };
  const unsigned char* StarM = nullptr;
  const unsigned char* StarN = nullptr;
  while (*N) {
    if (*M == '*') { StarM = ++M; StarN = N; continue; }
    if (*M == '?') { ++M; N += Step(N); continue; }
    if (*M && *M == *N) { ++M; ++N; continue; }
    if (!StarM) return false;
    M = StarM;          // let the last star take one more character
    StarN += Step(StarN);
    N = StarN;
  }
  while (*M == '*') ++M;
  return *M == 0;
}

}  // namespace

bool MatchesMask(const AnsiString& Mask, const AnsiString& Name) {
  if (Mask == "*" || Mask == "*.*") return true;
  return MatchMask(reinterpret_cast<const unsigned char*>(Mask.c_str()),
                   reinterpret_cast<const unsigned char*>(Name.c_str()),
                   GetAnsiCodePage() == cpUtf8);
}

namespace {

TFileTime ToFileTime(const struct statx_timestamp& T) {
  const std::int64_t Secs = std::int64_t(T.tv_sec) + SecsFrom1601To1970;
  const std::int64_t Ticks = Secs < 0 ? 0 : Secs * 10000000 + T.tv_nsec / 100;
  TFileTime R;
  R.dwLowDateTime = Cardinal(std::uint64_t(Ticks) & 0xFFFFFFFFu);
  R.dwHighDateTime = Cardinal(std::uint64_t(Ticks) >> 32);
  return R;
}

constexpr unsigned kStatxWanted = STATX_BASIC_STATS | STATX_BTIME;

// A link is described by its target while that resolves, else by the link itself.
// The entry is looked up by its path, not in the open folder: an entry of a folder
// that has been moved away meanwhile is gone. False with errno set when the entry
// cannot be examined.
bool StatEntry(int Dir, const AnsiString& Path, struct statx& Info, bool& IsLink) {
  if (statx(Dir, Path.c_str(), AT_SYMLINK_NOFOLLOW, kStatxWanted, &Info) != 0) return false;
  IsLink = S_ISLNK(Info.stx_mode);
  if (IsLink) {
    struct statx Target;
    if (statx(Dir, Path.c_str(), 0, kStatxWanted, &Target) == 0) Info = Target;
  }
  return true;
}

TFileKind KindOf(mode_t Mode) {
  if (S_ISREG(Mode)) return fkRegular;
  if (S_ISDIR(Mode)) return fkDirectory;
  if (S_ISLNK(Mode)) return fkDangling;
  return fkSpecial;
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
  KeptListing.Base = H.Base.get();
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

}  // namespace

void FindDataFromStatus(const AnsiString& Name, const struct statx& Info, bool IsLink,
                        TWin32FindData& D) {
  D.cFileName = Name;
  D.dwFileAttributes = Cardinal(AttributesOf(Name, Info));
  D.nFileSize = S_ISREG(Info.stx_mode) ? Int64(Info.stx_size) : 0;
  D.ftCreationTime = ToFileTime((Info.stx_mask & STATX_BTIME) ? Info.stx_btime : Info.stx_ctime);
  D.ftLastAccessTime = ToFileTime(Info.stx_atime);
  D.ftLastWriteTime = ToFileTime(Info.stx_mtime);
  const TFileIdentity Id = FileIdentityOf(Info);
  D.nDevice = Id.Device;
  D.nInode = Id.Inode;
  D.bSymbolicLink = IsLink;
  D.nKind = KindOf(Info.stx_mode);
}

namespace {

void FillRecord(TSearchRec& F, const AnsiString& Name, const struct statx& Info, bool IsLink) {
  FindDataFromStatus(Name, Info, IsLink, F.FindData);
  const TWin32FindData& D = F.FindData;
  F.Name = Name;
  F.Size = D.nFileSize;
  F.Attr = Integer(D.dwFileAttributes);
  TFileTime Local;
  Word FatDate = 0, FatTime = 0;
  F.Time = FileTimeToLocalFileTime(D.ftLastWriteTime, Local) && FileTimeToDosDateTime(Local, FatDate, FatTime)
               ? Integer((Cardinal(FatDate) << 16) | FatTime)
               : 0;
}

// The record of an entry that could not be examined: its name and why.
Integer Unexamined(TSearchRec& F, const AnsiString& Name, int Error) {
  F.FindData = TWin32FindData();
  F.FindData.cFileName = Name;
  F.Name = Name;
  F.Size = 0;
  F.Attr = 0;
  F.Time = 0;
  F.OSError = Error;
  return ERROR_ACCESS_DENIED;
}

// Reads entries until one matches the mask and the attribute filter, or one that
// matches the mask cannot be examined.
Integer FindMatching(TSearchRec& F, TFindHandle& H) {
  F.OSError = 0;
  const int Dir = H.Base ? H.Base->Handle() : AT_FDCWD;
  if (Dir == -1) return ERROR_NO_MORE_FILES;  // the folder is out of this thread's reach
  while (const TListedName* Entry = NextName(H)) {
    const AnsiString Name = Entry->Name;
    if (!MatchesMask(H.Mask, Name)) continue;
    if (H.DirectoriesOnly && !MayBeDirectory(Entry->Type)) continue;
    struct statx Info;
    bool IsLink = false;
    if (!StatEntry(Dir, H.Folder + Name, Info, IsLink)) {
      // Gone since it was listed, or the folder itself (its own entries are never
      // worth a report); anything else is.
      if (errno == ENOENT || errno == ENOTDIR || Name == "." || Name == "..") continue;
      return Unexamined(F, Name, errno);
    }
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
std::shared_ptr<TFindHandle> OpenEnumeration(const TPathAt& Where, Integer Attr, TSearchRec& F,
                                             bool DirectoriesOnly, Integer& Code) {
  auto H = std::make_shared<TFindHandle>();
  H->DirectoriesOnly = DirectoriesOnly;
  H->Base = Where.Base;
  const AnsiString& Path = Where.Rel;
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
  const int Base = Where.Dir();
  if (Base == -1) {
    F.OSError = errno;
    Code = ERROR_PATH_NOT_FOUND;
    return nullptr;
  }
  const char* Folder = H->Folder.empty() ? "." : H->Folder.c_str();
  F.OSError = 0;
  if (DirectoriesOnly && (!H->Folder.empty() || H->Base) && Kept.Base == H->Base.get() &&
      Kept.Folder == H->Folder && ::fstatat(Base, Folder, &Info, 0) == 0 &&
      StateOf(Info) == Kept.State) {
    H->Listing = std::move(Kept.Names);
  } else {
    const int Handle = ::openat(Base, Folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    H->Dir = Handle < 0 ? nullptr : fdopendir(Handle);
    if (!H->Dir) {
      F.OSError = errno;
      if (Handle >= 0) ::close(Handle);
      Code = ERROR_PATH_NOT_FOUND;
      return nullptr;
    }
    if (::fstat(dirfd(H->Dir), &Info) == 0) H->State = StateOf(Info);
  }
  H->ExcludeAttr = ~Attr & (faHidden | faSysFile | faDirectory);
  F.ExcludeAttr = H->ExcludeAttr;
  Code = FindMatching(F, *H);
  if (Code == ERROR_NO_MORE_FILES) {
    Code = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  return H;
}

}  // namespace

Integer FindFirst(const AnsiString& Path, Integer Attr, TSearchRec& F) {
  return FindFirstAt(TPathAt{nullptr, Path}, Attr, F);
}

Integer FindFirstAt(const TPathAt& Path, Integer Attr, TSearchRec& F) {
  FindClose(F);
  Integer Code;
  F.FHandle = OpenEnumeration(Path, Attr, F, false, Code);
  return Code;
}

Integer FindFirstDirectory(const AnsiString& Path, Integer Attr, TSearchRec& F) {
  return FindFirstDirectoryAt(TPathAt{nullptr, Path}, Attr, F);
}

Integer FindFirstDirectoryAt(const TPathAt& Path, Integer Attr, TSearchRec& F) {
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
