// Finds the files under a folder that were modified on or after a date and whose
// contents match a search expression, reporting each hit through OnFound.
// Usage: file_search [--threaded] FOLDER EXPRESSION YYYY-MM-DD
#include <cstdio>
#include <cstring>
#include <iostream>
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/SysUtils.h"
#include "rtl/Threads.h"

namespace {

// Receives the component's events. The search calls them on the main thread in both
// modes, so they need no locking.
class TReport : public TObject {
public:
  const char* ClassName() const override { return "TReport"; }

  void Found(TObject*, PQelHxFileRecord File) {
    Word Year, Month, Day;
    DecodeDate(File->LastModifiedDate, Year, Month, Day);
    std::printf("%s%s  %lld bytes  modified %04u-%02u-%02u\n", File->Dir.c_str(),
                File->FileName.c_str(), static_cast<long long>(File->Size), unsigned(Year),
                unsigned(Month), unsigned(Day));
  }
  // A file that cannot be read: say so and go on with the walk.
  void FileError(TObject*, const AnsiString& Path, const AnsiString& Message, bool& GoOn) {
    std::fprintf(stderr, "file_search: skipped %s: %s\n", Path.c_str(), Message.c_str());
    GoOn = true;
  }
  void Ended(TObject*) { Done = true; }

  bool Done = false;
};

int Usage() {
  std::cerr << "usage: file_search [--threaded] FOLDER EXPRESSION YYYY-MM-DD\n";
  return 2;
}

// Runs one search and prints its hits; the exit code of the program.
int Search(const char* Folder, const char* Expression, TDateTime After, bool Threaded) {
  TQelSearchFileGrep Grep(nullptr);
  TReport Report;
  Grep.SetDirs(Folder);
  Grep.SetFileMasks("*.txt");
  Grep.SetSearchString(Expression);  // refused (left empty) when it does not compile
  if (Grep.SearchString().empty()) {
    std::cerr << "file_search: invalid search expression '" << Expression << "'\n";
    return 2;
  }
  // The date criterion counts only while its member is in CheckDates.
  Grep.ModifiedAfter()->SetDateTime(After);
  Grep.SetCheckDates(QelHxBit(scdModifiedAfter));
  Grep.SetResultValues(QelHxBit(srsDir) | QelHxBit(srsFilename) | QelHxBit(srsSize) |
                       QelHxBit(srsLastModifiedDate));
  Grep.OnFound = TQelHxOnFoundEvent(&Report, &TReport::Found);
  Grep.OnFileError = TQelHxOnFileErrorEvent(&Report, &TReport::FileError);
  Grep.OnEnd = TNotifyEvent(&Report, &TReport::Ended);
  Grep.SetThreadedSearch(Threaded);

  Grep.Execute();
  // Threaded, Execute returns at once: the worker hands the search to this thread,
  // which must pump until OnEnd (or until the worker is gone: an error that leaves
  // the search skips OnEnd). Direct, the search is over already.
  while (!Report.Done && Grep.SearchThread() != nullptr) CheckSynchronize(10);
  // The worker frees itself just after OnEnd; let it go before the component does.
  while (TQelSSearchThread::LiveCount() > 0) CheckSynchronize(10);

  std::printf("%d file(s) found\n", Grep.FoundList()->Count());
  return Grep.FoundList()->Count() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool Threaded = argc > 1 && std::strcmp(argv[1], "--threaded") == 0;
  if (argc != 4 + Threaded || *argv[2 + Threaded] == 0) return Usage();
  unsigned Year, Month, Day;
  if (std::sscanf(argv[3 + Threaded], "%4u-%2u-%2u", &Year, &Month, &Day) != 3) return Usage();
  TDateTime After;  // midnight, local time, as the file times are compared
  if (!TryEncodeDate(Word(Year), Word(Month), Word(Day), After)) {
    std::cerr << "file_search: " << argv[3 + Threaded] << " is not a day of the calendar\n";
    return 2;
  }
  return Search(argv[1 + Threaded], argv[2 + Threaded], After, Threaded);
}
