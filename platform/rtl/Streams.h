// Byte streams: the abstract stream, memory, file, string and resource streams.
#pragma once
#include <vector>
#include "rtl/Modules.h"
#include "rtl/Object.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
  const char* ClassName() const override { return "TStream"; }
  // Reads up to Count bytes; returns how many were read (0 at the end).
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  // Moves the position and returns the new one.
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;
  virtual void SetSize(Int64 NewSize);
  // As Read and Write, but a short transfer raises EReadError / EWriteError.
  void ReadBuffer(void* Buffer, Int64 Count);
  void WriteBuffer(const void* Buffer, Int64 Count);
  // Copies Count bytes from Source's position (the whole of Source when Count is 0).
  Int64 CopyFrom(TStream* Source, Int64 Count);
  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 Size();
};

class TCustomMemoryStream : public TStream {
public:
  const char* ClassName() const override { return "TCustomMemoryStream"; }
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FSize; }
  // Direct access to the bytes; valid until the next change of size.
  void* Memory() { return FMemory; }
  const void* Memory() const { return FMemory; }
  void SaveToStream(TStream* Stream);
  void SaveToFile(const AnsiString& FileName);
protected:
  void SetPointer(void* Ptr, Int64 Size) { FMemory = static_cast<Byte*>(Ptr); FSize = Size; }
  Byte* FMemory = nullptr;
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

// Bytes it does not own (a buffer, a string, a mapping), read in place; they must
// outlive the stream. Writing writes nothing.
class TPointerStream : public TCustomMemoryStream {
public:
  TPointerStream(const void* Bytes, Int64 Size) { SetPointer(const_cast<void*>(Bytes), Size); }
  const char* ClassName() const override { return "TPointerStream"; }
  Int64 Write(const void*, Int64) override { return 0; }
};

class TMemoryStream : public TCustomMemoryStream {
public:
  const char* ClassName() const override { return "TMemoryStream"; }
  Int64 Write(const void* Buffer, Int64 Count) override;
  void SetSize(Int64 NewSize) override;
  // Frees the bytes: size and position 0.
  void Clear();
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const AnsiString& FileName);
private:
  std::vector<Byte> FData;
  void Reserve(Int64 NewSize);
};

// File open modes and sharing flags. Sharing flags are accepted and have no effect
// on POSIX.
enum : Word {
  fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000, fmShareExclusive = 0x0010, fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030, fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

class THandleStream : public TStream {
public:
  explicit THandleStream(int Handle) : FHandle(Handle) {}
  const char* ClassName() const override { return "THandleStream"; }
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  void SetSize(Int64 NewSize) override;
  int Handle() const { return FHandle; }
protected:
  int FHandle;
};

class TFileStream : public THandleStream {
public:
  // Opens or creates FileName; raises EFCreateError / EFOpenError naming the path and
  // the system's reason.
  TFileStream(const AnsiString& FileName, Word Mode);
  ~TFileStream() override;
  const char* ClassName() const override { return "TFileStream"; }
  const AnsiString& FileName() const { return FFileName; }
private:
  AnsiString FFileName;
};

// Raises the file streams' open error: EFOpenError naming FileName and the system's
// reason for Error (an errno value).
[[noreturn]] void RaiseFileOpenError(const AnsiString& FileName, int Error);

// A file opened for reading only, as a search reads it: not blocking (a named pipe
// without a writer reads as empty instead of waiting for one), with no folder test at
// the open (a folder fails at its first read, with EISDIR), and read by positioned
// reads, so that a seek is a store and not a system call. A read error ends the
// stream early, as for the handle stream.
class TReadOnlyFileStream : public THandleStream {
public:
  TReadOnlyFileStream() : THandleStream(-1) {}
  // Opens Where; raises EFOpenError naming FileName.
  TReadOnlyFileStream(const TPathAt& Where, const AnsiString& FileName);
  ~TReadOnlyFileStream() override { Close(); }
  TReadOnlyFileStream(const TReadOnlyFileStream&) = delete;
  TReadOnlyFileStream& operator=(const TReadOnlyFileStream&) = delete;
  const char* ClassName() const override { return "TReadOnlyFileStream"; }

