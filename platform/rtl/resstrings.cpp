// The string table: texts by identifier, replaceable for localisation.
// External interface: rtl/ResStrings.h. Tested by tests/platform/rtl/services_test.cpp.
#include <map>
#include <mutex>
#include "rtl/ResStrings.h"

namespace {

// Function-local, so that registrars running at static-initialisation time in any
// translation unit find the table constructed.
struct TTable {
  std::mutex Lock;
  std::map<Integer, AnsiString> Texts;
};

TTable& Table() {
  static TTable T;
  return T;
}

}  // namespace

void RegisterResString(Integer Id, const AnsiString& Text) {
  TTable& T = Table();
  std::lock_guard<std::mutex> Guard(T.Lock);
  T.Texts[Id] = Text;
}

AnsiString LoadResString(Integer Id) {
  TTable& T = Table();
  std::lock_guard<std::mutex> Guard(T.Lock);
  const auto It = T.Texts.find(Id);
  return It == T.Texts.end() ? AnsiString() : It->second;
}

TResStringRegistrar::TResStringRegistrar(const TResStringRec* Rows, std::size_t Count) {
  for (std::size_t I = 0; I < Count; ++I) RegisterResString(Rows[I].Id, Rows[I].Text ? Rows[I].Text : "");
}
