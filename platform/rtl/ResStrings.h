// String tables: user-visible texts registered under identifiers and loaded by
// identifier at each use, so that a localisation can replace them.
#pragma once
#include <cstddef>
#include "rtl/System.h"

// Registering an identifier again replaces its text (that is how a localisation
// overrides the built-in table). Safe from any thread.
void RegisterResString(Integer Id, const AnsiString& Text);
// The text registered under Id; empty when there is none.
AnsiString LoadResString(Integer Id);

// One row of a static registration table.
struct TResStringRec {
  Integer Id;
  const char* Text;
};

// Registers a table at static-initialisation time:
//   static const TResStringRec kTable[] = {{65535, "&Find Next"}, ...};
//   static TResStringRegistrar kReg(kTable);
struct TResStringRegistrar {
  TResStringRegistrar(const TResStringRec* Table, std::size_t Count);
  template <std::size_t N>
  explicit TResStringRegistrar(const TResStringRec (&Table)[N]) : TResStringRegistrar(Table, N) {}
};
