// Internal to platform/rtl: the per-module store of string tables and typed
// resources that resstrings.cpp and streams.cpp fill and read. Keyed by module
// handle; a module's entry goes when its last registrar does.
#pragma once
#include <map>
#include <mutex>
#include <utility>
#include "rtl/Modules.h"

namespace rtl_modules {

struct TResourceBytes {
  const void* Data;
  Int64 Size;
};

struct TModuleResources {
  std::map<Integer, AnsiString> Strings;
  // (type, name), both upper-cased: resource names and types ignore case.
  std::map<std::pair<AnsiString, AnsiString>, TResourceBytes> Data;
  int Registrars = 0;
};

struct TStore {
  std::mutex Lock;
  std::map<HINSTANCE, TModuleResources> Modules;
};

// Never destroyed: registrars of other modules may still run their destructors
// after this library's own static objects are gone.
TStore& Store();

// Counts a registrar of Module in or out; the last one out drops the module's entry.
void AddRegistrar(HINSTANCE Module);
void RemoveRegistrar(HINSTANCE Module);

AnsiString ResourceKey(const AnsiString& Text);

}  // namespace rtl_modules
