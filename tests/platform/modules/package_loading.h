// Loading a test package into the test process, and what the loader knows of it.
#pragma once
#include <dlfcn.h>
#include <link.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "test_package.h"

namespace modules_test {

// Loads a package, calls its registration entry and inspects what the dynamic loader holds. A null
// View means that loading or the entry lookup failed, or that the entry returned null, so callers
// check it before use. Nothing here closes the handle; a caller that unloads the package calls its
// unregister entry first, while the code is still mapped.
struct TLoadedPackage {
  void* Handle = nullptr;
  const TTestPackageView* View = nullptr;
};

inline TLoadedPackage LoadPackage(const char* Path, HINSTANCE OtherModule) {
  TLoadedPackage P;
  // RTLD_NOW resolves the symbols at once, so a missing one fails here and not in a later call.
  P.Handle = dlopen(Path, RTLD_NOW | RTLD_LOCAL);
  if (P.Handle == nullptr) {
    ADD_FAILURE() << "dlopen " << Path << ": " << dlerror();
    return P;
  }
  auto Register = reinterpret_cast<TTestPackageRegister>(dlsym(P.Handle, "QelHxTestPackageRegister"));
  if (Register == nullptr) {
    // Records the failure without ending the test, and returns the open handle with a null View.
    ADD_FAILURE() << Path << " has no registration entry";
    return P;
  }
  P.View = Register(OtherModule);
  return P;
}

// The DT_NEEDED entries of a loaded module, as the loader read them.
inline std::vector<std::string> NeededLibraries(void* Handle) {
  std::vector<std::string> Result;
  link_map* Map = nullptr;
  if (dlinfo(Handle, RTLD_DI_LINKMAP, &Map) != 0 || Map == nullptr) return Result;
  const char* Strings = nullptr;
  // DT_NEEDED entries hold offsets into the string table, and the table's own entry may come after
  // them, so it is found in a pass of its own.
  for (const ElfW(Dyn)* D = Map->l_ld; D->d_tag != DT_NULL; ++D)
    if (D->d_tag == DT_STRTAB) Strings = reinterpret_cast<const char*>(D->d_un.d_ptr);
  for (const ElfW(Dyn)* D = Map->l_ld; Strings != nullptr && D->d_tag != DT_NULL; ++D)
    if (D->d_tag == DT_NEEDED) Result.emplace_back(Strings + D->d_un.d_val);
  return Result;
}

// How many loaded modules' file names contain Part.
inline int LoadedModulesNamed(const char* Part) {
  struct TCount {
    const char* Part;
    int N;
  } Count{Part, 0};
  dl_iterate_phdr(
      [](dl_phdr_info* Info, std::size_t, void* Arg) {
        auto* C = static_cast<TCount*>(Arg);
        // Matches anywhere in the path, directories included.
        if (Info->dlpi_name != nullptr && std::strstr(Info->dlpi_name, C->Part) != nullptr) ++C->N;
        // Zero tells dl_iterate_phdr to go on to the next module.
        return 0;
      },
      &Count);
  return Count.N;
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadFileBytes(const char* Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

}  // namespace modules_test
