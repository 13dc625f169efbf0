// Streams: short transfers, seeking, memory stream growth, file open errors, resources.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <functional>
#include <memory>
#include "support/scratch_dir.h"
#include "rtl/Streams.h"

namespace {

// Tests the stream classes over memory, strings, files, raw pointers and registered resources. A
// table of factories builds several kinds over the same bytes, so one test can hold them to the
// same rules for size, seeking and short reads; the remaining tests cover what is particular to
// one kind. A factory hands back an owned stream at position 0, and the scratch folder passed to
// it has to outlive that stream. Plain reads and writes report a count, while the Buffer variants
// raise when the count falls short.
struct StreamKind {
  const char* Name;
  std::function<std::unique_ptr<TStream>(const TScratchDir&, const std::string& Bytes)> Make;
};

const StreamKind kKinds[] = {
    {"memory", [](const TScratchDir&, const std::string& B) {
       auto S = std::make_unique<TMemoryStream>();
       S->WriteBuffer(B.data(), Int64(B.size()));
       // Writing left the position at the end; without the rewind this kind would start elsewhere
       // than the others.
       S->SetPosition(0);
       // The move turns the pointer to the derived class into one to TStream, the type the table's
       // function returns.
       return std::unique_ptr<TStream>(std::move(S));
     }},
    {"string", [](const TScratchDir&, const std::string& B) {
       return std::unique_ptr<TStream>(std::make_unique<TStringStream>(B));
     }},
    {"file", [](const TScratchDir& D, const std::string& B) {
       return std::unique_ptr<TStream>(std::make_unique<TFileStream>(D.File("f.bin", B), fmOpenRead));
     }},
    {"read-only file", [](const TScratchDir& D, const std::string& B) {
       const std::string Path = D.File("r.bin", B);
       return std::unique_ptr<TStream>(std::make_unique<TReadOnlyFileStream>(TPathAt{nullptr, Path}, Path));
     }},
    {"pointer", [](const TScratchDir&, const std::string& B) {
       // The stream points into this string, so it must live longer than the call. A second call
       // overwrites it, so only one stream from this factory may be in use at a time.
       static std::string Kept;  // outlives the stream
       Kept = B;
       return std::unique_ptr<TStream>(std::make_unique<TPointerStream>(Kept.data(), Int64(Kept.size())));
     }},
};

TEST(StreamTest, EveryKindReadsSeeksAndFailsShortReads) {
  TScratchDir Dir;
  for (const StreamKind& K : kKinds) {
    SCOPED_TRACE(K.Name);
    auto S = K.Make(Dir, "abcdefgh");
    EXPECT_EQ(S->Size(), 8);
    // Traced over 8 bytes: 3 back from the end is 5, one further is 6, and a read of 8 from there
    // finds the 2 bytes "gh".
    EXPECT_EQ(S->Seek(-3, soEnd), 5);
    EXPECT_EQ(S->Seek(1, soCurrent), 6);
    char Buf[8] = {};
    EXPECT_EQ(S->Read(Buf, 8), 2);  // a plain read stops at the end
    EXPECT_EQ(std::string(Buf, 2), "gh");
    S->SetPosition(2);
    S->ReadBuffer(Buf, 3);
    EXPECT_EQ(std::string(Buf, 3), "cde");
    EXPECT_EQ(S->Position(), 5);
    EXPECT_THROW(S->ReadBuffer(Buf, 4), EReadError);  // only 3 bytes left
    // The position is set afresh because the failed ReadBuffer may have moved it. Asking for 0
    // bytes at the end is a complete read, so it must not raise.
    S->SetPosition(8);
    EXPECT_NO_THROW(S->ReadBuffer(Buf, 0));
  }
}

TEST(StreamTest, WriteBufferOnReadOnlyFileRaisesWriteError) {
  TScratchDir Dir;
  TFileStream S(Dir.File("ro.bin", "x"), fmOpenRead);
  // The file opens without trouble; the error comes with the write, and as EWriteError rather than
  // an open error.
  EXPECT_THROW(S.WriteBuffer("abc", 3), EWriteError);
}

TEST(StreamTest, FileStreamPositionsBeyondFourGigabytes) {
  TScratchDir Dir;
  TFileStream S(Dir / "big.bin", fmCreate);
  // The value is 4294967303; cut to 32 bits it would be 7, so a narrow offset anywhere on the way
  // shows up at once.
  const Int64 Big = (Int64(1) << 32) + 7;  // sparse, so cheap on disk
  S.SetSize(Big);
  EXPECT_EQ(S.Size(), Big);
  EXPECT_EQ(S.Seek(-1, soEnd), Big - 1);
  S.WriteBuffer("z", 1);
  // The write moved the position to the end of the file, so it has to go back one byte before
  // reading.
  S.SetPosition(Big - 1);
  char C = 0;
  S.ReadBuffer(&C, 1);
  EXPECT_EQ(C, 'z');
}

TEST(StreamTest, MemoryStreamGrowsClearsAndZeroesGaps) {
  TMemoryStream S;
  S.WriteBuffer("abcdef", 6);
  // The position stood at 6 after the write and would lie beyond the new end of 2.
  S.SetSize(2);
  EXPECT_EQ(S.Position(), 2);  // clamped to the new end
  // Writing past the end leaves a gap; it must not show the bytes the stream held
  // before it shrank.
  S.SetPosition(4);
  // Bytes 2 and 3 held "cd" before the shrink. The write at 4 makes the size 5, and both gap bytes
  // must now read as zero.
  S.WriteBuffer("x", 1);
  ASSERT_EQ(S.Size(), 5);
  // The explicit length is needed because the expected text contains zero bytes, at which a plain
  // literal would end.
  EXPECT_EQ(std::string(static_cast<const char*>(S.Memory()), 5), std::string("ab\0\0x", 5));
  // Growing by SetSize alone must zero the new bytes as well; no write ever touched byte 7.
  S.SetSize(8);
  EXPECT_EQ(static_cast<const char*>(S.Memory())[7], '\0');
  S.Clear();
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Position(), 0);
  EXPECT_EQ(S.Memory(), nullptr);
}

