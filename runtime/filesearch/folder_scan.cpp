// The decisions of the walk short of events and contents (folder_scan.h).
// Tested through the component by tests/runtime/filesearch/walker_test.cpp,
// walk_paths_test.cpp and parallel_walk_test.cpp.
#include "filesearch/folder_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include "rtl/CodePage.h"

namespace {

constexpr unsigned kStatusWanted = STATX_BASIC_STATS | STATX_BTIME;

// A link is described by its target while that resolves, else by the link itself.
// False with errno set when the entry cannot be examined.
bool StatusOf(const TPathAt& Folder, const AnsiString& Name, struct statx& Info, bool& IsLink) {
  if (!StatusAt(Folder, Name, false, kStatusWanted, Info)) return false;
  IsLink = S_ISLNK(Info.stx_mode);
  if (IsLink) {
    struct statx Target;
    if (StatusAt(Folder, Name, true, kStatusWanted, Target)) Info = Target;
  }
  return true;
}

bool IsGone(int Error) { return Error == ENOENT || Error == ENOTDIR; }

}  // namespace

bool QelIsDotEntry(const AnsiString& Name) { return Name == "." || Name == ".."; }

TQelEntryStatus QelEntryStatus(const TWin32FindData& Data) {
  TQelEntryStatus S;
  S.Known = true;
  S.Size = Data.nFileSize;
  S.Attr = Integer(Data.dwFileAttributes);
  S.Times[etCreation] = Data.ftCreationTime;
  S.Times[etLastAccess] = Data.ftLastAccessTime;
  S.Times[etLastWrite] = Data.ftLastWriteTime;
  S.Kind = Data.nKind;
  return S;
}

TQelEntryStatus QelEntryStatus(const AnsiString& Name, const struct statx& Info, bool IsLink) {
  TWin32FindData Data;
  FindDataFromStatus(AnsiString(), Info, IsLink, Data);
  TQelEntryStatus S = QelEntryStatus(Data);
  if (!Name.empty() && Name[0] == '.' && !QelIsDotEntry(Name)) S.Attr |= faHidden;
  return S;
}

bool TQelAncestry::Holds(const TQelDirId& Other) const {
  for (const TQelAncestry* A = this; A != nullptr; A = A->Parent.get())
    if (A->Id == Other) return true;
  return false;
}

bool TQelFolderListing::Read(const TPathAt& Where, int& Error) {
  Close();
  if (FNames.use_count() > 1) FNames = std::make_shared<std::vector<TName>>();  // shared: left alone
  FNames->clear();
  Integer Failure = 0;
  FFolder = TOpenFolder::OpenListing(Where, Failure);
  if (FFolder && !FFolder->ReadEntries(
                     [this](const char* Name, std::size_t Length, TFolderEntryType Type) {
                       FNames->push_back({AnsiString(Name, Length), Type});
                     },
                     Failure))
    FFolder.reset();
  Error = int(Failure);
  FHere.Base = FFolder;
  return FFolder != nullptr;
}

void TQelFolderListing::Single(const AnsiString& Name) {
  Close();
  if (FNames.use_count() > 1) FNames = std::make_shared<std::vector<TName>>();
  FNames->assign(1, TName{Name, ftUnknown});
}

void TQelFolderListing::Close() {
  FFolder.reset();
  FHere.Base.reset();
}

bool TQelFolderListing::Identity(TQelDirId& Id) const {
  TFileIdentity Found;
  if (!FFolder || !FFolder->Identity(Found)) return false;
  Id = QelDirId(Found);
  return true;
}

void TQelScanRules::Prepare() {
  HasDates = std::any_of(std::begin(Dates), std::end(Dates), [](TDateTime D) { return D > 0; });
  for (int I = 0; I < QelHxCheckDateCount; ++I) {
    BoundValid[I] = false;
    if (Dates[I] <= 0) continue;
    TSystemTime System;
    DateTimeToSystemTime(Dates[I], System);
    BoundValid[I] = SystemTimeToFileTime(System, Bounds[I]);
  }
  FoldedMasks.clear();
  FoldedExcludes.clear();
  if (IgnoreCase) {
    for (const AnsiString& M : Masks) FoldedMasks.push_back(AnsiUpperCase(M));
    for (const AnsiString& M : Excludes) FoldedExcludes.push_back(AnsiUpperCase(M));
  }
}

// "*" and "*.*" match every name in either case: the name need not be folded for them.
bool TQelScanRules::MaskMatches(const AnsiString& Mask, const AnsiString& Folded,
                                const AnsiString& Name) const {
  if (!IgnoreCase || Mask == "*" || Mask == "*.*") return MatchesMask(Mask, Name);
  return MatchesMask(Folded, AnsiUpperCase(Name));
}

bool TQelScanRules::MatchesAnyMask(const AnsiString& Name) const {
  for (std::size_t M = 0; M < Masks.size(); ++M)
    if (MaskMatches(Masks[M], IgnoreCase ? FoldedMasks[M] : Masks[M], Name)) return true;
  return false;
}

bool TQelScanRules::LeftOut(const AnsiString& Name) const {
  if (SkipHidden && !Name.empty() && Name[0] == '.') return true;
  for (std::size_t M = 0; M < Excludes.size(); ++M)
    if (MaskMatches(Excludes[M], IgnoreCase ? FoldedExcludes[M] : Excludes[M], Name)) return true;
  return false;
}

