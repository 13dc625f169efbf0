// Byte streams over memory, POSIX file descriptors, strings and built-in resources.
// Tested by tests/platform/rtl/streams_test.cpp.
#include "rtl/Streams.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include "module_store.h"

// ---- TStream

void TStream::SetSize(Int64) {}

// Measures by seeking to the end and back, so the position is kept, but the stream must be able to
// seek.
Int64 TStream::Size() {
  Int64 Pos = Seek(0, soCurrent);
  Int64 Result = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Result;
}

// All or an exception: a short read raises, though the bytes it did get are already in Buffer and
// the position has moved. A Count of 0 never reaches Read.
void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

// The counterpart for writing: a partial write raises, and the part already written stays.
void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// A Count of 0 means the whole Source from its start, wherever it stood; another Count copies from
// its current position. Source running out early raises through ReadBuffer, after the earlier
// blocks were written.
Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  Int64 Result = Count;
  // At most 64 KiB at a time: 150000 bytes go as 65536, 65536 and 18928.
  std::vector<Byte> Buffer(std::size_t(std::min<Int64>(Count, 1 << 16)));
  while (Count > 0) {
    Int64 N = std::min<Int64>(Count, Int64(Buffer.size()));
    Source->ReadBuffer(Buffer.data(), N);
    WriteBuffer(Buffer.data(), N);
    Count -= N;
  }
  return Result;
}

// ---- TCustomMemoryStream

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
  // Seek sets no limits, so the position may lie before the start or past the end; both read as
  // nothing.
  if (Count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
  Int64 N = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FMemory + FPosition, std::size_t(N));
  FPosition += N;
  return N;
}

// The position is not held within the data. Past the end, a TMemoryStream write fills the gap;
// below zero, Read and Write do nothing. For soEnd the offset is added, so -10 in 100 bytes gives
// 90.
Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = FSize + Offset; break;
  }
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  // Writes from the first byte whatever the position, and leaves the position alone. FMemory may
  // be null when the stream is empty.
  if (FSize != 0) Stream->WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

// ---- TMemoryStream

void TMemoryStream::Reserve(Int64 NewSize) {
  // The size of FData is the room available, while FSize is the part in use; the room never
  // shrinks here.
  if (NewSize > Int64(FData.size())) {
    // Grow geometrically so that byte-by-byte writes stay linear.
    std::size_t Capacity = std::max<std::size_t>(std::size_t(NewSize), FData.size() * 2);
    // With room for 100 bytes, a need of 101 makes 200 and a need of 500 makes 500.
    FData.resize(Capacity);
  }
  // The resize may have moved the bytes, so pointers into the old memory no longer hold.
  FMemory = FData.data();
}

// Overwrites what lies under the position and extends the stream only past its end: 5 bytes at
// position 8 of 10 give a size of 13.
Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  Int64 End = FPosition + Count;
  if (End > FSize) {
    Reserve(End);
    // Bytes between the old end and a position sought beyond it read as zeros, not as
    // what a shrunk stream once held there.
    if (FPosition > FSize) std::memset(FMemory + FSize, 0, std::size_t(FPosition - FSize));
    FSize = End;
  }
  std::memcpy(FMemory + FPosition, Buffer, std::size_t(Count));
  FPosition = End;
  return Count;
}

// A negative size counts as 0. Shrinking keeps the memory, so growing again must clear the bytes
// that come back into use. A position past the new end is pulled back to it.
void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) NewSize = 0;
  Reserve(NewSize);
  if (NewSize > FSize) std::memset(FMemory + FSize, 0, std::size_t(NewSize - FSize));
  FSize = NewSize;
  if (FPosition > FSize) FPosition = FSize;
}

void TMemoryStream::Clear() {
  // The swap gives the memory back, which SetSize(0) would not.
  std::vector<Byte>().swap(FData);
  FMemory = nullptr;
  FSize = 0;
  FPosition = 0;
}

// Replaces the contents with the whole of Stream, read from its start. The size is set before the
// read, so after a short read, which raises, the old contents are lost.
void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 Count = Stream->Size();
  SetSize(Count);
  if (Count != 0) Stream->ReadBuffer(FMemory, Count);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

// ---- THandleStream, TFileStream

