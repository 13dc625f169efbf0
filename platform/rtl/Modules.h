// Modules: the executable and the shared libraries (packages) that make up the
// process, each named by a handle. A module's string table and typed resources live
// under its handle (rtl/ResStrings.h, rtl/Streams.h), so two packages may use the
// same string ids or resource names for different things.
#pragma once
#include "rtl/System.h"

// A module's handle: its load address, as the dynamic loader reports it. Values
// compare equal exactly when they name the same loaded module.
struct TModuleInstance;
using HINSTANCE = TModuleInstance*;
using HMODULE = HINSTANCE;

// The module that holds Address (code or data); null when no module does.
HINSTANCE FindHInstance(const void* Address);
// The executable's handle.
HINSTANCE MainInstance();
// The file the module was loaded from, as the loader opened it; the executable's
// own file for MainInstance(); empty for a handle that names no loaded module.
AnsiString GetModuleFileName(HINSTANCE Module);

namespace {
// The handle of the module that the including code is linked into: each executable
// and shared library has its own (this function has internal linkage, so its
// static is in every module that uses it, never shared between them).
[[maybe_unused]] inline HINSTANCE QelHxThisModule() {
  static const HINSTANCE Module = FindHInstance(&Module);
  return Module;
}
struct TQelHxThisModule {
  operator HINSTANCE() const { return QelHxThisModule(); }
};
// This module's handle, as the platform's per-module HInstance: pass it to
// TResourceStream, LoadResString and RegisterResString to address this module's
// resources. Costs nothing until used.
[[maybe_unused]] constexpr TQelHxThisModule HInstance{};
}  // namespace
