// The content test of one candidate file: the compiled-program cache of the walk and
// the searcher that runs a program on a file's bytes (content_search.h).
// Tested by tests/runtime/filesearch/parallel_test.cpp.
#include "filesearch/content_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/Streams.h"

namespace {

// Bytes already in memory, searched in place.
class TBytesStream : public TCustomMemoryStream {
public:
  TBytesStream(Byte* Bytes, Int64 Size) { SetPointer(Bytes, Size); }
  const char* ClassName() const override { return "TBytesStream"; }
  Int64 Write(const void*, Int64) override { return 0; }
};

// The search of a file that a cancelled worker has let go of.
class EContentAborted : public Exception {
public:
  EContentAborted() : Exception("Content search aborted") {}
};

// A large file whose first bytes are in memory already, the rest read by positioned
// reads: a seek is a store, not a system call, and the size is the one taken after
// the first read. A read error ends the stream early, as it does for the platform's
// handle stream.
class TPositionedStream : public TStream {
public:
  TPositionedStream(int Handle, const Byte* Head, Int64 HeadSize, Int64 Size,
                    const std::atomic<bool>* Abort)
      : FHandle(Handle), FHead(Head), FHeadSize(HeadSize), FSize(Size), FAbort(Abort) {}
  const char* ClassName() const override { return "TPositionedStream"; }
  Int64 Read(void* Buffer, Int64 Count) override {
    if (FAbort != nullptr && FAbort->load(std::memory_order_relaxed)) throw EContentAborted();
    auto* P = static_cast<Byte*>(Buffer);
    Int64 Done = 0;
    if (FPosition < FHeadSize) {
      Done = std::min(Count, FHeadSize - FPosition);
      std::memcpy(P, FHead + FPosition, std::size_t(Done));
    }
    while (Done < Count) {
      ssize_t N = ::pread(FHandle, P + Done, std::size_t(Count - Done), off_t(FPosition + Done));
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) break;
      Done += N;
    }
    FPosition += Done;
    return Done;
  }
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    const Int64 Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
    if (Base + Offset >= 0) FPosition = Base + Offset;
    return FPosition;
  }
  Int64 Size() override { return FSize; }

private:
  int FHandle;
  const Byte* FHead;
  Int64 FHeadSize;
  Int64 FSize;
  Int64 FPosition = 0;
  const std::atomic<bool>* FAbort;
};

// The file's first bytes, up to Count, in one read: a regular file returns less only
// at its end. -1 with errno set when the read fails.
Int64 ReadHead(int Handle, Byte* Buffer, Int64 Count) {
  for (;;) {
    ssize_t N = ::read(Handle, Buffer, std::size_t(Count));
    if (N >= 0 || errno != EINTR) return Int64(N);
  }
}

[[noreturn]] void RaiseOpenError(const AnsiString& FileName, int Error) {
  throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(Error));
}

// A file opened for reading with the platform's file stream's open and errors. Its
// folder test is left to the first read, which fails for a folder: that saves a
// status query per file. Not blocking: a named pipe without a writer would otherwise
// hold the search forever; it reads as empty, and a regular file is not affected.
class TReadOnlyFile {
public:
  TReadOnlyFile(const TPathAt& Where, const AnsiString& FileName) {
    FHandle = ::openat(Where.Dir(), Where.Rel.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (FHandle < 0) RaiseOpenError(FileName, errno);
  }
  ~TReadOnlyFile() { ::close(FHandle); }
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
  int Handle() const { return FHandle; }

private:
  int FHandle = -1;
};

}  // namespace

bool QelHxLooksBinary(const void* Head, std::size_t Size) {
  return std::memchr(Head, 0, std::min(Size, std::size_t(QelHxBinaryBlock))) != nullptr;
}

std::shared_ptr<const TQelContentProgram> TQelContentCompiler::Current(
    TQelRefine* Refine, const std::shared_ptr<const TQelCandidateFilter>& Filter) {
  const TQelContentProgram* P = FProgram.get();
  if (P != nullptr && FTemplate == Refine->Template() && P->MatchCase == Refine->MatchCase() &&
      P->WholeWordsOnly == Refine->WholeWordsOnly() &&
      P->NearestLength == Refine->NearestLength() && P->Filter == Filter)
    return FProgram;
  // A changed NEAR distance or whole-word setting alone would not need a compile, but
  // changes mid-run are rare and a compile is what the search itself would do.
  Refine->ParseTemplate(Refine->Template());
  auto Made = std::make_shared<TQelContentProgram>();
  Made->Program.AddSegment(Refine->Program());
  Made->MatchCase = Refine->MatchCase();
  Made->WholeWordsOnly = Refine->WholeWordsOnly();
  Made->NearestLength = Refine->NearestLength();
  Made->Filter = Filter;
  FTemplate = Refine->Template();
  FProgram = std::move(Made);
  return FProgram;
}