  // Opens the entry Name of the folder Folder (as OpenReadOnlyAt); false with Error
  // set, for a caller that names the file only when the open fails.
  bool Open(const TPathAt& Folder, const AnsiString& Name, int& Error);
  // Takes Handle, open for reading, as its file: closed with the stream.
  void Adopt(int Handle) {
    Close();
    FHandle = Handle;
  }
  void Close();
  bool IsOpen() const { return FHandle >= 0; }

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override;
  void SetSize(Int64) override {}
  // One read of up to Count bytes at Offset, the position left alone: a regular file
  // gives less only at its end. -1 with errno set when it fails.
  Int64 ReadAt(Int64 Offset, void* Buffer, Int64 Count);
  // The open file's status (Mask: STATX_* bits); false with errno set.
  bool Status(unsigned Mask, struct statx& Info) const;

  // A read-only view of the open file's first Length bytes, unmapped when it goes;
  // Data() null when the file cannot be mapped (a pipe, a device): read it instead.
  class TMapping {
  public:
    TMapping(const TReadOnlyFileStream& File, Int64 Length);
    ~TMapping();
    TMapping(const TMapping&) = delete;
    TMapping& operator=(const TMapping&) = delete;
    const char* Data() const { return FData; }
    Int64 Size() const { return FSize; }

  private:
    const char* FData = nullptr;
    Int64 FSize = 0;
  };

private:
  Int64 FPosition = 0;
};

class TStringStream : public TStream {
public:
  explicit TStringStream(AnsiString AString = AnsiString()) : FDataString(std::move(AString)) {}
  const char* ClassName() const override { return "TStringStream"; }
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  void SetSize(Int64 NewSize) override;
  const AnsiString& DataString() const { return FDataString; }
  // Reads Count bytes (fewer at the end) as a string.
  AnsiString ReadString(Int64 Count);
  void WriteString(const AnsiString& AString) { Write(AString.data(), Int64(AString.size())); }
private:
  AnsiString FDataString;
  Int64 FPosition = 0;
};

// Typed resources compiled into a module: (type, name) -> bytes, under the module's
// handle (rtl/Modules.h); types and names ignore case. The bytes must outlive the
// module (its static data); registering a name again replaces it. A file becomes a
// resource of the target that holds it through qelhx_add_resource (cmake).
constexpr const char* RT_RCDATA = "RCDATA";  // raw data; form resources are of this type
void RegisterResource(HINSTANCE Module, const AnsiString& Type, const AnsiString& Name, const void* Data,
                      Int64 Size);
bool FindResource(HINSTANCE Module, const AnsiString& Name, const AnsiString& Type,
                  const void** Data = nullptr, Int64* Size = nullptr);
// The first module, in load order, that has the resource; null when none has.
HINSTANCE FindResourceHInstance(const AnsiString& Name, const AnsiString& Type);

// Registers a resource at static-initialisation time and counts towards keeping the
// module's resources (see TResStringRegistrar in rtl/ResStrings.h).
struct TResourceRegistrar {
  TResourceRegistrar(HINSTANCE Module, const AnsiString& Type, const AnsiString& Name, const void* Data,
                     Int64 Size);
  ~TResourceRegistrar();
  TResourceRegistrar(const TResourceRegistrar&) = delete;
  TResourceRegistrar& operator=(const TResourceRegistrar&) = delete;
private:
  HINSTANCE FModule;
};

// A read-only stream over a module's resource; EResNotFound for a missing one.
class TResourceStream : public TCustomMemoryStream {
public:
  TResourceStream(HINSTANCE Instance, const AnsiString& ResName, const AnsiString& ResType);
  const char* ClassName() const override { return "TResourceStream"; }
  Int64 Write(const void* Buffer, Int64 Count) override;
};