TEST(StreamTest, MemoryStreamCopiesAndLoadsWholeStreams) {
  TStringStream Source("0123456789");
  Source.SetPosition(7);
  TMemoryStream M;
  M.LoadFromStream(&Source);  // from the start, whatever the position
  EXPECT_EQ(M.Size(), 10);
  TStringStream Dest;
  // From position 3, four bytes give "3456". The next call with count 0 rewinds the source and
  // appends its ten bytes, which makes 14 and leaves the source at its end.
  Source.SetPosition(3);
  EXPECT_EQ(Dest.CopyFrom(&Source, 4), 4);
  EXPECT_EQ(Dest.DataString(), "3456");
  EXPECT_EQ(Dest.CopyFrom(&Source, 0), 10);  // 0 = all of it, from the start
  EXPECT_EQ(Dest.DataString(), "34560123456789");
  EXPECT_THROW(Dest.CopyFrom(&Source, 1), EReadError);  // Source is at its end
}

TEST(StreamTest, StringStreamWritesOverAndPastItsEnd) {
  TStringStream S("hello");
  // Two bytes at position 3 replace the final "lo", so the size stays 5.
  S.SetPosition(3);
  S.WriteString("p!");
  EXPECT_EQ(S.DataString(), "help!");
  // Position 7 lies two bytes past the end; the write fills bytes 5 and 6 with zeros and makes the
  // size 8.
  S.SetPosition(7);
  S.WriteString("x");
  EXPECT_EQ(S.DataString(), std::string("help!\0\0x", 8));
  S.SetPosition(1);
  // Asking for 100 from position 1 returns the 7 bytes there are, zeros included, without an
  // error.
  EXPECT_EQ(S.ReadString(100), std::string("elp!\0\0x", 7));
  // A negative size counts as 0, and the position follows the new end.
  S.SetSize(-5);
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Position(), 0);
}

TEST(StreamTest, FileOpenErrorsNameThePathAndTheReason) {
  TScratchDir Dir;
  const std::string Missing = Dir / "no-such-file.txt";
  try {
    // The share flag is combined with the open mode by a bitwise or and must not change the
    // outcome for a missing file.
    TFileStream S(Missing, fmOpenRead | fmShareDenyNone);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& E) {
    EXPECT_NE(E.Message().find("\"" + Missing + "\""), std::string::npos) << E.Message();
    EXPECT_NE(E.Message().find("No such file or directory"), std::string::npos) << E.Message();
  }
  // A folder is not a file, even though POSIX lets it be opened for reading.
  EXPECT_THROW(TFileStream(Dir.Path(), fmOpenRead), EFOpenError);
  // Creating reports a class of its own, EFCreateError, so a caller can tell a failed create from
  // a failed open.
  EXPECT_THROW(TFileStream(Dir / "no-such-dir/x", fmCreate), EFCreateError);
}

