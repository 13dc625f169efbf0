// The per-user option store under a temporary configuration folder, and string tables.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "support/scratch_dir.h"
#include "rtl/Registry.h"
#include "rtl/ResStrings.h"

namespace {

// Tests a store that keeps named options per section in a values.ini file under the user's
// configuration folder, and the process-wide string table. The fixture points the configuration
// variables into a scratch folder before each of its tests, so a store has to be constructed
// inside the test body to resolve there. Tests then judge the store through a second instance,
// through the raw bytes of the file or through the exception raised. The string tests need no
// folder, but what they register stays in the table after they end, so they use negative
// identifiers of their own.
const char kKey[] = "SOFTWARE\\Tarnwell\\Qel-Tools 2003";

// Points XDG_CONFIG_HOME and HOME into a scratch folder and restores them after.
class RegistryTest : public testing::Test {
protected:
  // The old values must be saved before the first setenv; saved later, they would already be the
  // scratch paths, and TearDown would put those back.
  void SetUp() override {
    Save("XDG_CONFIG_HOME", 0);
    Save("HOME", 1);
    setenv("XDG_CONFIG_HOME", (Home_ / "config").c_str(), 1);
    setenv("HOME", Home_.Path().c_str(), 1);
  }
  // Runs before the fixture's members are destroyed, so the variables stop naming the scratch
  // folder while Home_ still exists.
  void TearDown() override {
    Restore("XDG_CONFIG_HOME", 0);
    Restore("HOME", 1);
  }
  // Reads in binary so that line ends are compared as stored. A file that cannot be opened gives
  // an empty string, not an error.
  std::string FileText(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  TScratchDir Home_;

private:
  void Save(const char* Name, int I) {
    const char* V = std::getenv(Name);
    // Had_ separates an unset variable from one set to an empty string; Restore has to unset the
    // first and set the second again.
    Had_[I] = V != nullptr;
    // The text is copied because the pointer from getenv may become invalid at the next setenv.
    Old_[I] = V ? V : "";
  }
  void Restore(const char* Name, int I) {
    if (Had_[I]) setenv(Name, Old_[I].c_str(), 1);
    else unsetenv(Name);
  }
  bool Had_[2] = {};
  std::string Old_[2];
};

TEST_F(RegistryTest, ValuesPersistAcrossInstancesInTheKeysFolder) {
  {
    // The inner scope destroys this instance, so the values read further down must come from the
    // file and not from memory.
    TRegIniFile Reg(kKey);
    EXPECT_EQ(Reg.ReadInteger("Shared", "EditorOptions", 127), 127);
    Reg.WriteInteger("Shared", "EditorOptions", 42);
    Reg.WriteString("Shared", "Name", "  spaced value ");
    Reg.WriteInteger("Other", "N", -7);
  }
  // Each backslash-separated part of the key becomes one folder level; the space and the hyphen
  // stay as they are.
  const std::string File = Home_ / "config/SOFTWARE/Tarnwell/Qel-Tools 2003/values.ini";
  TRegIniFile Reg(kKey);
  EXPECT_EQ(Reg.FileName(), File);
  EXPECT_EQ(Reg.ReadInteger("Shared", "EditorOptions", 127), 42);
  EXPECT_EQ(Reg.ReadInteger("shared", "EDITOROPTIONS", 127), 42);  // names ignore case
  EXPECT_EQ(Reg.ReadString("Shared", "Name", ""), "  spaced value ");
  EXPECT_EQ(Reg.ReadInteger("Other", "N", 0), -7);
  // Other comes first although Shared was written first, so sections are not kept in order of
  // writing. A blank line follows each section, the last one included, and the blanks around the
  // value are stored without quotes.
  EXPECT_EQ(FileText(File), "[Other]\nN=-7\n\n[Shared]\nEditorOptions=42\nName=  spaced value \n\n");
  // Nothing but the file is left in the folder: the temporary was renamed over it.
  int Entries = 0;
  for (const auto& E : std::filesystem::directory_iterator(Home_ / "config/SOFTWARE/Tarnwell/Qel-Tools 2003")) {
    (void)E;
    // Counts what the folder holds; a leftover temporary file would make it 2.
    ++Entries;
  }
  EXPECT_EQ(Entries, 1);
}

TEST_F(RegistryTest, TwoInstancesDoNotLoseEachOthersWrites) {
  // Both instances exist before either writes. If B saved from what it knew at construction, its
  // write would drop "a"; if A did not look at the file again, it would miss "b".
  TRegIniFile A(kKey), B(kKey);
  A.WriteInteger("S", "a", 1);
  B.WriteInteger("S", "b", 2);
  EXPECT_EQ(A.ReadInteger("S", "b", 0), 2);
  EXPECT_EQ(B.ReadInteger("S", "a", 0), 1);
}

TEST_F(RegistryTest, DefaultsForMissingAndNonNumericValues) {
  TRegIniFile Reg(kKey);
  // Neither "twelve" nor the empty text is a number, so ReadInteger falls back to the caller's
  // default just as it does for a missing name or section. The different defaults 5 to 8 show
  // which call answered.
  Reg.WriteString("S", "Text", "twelve");
  Reg.WriteString("S", "Blank", "");
  EXPECT_EQ(Reg.ReadInteger("S", "Text", 5), 5);
  EXPECT_EQ(Reg.ReadInteger("S", "Blank", 6), 6);
  EXPECT_EQ(Reg.ReadInteger("S", "Missing", 7), 7);
  EXPECT_EQ(Reg.ReadInteger("Nope", "Text", 8), 8);
  EXPECT_EQ(Reg.ReadString("S", "Missing", "dflt"), "dflt");
  EXPECT_EQ(Reg.ReadString("S", "Blank", "dflt"), "");  // present, though empty
  EXPECT_TRUE(Reg.ValueExists("S", "Blank"));
  Reg.DeleteKey("S", "Blank");
  EXPECT_FALSE(Reg.ValueExists("S", "Blank"));
}

TEST_F(RegistryTest, ValuesWithLineBreaksAndBackslashesRoundTrip) {
  // Mixes real line breaks, a line that looks like a section header, a backslash followed by the
  // letter n, and a final backslash. The stored form must tell a real line break from the two
  // characters that spell one, or the text comes back changed.
  const std::string Tricky = "line1\nline2\r\n[Fake]\nX=1\\n\\";
  {
    TRegIniFile Reg(kKey);
    Reg.WriteString("S", "V", Tricky);
    Reg.WriteInteger("S", "After", 3);
  }
  TRegIniFile Reg(kKey);
  EXPECT_EQ(Reg.ReadString("S", "V", ""), Tricky);
  // A value written after the tricky one must still be found in section S; a raw line break would
  // have moved it under the fake header.
  EXPECT_EQ(Reg.ReadInteger("S", "After", 0), 3);
  EXPECT_FALSE(Reg.ValueExists("Fake", "X"));
}

TEST_F(RegistryTest, HandWrittenFilesAreRead) {
  const std::string Folder = Home_ / "config/Hand";
  std::filesystem::create_directories(Folder);
  // Covers what an editor may leave behind: a comment line, CR LF ends, and blanks around the
  // section name, the value name and the equals sign. The blanks are dropped on reading.
  std::ofstream(Folder + "/values.ini") << "; comment\r\n[ Shared ]\r\n  EditorOptions = 99\r\nPath=C:\\dir\r\n";
  TRegIniFile Reg("Hand");
  EXPECT_EQ(Reg.ReadInteger("Shared", "EditorOptions", 0), 99);
  EXPECT_EQ(Reg.ReadString("Shared", "Path", ""), "C:\\dir");  // a lone backslash stays
}

TEST_F(RegistryTest, KeyPathsThatWouldLeaveTheFolderAreRefused) {
  // An empty key, a leading or trailing separator and a doubled one all produce an empty part; the
  // others contain a whole "." or ".." part. Both slash and backslash count as separators.
  for (const char* Bad : {"", "\\Software", "Software\\", "a\\\\b", "..", "a\\..\\..\\b", "a/./b", "."}) {
    SCOPED_TRACE(Bad);
    // The braces matter: TRegIniFile(Bad) as a statement would declare a variable called Bad
    // instead of constructing a store from the text.
    EXPECT_THROW(TRegIniFile{Bad}, ERegistryException);
  }
  EXPECT_NO_THROW(TRegIniFile("a/b\\c"));
  EXPECT_NO_THROW(TRegIniFile("...\\a..b"));  // only whole "." and ".." parts escape
}

TEST_F(RegistryTest, NamesThatWouldBreakTheFileAreRefused) {
  TRegIniFile Reg(kKey);
  // An equals sign would end the name early on reading, a line break would split the entry, and a
  // closing bracket would end the section header too soon. A leading blank would be lost, since
  // reading drops blanks around names.
  EXPECT_THROW(Reg.WriteString("S", "a=b", "v"), ERegistryException);
  EXPECT_THROW(Reg.WriteString("S", "a\nb", "v"), ERegistryException);
  EXPECT_THROW(Reg.WriteString("S", "", "v"), ERegistryException);
  EXPECT_THROW(Reg.WriteString("S]", "a", "v"), ERegistryException);
  EXPECT_THROW(Reg.WriteString("S", " a", "v"), ERegistryException);
  // The refused names must not have been stored in a shortened form either: "a=b" cut at the sign,
  // or " a" trimmed, would show up here as "a".
  EXPECT_FALSE(Reg.ValueExists("S", "a"));
}

TEST_F(RegistryTest, ReadingAKeyNeverWrittenCreatesNothing) {
  // Constructing a store and reading from it must leave the disk alone; folders appear with the
  // first write.
  TRegIniFile Reg("Never\\Written");
  EXPECT_EQ(Reg.ReadInteger("S", "V", 1), 1);
  EXPECT_FALSE(std::filesystem::exists(Home_ / "config/Never"));
}

TEST_F(RegistryTest, ConfigFolderFallsBackToHome) {
  unsetenv("XDG_CONFIG_HOME");
  TRegIniFile Reg("K");
  EXPECT_EQ(Reg.FileName(), Home_ / ".config/K/values.ini");
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // only an absolute folder counts
  EXPECT_EQ(TRegIniFile("K").FileName(), Home_ / ".config/K/values.ini");
  // With neither variable set there is no base folder to build a path from, so the constructor
  // itself raises. TearDown brings both variables back.
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_THROW(TRegIniFile("K"), ERegistryException);
}

TEST_F(RegistryTest, FailedWriteRaisesAndKeepsTheOldFile) {
  TRegIniFile Reg("Locked");
  // The first write succeeds and creates the folder, so the later failure comes from the changed
  // disk and not from the key.
  Reg.WriteInteger("S", "V", 1);
  // A file in place of the key's folder cannot be replaced by the rename.
  const std::string Folder = Home_ / "config/Locked";
  // The folder is removed while Reg is still alive, so its next write meets a plain file where it
  // expects a folder.
  std::filesystem::remove_all(Folder);
  std::ofstream(Folder) << "not a folder";
  EXPECT_THROW(Reg.WriteInteger("S", "V", 2), ERegistryException);
  EXPECT_EQ(FileText(Folder), "not a folder");
}

// A store that cannot be read, or whose file is damaged, raises on reads and writes
// alike, and a failed write leaves the file as it was: writing after a read that
// understood only part of the file would drop the rest.
TEST_F(RegistryTest, UnreadableOrDamagedStoresRaiseAndKeepTheirFile) {
  const std::string Folder = Home_ / "config/Damaged";
  const std::string File = Folder + "/values.ini";
  struct Row { const char* Name; const char* Text; };
  const Row Rows[] = {
      {"a value outside any section", "EditorOptions=5\n[Shared]\nOther=1\n"},
      {"a line that is no value", "[Shared]\nEditorOptions=5\n\x01\x02garbage\n"},
      {"a broken section header", "[Shared\nEditorOptions=5\n"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    std::filesystem::create_directories(Folder);
    // Truncating lets each row start from its own text alone, and binary mode keeps the bytes
    // equal to R.Text for the comparison at the end.
    std::ofstream(File, std::ios::binary | std::ios::trunc) << R.Text;
    // Construction stands outside the try block, so damage must not raise here; it is reported at
    // the first read.
    TRegIniFile Reg("Damaged");
    try {
      // In the second row the wanted value stands intact above the garbage line, and the read must
      // still raise instead of returning 5.
      Reg.ReadInteger("Shared", "EditorOptions", 127);
      // ADD_FAILURE lets the test go on, so the write and file checks still run for this row.
      ADD_FAILURE() << "no error";
    } catch (const ERegistryException& E) {
      EXPECT_NE(E.Message().find("damaged at line"), std::string::npos) << E.Message();
      EXPECT_NE(E.Message().find(File), std::string::npos) << E.Message();
    }
    EXPECT_THROW(Reg.WriteInteger("Shared", "EditorOptions", 1), ERegistryException);
    EXPECT_THROW(Reg.DeleteKey("Shared", "Other"), ERegistryException);
    EXPECT_EQ(FileText(File), R.Text);
  }
  // A folder where the file should be cannot be read (not even by root).
  std::filesystem::remove_all(Folder);
  // Creates a folder that is itself called values.ini, so opening it as a file cannot deliver
  // contents.
  std::filesystem::create_directories(File);
  TRegIniFile Reg("Damaged");
  EXPECT_THROW(Reg.ReadInteger("Shared", "EditorOptions", 127), ERegistryException);
  EXPECT_THROW(Reg.WriteInteger("Shared", "EditorOptions", 1), ERegistryException);
  EXPECT_TRUE(std::filesystem::is_directory(File));
}

TEST_F(RegistryTest, AFileWithoutReadPermissionRaisesAndIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  {
    TRegIniFile Reg("Locked\\Key");
    Reg.WriteInteger("Shared", "EditorOptions", 5);
    Reg.WriteInteger("Shared", "Other", 6);
  }
  const std::string File = Home_ / "config/Locked/Key/values.ini";
  // The contents are taken while the file is still readable, to compare with them once the
  // permissions are back.
  const std::string Before = FileText(File);
  // Mode 0200 leaves the owner writing but not reading, so a store that skipped the failed read
  // could still overwrite the file.
  ASSERT_EQ(chmod(File.c_str(), 0200), 0);
  TRegIniFile Reg("Locked\\Key");
  EXPECT_THROW(Reg.ReadInteger("Shared", "EditorOptions", 127), ERegistryException);
  EXPECT_THROW(Reg.WriteInteger("Shared", "EditorOptions", 1), ERegistryException);
  // Reading must be allowed again first, or FileText would return an empty string and the
  // comparison would fail.
  ASSERT_EQ(chmod(File.c_str(), 0600), 0);
  EXPECT_EQ(FileText(File), Before);
}

TEST_F(RegistryTest, AByteOrderMarkIsNoDamage) {
  const std::string Folder = Home_ / "config/Marked";
  std::filesystem::create_directories(Folder);
  // The three bytes are the UTF-8 byte order mark. Unless they are skipped, the first line does
  // not begin with a bracket and would count as damage.
  std::ofstream(Folder + "/values.ini", std::ios::binary) << "\xEF\xBB\xBF[Shared]\nEditorOptions=96\n";
  EXPECT_EQ(TRegIniFile("Marked").ReadInteger("Shared", "EditorOptions", 127), 96);
}

TEST(ResStringTest, RegisterLoadReplaceAndTables) {
  // An identifier nobody registered gives an empty string, not an error.
  EXPECT_EQ(LoadResString(-424242), "");
  RegisterResString(-424242, "first");
  EXPECT_EQ(LoadResString(-424242), "first");
  RegisterResString(-424242, "localised");  // a later registration overrides
  EXPECT_EQ(LoadResString(-424242), "localised");
  // A null text is accepted in a table and loads as empty, so a caller cannot tell it from an
  // empty or unregistered one.
  static const TResStringRec kTable[] = {{-424243, "&Find Next"}, {-424244, ""}, {-424245, nullptr}};
  TResStringRegistrar Reg(HInstance, kTable);
  EXPECT_EQ(LoadResString(-424243), "&Find Next");
  EXPECT_EQ(LoadResString(-424244), "");
  EXPECT_EQ(LoadResString(-424245), "");
}

// Registered before main runs, as the packages' tables are.
const TResStringRec kStaticTable[] = {{-525252, "static text"}};
// Its constructor does the registering during static initialisation, so no test has to call
// anything before loading the string.
const TResStringRegistrar kStaticReg(HInstance, kStaticTable);

TEST(ResStringTest, StaticRegistrationIsInPlaceBeforeMain) {
  EXPECT_EQ(LoadResString(-525252), "static text");
}

}  // namespace
