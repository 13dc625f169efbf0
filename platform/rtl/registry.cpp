// The per-user option store: TRegIniFile over an INI file per key.
// External interface: rtl/Registry.h. Tested by tests/platform/rtl/registry_test.cpp.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "rtl/Registry.h"

namespace {

// Either slash separates, so "Software\App/Main" gives three parts. The list starts with one empty
// part, so an empty path, a leading or trailing separator and a doubled one all leave an empty
// part for the check below to refuse.
std::vector<AnsiString> SplitKeyPath(const AnsiString& KeyPath) {
  std::vector<AnsiString> Parts(1);
  for (char C : KeyPath) {
    if (C == '\\' || C == '/') Parts.emplace_back();
    else Parts.back() += C;
  }
  // Each part becomes a folder name below the configuration folder, so ".." would lead out of it
  // and "." would make two paths name the same key.
  for (const AnsiString& P : Parts)
    if (P.empty() || P == "." || P == "..")
      throw ERegistryException("Invalid registry key path \"" + KeyPath + "\"");
  return Parts;
}

// XDG_CONFIG_HOME wins over HOME; an empty HOME counts as unset. With neither usable the exception
// leaves through the TRegIniFile constructor.
AnsiString ConfigFolder() {
  const char* Xdg = std::getenv("XDG_CONFIG_HOME");
  if (Xdg && Xdg[0] == '/') return Xdg;  // a relative value is to be ignored
  const char* Home = std::getenv("HOME");
  if (Home && *Home) return AnsiString(Home) + "/.config";
  throw ERegistryException("No per-user configuration folder (neither XDG_CONFIG_HOME nor HOME is set)");
}

// Reads errno, so it must run before any call that may change it; code that closes or unlinks
// first keeps the text in a local.
AnsiString SystemReason() { return std::strerror(errno); }

// Makes every missing level, outermost first, since mkdir makes only one. Starting at 1 steps over
// the root slash: "/a/b" makes "/a" at index 2 and "/a/b" at index 4, the end of the string.
void MakeFolders(const AnsiString& Folder) {
  for (std::size_t At = 1; At <= Folder.size(); ++At) {
    if (At != Folder.size() && Folder[At] != '/') continue;
    const AnsiString Prefix = Folder.substr(0, At);
    // An existing folder is the usual case and no error. New ones are open to their owner only.
    if (mkdir(Prefix.c_str(), 0700) != 0 && errno != EEXIST)
      throw ERegistryException("Cannot create folder \"" + Prefix + "\": " + SystemReason());
  }
}

// Values may hold any bytes; line breaks and the escape byte itself are escaped so
// that a value cannot break the file's line structure.
AnsiString EscapeValue(const AnsiString& V) {
  AnsiString R;
  for (char C : V) {
    // The backslash must be doubled: a value holding a backslash followed by "n" would otherwise
    // come back from UnescapeValue as a line break.
    if (C == '\\') R += "\\\\";
    else if (C == '\n') R += "\\n";
    else if (C == '\r') R += "\\r";
    else R += C;
  }
  return R;
}

// Undoes EscapeValue in one pass from left to right, taking each escape as a pair.
AnsiString UnescapeValue(const AnsiString& V) {
  AnsiString R;
  for (std::size_t I = 0; I < V.size(); ++I) {
    // Next is 0 after the last character, so a backslash at the very end is kept as it is.
    const char Next = I + 1 < V.size() ? V[I + 1] : 0;
    if (V[I] == '\\' && (Next == '\\' || Next == 'n' || Next == 'r')) {
      R += Next == 'n' ? '\n' : Next == 'r' ? '\r' : '\\';
      // Skips the second half of the pair; otherwise the second backslash of a doubled one could
      // start another escape with the letter after it.
      ++I;
    } else {
      R += V[I];  // a lone backslash (a hand-written path) stays
    }
  }
  return R;
}

// Cuts blanks and tabs at both ends, not inside: " a b " keeps "a b". Text of blanks alone has no
// first position to cut from and returns early as empty.
AnsiString TrimBlanks(const AnsiString& S) {
  const std::size_t B = S.find_first_not_of(" \t");
  if (B == AnsiString::npos) return AnsiString();
  return S.substr(B, S.find_last_not_of(" \t") - B + 1);
}

// Load trims names, so one with outer blanks would be read back under another spelling. Forbidden
// lists the characters that would end the name early or break its line.
void CheckName(const AnsiString& Name, const char* Forbidden) {
  if (Name.find_first_of(Forbidden) != AnsiString::npos || Name != TrimBlanks(Name))
    throw ERegistryException("Invalid registry name \"" + EscapeValue(Name) + "\"");
}

// One write may take only part of the text, so the loop goes on from Done. Path serves the message
// only; the caller closes Fd, also after an exception.
void WriteAll(int Fd, const AnsiString& Text, const AnsiString& Path) {
  std::size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) throw ERegistryException("Cannot write \"" + Path + "\": " + SystemReason());
    Done += std::size_t(N);
  }
}

}  // namespace

// Names that differ only in letter case are neither less nor greater, so a map in this order holds
// "Width" and "WIDTH" as one entry.
bool TRegIniFile::TNameLess::operator()(const AnsiString& A, const AnsiString& B) const {
  return strcasecmp(A.c_str(), B.c_str()) < 0;
}

// Only works out the paths; the folders are made by the first Save. With HOME=/home/u and no
// XDG_CONFIG_HOME, "App\Main" gives /home/u/.config/App/Main/values.ini.
TRegIniFile::TRegIniFile(const AnsiString& KeyPath) {
  AnsiString Folder = ConfigFolder();
  for (const AnsiString& Part : SplitKeyPath(KeyPath)) Folder += "/" + Part;
  FFolder = Folder;
  FFileName = Folder + "/values.ini";
}

