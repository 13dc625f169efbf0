// Design packages: shared libraries that a design host loads to register property
// editors, categories and classes, and unloads again with all of them.
//
// A package exports one C function, its registration entry, which calls the
// package's Register:
//
//   extern "C" QELHX_DESIGN_EXPORT void QelDesignPackageRegister() { Register(); }
//
// Register may call RegisterPropertyEditor, RegisterPropertiesInCategory and
// RegisterClass(es). Everything registered while the package loads (its static
// initialisers included) and while its entry runs belongs to the package.
#pragma once
#include <functional>
#include <vector>
#include "rtl/SysUtils.h"

#define QELHX_DESIGN_EXPORT __attribute__((visibility("default")))

QELHX_DECLARE_EXCEPTION(EPackageError, Exception);

// The name of the registration entry a package exports.
constexpr const char* DesignPackageEntryName = "QelDesignPackageRegister";

struct TDesignPackage;  // a loaded package; the handle stays valid until it is unloaded

// Loads the package at Path (dlopen, RTLD_NOW | RTLD_LOCAL) and runs its registration
// entry. EPackageError when the library does not load, has no entry, or the entry
// raises (with its message); nothing it registered stays then.
TDesignPackage* LoadDesignPackage(const AnsiString& Path);
// Runs the unload listeners, drops every editor, category filter and class the package
// registered, and closes the library (dlclose). Editors that the package's
// registrations made (and the rows they made) may outlive the unload: the library
// stays open until the last of them is gone and is closed by the next load or unload.
// A package loaded again while its old editors live shares the old mapping, so its
// static initialisers do not run again.
void UnloadDesignPackage(TDesignPackage* Package);

AnsiString DesignPackagePath(const TDesignPackage* Package);
// The dlopen handle (the module handle of the package's resources).
void* DesignPackageHandle(const TDesignPackage* Package);
// The packages loaded now, in load order.
std::vector<TDesignPackage*> LoadedDesignPackages();
// The package whose registrations are being recorded (while one loads), or null.
TDesignPackage* CurrentDesignPackage();

// Called before a package's registrations go, so that a host can drop the rows and
// editors it holds. Returns an id for RemoveDesignPackageUnloadListener.
Integer AddDesignPackageUnloadListener(std::function<void(TDesignPackage*)> Listener);
void RemoveDesignPackageUnloadListener(Integer Id);
