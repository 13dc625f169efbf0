// The editor option set, its store and the JPEG resource loader (unit Pqelcom70).
// External interface: Pqelcom70.h. Tested by tests/design/registration/options_test.cpp.
#include "registration/Pqelcom70.h"

#include <memory>
#include "rtl/Registry.h"
#include "rtl/Streams.h"
#include "vcl/Graphics.h"
#include "vcl/Jpeg.h"

namespace {
constexpr Integer kOptionCount = geoSetOI + 1;
}  // namespace

TQelDsgnGlobalEditorOptions QelDsgnIntToOptions(Integer Value) {
  TQelDsgnGlobalEditorOptions Set = 0;
  for (Integer I = 0; I < kOptionCount; ++I)
    if ((Cardinal(Value) >> I) & 1u) Set |= QelDsgnGlobalEditorOption(TQelDsgnGlobalEditorOption(I));
  return Set;
}

Integer QelDsgnOptionsToInt(TQelDsgnGlobalEditorOptions Options) {
  Integer Sum = 0;
  for (Integer I = 0; I < kOptionCount; ++I)
    if (QelDsgnHasOption(Options, TQelDsgnGlobalEditorOption(I))) Sum += 1 << I;
  return Sum;
}

// The store is opened for this read only and closed on every path (the object's
// lifetime); its errors propagate to the caller.
TQelDsgnGlobalEditorOptions QelDsgnGetOptions() {
  TRegIniFile Store(QelDsgnOptionsKey);
  return QelDsgnIntToOptions(Store.ReadInteger(QelDsgnOptionsSection, QelDsgnOptionsValue, QelDsgnDefaultOptions));
}

void QelDsgnGetJPEGResource(HINSTANCE Instance, const AnsiString& Name, TPicture* Picture) {
  TResourceStream Stream(Instance, Name, "JPEG");
  if (Stream.Size() <= 0) return;
  auto Image = std::make_unique<TJPEGImage>();
  Image->LoadFromStream(&Stream);
  Picture->Assign(Image.get());
}
