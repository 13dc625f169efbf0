// The walk controls of the file search component: NamedFiles, MaxDepth, ExcludeMasks,
// IgnoreCaseMasks, SkipHidden and SkipBinary. Each case of a table runs serially, with
// four workers and through the worker thread, and all three raise the same events in
// the same order; the hits are those the controls leave.
#include <algorithm>
#include <set>
#include "runtime/filesearch/stress_support.h"

namespace {

using namespace qelhx_stress;

// A tree with files at four depths, names in both cases, hidden entries, a folder to
// exclude and binary files: small, large, and one whose zero byte comes only after the
// first block.
void BuildTree(const TStressTree& T) {
  T.File("a.txt", "fox");
  T.File("B.TXT", "fox");
  T.File("notes.log", "fox");
  T.File(".hidden.txt", "fox");
  T.File(".git/config", "fox");
  // The length 6 is passed because a string built from the bare literal would end at its zero byte
  // and hold just "fox".
  T.File("bin.dat", std::string("fox\0\1\2", 6));
  // The zero byte sits at offset 5000, and the cases with SkipBinary still expect this file to be
  // searched as text and found.
  T.File("late_zero.dat", std::string(5000, 'x') + std::string(1, '\0') + " fox");
  // Here the zero is the very first byte and the word follows 400,000 others, so a hit without
  // SkipBinary shows that the search reads on past a zero byte and deep into the file.
  T.File("big_bin.dat", std::string("\0", 1) + std::string(400000, 'y') + " fox ");
  T.File("sub/c.txt", "fox");
  T.File("sub/n.log", "fox");
  T.File("sub/Deep/d.txt", "fox");
  T.File("sub/Deep/deeper/e.txt", "fox");
  T.File("build/x.txt", "fox");
  // The one file without "fox": a content test that let everything through would show up as an
  // extra hit.
  T.File("sub/dog.txt", "dog");
}

// An aggregate filled by position. The later members have defaults, so a row may stop after the
// last value it needs; a new member belongs at the end, or the values of the existing rows shift.
struct TCase {
  const char* Name;
  const char* Dirs;            // relative to the tree, ";"-separated
  const char* Masks = "*";
  const char* Expression = "fox";
  // Runs after the members above have been applied, so it can override them; null leaves the
  // component's defaults in place.
  std::function<void(TQelSearchFileGrep&)> Set = nullptr;
  std::set<std::string> Hits = {};
  std::set<std::string> Binary = {};   // what OnBinaryFile told of
  int Errors = 0;
};

// Must stand before Cases, which copies it during initialization: namespace-scope objects of one
// file are built in the order of their definitions, so a set defined further down would be read
// before it exists.
const std::set<std::string> AllFoxes = {
    "a.txt", "B.TXT", "notes.log", ".hidden.txt", ".git/config", "bin.dat", "late_zero.dat",
    "big_bin.dat", "sub/c.txt", "sub/n.log", "sub/Deep/d.txt", "sub/Deep/deeper/e.txt", "build/x.txt"};

// S is taken by value, so AllFoxes stays whole. Erasing a name that is not in the set does
// nothing: a misspelt one leaves its file expected and the case fails.
std::set<std::string> Without(std::set<std::string> S, std::initializer_list<const char*> Out) {
  for (const char* P : Out) S.erase(P);
  return S;
}

// Depth counts from the folder named in Dirs, whose own entries are at depth 1. From the root,
// sub/Deep/d.txt is at depth 3 and a limit of 2 drops it; from sub it is at depth 2 and stays,
// while sub/Deep/deeper/e.txt, at 3, goes. An excluded folder takes what lies below it along:
// "build" removes build/x.txt.
const TCase Cases[] = {
    {"defaults: everything", "", "*", "fox", nullptr, AllFoxes},
    {"depth 1: the named folder's entries", "", "*", "fox",
     [](TQelSearchFileGrep& G) { G.SetMaxDepth(1); },
     Without(AllFoxes, {".git/config", "sub/c.txt", "sub/n.log", "sub/Deep/d.txt", "sub/Deep/deeper/e.txt",
                        "build/x.txt"})},
    {"depth 2", "", "*", "fox", [](TQelSearchFileGrep& G) { G.SetMaxDepth(2); },
     Without(AllFoxes, {"sub/Deep/d.txt", "sub/Deep/deeper/e.txt"})},
    {"depth 3 below a subfolder named", "sub", "*", "fox", [](TQelSearchFileGrep& G) { G.SetMaxDepth(2); },
     {"sub/c.txt", "sub/n.log", "sub/Deep/d.txt"}},
    {"depth with RecurseSubDirs off: the smaller wins", "", "*.txt", "fox",
     [](TQelSearchFileGrep& G) { G.SetMaxDepth(3); G.SetRecurseSubDirs(false); },
     {"a.txt", ".hidden.txt"}},
    {"exclude a folder and a mask", "", "*", "fox",
     [](TQelSearchFileGrep& G) { G.SetExcludeMasks("build;*.dat"); },
     Without(AllFoxes, {"build/x.txt", "bin.dat", "late_zero.dat", "big_bin.dat"})},
    {"exclude by case: byte for byte", "", "*", "fox",
     [](TQelSearchFileGrep& G) { G.SetExcludeMasks("deep;*.TXT"); },
     Without(AllFoxes, {"B.TXT"})},
    {"exclude ignoring case", "", "*", "fox",
     [](TQelSearchFileGrep& G) { G.SetExcludeMasks("deep;*.TXT"); G.SetIgnoreCaseMasks(true); },
     {"notes.log", ".git/config", "bin.dat", "late_zero.dat", "big_bin.dat", "sub/n.log"}},
    {"masks by case", "", "*.txt", "fox", nullptr,
     {"a.txt", ".hidden.txt", "sub/c.txt", "sub/Deep/d.txt", "sub/Deep/deeper/e.txt", "build/x.txt"}},
    {"masks ignoring case", "", "*.txt;b*", "fox", [](TQelSearchFileGrep& G) { G.SetIgnoreCaseMasks(true); },
     {"a.txt", "B.TXT", ".hidden.txt", "sub/c.txt", "sub/Deep/d.txt", "sub/Deep/deeper/e.txt", "build/x.txt",
      "bin.dat", "big_bin.dat"}},
    {"hidden entries skipped", "", "*", "fox", [](TQelSearchFileGrep& G) { G.SetSkipHidden(true); },
     Without(AllFoxes, {".hidden.txt", ".git/config"})},
    {"hidden folder named: entered", ".git", "*", "fox", [](TQelSearchFileGrep& G) { G.SetSkipHidden(true); },
     {".git/config"}},
    {"binary files skipped", "", "*", "fox", [](TQelSearchFileGrep& G) { G.SetSkipBinary(true); },
     Without(AllFoxes, {"bin.dat", "big_bin.dat"}), {"bin.dat", "big_bin.dat"}},
    {"binary files skipped, also for NOT", "", "*.dat", "NOT dog",
     [](TQelSearchFileGrep& G) { G.SetSkipBinary(true); }, {"late_zero.dat"}, {"bin.dat", "big_bin.dat"}},
    {"names only: no content test, nothing binary", "", "*.dat", "",
     [](TQelSearchFileGrep& G) { G.SetSkipBinary(true); }, {"bin.dat", "late_zero.dat", "big_bin.dat"}},
    {"names only, depth 1, hidden skipped: folders are hits", "", "*", "",
     [](TQelSearchFileGrep& G) { G.SetMaxDepth(1); G.SetSkipHidden(true); G.SetExcludeMasks("*.txt;*.TXT;*.log;*.dat"); },
     {"sub", "build"}},
    {"named files: the masks and what leaves entries out do not apply", "a.txt;sub;.hidden.txt;bin.dat",
     "*.log", "fox",
     [](TQelSearchFileGrep& G) {
       // None of the named files matches *.log, a.txt also falls under a.* and .hidden.txt under
       // SkipHidden, yet each is a hit. Below the named folder sub the mask counts again, which
       // leaves n.log.
       G.SetNamedFiles(true);
       G.SetSkipHidden(true);
       G.SetExcludeMasks("a.*;c.*");
     },
     {"a.txt", "sub/n.log", ".hidden.txt", "bin.dat"}},
    {"named files: the other tests do", "a.txt;sub/dog.txt;bin.dat;late_zero.dat", "*", "fox",
     [](TQelSearchFileGrep& G) {
       G.SetNamedFiles(true);
       G.SetSkipBinary(true);
       // The 3 bytes of a.txt and sub/dog.txt fall short of 4. bin.dat, with 6 bytes, passes the
       // size test and is then left out as binary, so it appears in Binary.
       G.SetMinSize(4);
     },
     {"late_zero.dat"}, {"bin.dat"}},
    {"named files without NamedFiles: folders that cannot be opened", "a.txt;sub/c.txt", "*", "fox", nullptr,
     {}, {}, 2},
    {"named file and depth: the file is at depth 0", "a.txt;sub", "*.txt", "fox",
     [](TQelSearchFileGrep& G) { G.SetNamedFiles(true); G.SetMaxDepth(1); }, {"a.txt", "sub/c.txt"}},
};

struct TRun {
  std::vector<std::string> Log;
  std::set<std::string> Hits, Binary;
  int Errors = 0;
  AnsiString NamedDir, NamedName;  // the record of the first hit
};

// Makes one run with a component of its own, so no setting carries over from one case or mode to
// the next.
TRun Search(const TStressTree& T, const TCase& C, Integer Workers, bool Threaded) {
  TQelSearchFileGrep Grep(nullptr);
  std::string Dirs;
  std::string Rest = C.Dirs;
  // The body runs at least once, so an empty Dirs gives the tree's root. For "a.txt;sub" the first
  // round takes a.txt and leaves "sub"; the second finds no semicolon, takes the rest whole and
  // ends the loop.
  do {
    const std::size_t Semi = Rest.find(';');
    Dirs += (Dirs.empty() ? "" : ";") + T.Path(Rest.substr(0, Semi));
    Rest = Semi == std::string::npos ? "" : Rest.substr(Semi + 1);
  } while (!Rest.empty());
  Grep.SetDirs(Dirs);
  Grep.SetFileMasks(C.Masks);
  Grep.SetSearchString(C.Expression);
  Grep.SetWorkers(Workers);
  if (C.Set) C.Set(Grep);
  TRecorder Rec;
  Rec.Root = T.Dir();
  Rec.Attach(Grep);
  TRun R;
  // Writes into the recorder's own log, so the line of a skipped file keeps its place among the
  // other events and its order is compared between the modes too.
  Grep.OnBinaryFile = TQelHxOnBinaryFileEvent(nullptr, [&](TObject*, const AnsiString& File) {
    Rec.Log.push_back("binary " + Rec.Rel(File));
    R.Binary.insert(Rec.Rel(File));
  });
  Rec.FoundHook = [&](TObject*, PQelHxFileRecord Record) {
    // An empty NamedDir means that no hit has been kept yet. That works because the entries built
    // above are full paths, so a record's folder is not empty.
    if (R.NamedDir.empty()) {
      R.NamedDir = Record->Dir;
      R.NamedName = Record->FileName;
    }
  };
  EXPECT_TRUE(RunSearch(Grep, Rec, Threaded)) << "the threaded search never ended";
  // Grep is declared first and therefore destroyed last, while its handlers refer to Rec and R;
  // they are taken off before those two go.
  TRecorder::Detach(Grep);
  Grep.OnBinaryFile.Clear();
  ExpectIdle(Grep, Rec);
  R.Log = Rec.Log;
  for (const std::string& F : Rec.Found) R.Hits.insert(F);
  // ErrorNames counts per name, so two folders that fail once each add up to the 2 a case expects.
  for (const auto& [Name, N] : Rec.ErrorNames) R.Errors += N;
  return R;
}

// The serial run is checked against the table, and the other two only against the serial log. The
// order of events is not spelled out because the listing order belongs to the file system; the
// comparison needs the tree to stay unchanged between the runs.
TEST(WalkControls, HitsOfEachControlAndTheSameEventsInEveryMode) {
  TStressTree T;
  BuildTree(T);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRun Serial = Search(T, C, 1, false);
    EXPECT_EQ(Serial.Hits, C.Hits);
    EXPECT_EQ(Serial.Binary, C.Binary);
    EXPECT_EQ(Serial.Errors, C.Errors);
    for (bool Threaded : {false, true}) {
      SCOPED_TRACE(Threaded ? "4 workers, threaded" : "4 workers");
      EXPECT_EQ(Search(T, C, 4, Threaded).Log, Serial.Log);
    }
  }
}