// The file search throws the details away: the executer may skip what cannot change
// the answer.
TQelContentSearcher::TQelContentSearcher() { FExecuter.SetDetailsNeeded(false); }
TQelContentSearcher::~TQelContentSearcher() = default;

void TQelContentSearcher::Adopt(const std::shared_ptr<const TQelContentProgram>& Program) {
  if (Program == FSource) return;
  FSource = Program;
  FProgram.Clear();
  FProgram.AddSegment(&Program->Program);
  FExecuter.SetNearestLength(Program->NearestLength);
  FExecuter.SetWholeWordsOnly(Program->WholeWordsOnly);
  FExecuter.SetMatchCase(Program->MatchCase);
}

TQelContentResult TQelContentSearcher::Search(
    const AnsiString& FileName, const std::shared_ptr<const TQelContentProgram>& Program,
    Int64 SizeHint) {
  return Search(TPathAt{nullptr, FileName}, FileName, Program, SizeHint);
}

TQelContentResult TQelContentSearcher::Search(
    const TPathAt& Where, const AnsiString& FileName,
    const std::shared_ptr<const TQelContentProgram>& Program, Int64 SizeHint, bool WantStatus,
    bool Filtered) {
  TQelContentResult Result;
  if (!Filtered && Program->Filter && !Program->Filter->MayMatch(Where, FileName)) return Result;
  try {
    TReadOnlyFile File(Where, FileName);
    if (!FBuffer) FBuffer = std::make_unique_for_overwrite<Byte[]>(std::size_t(WholeFileLimit));
    // A large file goes to the window at once: its head read into the buffer would
    // only be copied into the window's.
    Int64 Head = 0, Size = -1;
    struct stat Info {};
    struct statx Status;
    if (WantStatus && statx(File.Handle(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME,
                            &Status) == 0) {
      const std::size_t Slash = FileName.rfind(PathDelim);
      TWin32FindData Data;
      FindDataFromStatus(Slash == AnsiString::npos ? FileName : FileName.substr(Slash + 1),
                         Status, false, Data);
      Result.Status = QelEntryStatus(Data);
      if (S_ISDIR(Status.stx_mode)) RaiseOpenError(FileName, EISDIR);
      if (S_ISREG(Status.stx_mode) && Int64(Status.stx_size) > WholeFileLimit)
        Size = Int64(Status.stx_size);
    }
    if (Size >= 0) {
      // Known to be large already.
    } else if (SizeHint > WholeFileLimit && ::fstat(File.Handle(), &Info) == 0) {
      if (S_ISDIR(Info.st_mode)) RaiseOpenError(FileName, EISDIR);
      Size = Int64(Info.st_size);
    } else {
      Head = ReadHead(File.Handle(), FBuffer.get(), WholeFileLimit);
      if (Head < 0 && errno == EISDIR) RaiseOpenError(FileName, EISDIR);
    }
    Adopt(Program);
    // An empty program is not run at all, as in the refine component.
    if (FProgram.Count() == 0) return Result;
    if (FSkipBinary) {
      // A large file's first block is read for the test alone; the search then takes
      // it from the buffer as the head of the file.
      if (Head <= 0 && Size >= 0) Head = ReadHead(File.Handle(), FBuffer.get(), QelHxBinaryBlock);
      if (Head > 0 && QelHxLooksBinary(FBuffer.get(), std::size_t(Head))) {
        Result.Verdict = cvBinary;
        return Result;
      }
    }
    Result.Verdict = Scan(File.Handle(), std::max<Int64>(Head, 0), Size) ? cvMatch : cvNoMatch;
  } catch (const EFOpenError& Error) {
    Result.Verdict = cvOpenFailed;
    Result.Error = std::current_exception();
    Result.Message = Error.Message();
  } catch (const std::exception&) {
    Result.Verdict = cvNoMatch;  // as the refine component's search answers a failed run
  }
  return Result;
}

// Runs the program on the file whose first Head bytes are in the buffer: in place when
// that is all of it, else through positioned reads for the rest. Size: the file's
// size when known already, else -1.
bool TQelContentSearcher::Scan(int Handle, Int64 Head, Int64 Size) {
  if (Size < 0 && Head < WholeFileLimit) {
    TBytesStream Bytes(FBuffer.get(), Head);
    return Run(&Bytes);
  }
  struct stat Info {};
  if (Size < 0) Size = ::fstat(Handle, &Info) == 0 ? std::max<Int64>(Info.st_size, Head) : Head;
  TPositionedStream Stream(Handle, FBuffer.get(), Head, Size, FAbort);
  return Run(&Stream);
}

bool TQelContentSearcher::Run(TStream* Stream) {
  return FExecuter.ExecuteCodeByStream(&FProgram, Stream);
}
