// qel inspect end to end: the rows of a TQelRefine with the platform's editors, values
// set through the editors (sub-properties included) and saved as text or binary form
// files that read back with their values and without the defaults, a design package
// named on the command line, a screenshot, and bad input refused with one line, no
// output and no file.
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "support/qel_runner.h"

namespace {

using TRun = TQelResult;
using TArgs = std::vector<std::string>;

// The process id keeps test processes that run at the same time from sharing files. Nothing here
// deletes what a test writes, so a test that checks for a fresh file removes the old one first.
std::string Temp(const std::string& Name) {
  return ::testing::TempDir() + "qel_inspect_" + std::to_string(::getpid()) + "_" + Name;
}

// qel inspect with Args, without a display (the runs that show nothing need none).
TRun Inspect(TArgs Args) {
  // Args is a copy, so the command name can go in front of the options without changing the
  // caller's list.
  Args.insert(Args.begin(), "inspect");
  TQelRun How;
  // A bare name, without an equals sign, takes that variable out of the child's environment, so a
  // display or Qt platform set where the tests run cannot change the result. The screenshot test
  // comes through here as well and has to work without a display.
  How.Env = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  return RunQel(QEL_BINARY, Args, How);
}

// Only EXPECT can be used here, since ASSERT needs a function that returns void; a failed run is
// recorded and the caller goes on. The last argument of parse turns exceptions off, so malformed
// output gives a discarded value instead of a throw.
nlohmann::json Rows(TArgs Args) {
  Args.push_back("--rows");
  const TRun R = Inspect(Args);
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Err, "");
  return nlohmann::json::parse(R.Out, nullptr, false);
}

// Finds a row by its full dotted path, such as SearchOptions.MatchCase, and gives null when none
// has it. The pointer leads into Rows, so pass a named value that outlives it, not a temporary,
// and check for null before using it.
const nlohmann::json* Row(const nlohmann::json& Rows, const std::string& Path) {
  for (const auto& R : Rows)
    if (R.value("path", "") == Path) return &R;
  return nullptr;
}

TEST(QelInspectTest, RowsOfARefineWithThePlatformsEditors) {
  const nlohmann::json R = Rows({"--no-package", "--class", "TQelRefine"});
  ASSERT_TRUE(R.is_array());
  const nlohmann::json* Template = Row(R, "Template");
  const nlohmann::json* MatchCase = Row(R, "MatchCase");
  ASSERT_NE(Template, nullptr);
  ASSERT_NE(MatchCase, nullptr);
  EXPECT_EQ((*Template)["editor"], "TStringProperty");
  EXPECT_EQ((*MatchCase)["editor"], "TBoolProperty");
  EXPECT_EQ((*MatchCase)["value"], "False");
  EXPECT_EQ((*MatchCase)["name"], "MatchCase");
  EXPECT_EQ((*MatchCase)["level"], 0);
  // The attribute bits as a number and by name.
  EXPECT_EQ((*MatchCase)["attributes"], 1 + 8 + 32 + 128);
  // The sum above is 169, four set bits, and the four names follow in rising bit order.
  EXPECT_EQ((*MatchCase)["attribute_names"],
            nlohmann::json({"paValueList", "paMultiSelect", "paSortList", "paRevertable"}));
  // Published order, set elements only when expanded.
  EXPECT_EQ(R.front()["name"], "Name");
  // A set element's path is the path of its set, a dot and the element's name. It is missing here
  // and present in the next run, where only --expand differs.
  EXPECT_EQ(Row(R, "DlgBuilderOptions.vboSimpleInterface"), nullptr);
  const nlohmann::json Open = Rows({"--no-package", "--class", "TQelRefine", "--expand", "DlgBuilderOptions"});
  const nlohmann::json* Element = Row(Open, "DlgBuilderOptions.vboSimpleInterface");
  ASSERT_NE(Element, nullptr);
  EXPECT_EQ((*Element)["value"], "True");
  EXPECT_EQ((*Element)["level"], 1);
  EXPECT_EQ((*Element)["editor"], "TSetElementProperty");
}