// The search's file stream: the same open errors as the file stream (a folder fails
// at its first read instead), reads that leave the system's position alone, and a
// named pipe without a writer that reads as empty instead of waiting for one.
TEST(StreamTest, ReadOnlyFileStreamAsASearchReadsIt) {
  TScratchDir Dir;
  const std::string Missing = Dir / "no-such-file.txt";
  std::string Expected;
  try {
    // The ordinary file stream supplies the expected message, so the two classes are compared with
    // each other and not with a fixed text. Had it not raised, Expected would stay empty and the
    // comparison would fail.
    TFileStream S(Missing, fmOpenRead);
  } catch (const EFOpenError& E) {
    Expected = E.Message();
  }
  try {
    TReadOnlyFileStream S(TPathAt{nullptr, Missing}, Missing);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message(), Expected);
  }
  TReadOnlyFileStream Folder(TPathAt{nullptr, Dir.Path()}, Dir.Path());
  char Buf[16];
  // ReadAt passes the system's failure on as -1 with errno set, while Read on the same folder
  // reports 0 bytes, like an end of file.
  EXPECT_EQ(Folder.ReadAt(0, Buf, sizeof Buf), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(Folder.Read(Buf, sizeof Buf), 0);

  const std::string Path = Dir.File("f.txt", "0123456789");
  TReadOnlyFileStream File;
  // Starts at a value that is neither success nor ENOENT, so the later checks prove that Open
  // wrote it.
  int Error = -1;
  Integer Failure = 0;
  const auto Open = TOpenFolder::Open(TPathAt{nullptr, Dir.Path()}, Failure);
  // The name is looked up relative to the folder opened just above, with an empty path prefix. The
  // later failing Open has no folder and gives the path as a prefix with its own trailing slash.
  ASSERT_TRUE(File.Open(TPathAt{Open, ""}, "f.txt", Error));
  EXPECT_EQ(Error, 0);
  // Offset 7 of 10 leaves 3 bytes, although 8 were asked for; the position afterwards is still 0.
  EXPECT_EQ(File.ReadAt(7, Buf, 8), 3);
  EXPECT_EQ(std::string(Buf, 3), "789");
  EXPECT_EQ(File.Position(), 0);
  EXPECT_EQ(File.Read(Buf, 4), 4);
  EXPECT_EQ(File.Seek(0, soCurrent), 4);
  EXPECT_EQ(File.Write("x", 1), 0);
  EXPECT_EQ(File.Size(), 10);
  // Opening again on a stream that already has a file: after the failure it is not open, so the
  // earlier file has been let go as well.
  EXPECT_FALSE(File.Open(TPathAt{nullptr, Dir.Path() + "/"}, "gone.txt", Error));
  EXPECT_EQ(Error, ENOENT);
  EXPECT_FALSE(File.IsOpen());

  ASSERT_EQ(mkfifo((Dir / "pipe").c_str(), 0644), 0);
  // A plain blocking open of a pipe for reading waits for a writer, and here none ever comes, so
  // the test would hang at this line.
  TReadOnlyFileStream Pipe(TPathAt{nullptr, Dir / "pipe"}, Dir / "pipe");
  EXPECT_EQ(Pipe.Read(Buf, sizeof Buf), 0);
}

TEST(StreamTest, PointerStreamReadsInPlaceAndWritesNothing) {
  const char Bytes[] = "abc";
  // The size 3 leaves out the terminating zero. Buf is zeroed and one byte larger, so it still
  // ends as a C string after the read.
  TPointerStream S(Bytes, 3);
  EXPECT_EQ(S.Memory(), Bytes);
  EXPECT_EQ(S.Write("xyz", 3), 0);
  char Buf[4] = {};
  EXPECT_EQ(S.Read(Buf, 4), 3);
  EXPECT_STREQ(Buf, "abc");
}

TEST(StreamTest, FileStreamCreateTruncatesAndReadWriteKeeps) {
  TScratchDir Dir;
  const std::string Path = Dir.File("f.txt", "old contents");
  {
    // Creating must empty the file first: had the 12 old bytes remained, the size seen at the next
    // opening would be 12 and not 3.
    TFileStream S(Path, fmCreate);
    S.WriteBuffer("new", 3);
  }
  {
    TFileStream S(Path, fmOpenReadWrite | fmShareExclusive);
    EXPECT_EQ(S.Size(), 3);
    // Without the seek the write would start at the front and turn "new" into "erw".
    S.Seek(0, soEnd);
    S.WriteBuffer("er", 2);
  }
  TMemoryStream M;
  M.LoadFromFile(Path);
  EXPECT_EQ(std::string(static_cast<const char*>(M.Memory()), std::size_t(M.Size())), "newer");
}

TEST(StreamTest, ResourceStreamReadsRegisteredBytesOnly) {
  static const char kBytes[] = "resource bytes";
  // The count 14 leaves out the literal's terminating zero, and the array is static so that the
  // registered bytes stay valid after the test.
  RegisterResource(HInstance, "TESTTYPE", "TESTRES", kBytes, 14);
  TResourceStream R(HInstance, "testres", "TestType");  // names and types ignore case
  EXPECT_EQ(R.Size(), 14);
  char Buf[14];
  R.ReadBuffer(Buf, 14);
  EXPECT_EQ(std::string(Buf, 14), "resource bytes");
  // Writing raises here, unlike the pointer stream, which reports 0 bytes written.
  EXPECT_THROW(R.Write("x", 1), EStreamError);
  EXPECT_THROW(TResourceStream(HInstance, "NOSUCHRES", "TESTTYPE"), EResNotFound);
  EXPECT_THROW(TResourceStream(HInstance, "TESTRES", RT_RCDATA), EResNotFound);  // another type
}

}  // namespace
