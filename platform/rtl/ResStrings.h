// String tables: user-visible texts registered under identifiers and loaded by
// identifier at each use, so that a localisation can replace them. Each module
// (executable or shared library) has its own table under its handle (rtl/Modules.h):
// two packages may give the same id different texts.
#pragma once
#include <cstddef>
#include "rtl/Modules.h"

// Registering an identifier again replaces its text (that is how a localisation
// overrides the built-in table). Safe from any thread.
void RegisterResString(HINSTANCE Module, Integer Id, const AnsiString& Text);
// The text registered under Id in Module's table; empty when there is none.
AnsiString LoadResString(HINSTANCE Module, Integer Id);

namespace {
// Without a handle: the calling module's own table. A unit whose texts live in
// another module than some of its callers gives its ids a type of their own and
// overloads these two for it (components/Qelsearchconsts.h).
[[maybe_unused]] inline AnsiString LoadResString(Integer Id) { return ::LoadResString(HInstance, Id); }
[[maybe_unused]] inline void RegisterResString(Integer Id, const AnsiString& Text) {
  ::RegisterResString(HInstance, Id, Text);
}
}  // namespace

// One row of a static registration table.
struct TResStringRec {
  Integer Id;
  const char* Text;
};

// Registers a table into a module's string table at static-initialisation time:
//   static const TResStringRec kTable[] = {{65535, "&Find Next"}, ...};
//   static const TResStringRegistrar kReg(HInstance, kTable);
// The module's strings and resources are dropped when the last of its registrars
// (string or resource) is destroyed: when the module is unloaded, or at exit.
struct TResStringRegistrar {
  TResStringRegistrar(HINSTANCE Module, const TResStringRec* Table, std::size_t Count);
  template <std::size_t N>
  TResStringRegistrar(HINSTANCE Module, const TResStringRec (&Table)[N]) : TResStringRegistrar(Module, Table, N) {}
  ~TResStringRegistrar();
  TResStringRegistrar(const TResStringRegistrar&) = delete;
  TResStringRegistrar& operator=(const TResStringRegistrar&) = delete;
private:
  HINSTANCE FModule;
};