// Read afresh at every access: another instance (or process) may have written since.
// Only a missing file reads as empty. A file that cannot be read, or a line that is
// neither a section, a value in a section, a comment nor blank, raises: a write after
// such a read would replace the file by what little was understood of it.
void TRegIniFile::Load() {
  FSections.clear();
  const int Fd = open(FFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    if (errno == ENOENT) return;  // a key never written reads as empty
    throw ERegistryException("Cannot read \"" + FFileName + "\": " + SystemReason());
  }
  AnsiString Text;
  char Buf[4096];
  for (;;) {
    const ssize_t N = read(Fd, Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      // Taken before close, which may change errno.
      const AnsiString Reason = SystemReason();
      close(Fd);
      throw ERegistryException("Cannot read \"" + FFileName + "\": " + Reason);
    }
    if (N == 0) break;
    Text.append(Buf, std::size_t(N));
  }
  close(Fd);
  if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);  // a UTF-8 mark from an editor
  TSection* Current = nullptr;
  std::size_t Start = 0;
  Integer LineNo = 0;
  while (Start < Text.size()) {
    std::size_t End = Text.find('\n', Start);
    // A last line without a line break runs to the end of the text; Start then passes the size and
    // ends the loop.
    if (End == AnsiString::npos) End = Text.size();
    AnsiString Line = Text.substr(Start, End - Start);
    Start = End + 1;
    ++LineNo;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const AnsiString T = TrimBlanks(Line);
    if (T.empty() || T[0] == ';' || T[0] == '#') continue;
    // The first "=" divides the line, and it is sought in the untrimmed Line so that blanks around
    // a value survive: "a = b=c" gives the name "a" and the value " b=c".
    const std::size_t Eq = Line.find('=');
    if (T.size() >= 2 && T.front() == '[' && T.back() == ']') {
      // A section that appears twice goes on filling the same entry, and a later value for the
      // same name replaces the earlier one.
      Current = &FSections[TrimBlanks(T.substr(1, T.size() - 2))];
    } else if (Current != nullptr && Eq != AnsiString::npos) {
      (*Current)[TrimBlanks(Line.substr(0, Eq))] = UnescapeValue(Line.substr(Eq + 1));
    } else {
      // Leaves nothing half read behind for a caller that catches the exception.
      FSections.clear();
      throw ERegistryException("\"" + FFileName + "\" is damaged at line " + IntToStr(LineNo) +
                               (Current == nullptr ? ": a value outside any section" : ": not a value"));
    }
  }
}

// Writes the complete text to a temporary file and renames it over the old one, so a reader finds
// either the old contents or the new. The text comes from FSections alone, so comment lines that
// Load skipped are gone afterwards.
void TRegIniFile::Save() {
  AnsiString Text;
  for (const auto& [Section, Values] : FSections) {
    Text += "[" + Section + "]\n";
    for (const auto& [Ident, Value] : Values) Text += Ident + "=" + EscapeValue(Value) + "\n";
    Text += "\n";
  }
  MakeFolders(FFolder);
  // Beside the target, because rename cannot cross file systems. mkostemp replaces the X's in
  // place, so Temp then holds the real name for unlink and rename.
  AnsiString Temp = FFileName + ".XXXXXX";
  const int Fd = mkostemp(Temp.data(), O_CLOEXEC);
  if (Fd < 0) throw ERegistryException("Cannot write \"" + FFileName + "\": " + SystemReason());
  try {
    WriteAll(Fd, Text, FFileName);
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (fsync(Fd) != 0) throw ERegistryException("Cannot write \"" + FFileName + "\": " + SystemReason());
  } catch (...) {
    close(Fd);
    unlink(Temp.c_str());
    throw;
  }
  close(Fd);
  if (rename(Temp.c_str(), FFileName.c_str()) != 0) {
    const AnsiString Reason = SystemReason();
    unlink(Temp.c_str());
    throw ERegistryException("Cannot write \"" + FFileName + "\": " + Reason);
  }
  // The rename itself must reach the disk too.
  const int Dir = open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here is not reported: the new file is already in place.
  if (Dir >= 0) {
    fsync(Dir);
    close(Dir);
  }
}

AnsiString TRegIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) {
  Load();
  const auto S = FSections.find(Section);
  if (S == FSections.end()) return Default;
  const auto V = S->second.find(Ident);
  // A value stored as empty is returned as empty; Default stands only for a missing section or
  // name.
  return V == S->second.end() ? Default : V->second;
}

// Changes one value by reading the file, setting it and writing everything back. The names are
// checked first, so a refused one leaves the file untouched.
void TRegIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  CheckName(Section, "[]\r\n");
  CheckName(Ident, "=\r\n");
  // Load would take a line starting with ";" or "#" for a comment, and one starting with "[" could
  // pass for a section.
  if (Ident.empty() || Ident[0] == ';' || Ident[0] == '#' || Ident[0] == '[')
    throw ERegistryException("Invalid registry name \"" + EscapeValue(Ident) + "\"");
  Load();
  FSections[Section][Ident] = Value;
  Save();
}

// Text that is not a number gives Default, just as a missing value does.
Integer TRegIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, Integer Default) {
  Integer Value = Default;
  return TryStrToInt(ReadString(Section, Ident, AnsiString()), Value) ? Value : Default;
}

void TRegIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TRegIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
  Load();
  const auto S = FSections.find(Section);
  return S != FSections.end() && S->second.count(Ident) != 0;
}

// Nothing is written when nothing was removed, so deleting from a key never written makes no file.
// A section that loses its last value stays as a bare header.
void TRegIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  Load();
  const auto S = FSections.find(Section);
  if (S == FSections.end() || S->second.erase(Ident) == 0) return;
  Save();
}
