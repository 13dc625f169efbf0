// Searches texts with a boolean expression and prints where each of its words occurs.
// Usage: refine_text [--match-case] [--whole-words] [--near N] EXPRESSION TEXT...
// Each TEXT is searched in turn with TQelRefine::SearchTemplateEx.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include "components/Qelrefineunit.h"

namespace {

int Usage() {
  std::cerr << "usage: refine_text [--match-case] [--whole-words] [--near N] "
               "EXPRESSION TEXT...\n";
  return 2;
}

// One line per word of the expression: the word as compiled, then its positions
// (0-based byte offsets into the text).
void PrintDetails(const TQelRefineDetail& Details) {
  for (const TQelRefineDetailItem& Item : Details) {
    std::cout << "  " << Item.Word << ":";
    if (Item.Positions.empty()) std::cout << " not found";
    for (const TQelRefineDetailPositionItem& At : Item.Positions) {
      std::cout << ' ' << At.Position;
      if (!At.Text.empty()) std::cout << " (" << At.Text << ')';  // what a wildcard matched
    }
    std::cout << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  TQelRefine Refine(nullptr);  // no owner: this function frees it
  int Arg = 1;
  for (; Arg < argc && std::strncmp(argv[Arg], "--", 2) == 0; ++Arg) {
    if (std::strcmp(argv[Arg], "--match-case") == 0) Refine.SetMatchCase(true);
    else if (std::strcmp(argv[Arg], "--whole-words") == 0) Refine.SetWholeWordsOnly(true);
    else if (std::strcmp(argv[Arg], "--near") == 0 && Arg + 1 < argc)
      Refine.SetNearestLength(std::atoi(argv[++Arg]));
    else return Usage();
  }
  if (argc - Arg < 2) return Usage();

  // A syntax error makes every search answer false; check the expression first so
  // that the user sees why.
  Refine.SetTemplate(argv[Arg]);
  if (!Refine.ParseTemplate(Refine.Template())) {
    std::cerr << "refine_text: '" << argv[Arg] << "': " << Refine.CompileLog()->Text();
    return 2;
  }

  int Matches = 0;
  for (int I = Arg + 1; I < argc; ++I) {
    TQelRefineDetail Details;
    bool Found = Refine.SearchTemplateEx(argv[I], Details);
    Matches += Found;
    std::cout << "text " << (I - Arg) << ": " << (Found ? "match" : "no match") << '\n';
    PrintDetails(Details);
  }
  return Matches > 0 ? 0 : 1;
}
