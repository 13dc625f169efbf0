// The string tables: texts by module and identifier, replaceable for localisation.
// External interface: rtl/ResStrings.h. Tested by tests/platform/rtl/registry_test.cpp
// and, across packages, tests/platform/modules/.
#include "module_store.h"
#include "rtl/ResStrings.h"

using namespace rtl_modules;

void RegisterResString(HINSTANCE Module, Integer Id, const AnsiString& Text) {
  TStore& S = Store();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.Modules[Module].Strings[Id] = Text;
}

AnsiString LoadResString(HINSTANCE Module, Integer Id) {
  TStore& S = Store();
  std::lock_guard<std::mutex> Guard(S.Lock);
  const auto M = S.Modules.find(Module);
  if (M == S.Modules.end()) return AnsiString();
  const auto It = M->second.Strings.find(Id);
  return It == M->second.Strings.end() ? AnsiString() : It->second;
}

TResStringRegistrar::TResStringRegistrar(HINSTANCE Module, const TResStringRec* Rows, std::size_t Count)
    : FModule(Module) {
  AddRegistrar(Module);
  for (std::size_t I = 0; I < Count; ++I)
    RegisterResString(Module, Rows[I].Id, Rows[I].Text ? Rows[I].Text : "");
}

TResStringRegistrar::~TResStringRegistrar() { RemoveRegistrar(FModule); }
