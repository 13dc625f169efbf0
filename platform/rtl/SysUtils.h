// Exceptions and run-time helpers of the platform layer: integers and strings, dates
// and times, file enumeration and file times.
#pragma once
#include <compare>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include "rtl/System.h"

// Root of the platform's exceptions: a message and nothing else.
class Exception : public std::exception {
public:
  explicit Exception(AnsiString Msg) : FMessage(std::move(Msg)) {}
  const AnsiString& Message() const { return FMessage; }
  void SetMessage(const AnsiString& Msg) { FMessage = Msg; }
  const char* what() const noexcept override { return FMessage.c_str(); }
private:
  AnsiString FMessage;
};

#define QELHX_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base { public: using Base::Base; }

QELHX_DECLARE_EXCEPTION(EConvertError, Exception);
QELHX_DECLARE_EXCEPTION(EAbstractError, Exception);
QELHX_DECLARE_EXCEPTION(EInOutError, Exception);
QELHX_DECLARE_EXCEPTION(EListError, Exception);
QELHX_DECLARE_EXCEPTION(EResNotFound, Exception);
QELHX_DECLARE_EXCEPTION(EClassNotFound, Exception);
QELHX_DECLARE_EXCEPTION(EThread, Exception);
QELHX_DECLARE_EXCEPTION(EStreamError, Exception);
QELHX_DECLARE_EXCEPTION(EFilerError, EStreamError);
QELHX_DECLARE_EXCEPTION(EReadError, EFilerError);
QELHX_DECLARE_EXCEPTION(EWriteError, EFilerError);
QELHX_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
QELHX_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
QELHX_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
QELHX_DECLARE_EXCEPTION(ERegistryException, Exception);

// ---- Integers and strings --------------------------------------------------------

AnsiString IntToStr(Int64 Value);
// Decimal with an optional sign and surrounding blanks, or hexadecimal with "$" or
// "0x"; EConvertError "'S' is not a valid integer value" otherwise or out of range.
Integer StrToInt(const AnsiString& S);
bool TryStrToInt(const AnsiString& S, Integer& Value);
// Removes leading and trailing blanks and control characters (bytes up to 32).
AnsiString Trim(const AnsiString& S);
AnsiString TrimLeft(const AnsiString& S);
AnsiString TrimRight(const AnsiString& S);
// ASCII only: a..z become A..Z, every other byte stays.
char UpCase(char Ch);
AnsiString UpperCase(const AnsiString& S);
AnsiString LowerCase(const AnsiString& S);
// AnsiUpperCase (code-page aware) is in rtl/CodePage.h.

// ---- Dates and times ------------------------------------------------------------
// TDateTime counts days since 30 December 1899; the fraction is the time of day.

// EConvertError for parts outside the calendar (month 13, 30 February, hour 24 ...).
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
// 1 = Sunday ... 7 = Saturday.
Integer DayOfWeek(TDateTime Date);
bool IsLeapYear(Word Year);
TDateTime Now();   // local time
TDateTime Date();  // today, local, at midnight
// Milliseconds since an arbitrary start (monotonic; wraps after about 49 days).
Cardinal GetTickCount();

// ---- File enumeration and file times --------------------------------------------

constexpr char PathDelim = '/';

constexpr Integer faReadOnly = 0x01;
constexpr Integer faHidden = 0x02;
constexpr Integer faSysFile = 0x04;
constexpr Integer faVolumeID = 0x08;
constexpr Integer faDirectory = 0x10;
constexpr Integer faArchive = 0x20;
constexpr Integer faAnyFile = 0x3F;

// Error codes of FindFirst / FindNext (0 = an entry was found).
constexpr Integer ERROR_FILE_NOT_FOUND = 2;   // the folder holds no matching entry
constexpr Integer ERROR_PATH_NOT_FOUND = 3;   // the folder cannot be opened
constexpr Integer ERROR_NO_MORE_FILES = 18;   // FindNext: the enumeration is exhausted
// FindFirst / FindNext: the listed entry F.Name could not be examined (OSError says
// why; its other fields are empty). The enumeration stays open: FindNext goes on with
// the next entry.
constexpr Integer ERROR_ACCESS_DENIED = 5;

// 100 ns ticks since 1 January 1601 (UTC, or local after FileTimeToLocalFileTime).
struct TFileTime {
  Cardinal dwLowDateTime = 0;
  Cardinal dwHighDateTime = 0;
};

struct TSystemTime {
  Word wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;  // wDayOfWeek: 0 = Sunday
  Word wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
};

// What kind of entry a listed name is (of the link's target when it resolves).
enum TFileKind : Byte {
  fkRegular,    // a regular file
  fkDirectory,  // a folder
  fkDangling,   // a symbolic link that resolves to nothing (dangling, or a loop of links)
  fkSpecial,    // a named pipe, a device or a socket
};

