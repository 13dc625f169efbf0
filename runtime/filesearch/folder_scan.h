// Internal to the file search and the index above it, which selects its files by the
// walk's rules; others include "filesearch/Qelsearchfilegrep.h".
// What the walk decides about a folder's entries without raising an event: the
// folder read once, each entry tested by name, size, attributes and dates, and its
// status taken only when a test or the record needs it. Free of the component, so
// that worker threads run it ahead of the events.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/SysUtils.h"

using TQelDirId = std::pair<std::uint64_t, std::uint64_t>;  // device (major << 32 | minor), inode

inline TQelDirId QelDirId(const TFileIdentity& Id) { return {Id.Device, Id.Inode}; }

// The slots of TQelEntryStatus::Times.
enum TQelEntryTime : int { etCreation, etLastAccess, etLastWrite };
constexpr int QelEntryTimeCount = etLastWrite + 1;
// The time stamp a date criterion bounds, and whether it bounds it from below ("after").
constexpr TQelEntryTime QelBoundedTime(TQelHxCheckDate Date) { return TQelEntryTime(Date / 2); }
constexpr bool QelIsAfterBound(TQelHxCheckDate Date) { return Date % 2 == 0; }

// An entry's status as far as the walk and the record use it.
struct TQelEntryStatus {
  bool Known = false;         // false: only what the folder listing shows
  Int64 Size = 0;             // of a regular file; 0 for anything else
  Integer Attr = 0;           // fa* bits
  TFileTime Times[QelEntryTimeCount];  // by TQelEntryTime (UTC)
  TFileKind Kind = fkRegular;
};

// The status of the entry Name of FindDataFromStatus's record.
TQelEntryStatus QelEntryStatus(const TWin32FindData& Data);
// The status of the entry Name as FindDataFromStatus gives it, without a copy of Name.
TQelEntryStatus QelEntryStatus(const AnsiString& Name, const struct statx& Info, bool IsLink);

// The folders of the path being walked, innermost first, shared by the folders below.
struct TQelAncestry {
  TQelDirId Id;
  std::shared_ptr<const TQelAncestry> Parent;
  bool Holds(const TQelDirId& Other) const;
};

// One folder, read to its end at once. Entries are examined relative to its open
// descriptor (Here) until Close.
class TQelFolderListing {
public:
  struct TName {
    AnsiString Name;
    TFolderEntryType Type;    // as the listing gave it
    bool Reported = false;    // an error of this entry has been reported already
  };
  TQelFolderListing() = default;
  TQelFolderListing(const TQelFolderListing&) = delete;
  TQelFolderListing& operator=(const TQelFolderListing&) = delete;

  // Reads the folder at Where; false with the system's error number when it cannot.
  bool Read(const TPathAt& Where, int& Error);
  // A listing of the one entry Name, of a folder that is not read (a file named in
  // Dirs): its entry is examined by path.
  void Single(const AnsiString& Name);
  void Close();
  // The open folder, and the folder as the base of its entries' paths (Rel empty);
  // null after Close.
  const std::shared_ptr<const TOpenFolder>& Folder() const { return FFolder; }
  const TPathAt& Here() const { return FHere; }
  // The open folder's identity; false when it is closed or cannot be told.
  bool Identity(TQelDirId& Id) const;
  std::vector<TName>& Names() { return *FNames; }
  // The names, to be shared by work that outlives the listing; they must not change
  // while it is shared.
  std::shared_ptr<const std::vector<TName>> SharedNames() const { return FNames; }

private:
  std::shared_ptr<const TOpenFolder> FFolder;
  TPathAt FHere;
  std::shared_ptr<std::vector<TName>> FNames = std::make_shared<std::vector<TName>>();
};

enum TQelEntryVerdict : Byte {
  evSkip,       // gone since it was listed: no event at all
  evError,      // could not be examined (Error)
  evRejected,   // a test on name, size, attributes or dates failed, or nothing to read
  evAccepted,   // a hit without a content test
  evContent,    // passes the other tests; its contents decide
};

struct TQelEntryOutcome {
  TQelEntryVerdict Verdict = evRejected;
  int Error = 0;
  TQelEntryStatus Status;
};

// A subfolder to walk, or one that could not be examined, as its folder listed it.
struct TQelSubFolder {
  AnsiString Name;
  TQelDirId Id;
  int Error = 0;              // the system's error number when it could not be examined
};

// The tests of one run, fixed when it starts.
struct TQelScanRules {
  Int64 MinSize = 0, MaxSize = 0;
  TDateTime Dates[QelHxCheckDateCount] = {};  // by TQelHxCheckDate (0: off)
  Word Attr = faAnyFile;      // of faArchive, faReadOnly, faSysFile, faHidden: those an
                              // entry must have; faAnyFile: no attribute test
  bool HasTemplate = false;   // the contents are tested
  bool RecordStatus = false;  // the record of a hit shows attributes, size or dates
  bool FollowLinks = true;
  Integer MaxDepth = 0;       // 0: no limit; else the deepest level of entries (1: a named folder's)
  bool IgnoreCase = false;    // masks compared in either case
  bool SkipHidden = false;    // names starting with "." are left out
  bool SkipBinary = false;    // binary files are not content-tested
  std::vector<AnsiString> Masks;
  std::vector<AnsiString> Excludes;  // names left out: not examined, not entered

  // Computes what Examine needs from the fields above; call once they are set.
  void Prepare();
  bool MatchesAnyMask(const AnsiString& Name) const;
  // Whether the entry Name of a walked folder is examined for mask M: it matches the
  // mask and is not left out.
  bool Selects(std::size_t M, const AnsiString& Name) const;
  // An entry that no mask may select and whose folder is not entered: hidden (with
  // SkipHidden) or matching an exclude mask.
  bool LeftOut(const AnsiString& Name) const;
  // Whether the subfolders of a folder at Depth (0: one named in Dirs) are walked, as
  // far as MaxDepth goes.
  bool Descends(Integer Depth) const { return MaxDepth <= 0 || Depth + 1 < MaxDepth; }
  // The decision on entry Index of Listing (whose name matched a mask) short of its
  // contents. Thread-safe. ByPath: the folder's path, by which the status is looked up
  // so that the entries of a folder moved away since it was read are gone, as they are
  // for the events that follow; null: relative to the listing's descriptor.
  TQelEntryOutcome Examine(TQelFolderListing& Listing, std::size_t Index,
                           const TPathAt* ByPath = nullptr) const;
  // Entry Index as a folder to walk: true and Sub filled when it is one (Sub.Error set
  // when it could not be examined and nothing has reported that yet); false when it is
  // no folder, a link not to be followed, or gone. ByPath as for Examine.
  bool SubFolder(TQelFolderListing& Listing, std::size_t Index, TQelSubFolder& Sub,
                 const TPathAt* ByPath = nullptr) const;

private:
  bool DatesAccept(const TFileTime (&Utc)[QelEntryTimeCount]) const;
  bool NeedStatus(unsigned char Type) const;
  bool MaskMatches(const AnsiString& Mask, const AnsiString& Folded, const AnsiString& Name) const;
  std::vector<AnsiString> FoldedMasks, FoldedExcludes;  // upper-cased, with IgnoreCase
  bool HasDates = false;
  TFileTime Bounds[QelHxCheckDateCount];  // Dates as local file times
  bool BoundValid[QelHxCheckDateCount] = {};
};

bool QelIsDotEntry(const AnsiString& Name);
