// The design package loader: dlopen, the registration entry, and dropping a
// package's registrations on unload (DesignPackages.h).
// Tested by tests/platform/designide/packages_test.cpp with a small test package.
#include "designide/DesignPackages.h"

#include <dlfcn.h>
#include <algorithm>
#include <map>
#include "designide/designide_p.h"
#include "rtl/TypInfo.h"

struct TDesignPackage {
  AnsiString Path;
  void* Handle = nullptr;
};

namespace {
std::vector<TDesignPackage*>& Packages() {
  static std::vector<TDesignPackage*> List;
  return List;
}
// Unloaded packages whose library stays open while editors they made live.
std::vector<TDesignPackage*>& Closing() {
  static std::vector<TDesignPackage*> List;
  return List;
}
std::map<Integer, std::function<void(TDesignPackage*)>>& Listeners() {
  static std::map<Integer, std::function<void(TDesignPackage*)>> L;
  return L;
}

// Records every registration for Package for as long as it lives.
class TRecording {
public:
  explicit TRecording(TDesignPackage* Package)
      : FOldModule(designide_detail::SetCurrentModule(Package)),
        FOldClasses(SetClassRegistrationModule(Package)) {}
  ~TRecording() {
    SetClassRegistrationModule(FOldClasses);
    designide_detail::SetCurrentModule(FOldModule);
  }
private:
  designide_detail::TModule FOldModule;
  TModuleTag FOldClasses;
};

void DropRegistrations(TDesignPackage* Package) {
  designide_detail::DropModuleEditors(Package);
  designide_detail::DropModuleCategories(Package);
  UnRegisterModuleClasses(Package);
}

// Closes the library once no editor it made is alive (their code is in it). The
// record stays until then too: its address is the key its editors are counted under.
void Close(TDesignPackage* Package) {
  if (Package->Handle != nullptr && designide_detail::LiveEditors(Package) > 0) {
    Closing().push_back(Package);
    return;
  }
  if (Package->Handle != nullptr) dlclose(Package->Handle);
  delete Package;
}

// Closes the libraries whose last editors have gone since they were unloaded; a
// package loaded again then starts afresh, its static initialisers included.
void CloseFinished() {
  auto& List = Closing();
  for (std::size_t I = List.size(); I-- > 0;)
    if (designide_detail::LiveEditors(List[I]) == 0) {
      TDesignPackage* P = List[I];
      List.erase(List.begin() + std::ptrdiff_t(I));
      Close(P);
    }
}
}  // namespace

TDesignPackage* LoadDesignPackage(const AnsiString& Path) {
  CloseFinished();
  auto* Package = new TDesignPackage{Path, nullptr};
  AnsiString Error;
  {
    TRecording Recording(Package);
    try {
      // Static initialisers run inside dlopen and may register classes already.
      Package->Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (Package->Handle == nullptr) {
        const char* Why = dlerror();
        Error = "Cannot load package " + Path + ": " + (Why != nullptr ? Why : "unknown error");
      } else if (auto Entry = reinterpret_cast<void (*)()>(dlsym(Package->Handle, DesignPackageEntryName))) {
        Entry();
      } else {
        Error = "Package " + Path + " has no registration entry " + DesignPackageEntryName;
      }
    } catch (const std::exception& E) {
      Error = "Package " + Path + " failed to register: " + E.what();
    }
  }
  if (!Error.empty()) {
    DropRegistrations(Package);
    Close(Package);
    throw EPackageError(Error);
  }
  Packages().push_back(Package);
  return Package;
}

void UnloadDesignPackage(TDesignPackage* Package) {
  CloseFinished();
  auto& List = Packages();
  auto It = std::find(List.begin(), List.end(), Package);
  if (It == List.end()) return;
  List.erase(It);
  auto Copy = Listeners();  // a listener may remove itself
  for (auto& [Id, Listener] : Copy) Listener(Package);
  DropRegistrations(Package);
  Close(Package);
}

AnsiString DesignPackagePath(const TDesignPackage* Package) { return Package->Path; }
void* DesignPackageHandle(const TDesignPackage* Package) { return Package->Handle; }
std::vector<TDesignPackage*> LoadedDesignPackages() { return Packages(); }

TDesignPackage* CurrentDesignPackage() {
  auto* P = static_cast<TDesignPackage*>(const_cast<void*>(designide_detail::CurrentModule()));
  return P;
}

Integer AddDesignPackageUnloadListener(std::function<void(TDesignPackage*)> Listener) {
  static Integer Next = 0;
  Listeners()[++Next] = std::move(Listener);
  return Next;
}

void RemoveDesignPackageUnloadListener(Integer Id) { Listeners().erase(Id); }
