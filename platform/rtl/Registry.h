// The per-user option store: a registry key kept as an INI file.
#pragma once
#include <map>
#include "rtl/Object.h"

// A key of the current user's store. The key path's parts (separated by backslashes,
// or slashes) become folders under the per-user configuration folder
// ($XDG_CONFIG_HOME, else $HOME/.config); the key's values live in "values.ini" in
// the key's folder, a section per INI section, values as text (integers decimal).
// Every write is durable: the whole file is written to a temporary file in the same
// folder and renamed over the old one.
class TRegIniFile : public TObject {
public:
  // Opens or creates the key. ERegistryException for a key path with an empty, "."
  // or ".." part (it would leave the configuration folder), or when neither
  // $XDG_CONFIG_HOME nor $HOME is set. Creating the folders is deferred to the first
  // write, so that reading a key that was never written leaves no trace.
  explicit TRegIniFile(const AnsiString& KeyPath);
  const char* ClassName() const override { return "TRegIniFile"; }

  // Reads and writes raise ERegistryException when the file cannot be read (no
  // permission, a folder in its place) or is damaged (a line that is neither a
  // section, a value in a section, a comment nor blank); the file stays as it was.
  // A file that does not exist reads as empty.

  // Default when the value is missing or is not a decimal integer.
  Integer ReadInteger(const AnsiString& Section, const AnsiString& Ident, Integer Default);
  // ERegistryException when the file cannot be written, and for a section name with
  // "[", "]" or a line break or an ident with "=" or a line break (they would break
  // the file's structure). Values may hold any bytes.
  void WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value);
  AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default);
  void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
  bool ValueExists(const AnsiString& Section, const AnsiString& Ident);
  void DeleteKey(const AnsiString& Section, const AnsiString& Ident);

  const AnsiString& FileName() const { return FFileName; }  // the INI file's path

private:
  // Section and value names compare without regard to ASCII case, as the registry's do.
  struct TNameLess {
    bool operator()(const AnsiString& A, const AnsiString& B) const;
  };
  using TSection = std::map<AnsiString, AnsiString, TNameLess>;
  void Load();
  void Save();
  AnsiString FFolder;
  AnsiString FFileName;
  std::map<AnsiString, TSection, TNameLess> FSections;
};