TEST(QelInspectTest, ValuesSetAndSavedReadBackWithoutTheDefaults) {
  struct Case { const char* Kind; TArgs Flags; };
  // Binary is what --save writes when no flag is given; only the text case adds one.
  for (const Case& C : {Case{"text", {"--text"}}, Case{"binary", {}}}) {
    SCOPED_TRACE(C.Kind);
    const std::string Form = Temp(std::string("refine_") + C.Kind);
    std::remove(Form.c_str());
    // NearestLength goes to 70 and then to 50, its default. Had the first value stood, the name
    // would show up in the saved form and the check for its absence would fail.
    TArgs Args = {"--no-package", "--class", "TQelRefine", "--set", "MatchCase=True", "--set", "Template=fox AND dog",
                  "--set", "NearestLength=70", "--set", "NearestLength=50",
                  "--set", "DlgBuilderOptions.vboCenterDialog=False", "--save", Form};
    Args.insert(Args.end(), C.Flags.begin(), C.Flags.end());
    const TRun Saved = Inspect(Args);
    ASSERT_EQ(Saved.Code, 0) << Saved.Err;
    EXPECT_EQ(Saved.Out, "");
    const std::string Bytes = QelSlurp(Form);
    if (std::string(C.Kind) == "text") {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(Bytes.rfind("object ", 0), 0u) << Bytes;
      EXPECT_NE(Bytes.find("MatchCase = True"), std::string::npos) << Bytes;
    } else {
      EXPECT_EQ(Bytes.rfind("QXF0", 0), 0u);
    }
    // Back at its default (the later --set wins), so not written; the false one is.
    EXPECT_EQ(Bytes.find("NearestLength"), std::string::npos) << Bytes;
    EXPECT_EQ(Bytes.find("WholeWordsOnly"), std::string::npos) << Bytes;
    const nlohmann::json R = Rows({"--no-package", "--form", Form});
    ASSERT_NE(Row(R, "MatchCase"), nullptr);
    EXPECT_EQ((*Row(R, "MatchCase"))["value"], "True");
    EXPECT_EQ((*Row(R, "Template"))["value"], "fox AND dog");
    // The form holds no NearestLength, so this 50 comes from the newly created component, not from
    // the file.
    EXPECT_EQ((*Row(R, "NearestLength"))["value"], "50");
    // Clearing vboCenterDialog through its own row took out that element alone; the other four
    // survived the save and the load.
    EXPECT_EQ((*Row(R, "DlgBuilderOptions"))["value"],
              "[vboShowEvaluateButton,vboShowCancelButton,vboShowOptionsPage,vboSimpleInterface]");
  }
  // A sub-object's property, through its row.
  const nlohmann::json G = Rows({"--no-package", "--class", "TQelSearchFileGrep", "--set", "SearchOptions.MatchCase=True",
                                 "--expand", "SearchOptions"});
  const nlohmann::json* Sub = Row(G, "SearchOptions.MatchCase");
  ASSERT_NE(Sub, nullptr);
  EXPECT_EQ((*Sub)["value"], "True");
  EXPECT_EQ((*Sub)["name"], "MatchCase");
  EXPECT_EQ((*Sub)["level"], 1);
}

