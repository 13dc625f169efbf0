// The content test of one candidate file: the compiled-program cache of the walk and
// the searcher that runs a program on a file's bytes (content_search.h).
// Tested by tests/runtime/filesearch/parallel_test.cpp.
#include "filesearch/content_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include "filesearch/Qelsearchfilegrep.h"
#include "matching/window_search.h"
#include "rtl/Streams.h"

namespace {

// The search of a file that a cancelled worker has let go of.
class EContentAborted : public Exception {
public:
  EContentAborted() : Exception("Content search aborted") {}
};

// A large file read from the file at the position asked for: a seek is a store, not a
// system call, and the size is the one taken after the first read. A read error ends
// the stream early, as it does for the platform's file streams. Its first bytes, read
// already, reach the first window through the thread's block (TByteWindow::LendBlock).
class TPositionedFileStream : public TStream {
public:
  TPositionedFileStream(TReadOnlyFileStream& File, Int64 Size, const std::atomic<bool>* Abort)
      : FFile(File), FSize(Size), FAbort(Abort) {}
  const char* ClassName() const override { return "TPositionedFileStream"; }
  Int64 Read(void* Buffer, Int64 Count) override {
    if (FAbort != nullptr && FAbort->load(std::memory_order_relaxed)) throw EContentAborted();
    auto* P = static_cast<Byte*>(Buffer);
    Int64 Done = 0;
    while (Done < Count) {
      const Int64 N = FFile.ReadAt(FPosition + Done, P + Done, Count - Done);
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
  TReadOnlyFileStream& FFile;
  Int64 FSize;
  Int64 FPosition = 0;
  const std::atomic<bool>* FAbort;
};

// The answer of a file that could not be opened, or that is a folder: the file
// streams' open error, for the main thread to raise.
TQelContentResult OpenFailed(const AnsiString& FileName, int Error) {
  TQelContentResult Result;
  Result.Verdict = cvOpenFailed;
  try {
    RaiseFileOpenError(FileName, Error);
  } catch (const EFOpenError& Failure) {
    Result.Error = std::current_exception();
    Result.Message = Failure.Message();
  }
  return Result;
}

// The buffer is lent to the windows as their block.
static_assert(TQelContentSearcher::WholeFileLimit == TByteWindow::BlockSize);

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
  Made->HitDetail = FHitDetail;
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
  if (!Filtered && Program->Filter && !Program->Filter->MayMatch(Where, FileName)) return {};
  int Error = 0;
  if (!FFile.Open(TPathAt{Where.Base, AnsiString()}, Where.Rel, Error))
    return OpenFailed(FileName, Error);
  return SearchOpen(FileName, Program, SizeHint, WantStatus);
}

TQelContentResult TQelContentSearcher::Search(
    const TPathAt& Folder, const AnsiString& Dir, const AnsiString& Name,
    const std::shared_ptr<const TQelContentProgram>& Program, Int64 SizeHint, bool WantStatus,
    bool Filtered) {
  if (!Filtered && Program->Filter) {
    const AnsiString FileName = Dir + Name;
    const TPathAt Where{Folder.Base, Folder.Base ? Folder.Rel + Name : FileName};
    if (!Program->Filter->MayMatch(Where, FileName)) return {};
  }
  int Error = 0;
  if (!FFile.Open(Folder, Name, Error)) return OpenFailed(Dir + Name, Error);
  return SearchOpen(Dir, Name, Program, SizeHint, WantStatus);
}

TQelContentResult TQelContentSearcher::SearchOpened(
    int Handle, const AnsiString& FileName,
    const std::shared_ptr<const TQelContentProgram>& Program, Int64 SizeHint) {
  FFile.Adopt(Handle);
  return SearchOpen(FileName, Program, SizeHint, false, SizeHint >= 0);
}

TQelContentResult TQelContentSearcher::SearchOpen(
    const AnsiString& FileName, const std::shared_ptr<const TQelContentProgram>& Program,
    Int64 SizeHint, bool WantStatus, bool ReadAsNeeded) {
  const std::size_t Slash = FileName.rfind(PathDelim);
  return SearchOpen(FileName.substr(0, Slash == AnsiString::npos ? 0 : Slash + 1),
                    Slash == AnsiString::npos ? FileName : FileName.substr(Slash + 1), Program,
                    SizeHint, WantStatus, ReadAsNeeded);
}

// The search of the file open in FFile, closed when it returns.
TQelContentResult TQelContentSearcher::SearchOpen(
    const AnsiString& Dir, const AnsiString& Name,
    const std::shared_ptr<const TQelContentProgram>& Program, Int64 SizeHint, bool WantStatus,
    bool ReadAsNeeded) {
  struct TCloser {
    TReadOnlyFileStream& File;
    ~TCloser() { File.Close(); }
  } Closer{FFile};
  TQelContentResult Result;
  try {
    if (!FBuffer) FBuffer = TByteWindow::TakeBlock();
    // A large file goes to the window at once: its head read into the buffer would
    // only be copied into the window's.
    Int64 Head = 0, Size = -1;
    struct statx Status;
    constexpr unsigned Basic = STATX_TYPE | STATX_SIZE;
    if (WantStatus && FFile.Status(STATX_BASIC_STATS | STATX_BTIME, Status)) {
      Result.Status = QelEntryStatus(Name, Status, false);
      if (S_ISDIR(Status.stx_mode)) return OpenFailed(Dir + Name, EISDIR);
      if (S_ISREG(Status.stx_mode) && Int64(Status.stx_size) > WholeFileLimit)
        Size = Int64(Status.stx_size);
    }
    if (Size >= 0) {
      // Known to be large already.
    } else if (ReadAsNeeded) {
      Size = SizeHint;
    } else if (SizeHint > WholeFileLimit && FFile.Status(Basic, Status)) {
      if (S_ISDIR(Status.stx_mode)) return OpenFailed(Dir + Name, EISDIR);
      Size = Int64(Status.stx_size);
    } else {
      Head = FFile.ReadAt(0, FBuffer.get(), WholeFileLimit);
      if (Head < 0 && errno == EISDIR) return OpenFailed(Dir + Name, EISDIR);
    }
    Adopt(Program);
    // An empty program is not run at all, as in the refine component.
    if (FProgram.Count() == 0) return Result;
    if (FSkipBinary) {
      // A large file's first block is read for the test alone; the search then takes
      // it from the buffer as the head of the file.
      if (Head <= 0 && Size >= 0) Head = FFile.ReadAt(0, FBuffer.get(), QelHxBinaryBlock);
      if (Head > 0 && QelHxLooksBinary(FBuffer.get(), std::size_t(Head))) {
        Result.Verdict = cvBinary;
        return Result;
      }
    }
    Head = std::max<Int64>(Head, 0);
    Result.Verdict = Scan(Head, Size, ReadAsNeeded) ? cvMatch : cvNoMatch;
    if (Result.Verdict == cvMatch && FSource->HitDetail) Result.Detail = Detail(Dir + Name, Head, Size);
  } catch (const std::exception&) {
    Result.Verdict = cvNoMatch;  // as the refine component's search answers a failed run
  }
  return Result;
}

// Runs the program on the open file whose first Head bytes are in the buffer: in place
// when that is all of it, else through positioned reads for the rest, the buffer then
// being the first window's block with the head in it. Size: the file's size when
// known already, else -1.
bool TQelContentSearcher::Scan(Int64 Head, Int64 Size, bool ReadAsNeeded) {
  if (Size < 0 && Head < WholeFileLimit) {
    TPointerStream Bytes(FBuffer.get(), Head);
    return Run(&Bytes);
  }
  if (Size < 0) Size = std::max<Int64>(FFile.Size(), Head);
  TPositionedFileStream Stream(FFile, Size, FAbort);
  struct TReclaim {
    std::unique_ptr<Byte[]>& Buffer;
    ~TReclaim() { Buffer = TByteWindow::TakeBlock(); }
  } Reclaim{FBuffer};
  // Read as needed, the window starts with a page and doubles its reads; after a
  // head, it goes on in reads as large.
  TByteWindow::LendBlock(std::move(FBuffer), ReadAsNeeded && Head == 0 ? nullptr : &Stream, Head);
  return Run(&Stream);
}

// HitDetail of a matching file: its bytes in the buffer when they are all there, else
// its mapping (read as a fallback). A failure leaves the hit without its detail.
PQelHxHitDetail TQelContentSearcher::Detail(const AnsiString& FileName, Int64 Head, Int64 Size) {
  try {
    const TQelHxHitDetailFunc& Make = FSource->HitDetail;
    if (Size < 0 && Head < WholeFileLimit) return Make(FileName, reinterpret_cast<const char*>(FBuffer.get()), Head);
    const Int64 Length = FFile.Size();
    if (Length <= 0) return Make(FileName, "", 0);
    const TReadOnlyFileStream::TMapping Mapping(FFile, Length);
    if (Mapping.Data() != nullptr) return Make(FileName, Mapping.Data(), Mapping.Size());
    AnsiString Bytes(std::size_t(Length), '\0');
    Int64 Done = 0;
    while (Done < Length) {
      const Int64 N = FFile.ReadAt(Done, Bytes.data() + Done, Length - Done);
      if (N <= 0) break;
      Done += N;
    }
    return Make(FileName, Bytes.data(), Done);
  } catch (...) {
    return nullptr;
  }
}

bool TQelContentSearcher::Run(TStream* Stream) {
  return FExecuter.ExecuteCodeByStream(&FProgram, Stream);
}
