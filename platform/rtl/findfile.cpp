// File enumeration over POSIX folders: FindFirst / FindNext / FindClose, FileExists,
// DirectoryExists (SysUtils.h). Attributes and times follow the POSIX mapping there.
// Tested by tests/platform/rtl/findfile_test.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include "rtl/SysUtils.h"

struct TFindHandle {
  DIR* Dir = nullptr;
  AnsiString Folder;     // with a trailing delimiter, to prefix entry names
  AnsiString Mask;
  Integer ExcludeAttr = 0;
  ~TFindHandle() { if (Dir) closedir(Dir); }
};

namespace {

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
bool StatEntry(const AnsiString& Path, struct statx& Info, bool& IsLink) {
  if (statx(AT_FDCWD, Path.c_str(), AT_SYMLINK_NOFOLLOW, StatxWanted, &Info) != 0) return false;
  IsLink = S_ISLNK(Info.stx_mode);
  if (IsLink) {
    struct statx Target;
    if (statx(AT_FDCWD, Path.c_str(), 0, StatxWanted, &Target) == 0) Info = Target;
  }
  return true;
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
  while (dirent* Entry = readdir(H.Dir)) {
    const AnsiString Name = Entry->d_name;
    if (!NameMatches(H.Mask, Name)) continue;
    struct statx Info;
    bool IsLink = false;
    if (!StatEntry(H.Folder + Name, Info, IsLink)) continue;  // gone since readdir
    if (AttributesOf(Name, Info) & H.ExcludeAttr) continue;
    FillRecord(F, Name, Info, IsLink);
    return 0;
  }
  return ERROR_NO_MORE_FILES;
}

}  // namespace

Integer FindFirst(const AnsiString& Path, Integer Attr, TSearchRec& F) {
  FindClose(F);
  auto H = std::make_shared<TFindHandle>();
  const std::size_t Slash = Path.rfind(PathDelim);
  if (Slash == AnsiString::npos) {
    H->Folder = "";
    H->Mask = Path;
  } else {
    H->Folder = Path.substr(0, Slash + 1);
    H->Mask = Path.substr(Slash + 1);
  }
  H->Dir = opendir(H->Folder.empty() ? "." : H->Folder.c_str());
  if (!H->Dir) return ERROR_PATH_NOT_FOUND;
  H->ExcludeAttr = ~Attr & (faHidden | faSysFile | faDirectory);
  F.ExcludeAttr = H->ExcludeAttr;
  if (FindMatching(F, *H) != 0) return ERROR_FILE_NOT_FOUND;
  F.FHandle = std::move(H);
  return 0;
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