TEST(QelInspectTest, APackageOnTheCommandLineBringsItsEditors) {
  const nlohmann::json R = Rows({"--package", TEST_PACKAGE_OK, "--class", "TButton", "--set", "Hint=x"});
  ASSERT_NE(Row(R, "Hint"), nullptr);
  EXPECT_EQ((*Row(R, "Hint"))["editor"], "TPackageStringProperty");
  // The set value was a plain x. The angle brackets are added by the package's editor, which shows
  // that it supplies the value as well as the editor name.
  EXPECT_EQ((*Row(R, "Hint"))["value"], "<x>");
  // A registration for string does not cover a string type of its own.
  const nlohmann::json T = Rows({"--package", TEST_PACKAGE_OK, "--class", "TQelRefine"});
  ASSERT_NE(Row(T, "Template"), nullptr);
  EXPECT_EQ((*Row(T, "Template"))["editor"], "TStringProperty");
  // The vcl classes are there to be inspected too.
  const nlohmann::json B = Rows({"--no-package", "--class", "TButton", "--set", "Caption=OK"});
  ASSERT_NE(Row(B, "Caption"), nullptr);
  EXPECT_EQ((*Row(B, "Caption"))["value"], "OK");
}

TEST(QelInspectTest, TheSampleComponentHasARowForEveryKindOfEditor) {
  // Nothing is set in this run, so the values below are those the component starts with.
  const nlohmann::json R = Rows({"--no-package", "--class", "TQelEditorSample"});
  struct Want { const char* Path; const char* Editor; const char* Value; };
  for (const Want& W : {Want{"Caption", "TStringProperty", "Sample"}, Want{"Hint", "TStringProperty", ""},
                        Want{"Color", "TColorProperty", "clBtnFace"}, Want{"Font", "TFontProperty", "(TFont)"},
                        Want{"Brush", "TClassProperty", "(TBrush)"}, Want{"Glyph", "TGraphicProperty", "(TBitmap)"},
                        Want{"Picture", "TPictureProperty", "(None)"}, Want{"Enabled", "TBoolProperty", "True"},
                        Want{"LongFlag", "TBoolProperty", "False"}, Want{"Anchors", "TSetProperty", "[akLeft,akTop]"},
                        Want{"FindOptions", "TSetProperty", "[]"}}) {
    SCOPED_TRACE(W.Path);
    const nlohmann::json* Found = Row(R, W.Path);
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ((*Found)["editor"], W.Editor);
    EXPECT_EQ((*Found)["value"], W.Value);
  }
}

// Without --package, the design package beside the libraries when it was built, else none.
// By default the shared package and the suite's own are loaded from beside the
// libraries: the booleans get the shared package's editor, About the suite's.
TEST(QelInspectTest, TheDefaultPackagesAreTheOnesBesideTheLibraries) {
  const std::string Shared = std::string(QEL_LIBRARY_DIR) + "/libdclqelshared_b6.so";
  const std::string Suite = std::string(QEL_LIBRARY_DIR) + "/libdclqelhx20_b6.so";
  // Both files must open for the package editors to be expected. With either one absent, the rows
  // have to equal those of a --no-package run, in the same order.
  const bool Built = std::ifstream(Shared).good() && std::ifstream(Suite).good();
  const nlohmann::json Plain = Rows({"--class", "TQelRefine"});
  ASSERT_NE(Row(Plain, "About"), nullptr);
  ASSERT_NE(Row(Plain, "MatchCase"), nullptr);
  if (!Built) {
    EXPECT_EQ(Plain, Rows({"--no-package", "--class", "TQelRefine"}));
    return;
  }
  EXPECT_EQ((*Row(Plain, "About"))["editor"], "TQelHxAboutProperty");
  EXPECT_EQ((*Row(Plain, "About"))["value"], "(About...)");
  EXPECT_EQ((*Row(Plain, "MatchCase"))["editor"], "TQelBooleanProperty");
  // --package loads that package only.
  const nlohmann::json One = Rows({"--package", Shared, "--class", "TQelRefine"});
  // With the shared package alone, About falls back to that package's string editor, so the About
  // editor seen above came from the suite's package.
  EXPECT_EQ((*Row(One, "About"))["editor"], "TQelStringProperty");
  EXPECT_EQ((*Row(One, "MatchCase"))["editor"], "TQelBooleanProperty");
}

