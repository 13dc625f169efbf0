// Internal to the matching layer; the executer reaches it through
// "matching/window_search.h". The buffered view of a stream that every search of one
// stream reads through: QelHxFindInStream, the wildcard processor and the executer.
#pragma once
#include <memory>
#include "rtl/Streams.h"

// Random access to a stream's bytes for one search. A memory stream is read in place;
// any other stream through a buffer that grows from 4 KiB to 256 KiB, so that a
// search that ends early reads little and a long one reads big blocks. The stream's
// position is undefined while a window reads it: callers end with Place().
class TByteWindow {
public:
  static constexpr Int64 MaxFetch = Int64(64) * 1024 + 512;  // largest Want of Fetch
  static constexpr Int64 BlockSize = Int64(256) * 1024;      // a window's buffer

  // The thread's block of BlockSize bytes, for a caller that reads into it between
  // searches (the spare of the last window, or a new one), so that a thread holds one
  // block for its reads and its windows instead of two.
  static std::unique_ptr<Byte[]> TakeBlock();
  // Gives Block back for the next window of this thread, its first Filled bytes being
  // those of Stream from offset 0: a window over Stream made next starts with them
  // instead of reading them again. Any other use of the block drops them.
  static void LendBlock(std::unique_ptr<Byte[]> Block, const TStream* Stream, Int64 Filled);

  explicit TByteWindow(TStream* Stream);
  ~TByteWindow();
  TByteWindow(const TByteWindow&) = delete;
  TByteWindow& operator=(const TByteWindow&) = delete;
  TStream* Stream() const { return FStream; }
  Int64 Size() const { return FSize; }  // taken once; shrinks if the stream ends early

  // The bytes from Pos on: Avail receives how many follow contiguously, at least
  // min(Want, Size - Pos) with Want <= MaxFetch; 0 at or past the end.
  const Byte* Fetch(Int64 Pos, Int64 Want, Int64& Avail);
  Byte At(Int64 Pos);  // Pos < Size()

  // Runs the host's event pump when it is due: on the first call and then once
  // Pos has moved 64 KiB past the last pump.
  void Pump(Int64 Pos);
  // Leaves the stream at Pos, the position its caller is to see.
  void Place(Int64 Pos) { FStream->Seek(Pos, soBeginning); }

private:
  void Refill(Int64 Pos, Int64 Want);

  TStream* FStream;
  const Byte* FMemory = nullptr;  // in-place bytes of a memory stream, else null
  Int64 FSize = 0;
  // Bytes [FStart, FStart + FLength) of the stream, in FCapacity bytes (BlockSize, more
  // for a longer fetch) that are not cleared; taken from the thread's spare and given
  // back, since a search makes a window per word and per file.
  std::unique_ptr<Byte[]> FBuffer;
  Int64 FCapacity = 0;
  Int64 FStart = 0;
  Int64 FLength = 0;
  Int64 FBlock = 4096;            // next read size, doubling to 256 KiB
  Int64 FNextPump = -1;           // -1: not pumped yet
};
