// Test support: a stream that fails on every read, as a file that vanished or a device
// that broke would, while writes, seeks and its size answer as usual.
#pragma once
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

class TFailingStream : public TStream {
public:
  explicit TFailingStream(Int64 Size = 100) : FSize(Size) {}
  Int64 Read(void*, Int64) override { throw EReadError("read failed"); }
  Int64 Write(const void*, Int64 Count) override { return Count; }
  Int64 Seek(Int64, TSeekOrigin) override { return 0; }
  Int64 Size() override { return FSize; }

private:
  Int64 FSize;
};