TEST(QelInspectTest, AScreenshotIsAPicture) {
  const std::string Shot = Temp("shot.png");
  std::remove(Shot.c_str());
  const TRun R = Inspect({"--no-package", "--class", "TQelRefine", "--screenshot", Shot});
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Out, "");
  // A PNG file starts with the byte 0x89, and the letters follow it, hence the offset of 1.
  EXPECT_EQ(QelSlurp(Shot).substr(1, 3), "PNG");
}

TEST(QelInspectTest, BadInputIsOneLineNoOutputAndNothingWritten) {
  const std::string Damaged = Temp("damaged");
  {
    // The signature is right and only the rest is junk, so the reader has to fail past the
    // signature check. The temporary stream closes at the end of the statement, before qel opens
    // the file. The escape \x01 ends at the g, which is no hex digit; a letter from a to f there
    // would be taken into it.
    std::ofstream(Damaged, std::ios::binary) << "QXF0\x7f\x01garbage";
  }
  const std::string BadText = Temp("badtext");
  {
    std::ofstream(BadText) << "object Refine1: TQelRefine\n  MatchCase = \n";
  }
  const std::string Out = Temp("never");
  struct Case { const char* What; TArgs Args; };
  // DlgBuilderOptions is refused when set as a whole, though its elements can be set one by one,
  // as the save test does.
  const Case Cases[] = {
      {"unknown class", {"--no-package", "--class", "TNoSuchThing"}},
      {"class not creatable", {"--no-package", "--class", "TQelSearchBaseDlgComponent"}},
      {"unknown property", {"--no-package", "--class", "TQelRefine", "--set", "NoSuch=1"}},
      {"unknown sub-property", {"--no-package", "--class", "TQelSearchFileGrep", "--set", "SearchOptions.NoSuch=1"}},
      {"bad value", {"--no-package", "--class", "TQelRefine", "--set", "NearestLength=many"}},
      {"bad boolean", {"--no-package", "--class", "TQelRefine", "--set", "MatchCase=maybe"}},
      {"read-only row", {"--no-package", "--class", "TQelRefine", "--set", "DlgBuilderOptions=[]"}},
      {"no equals sign", {"--no-package", "--class", "TQelRefine", "--set", "MatchCase"}},
      {"nothing to expand", {"--no-package", "--class", "TQelRefine", "--expand", "Template"}},
      {"package that does not load", {"--package", "/nonexistent/libnothing.so", "--class", "TQelRefine"}},
      {"package whose Register raises", {"--package", TEST_PACKAGE_FAIL, "--class", "TQelRefine"}},
      {"damaged binary form", {"--no-package", "--form", Damaged}},
      {"damaged text form", {"--no-package", "--form", BadText}},
      {"missing form", {"--no-package", "--form", Temp("missing")}},
      {"neither class nor form", {"--no-package"}},
      {"both class and form", {"--no-package", "--class", "TQelRefine", "--form", Damaged}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // Removed before each case, so a file left by one is not blamed on the next.
    std::remove(Out.c_str());
    TArgs Args = C.Args;
    // Each case asks for rows and for a file, so the checks below show that neither was produced
    // before the error was found.
    Args.insert(Args.end(), {"--rows", "--save", Out});
    const TRun R = Inspect(Args);
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err.rfind("qel: ", 0), 0u) << R.Err;
    // The first line break must be the last character, which means exactly one line. Empty text
    // would pass this check, because npos equals size() - 1 when the size is 0; the prefix check
    // before it rules that out.
    EXPECT_EQ(R.Err.find('\n'), R.Err.size() - 1) << R.Err;
    EXPECT_FALSE(std::ifstream(Out).good());
  }
  // Here the class is good and the fault is in the options: --text without --save is refused, even
  // with --rows to print.
  const TRun Text = Inspect({"--no-package", "--class", "TQelRefine", "--text", "--rows"});
  EXPECT_EQ(Text.Code, 2);
  EXPECT_EQ(Text.Out, "");
}

}  // namespace
