// Fuzz target: TSegment::Load on random filer bytes.
// Input: the bytes a TReader reads. Checks that whatever Load accepted saves and
// loads back to the same cells.
#include "fuzz_check.h"
#include "parsing/Qelyparser.h"
#include "rtl/Filer.h"
#include "rtl/Streams.h"

namespace {

// Floats are compared by kind only: a loaded NaN never equals itself.
bool SameCells(const TSegment& A, const TSegment& B) {
  if (A.Count() != B.Count()) return false;
  for (Integer I = 0; I < A.Count(); ++I) {
    const TCodeCell X = A.GetCode(I), Y = B.GetCode(I);
    if (X.Kind() != Y.Kind()) return false;
    if (X.Kind() != ckFloat && !(X == Y)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemoryStream Input;
  Input.Write(Data, Int64(Size));
  Input.Seek(0, soBeginning);
  TSegment Loaded;
  bool Ok;
  {
    TReader Reader(&Input);
    Ok = Loaded.Load(&Reader);
  }
  FUZZ_CHECK(Loaded.Count() >= 0 && Loaded.Count() <= Loaded.Capacity(), "count within capacity");
  for (Integer I = 0; I < Loaded.Count(); ++I)
    FUZZ_CHECK(!Loaded.GetCode(I).IsEmpty() && !Loaded.GetCode(I).IsArray(), "Load makes only integer, float and string cells");
  if (!Ok) return 0;

  TMemoryStream Saved;
  {
    TWriter Writer(&Saved);
    FUZZ_CHECK(Loaded.Save(&Writer), "a loaded segment saves");
  }
  Saved.Seek(0, soBeginning);
  TSegment Again;
  {
    TReader Reader(&Saved);
    FUZZ_CHECK(Again.Load(&Reader), "a saved segment loads");
  }
  FUZZ_CHECK(SameCells(Loaded, Again), "save then load gives the same cells");
  return 0;
}
