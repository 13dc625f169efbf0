// Fuzz target: the form-file reader on random bytes.
// Input: a flag byte (bit 0: the rest is a text form, else a binary form file; bit 1:
// read into a given root, else create the root by class name), then the form. Every
// failure must be the platform's Exception; a form that reads must write back and
// read again to the same text.
#include <memory>
#include "components/Qelrefineunit.h"
#include "fuzz_check.h"
#include "rtl/Filer.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

namespace {

// The registry knows the refine component (and what it registers); a given root is
// one, with the published properties and the nested options object to read into.
std::unique_ptr<TComponent> ReadForm(TMemoryStream& Binary, bool GivenRoot) {
  std::unique_ptr<TComponent> Root;
  if (GivenRoot) Root = std::make_unique<TQelRefine>(nullptr);
  TComponent* Read = ReadComponent(&Binary, Root.get());
  FUZZ_CHECK(Read != nullptr, "ReadComponent returns the root");
  if (!GivenRoot) Root.reset(Read);
  else FUZZ_CHECK(Read == Root.get(), "ReadComponent reads into the given root");
  return Root;
}

void CheckRoundTrip(TComponent* Root, bool GivenRoot) {
  const AnsiString Text = ComponentToText(Root);
  TMemoryStream Written;
  WriteComponent(&Written, Root);
  Written.Seek(0, soBeginning);
  std::unique_ptr<TComponent> Again = ReadForm(Written, GivenRoot);
  FUZZ_CHECK(ComponentToText(Again.get()) == Text, "a form read back from its own writing is the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const bool TextForm = Data[0] & 1, GivenRoot = Data[0] & 2;
  TMemoryStream Input, Binary;
  Input.Write(Data + 1, Int64(Size - 1));
  Input.Seek(0, soBeginning);
  std::unique_ptr<TComponent> Root;
  try {
    if (TextForm) {
      ObjectTextToBinary(&Input, &Binary);
    } else {
      Binary.Write(Data + 1, Int64(Size - 1));
      TMemoryStream Text;
      ObjectBinaryToText(&Input, &Text);
    }
  } catch (const Exception&) {
    if (TextForm) return 0;  // nothing to read; a binary form is still read below
  }
  Binary.Seek(0, soBeginning);
  try {
    Root = ReadForm(Binary, GivenRoot);
  } catch (const Exception&) {
    return 0;
  }
  CheckRoundTrip(Root.get(), GivenRoot);
  return 0;
}
