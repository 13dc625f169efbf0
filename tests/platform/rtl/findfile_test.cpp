// File enumeration: masks, the attribute filter, attributes, sizes, times and links.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <cerrno>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include "support/scratch_dir.h"
#include "rtl/SysUtils.h"
#include "support/code_page_scope.h"

namespace {

class FindFileTest : public testing::Test {
protected:
  void SetUp() override {
    Dir_.File("plain.txt", "12345");
    chmod(Dir_.File("ro.txt", "r").c_str(), 0444);
    Dir_.File(".hidden", "hh");
    Dir_.File("a.log", "");
    mkdir((Dir_ / "sub").c_str(), 0755);
    mkdir((Dir_ / ".git").c_str(), 0755);
    ASSERT_EQ(symlink("nowhere", (Dir_ / "dangling").c_str()), 0);
    ASSERT_EQ(symlink(".", (Dir_ / "self").c_str()), 0);
  }

  std::set<std::string> Names(const std::string& Mask, Integer Attr) {
    std::set<std::string> Result;
    TSearchRec F;
    for (Integer R = FindFirst(Dir_ / Mask, Attr, F); R == 0; R = FindNext(F)) Result.insert(F.Name);
    FindClose(F);
    return Result;
  }

  TSearchRec Entry(const std::string& Name, Integer Attr = faAnyFile) {
    TSearchRec F;
    EXPECT_EQ(FindFirst(Dir_ / Name, Attr, F), 0) << Name;
    FindClose(F);
    return F;
  }

