// Test support: straightforward byte-by-byte reference implementations of the stream
// search and the wildcard search, and a stream that hands out few bytes per read.
// The fast paths in runtime/matching are compared against these.
#pragma once
#include <vector>
#include "rtl/Streams.h"

// The stream search, one byte per Read through the stream interface. Without match
// case it compares the bytes of the whole text upper-cased by the current code page,
// as a text is upper-cased before it is searched.
Integer ReferenceFindInStream(TStream* Stream, const AnsiString& Text, bool MatchCase,
                              bool CrossSeparators);

// The wildcard search, built on ReferenceFindInStream and single-byte reads.
Integer ReferenceFindWildcard(const AnsiString& Pattern, TStream* Stream, AnsiString& Found,
                              bool WholeWord, bool MatchCase);

// A seekable stream over a copy of Text that is no memory stream and returns at most
// ReadLimit bytes per Read, so that buffered readers see short reads.
class TTrickleStream : public TStream {
public:
  TTrickleStream(AnsiString Text, Int64 ReadLimit) : FData(std::move(Text)), FLimit(ReadLimit) {}
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Reads() const { return FReads; }        // calls of Read so far
  Int64 BytesRead() const { return FBytesRead; }
private:
  AnsiString FData;
  Int64 FLimit;
  Int64 FPosition = 0;
  Int64 FReads = 0;
  Int64 FBytesRead = 0;
};