Int64 THandleStream::Read(void* Buffer, Int64 Count) {
  // Goes on until Count bytes, the end or an error, since one read may return fewer. An error
  // looks like the end: both give a short count, which ReadBuffer turns into an exception.
  Int64 Done = 0;
  auto* P = static_cast<Byte*>(Buffer);
  while (Done < Count) {
    ssize_t N = ::read(FHandle, P + Done, std::size_t(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

// As in Read, a short count is the only sign of an error.
Int64 THandleStream::Write(const void* Buffer, Int64 Count) {
  Int64 Done = 0;
  auto* P = static_cast<const Byte*>(Buffer);
  while (Done < Count) {
    ssize_t N = ::write(FHandle, P + Done, std::size_t(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  // A descriptor that cannot seek, such as a pipe, gives -1.
  off_t Result = ::lseek(FHandle, off_t(Offset), Whence);
  return Int64(Result);
}

void THandleStream::SetSize(Int64 NewSize) {
  if (::ftruncate(FHandle, off_t(NewSize)) != 0)
    throw EStreamError(AnsiString("Stream size error: ") + std::strerror(errno));
  // ftruncate does not move the position, and a write beyond the new end would leave a gap of
  // zeros.
  if (Position() > NewSize) SetPosition(NewSize);
}

namespace {
// Creation is tested before the low two bits are looked at; it empties an existing file and allows
// reading as well. Otherwise those two bits choose the access, with reading as the default.
int OpenFlags(Word Mode) {
  if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
  switch (Mode & 3) {
    case fmOpenWrite: return O_WRONLY;
    case fmOpenReadWrite: return O_RDWR;
    default: return O_RDONLY;
  }
}
}  // namespace

TFileStream::TFileStream(const AnsiString& FileName, Word Mode)
    : THandleStream(-1), FFileName(FileName) {
  bool Create = (Mode & 0xFF00) == fmCreate;
  // The umask still takes its bits away from 0666.
  FHandle = ::open(FileName.c_str(), OpenFlags(Mode) | O_CLOEXEC, 0666);
  // A folder opens for reading on POSIX, and every read of it would then fail as an
  // empty file; refuse it as the open of a file.
  struct stat Info;
  if (FHandle >= 0 && ::fstat(FHandle, &Info) == 0 && S_ISDIR(Info.st_mode)) {
    ::close(FHandle);
    // With -1 and EISDIR the folder takes the same way out as a failed open. It had to be closed
    // above, because the destructor does not run when the constructor throws.
    FHandle = -1;
    errno = EISDIR;
  }
  if (FHandle < 0) {
    AnsiString Reason = std::strerror(errno);
    if (Create) throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason);
    RaiseFileOpenError(FileName, errno);
  }
}

// Takes the error as a number rather than from errno, so a caller can pass one it saved earlier.
void RaiseFileOpenError(const AnsiString& FileName, int Error) {
  throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(Error));
}

// ---- TReadOnlyFileStream

TReadOnlyFileStream::TReadOnlyFileStream(const TPathAt& Where, const AnsiString& FileName)
    : THandleStream(-1) {
  int Error = 0;
  if (!Open(TPathAt{Where.Base, AnsiString()}, Where.Rel, Error)) RaiseFileOpenError(FileName, Error);
}

// Lets one object go through many files: the previous one is closed first and the position returns
// to 0. Failure is told by the result and Error, not by an exception.
bool TReadOnlyFileStream::Open(const TPathAt& Folder, const AnsiString& Name, int& Error) {
  Close();
  FHandle = OpenReadOnlyAt(Folder, Name);
  Error = FHandle < 0 ? errno : 0;
  return FHandle >= 0;
}

// May be called again at no cost, as -1 marks that nothing is open.
void TReadOnlyFileStream::Close() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  FPosition = 0;
}

// Neither uses nor moves FPosition. It may return fewer bytes than asked, 0 at the end, or -1 with
// errno set; only an interrupted call is repeated.
Int64 TReadOnlyFileStream::ReadAt(Int64 Offset, void* Buffer, Int64 Count) {
  for (;;) {
    const ssize_t N = ::pread(FHandle, Buffer, std::size_t(Count), off_t(Offset));
    if (N >= 0 || errno != EINTR) return Int64(N);
  }
}

// FData is set only when the mapping succeeds, so the caller must be ready to do without it.
// Length should not exceed the file's size, since touching pages past the end raises SIGBUS. The
// mapping outlives the closing of the descriptor.
TReadOnlyFileStream::TMapping::TMapping(const TReadOnlyFileStream& File, Int64 Length) {
  if (File.FHandle < 0 || Length <= 0) return;
  void* At = ::mmap(nullptr, std::size_t(Length), PROT_READ, MAP_PRIVATE, File.FHandle, 0);
  if (At == MAP_FAILED) return;
  FData = static_cast<const char*>(At);
  FSize = Length;
}

TReadOnlyFileStream::TMapping::~TMapping() {
  if (FData != nullptr) ::munmap(const_cast<char*>(FData), std::size_t(FSize));
}

// Keeps its own position and reads with pread, so the descriptor's offset stays unused. The
// position advances by what was really read.
Int64 TReadOnlyFileStream::Read(void* Buffer, Int64 Count) {
  auto* P = static_cast<Byte*>(Buffer);
  Int64 Done = 0;
  while (Done < Count) {
    const Int64 N = ReadAt(FPosition + Done, P + Done, Count - Done);
    if (N <= 0) break;
    Done += N;
  }
  FPosition += Done;
  return Done;
}

Int64 TReadOnlyFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const Int64 Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : Size();
  // A target before the start leaves the position where it was, unlike in the memory streams.
  if (Base + Offset >= 0) FPosition = Base + Offset;
  return FPosition;
}

// Asked of the system each time, so a file that grows shows its new size; 0 when it cannot be
// told.
Int64 TReadOnlyFileStream::Size() {
  struct stat Info;
  return ::fstat(FHandle, &Info) == 0 ? Int64(Info.st_size) : 0;
}

// The empty path makes statx describe the open descriptor itself, so a rename of the file does not
// matter. Mask names the fields wanted.
bool TReadOnlyFileStream::Status(unsigned Mask, struct statx& Info) const {
  return statx(FHandle, "", AT_EMPTY_PATH, Mask, &Info) == 0;
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---- TStringStream

Int64 TStringStream::Read(void* Buffer, Int64 Count) {
  Int64 Size = Int64(FDataString.size());
  if (Count <= 0 || FPosition < 0 || FPosition >= Size) return 0;
  Int64 N = std::min(Count, Size - FPosition);
  std::memcpy(Buffer, FDataString.data() + FPosition, std::size_t(N));
  FPosition += N;
  return N;
}

Int64 TStringStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  // The resize fills a gap with zeros: 2 bytes at position 5 of a 3-byte string make it 7 long,
  // with zeros at 3 and 4.
  if (FPosition + Count > Int64(FDataString.size())) FDataString.resize(std::size_t(FPosition + Count));
  std::memcpy(FDataString.data() + FPosition, Buffer, std::size_t(Count));
  FPosition += Count;
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = Int64(FDataString.size()) + Offset; break;
  }
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
  NewSize = std::max<Int64>(NewSize, 0);
  FDataString.resize(std::size_t(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

// Makes room for Count bytes, then cuts to what Read delivered; a negative Count gives an empty
// string.
AnsiString TStringStream::ReadString(Int64 Count) {
  AnsiString Result(std::size_t(std::max<Int64>(Count, 0)), '\0');
  Result.resize(std::size_t(Read(Result.data(), Count)));
  return Result;
}

// ---- Resources

using namespace rtl_modules;

// Registering the same type and name again for a module replaces the earlier entry. The lock
// covers the store, which the string tables share.
void RegisterResource(HINSTANCE Module, const AnsiString& Type, const AnsiString& Name, const void* Data,
                      Int64 Size) {
  TStore& S = Store();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.Modules[Module].Data[{ResourceKey(Type), ResourceKey(Name)}] = TResourceBytes{Data, Size};
}

// Data and Size may each be null, for a caller that only asks whether the resource exists. Neither
// is touched when the result is false.
bool FindResource(HINSTANCE Module, const AnsiString& Name, const AnsiString& Type, const void** Data,
                  Int64* Size) {
  TStore& S = Store();
  std::lock_guard<std::mutex> Guard(S.Lock);
  const auto M = S.Modules.find(Module);
  if (M == S.Modules.end()) return false;
  const auto It = M->second.Data.find({ResourceKey(Type), ResourceKey(Name)});
  if (It == M->second.Data.end()) return false;
  if (Data) *Data = It->second.Data;
  if (Size) *Size = It->second.Size;
  return true;
}

// Asks the loaded modules in the order dl_iterate_phdr gives them and returns the first that has
// the resource, or null.
HINSTANCE FindResourceHInstance(const AnsiString& Name, const AnsiString& Type) {
  struct TSearch {
    const AnsiString& Name;
    const AnsiString& Type;
    HINSTANCE Found;
  } Search{Name, Type, nullptr};
  dl_iterate_phdr(
      [](dl_phdr_info* Info, std::size_t, void* Arg) {
        auto* S = static_cast<TSearch*>(Arg);
        for (int I = 0; I < Info->dlpi_phnum; ++I)
          if (Info->dlpi_phdr[I].p_type == PT_LOAD) {
            // The address of the first loaded segment lies inside the module, which is enough to
            // find its handle; the break below skips the other segments.
            const HINSTANCE Module =
                FindHInstance(reinterpret_cast<const void*>(Info->dlpi_addr + Info->dlpi_phdr[I].p_vaddr));
            if (Module != nullptr && FindResource(Module, S->Name, S->Type)) {
              S->Found = Module;
              // A result other than 0 ends the walk.
              return 1;
            }
            break;
          }
        return 0;
      },
      &Search);
  return Search.Found;
}

TResourceRegistrar::TResourceRegistrar(HINSTANCE Module, const AnsiString& Type, const AnsiString& Name,
                                       const void* Data, Int64 Size)
    : FModule(Module) {
  // Paired with RemoveRegistrar in the destructor, so the registrar must live as long as its
  // resource is to be found.
  AddRegistrar(Module);
  RegisterResource(Module, Type, Name, Data, Size);
}

TResourceRegistrar::~TResourceRegistrar() { RemoveRegistrar(FModule); }

TResourceStream::TResourceStream(HINSTANCE Instance, const AnsiString& ResName, const AnsiString& ResType) {
  const void* Data = nullptr;
  Int64 Size = 0;
  if (!FindResource(Instance, ResName, ResType, &Data, &Size))
    throw EResNotFound("Resource " + ResName + " not found");
  SetPointer(const_cast<void*>(Data), Size);  // never written: Write below refuses
}

// Raises rather than returning 0, so a caller that ignores the count notices too.
Int64 TResourceStream::Write(const void*, Int64) {
  throw EStreamError("Can't write to a read-only resource stream");
}
