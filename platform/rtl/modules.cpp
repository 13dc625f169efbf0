// Module handles over the dynamic loader, and the store of per-module resources.
// External interface: rtl/Modules.h. Tested by tests/platform/modules/modules_test.cpp.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include "module_store.h"

namespace {
AnsiString SelfExe() {
  char Buf[4096];
  const ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf);
  return N > 0 ? AnsiString(Buf, std::size_t(N)) : AnsiString();
}
}  // namespace

HINSTANCE FindHInstance(const void* Address) {
  Dl_info Info{};
  if (Address == nullptr || dladdr(Address, &Info) == 0) return nullptr;
  return static_cast<HINSTANCE>(Info.dli_fbase);
}

HINSTANCE MainInstance() {
  // The loader lists the executable first. Its load bias is 0 for a fixed-address
  // executable, so ask dladdr about its first segment for the base it reports.
  static const HINSTANCE Result = [] {
    HINSTANCE R = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* Info, std::size_t, void* Out) {
          for (int I = 0; I < Info->dlpi_phnum; ++I)
            if (Info->dlpi_phdr[I].p_type == PT_LOAD) {
              const void* Start = reinterpret_cast<const void*>(Info->dlpi_addr + Info->dlpi_phdr[I].p_vaddr);
              *static_cast<HINSTANCE*>(Out) = FindHInstance(Start);
              break;
            }
          return 1;
        },
        &R);
    return R;
  }();
  return Result;
}

AnsiString GetModuleFileName(HINSTANCE Module) {
  if (Module == nullptr) return AnsiString();
  if (Module == MainInstance()) return SelfExe();
  Dl_info Info{};
  if (dladdr(Module, &Info) == 0 || Info.dli_fbase != static_cast<void*>(Module) || Info.dli_fname == nullptr)
    return AnsiString();
  return Info.dli_fname;
}

namespace rtl_modules {

TStore& Store() {
  static TStore* S = new TStore;
  return *S;
}

void AddRegistrar(HINSTANCE Module) {
  TStore& S = Store();
  std::lock_guard<std::mutex> Guard(S.Lock);
  ++S.Modules[Module].Registrars;
}

void RemoveRegistrar(HINSTANCE Module) {
  TStore& S = Store();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.Modules.find(Module);
  if (It != S.Modules.end() && --It->second.Registrars <= 0) S.Modules.erase(It);
}

AnsiString ResourceKey(const AnsiString& Text) {
  AnsiString Key = Text;
  for (char& Ch : Key)
    if (Ch >= 'a' && Ch <= 'z') Ch = char(Ch - 'a' + 'A');
  return Key;
}

}  // namespace rtl_modules