struct TWin32FindData {
  Cardinal dwFileAttributes = 0;      // fa* bits
  TFileTime ftCreationTime;           // birth time where known, else change time (UTC)
  TFileTime ftLastAccessTime;         // UTC
  TFileTime ftLastWriteTime;          // UTC
  Int64 nFileSize = 0;
  AnsiString cFileName;
  // Identity of the entry (of the link's target when it resolves): lets a walker
  // notice that a symbolic link leads back into a folder it is already in.
  std::uint64_t nDevice = 0;
  std::uint64_t nInode = 0;
  bool bSymbolicLink = false;         // the entry itself is a symbolic link
  TFileKind nKind = fkRegular;
};

class TOpenFolder;
struct statx;

// A path as the system resolves it: Rel below the open folder Base, or below the
// current folder when Base is null (an absolute Rel ignores Base). A path through an
// open folder reaches entries whose full path is longer than the system accepts.
struct TPathAt {
  std::shared_ptr<const TOpenFolder> Base;
  AnsiString Rel;
  int Dir() const;  // Base's descriptor, or the current folder's placeholder
};

// What kind of entry a folder listing names, as far as the listing tells (the
// system's own values; a file system that does not say gives ftUnknown).
enum TFolderEntryType : unsigned char {
  ftUnknown = 0, ftFifo = 1, ftCharDevice = 2, ftDirectory = 4, ftBlockDevice = 6,
  ftRegular = 8, ftLink = 10, ftSocket = 12,
};

// Which file an entry is: its device (major << 32 | minor, as TWin32FindData.nDevice)
// and inode. Two paths that reach the same file give the same identity.
struct TFileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
  auto operator<=>(const TFileIdentity&) const = default;
};

// The identity in a status as statx gives it (STATX_INO at least).
TFileIdentity FileIdentityOf(const struct statx& Info);
// The identity of the entry at Where, links followed; false with errno set.
bool FileIdentity(const TPathAt& Where, TFileIdentity& Id);

struct TDescriptorTable;  // private to the rtl

// A thread that opens many files (a search's worker) may take a descriptor table of its
// own: its opens and closes then never wait on the process's table, which every open
// and close of every thread of the process locks. Such a thread sees none of the
// process's descriptors but 0, 1 and 2, and the descriptors it opens are its own: it
// reaches folders opened elsewhere through TOpenFolder, and must not use a descriptor
// it was handed as a number. False, the process's table kept, where the system cannot.
bool UsePrivateDescriptorTable();
// Closes what other threads let go of this thread's descriptors; cheap when nothing is
// waiting. A thread with a table of its own calls it between tasks.
void CloseHandedDescriptors();
// The same, and closes what this thread opened to reach folders opened on other
// threads. A thread of the process's table calls it when the threads with tables of
// their own that it worked with are done, so that nothing stays open after them.
void ReleaseThreadDescriptors();

// A folder held open for TPathAt; closed when the last reference goes. Any thread may
// use it: a thread with another descriptor table than the one it was opened in reopens
// it there once (by the path it was opened by, checked to be the same folder) and
// keeps the descriptor for the folders it used last.
class TOpenFolder {
public:
  // Opens the folder at Where (links followed); null with Error set to the system's
  // error number when it cannot be opened.
  static std::shared_ptr<const TOpenFolder> Open(const TPathAt& Where, Integer& Error);
  // The same, opened so that its entries can also be listed (ReadEntries).
  static std::shared_ptr<const TOpenFolder> OpenListing(const TPathAt& Where, Integer& Error);
  ~TOpenFolder();
  TOpenFolder(const TOpenFolder&) = delete;
  TOpenFolder& operator=(const TOpenFolder&) = delete;
  // The descriptor in the calling thread's table; -1 with errno set when the folder
  // cannot be reached from that thread (its path now leads elsewhere, or nowhere).
  int Handle() const;

  // Lists the folder opened by OpenListing once, in the system's order, "." and ".."
  // included: Each(Name, Length, Type) per entry. The entries are read in large
  // blocks. False with Error set when the folder cannot be read.
  using TEntryCallback = void (*)(void* Context, const char* Name, std::size_t Length,
                                  TFolderEntryType Type);
  bool ReadEntries(TEntryCallback Each, void* Context, Integer& Error) const;
  template <class F> bool ReadEntries(F&& Each, Integer& Error) const {
    using TFunction = std::remove_reference_t<F>;
    return ReadEntries(
        [](void* C, const char* Name, std::size_t Length, TFolderEntryType Type) {
          (*static_cast<TFunction*>(C))(Name, Length, Type);
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(Each))), Error);
  }
  // The folder's own identity, as it was when it was opened.
  bool Identity(TFileIdentity& Id) const;

private:
  TOpenFolder(int Handle, const TPathAt& Origin, int Flags);
  // openat of Where as a folder, with Flags besides O_DIRECTORY and O_CLOEXEC.
  static std::shared_ptr<const TOpenFolder> OpenWith(const TPathAt& Where, int Flags, Integer& Error);
  // Handle for a thread of another table than FTable.
  int Reopened() const;
  int FHandle;
  std::shared_ptr<TDescriptorTable> FTable;  // the table FHandle is in
  TPathAt FOrigin;                           // where it was opened, to reopen it
  int FFlags;
  TFileIdentity FId;
  bool FIdKnown = false;
  std::uint64_t FSerial;                     // names it in other threads' reopened folders
};