  TScratchDir Dir_;
};

using NameSet = std::set<std::string>;

TEST_F(FindFileTest, MasksAndTheAttributeFilter) {
  const NameSet All = {".", "..", "plain.txt", "ro.txt", ".hidden", "a.log", "sub", ".git", "dangling", "self"};
  const struct { const char* Mask; Integer Attr; NameSet Want; } kCases[] = {
      {"*", faAnyFile, All},
      {"*.*", faAnyFile, All},  // every name, with or without a dot
      // Plain files come whatever Attr says; folders and dot-files only when asked.
      {"*", 0, {"plain.txt", "ro.txt", "a.log", "dangling"}},
      {"*", faReadOnly | faArchive, {"plain.txt", "ro.txt", "a.log", "dangling"}},
      {"*", faDirectory, {".", "..", "plain.txt", "ro.txt", "a.log", "sub", "dangling", "self"}},
      {"*", faHidden, {"plain.txt", "ro.txt", ".hidden", "a.log", "dangling"}},
      {"*", faDirectory | faHidden | faSysFile, All},
      {"*.txt", faAnyFile, {"plain.txt", "ro.txt"}},
      {"?o.txt", faAnyFile, {"ro.txt"}},
      {"*.TXT", faAnyFile, {}},  // byte by byte
      {"p*t*t", faAnyFile, {"plain.txt"}},
      {".*", faAnyFile, {".", "..", ".hidden", ".git"}},
      {"plain.txt", 0, {"plain.txt"}},
      {"", faAnyFile, {}},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(testing::Message() << "mask '" << C.Mask << "' attr " << C.Attr);
    EXPECT_EQ(Names(C.Mask, C.Attr), C.Want);
  }
}

TEST_F(FindFileTest, AttributesAndSizes) {
  const struct { const char* Name; Integer Attr; Int64 Size; } kCases[] = {
      {"plain.txt", faArchive, 5},
      {"ro.txt", faArchive | faReadOnly, 1},
      {".hidden", faArchive | faHidden, 2},
      {"sub", faDirectory, 0},
      {".git", faDirectory | faHidden, 0},
      {"self", faDirectory, 0},  // a link that resolves is described by its target
      {".", faDirectory, 0},     // the folder itself is not a dot-file
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(C.Name);
    const TSearchRec F = Entry(C.Name);
    EXPECT_EQ(F.Name, C.Name);
    EXPECT_EQ(F.Attr, C.Attr);
    EXPECT_EQ(Integer(F.FindData.dwFileAttributes), C.Attr);
    EXPECT_EQ(F.FindData.cFileName, C.Name);
    EXPECT_EQ(F.Size, C.Size);
    EXPECT_EQ(F.FindData.nFileSize, C.Size);
  }
}

TEST_F(FindFileTest, SymbolicLinksAreListedAndCarryTheTargetsIdentity) {
  const TSearchRec Dangling = Entry("dangling");
  EXPECT_TRUE(Dangling.FindData.bSymbolicLink);
  EXPECT_EQ(Dangling.Attr & faDirectory, 0);
  const TSearchRec Self = Entry("self"), Dot = Entry(".");
  EXPECT_TRUE(Self.FindData.bSymbolicLink);
  EXPECT_FALSE(Dot.FindData.bSymbolicLink);
  // A walker compares these to notice that "self" leads back into the folder.
  EXPECT_EQ(Self.FindData.nDevice, Dot.FindData.nDevice);
  EXPECT_EQ(Self.FindData.nInode, Dot.FindData.nInode);
  EXPECT_NE(Entry("sub").FindData.nInode, Dot.FindData.nInode);
}

TEST_F(FindFileTest, KindsOfEntries) {
  ASSERT_EQ(mkfifo((Dir_ / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (Dir_ / "null").c_str()), 0);
  const struct { const char* Name; TFileKind Kind; } kCases[] = {
      {"plain.txt", fkRegular}, {"sub", fkDirectory}, {"self", fkDirectory},
      {"dangling", fkDangling}, {"pipe", fkSpecial}, {"null", fkSpecial},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Entry(C.Name).FindData.nKind, C.Kind);
  }
}

// Through an open folder the enumeration reads the same entries as through the path.
TEST_F(FindFileTest, FindFirstAtListsBelowAnOpenFolder) {
  Integer Error = -1;
  const std::shared_ptr<const TOpenFolder> Folder = TOpenFolder::Open(TPathAt{nullptr, Dir_.Path()}, Error);
  ASSERT_NE(Folder, nullptr);
  EXPECT_EQ(Error, 0);
  std::set<std::string> Names;
  TSearchRec F;
  for (Integer R = FindFirstAt(TPathAt{Folder, "*.txt"}, faAnyFile, F); R == 0; R = FindNext(F))
    Names.insert(F.Name);
  EXPECT_EQ(Names, (std::set<std::string>{"plain.txt", "ro.txt"}));
  EXPECT_EQ(FindFirstDirectoryAt(TPathAt{Folder, "sub/*"}, faDirectory, F), 0);
  EXPECT_EQ(FindFirstAt(TPathAt{Folder, "missing/*"}, faAnyFile, F), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(F.OSError, ENOENT);
  EXPECT_EQ(FindFirstAt(TPathAt{Folder, "plain.txt/*"}, faAnyFile, F), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(F.OSError, ENOTDIR);
  EXPECT_EQ(TOpenFolder::Open(TPathAt{Folder, "missing"}, Error), nullptr);
  EXPECT_EQ(Error, ENOENT);
}

// The calls a walk makes relative to an open folder: the listing with its types, the
// status and open of an entry, the identity that tells the same folder by two paths.
TEST_F(FindFileTest, CallsRelativeToAnOpenFolder) {
  Integer Error = -1;
  const auto Folder = TOpenFolder::OpenListing(TPathAt{nullptr, Dir_.Path()}, Error);
  ASSERT_NE(Folder, nullptr);
  std::map<std::string, TFolderEntryType> Listed;
  ASSERT_TRUE(Folder->ReadEntries(
      [&](const char* Name, std::size_t Length, TFolderEntryType Type) {
        Listed[std::string(Name, Length)] = Type;
      },
      Error));
  EXPECT_EQ(Error, 0);
  EXPECT_EQ(Listed.size(), 10u);  // the eight entries, "." and ".."
  // A file system may leave the type unknown; where it tells, it tells right.
  for (const auto& [Name, Type] : std::map<std::string, TFolderEntryType>{
           {"plain.txt", ftRegular}, {"sub", ftDirectory}, {"self", ftLink}, {".", ftDirectory}}) {
    SCOPED_TRACE(Name);
    ASSERT_TRUE(Listed.count(Name));
    EXPECT_TRUE(Listed[Name] == Type || Listed[Name] == ftUnknown);
  }
  EXPECT_EQ(TOpenFolder::OpenListing(TPathAt{nullptr, Dir_ / "plain.txt"}, Error), nullptr);
  EXPECT_EQ(Error, ENOTDIR);

  const TPathAt Here{Folder, ""}, ByPath{nullptr, Dir_.Path() + "/"};
  for (const TPathAt* Through : {&Here, &ByPath}) {
    struct statx Info;
    ASSERT_TRUE(StatusAt(*Through, "plain.txt", false, STATX_SIZE, Info));
    EXPECT_EQ(Info.stx_size, 5u);
    ASSERT_TRUE(StatusAt(*Through, "self", false, STATX_TYPE, Info));
    EXPECT_TRUE(S_ISLNK(Info.stx_mode));
    ASSERT_TRUE(StatusAt(*Through, "self", true, STATX_TYPE, Info));
    EXPECT_TRUE(S_ISDIR(Info.stx_mode));
    EXPECT_FALSE(StatusAt(*Through, "missing", true, STATX_TYPE, Info));
    EXPECT_EQ(errno, ENOENT);
    const int Handle = OpenReadOnlyAt(*Through, "plain.txt");
    ASSERT_GE(Handle, 0);
    char Buf[8];
    EXPECT_EQ(read(Handle, Buf, sizeof Buf), 5);
    close(Handle);
  }
  // A name too long for any path is refused, not cut.
  struct statx Info;
  EXPECT_FALSE(StatusAt(ByPath, std::string(PATH_MAX, 'x'), true, STATX_TYPE, Info));
  EXPECT_EQ(errno, ENAMETOOLONG);

  TFileIdentity Self, Dot, Sub, Open;
  ASSERT_TRUE(FileIdentity(TPathAt{nullptr, Dir_ / "self"}, Self));
  ASSERT_TRUE(FileIdentity(TPathAt{nullptr, Dir_.Path()}, Dot));
  ASSERT_TRUE(FileIdentity(TPathAt{Folder, "sub"}, Sub));
  ASSERT_TRUE(Folder->Identity(Open));
  EXPECT_EQ(Self, Dot);
  EXPECT_EQ(Open, Dot);
  EXPECT_NE(Sub, Dot);
  EXPECT_EQ(Dot.Device, Entry(".").FindData.nDevice);
  EXPECT_EQ(Dot.Inode, Entry(".").FindData.nInode);
  EXPECT_FALSE(FileIdentity(TPathAt{nullptr, Dir_ / "dangling"}, Self));
}

// "?" is one character of the code page: one UTF-8 sequence, or one Windows-1252 byte.
TEST(MatchesMask, QuestionMarkIsOneCharacterOfTheCodePage) {
  const struct { TAnsiCodePage Cp; const char* Mask; const char* Name; bool Match; } kCases[] = {
      {cpUtf8, "?.txt", "\xC3\xBC.txt", true},             // u-umlaut, two bytes
      {cpUtf8, "??.txt", "\xC3\xBC.txt", false},
      {cpUtf8, "caf?", "caf\xC3\xA9", true},
      {cpUtf8, "?", "\xE2\x82\xAC", true},                // the euro sign, three bytes
      {cpUtf8, "?", "\xF0\x9F\x98\x80", true},            // four bytes
      {cpUtf8, "??", "\xF0\x9F\x98\x80", false},
      {cpUtf8, "?.txt", "\xFC.txt", true},                  // a stray byte counts as one
      {cpUtf8, "??", "\xC3(", true},                         // a lead byte without its follower
      {cpUtf8, "*?.txt", "\xC3\xBC.txt", true},
      {cpUtf8, "*??.txt", "\xC3\xBC.txt", false},           // a star does not split a character
      {cpUtf8, "*\xC3\xA9", "caf\xC3\xA9", true},
      {cpUtf8, "a*b?", "axxb\xC3\xA9", true},
      {cpUtf8, "*.TXT", "a.txt", false},                     // bytes keep their case
      {cpUtf8, "*", ".", true},
      {cpUtf8, "*.*", "noext", true},
      {cpWindows1252, "?.txt", "\xFC.txt", true},
      {cpWindows1252, "?.txt", "\xC3\xBC.txt", false},      // two bytes are two characters
      {cpWindows1252, "??.txt", "\xC3\xBC.txt", true},
      {cpWindows1252, "*", "anything", true},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(testing::Message() << (C.Cp == cpUtf8 ? "utf-8" : "1252") << " mask '" << C.Mask
                                    << "' name '" << C.Name << "'");
    CodePageScope Scope(C.Cp);
    EXPECT_EQ(MatchesMask(C.Mask, C.Name), C.Match);
  }
}

TEST_F(FindFileTest, MasksMatchCharactersOfTheCodePage) {
  Dir_.File("\xC3\xBC.txt", "u");
  {
    const CodePageScope Utf8(cpUtf8);
    EXPECT_EQ(Names("?.txt", faAnyFile), (NameSet{"\xC3\xBC.txt"}));
  }
  const CodePageScope Latin1(cpWindows1252);
  EXPECT_EQ(Names("?.txt", faAnyFile), NameSet{});
}

TEST_F(FindFileTest, SizesAreSixtyFourBit) {
  const std::string Big = Dir_ / "big.bin";
  const int Fd = open(Big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(Fd, 0);
  const Int64 Size = (Int64(1) << 32) + 3;  // sparse
  ASSERT_EQ(ftruncate(Fd, off_t(Size)), 0);
  close(Fd);
  EXPECT_EQ(Entry("big.bin").Size, Size);
}

TEST_F(FindFileTest, TimesAreUtcFileTimesAndTimeIsLocalDos) {
  const std::string Path = Dir_ / "plain.txt";
  // 2021-03-04 05:06:08.5 UTC written, 2020-01-02 03:04:06 UTC read.
  const timespec Times[2] = {{1577934246, 0}, {1614834368, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
  const TSearchRec F = Entry("plain.txt");
  TSystemTime W, A;
  ASSERT_TRUE(FileTimeToSystemTime(F.FindData.ftLastWriteTime, W));
  ASSERT_TRUE(FileTimeToSystemTime(F.FindData.ftLastAccessTime, A));
  EXPECT_EQ(std::vector<Word>({W.wYear, W.wMonth, W.wDay, W.wHour, W.wMinute, W.wSecond, W.wMilliseconds}),
            std::vector<Word>({2021, 3, 4, 5, 6, 8, 500}));
  EXPECT_EQ(std::vector<Word>({A.wYear, A.wMonth, A.wDay, A.wHour, A.wMinute, A.wSecond}),
            std::vector<Word>({2020, 1, 2, 3, 4, 6}));
  // Creation is the birth time or the change time: both are "just now", after the
  // times set above and not in the future.
  TFileTime NowUtc;
  TSystemTime NowSt;
  DateTimeToSystemTime(Now(), NowSt);
  TFileTime NowLocal;
  ASSERT_TRUE(SystemTimeToFileTime(NowSt, NowLocal));
  ASSERT_TRUE(LocalFileTimeToFileTime(NowLocal, NowUtc));
  EXPECT_EQ(CompareFileTime(F.FindData.ftCreationTime, F.FindData.ftLastWriteTime), 1);
  TFileTime Later = NowUtc;
  Later.dwHighDateTime += 1;  // about seven minutes of slack
  EXPECT_EQ(CompareFileTime(F.FindData.ftCreationTime, Later), -1);
  // Time is the local last write time in the DOS format.
  TFileTime Local;
  Word FatDate, FatTime;
  ASSERT_TRUE(FileTimeToLocalFileTime(F.FindData.ftLastWriteTime, Local));
  ASSERT_TRUE(FileTimeToDosDateTime(Local, FatDate, FatTime));
  EXPECT_EQ(F.Time, Integer((Cardinal(FatDate) << 16) | FatTime));
}

TEST_F(FindFileTest, ErrorCodesAndExistence) {
  TSearchRec F;
  EXPECT_EQ(FindFirst(Dir_ / "no-such-dir/*", faAnyFile, F), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(FindFirst(Dir_ / "*.none", faAnyFile, F), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindNext(F), ERROR_NO_MORE_FILES);  // nothing open
  ASSERT_EQ(FindFirst(Dir_ / "plain.txt", faAnyFile, F), 0);
  EXPECT_EQ(FindNext(F), ERROR_NO_MORE_FILES);
  FindClose(F);
  FindClose(F);  // closing twice is harmless
  EXPECT_TRUE(FileExists(Dir_ / "plain.txt"));
  EXPECT_FALSE(FileExists(Dir_ / "sub"));
  EXPECT_FALSE(FileExists(Dir_ / "dangling"));
  EXPECT_TRUE(DirectoryExists(Dir_ / "sub"));
  EXPECT_TRUE(DirectoryExists(Dir_ / "self"));
  EXPECT_FALSE(DirectoryExists(Dir_ / "plain.txt"));
}

TEST_F(FindFileTest, MaskWithoutFolderSearchesTheCurrentFolder) {
  char Old[4096];
  ASSERT_NE(getcwd(Old, sizeof Old), nullptr);
  ASSERT_EQ(chdir(Dir_.Path().c_str()), 0);
  TSearchRec F;
  const Integer R = FindFirst("plain.*", 0, F);
  const std::string Name = F.Name;
  FindClose(F);
  ASSERT_EQ(chdir(Old), 0);
  EXPECT_EQ(R, 0);
  EXPECT_EQ(Name, "plain.txt");
}

}  // namespace