bool TQelScanRules::Selects(std::size_t M, const AnsiString& Name) const {
  return MaskMatches(Masks[M], IgnoreCase ? FoldedMasks[M] : Masks[M], Name) && !LeftOut(Name);
}

// The listing's entry type answers "folder, regular file or something else" without
// a status query; a link or an unknown type does not.
bool TQelScanRules::NeedStatus(unsigned char Type) const {
  if (MinSize > 0 || MaxSize != 0 || Attr != faAnyFile || HasDates) return true;
  if (!HasTemplate) return RecordStatus;
  return Type == ftLink || Type == ftUnknown;
}

TQelEntryOutcome TQelScanRules::Examine(TQelFolderListing& Listing, std::size_t Index,
                                        const TPathAt* ByPath) const {
  TQelFolderListing::TName& Entry = Listing.Names()[Index];
  TQelEntryOutcome Out;
  // The folder itself and its parent are never hits, whatever their status.
  if (QelIsDotEntry(Entry.Name)) return Out;
  TQelEntryStatus& S = Out.Status;
  if (NeedStatus(Entry.Type)) {
    struct statx Info;
    bool IsLink = false;
    if (!StatusOf(ByPath != nullptr ? *ByPath : Listing.Here(), Entry.Name, Info, IsLink)) {
      Out.Error = errno;
      if (IsGone(Out.Error)) {
        Out.Verdict = evSkip;
      } else {
        Out.Verdict = evError;
        Entry.Reported = true;
      }
      return Out;
    }
    S = QelEntryStatus(Entry.Name, Info, IsLink);
  } else {
    S.Kind = Entry.Type == ftRegular ? fkRegular
             : Entry.Type == ftDirectory ? fkDirectory
             : Entry.Type == ftLink || Entry.Type == ftUnknown ? fkRegular
                                                               : fkSpecial;
    if (Entry.Type == ftRegular) S.Attr |= faArchive;
    if (Entry.Type == ftDirectory) S.Attr |= faDirectory;
    if (Entry.Name[0] == '.') S.Attr |= faHidden;
  }
  if (S.Known) {
    if (S.Size < MinSize || (MaxSize != 0 && S.Size > MaxSize)) return Out;
    if (Attr != faAnyFile) {
      for (Integer Bit : {faArchive, faReadOnly, faSysFile, faHidden})
        if ((Attr & Bit) != 0 && (S.Attr & Bit) == 0) return Out;
    }
    if (HasDates && !DatesAccept(S.Times)) return Out;
  }
  if (!HasTemplate) {
    Out.Verdict = evAccepted;
    return Out;
  }
  // Contents are those of regular files: a named pipe, a device or a socket has none
  // to test (reading one would wait or never end). A link that resolves to nothing is
  // tried, so that its open error is reported.
  if ((S.Attr & faDirectory) != 0 || S.Kind == fkSpecial) return Out;
  Out.Verdict = evContent;
  return Out;
}

// Each criterion bounds one of the entry's times from below ("after") or above
// ("before"). Both bounds are inclusive, in local time.
bool TQelScanRules::DatesAccept(const TFileTime (&Utc)[QelEntryTimeCount]) const {
  TFileTime Local[QelEntryTimeCount];
  for (int I = 0; I < QelEntryTimeCount; ++I) FileTimeToLocalFileTime(Utc[I], Local[I]);
  for (int I = 0; I < QelHxCheckDateCount; ++I) {
    if (Dates[I] <= 0) continue;
    if (!BoundValid[I]) return false;
    const TQelHxCheckDate Date = TQelHxCheckDate(I);
    const Integer Order = CompareFileTime(Local[QelBoundedTime(Date)], Bounds[I]);
    if (QelIsAfterBound(Date) ? Order < 0 : Order > 0) return false;
  }
  return true;
}

bool TQelScanRules::SubFolder(TQelFolderListing& Listing, std::size_t Index,
                              TQelSubFolder& Sub, const TPathAt* ByPath) const {
  TQelFolderListing::TName& Entry = Listing.Names()[Index];
  const unsigned char Type = Entry.Type;
  if (Type != ftDirectory && Type != ftLink && Type != ftUnknown) return false;
  if (QelIsDotEntry(Entry.Name) || LeftOut(Entry.Name)) return false;
  if (Type == ftLink && !FollowLinks) return false;
  // Only the folder's identity and kind are needed.
  constexpr unsigned Wanted = STATX_TYPE | STATX_INO;
  struct statx Info;
  const TPathAt& Folder = ByPath != nullptr ? *ByPath : Listing.Here();
  const bool Follow = !(Type == ftDirectory || (Type == ftUnknown && !FollowLinks));
  if (!StatusAt(Folder, Entry.Name, Follow, Wanted, Info)) {
    int Error = errno;
    // A link that resolves to nothing is no folder; only an entry that cannot be
    // examined itself is an error.
    if (Follow && StatusAt(Folder, Entry.Name, false, Wanted, Info)) return false;
    if (Follow) Error = errno;
    if (IsGone(Error) || Entry.Reported) return false;
    Entry.Reported = true;
    Sub = TQelSubFolder{Entry.Name, {}, Error};
    return true;
  }
  if (!S_ISDIR(Info.stx_mode)) return false;
  Sub = TQelSubFolder{Entry.Name, QelDirId(FileIdentityOf(Info)), 0};
  return true;
}