// Calls on the entry Name of the folder Folder (a TPathAt whose Rel is empty, for
// Base itself, or ends with a delimiter): the path is Folder.Rel + Name below
// Folder.Base, put together without allocating. Relative to an open folder they skip
// the lookup of the folder's own path.
// The status of the entry (Mask: STATX_* bits); FollowLinks: of a link's target.
// False with errno set.
bool StatusAt(const TPathAt& Folder, const AnsiString& Name, bool FollowLinks, unsigned Mask,
              struct statx& Info);
// Opens the entry for reading, not blocking (a named pipe without a writer then reads
// as empty) and with no folder test (a folder fails at its first read, with EISDIR).
// The descriptor, or -1 with errno set.
int OpenReadOnlyAt(const TPathAt& Folder, const AnsiString& Name);

struct TFindHandle;  // an open enumeration; private to the file enumeration

struct TSearchRec {
  Integer Time = 0;         // last write time, local, in DOS date-time format
  Int64 Size = 0;
  Integer Attr = 0;         // fa* bits
  AnsiString Name;          // the entry's name without its folder
  Integer ExcludeAttr = 0;  // the attributes FindFirst was not asked for
  TWin32FindData FindData;
  // The system's error number behind ERROR_PATH_NOT_FOUND (the folder cannot be
  // opened) or ERROR_ACCESS_DENIED (the entry cannot be examined); 0 otherwise.
  Integer OSError = 0;
private:
  friend Integer FindFirstAt(const TPathAt&, Integer, TSearchRec&);
  friend Integer FindFirstDirectoryAt(const TPathAt&, Integer, TSearchRec&);
  friend Integer FindNext(TSearchRec&);
  friend void FindClose(TSearchRec&);
  std::shared_ptr<TFindHandle> FHandle;
};

// Path is a folder plus a mask ("dir/*.txt"; a mask alone means the current folder).
// The masks "*" and "*.*" match every name, dot-files and "." and ".." included;
// otherwise "*" matches any run of characters and "?" one character, compared byte by
// byte (see MatchesMask).
// Entries with the directory, hidden or system bit are returned only when Attr holds
// that bit; others always. A symbolic link is described by its target when it
// resolves and by the link itself when it dangles, so it is listed either way.
// Returns 0 when an entry was found, else an ERROR_* code. The record owns the open
// enumeration until FindClose (or its destruction).
// FindFirstAt takes the folder through an open folder (TPathAt); entries are then
// looked up relative to it.
Integer FindFirst(const AnsiString& Path, Integer Attr, TSearchRec& F);
Integer FindFirstAt(const TPathAt& Path, Integer Attr, TSearchRec& F);
// As FindFirst, but only folders are returned, also by FindNext: other entries are
// passed over, without a status query where the folder listing shows what they are.
// When this thread's last enumeration listed the same folder to its end and the
// folder has not changed since, its names are taken from that listing instead of
// reading the folder again (a walk lists each folder for its files, then for its
// subfolders).
Integer FindFirstDirectory(const AnsiString& Path, Integer Attr, TSearchRec& F);
Integer FindFirstDirectoryAt(const TPathAt& Path, Integer Attr, TSearchRec& F);
Integer FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
// The fields of an entry's find data from its status as statx gives it (with at least
// STATX_BASIC_STATS; the birth time where STATX_BTIME is in Info.stx_mask, else the
// change time), as FindFirst fills them: for a walk that lists a folder itself and
// takes an entry's status only when it needs it.
void FindDataFromStatus(const AnsiString& Name, const struct statx& Info, bool IsLink,
                        TWin32FindData& Data);
// Whether Name matches the mask as FindFirst tests it: "*" and "*.*" match every
// name; otherwise "*" matches any run of characters, "?" one character, and anything
// else itself, byte for byte (so letters keep their case). A character is one byte
// in Windows-1252 and one UTF-8 sequence in UTF-8 (a byte that starts none counts as
// one), in the current code page.
bool MatchesMask(const AnsiString& Mask, const AnsiString& Name);

bool FileTimeToLocalFileTime(const TFileTime& FileTime, TFileTime& LocalFileTime);
bool LocalFileTimeToFileTime(const TFileTime& LocalFileTime, TFileTime& FileTime);
// False outside 1980..2107 (what the format can hold). Two-second resolution.
bool FileTimeToDosDateTime(const TFileTime& FileTime, Word& FatDate, Word& FatTime);
// DosDateTime: date in the high word, time in the low word; 0 for impossible fields.
TDateTime FileDateToDateTime(Integer DosDateTime);
// False for fields outside the calendar or before 1601.
bool SystemTimeToFileTime(const TSystemTime& SystemTime, TFileTime& FileTime);
bool FileTimeToSystemTime(const TFileTime& FileTime, TSystemTime& SystemTime);
// -1, 0 or 1.
Integer CompareFileTime(const TFileTime& A, const TFileTime& B);
void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& SystemTime);
TDateTime SystemTimeToDateTime(const TSystemTime& SystemTime);

bool FileExists(const AnsiString& FileName);     // a file (not a folder), links followed
bool DirectoryExists(const AnsiString& Directory);