// A file named in Dirs is reported with its folder as the path up to its last
// delimiter, and no folder is entered for it: no OnDirChange.
TEST(WalkControls, NamedFileRecordAndEvents) {
  TStressTree T;
  BuildTree(T);
  // The mask *.log does not match c.txt, so the hit also shows that masks pass over a named file.
  TCase C{"one file", "sub/c.txt", "*.log", "fox", [](TQelSearchFileGrep& G) { G.SetNamedFiles(true); }};
  for (Integer Workers : {1, 4}) {
    const TRun R = Search(T, C, Workers, false);
    EXPECT_EQ(R.NamedDir, T.Dir("sub"));
    EXPECT_EQ(R.NamedName, "c.txt");
    EXPECT_EQ(R.Log, (std::vector<std::string>{"file c.txt", "found sub/c.txt", "finished", "end"}));
  }
}

// A bare name is a file of the current folder: its record's folder is empty, so that
// the path it gives is the name as it was written.
TEST(WalkControls, NamedFileWithoutFolder) {
  TStressTree T;
  BuildTree(T);
  // The current folder belongs to the whole process, so it is saved here and put back at the end,
  // before T goes and takes the folder with it.
  const std::string Previous = fs::current_path().string();
  fs::current_path(T.Path("sub"));
  for (Integer Workers : {1, 4}) {
    TQelSearchFileGrep Grep(nullptr);
    Grep.SetDirs("c.txt");
    Grep.SetFileMasks("*");
    Grep.SetSearchString("fox");
    Grep.SetNamedFiles(true);
    Grep.SetThreadedSearch(false);
    Grep.SetWorkers(Workers);
    std::vector<std::string> Found;
    Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
      // The brackets make an empty folder visible in the comparison.
      Found.push_back("[" + R->Dir + "][" + R->FileName + "]");
    });
    Grep.Execute();
    EXPECT_EQ(Found, std::vector<std::string>{"[][c.txt]"}) << Workers;
  }
  fs::current_path(Previous);
}

}  // namespace
