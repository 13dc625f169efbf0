// The refine component (unit Qelrefineunit): compiles its template through the search
// language's compile (QelHxCompile) and runs the program with a fresh executer per search.
// External interface: TQelRefine. Tested by tests/runtime/components/refine_test.cpp.
#include "components/Qelrefineunit.h"

#include "language/compile.h"
#include "matching/Qelstrsupp.h"

TQelRefine::TQelRefine(TComponent* AOwner)
    : TQelSearchBaseDlgComponent(AOwner), FProgram(new TSegment), FCompileLog(new TStringList) {}

TQelRefine::~TQelRefine() {
  delete FCompileLog;
  FCompileLog = nullptr;
  delete FProgram;
  FProgram = nullptr;
}

void TQelRefine::SetTemplate(const TQelSearchTemplate& Value) {
  if (Value != FTemplate) FTemplate = Value;
}

bool TQelRefine::ParseTemplate(const AnsiString& Expression) {
  const Cardinal Started = GetTickCount();
  FProgram->Clear();
  FCompileLog->Clear();
  const TQelHxCompileResult Compiled = QelHxCompile(Expression, {FMatchCase}, FProgram, FCompileLog);
  FSyntaxError = Compiled.Error;
  FParseTime = Integer(GetTickCount() - Started);
  return Compiled.Correct();
}

// Times one run and turns any error it raises into "no match". An empty program is
// not run at all.
template <class Run>
bool TQelRefine::RunProgram(Run&& Body) {
  const Cardinal Started = GetTickCount();
  bool Result = false;
  if (FProgram->Count() > 0) {
    TQelRefineExecuter Executer;
    Executer.SetNearestLength(FNearestLength);
    Executer.SetWholeWordsOnly(FWholeWordsOnly);
    Executer.SetMatchCase(FMatchCase);
    try {
      Result = Body(Executer);
    } catch (const std::exception&) {
      Result = false;
    }
  }
  FSearchTime = Integer(GetTickCount() - Started);
  return Result;
}

bool TQelRefine::SearchTemplate(const AnsiString& Text) {
  TQelRefineDetail Ignored;
  return SearchTemplateEx(Text, Ignored);
}

bool TQelRefine::SearchTemplateEx(const AnsiString& Text, TQelRefineDetail& Details) {
  ParseTemplate(FTemplate);
  const AnsiString Subject = FMatchCase ? Text : QelHxWUpperCase(Text);
  return RunProgram([&](TQelRefineExecuter& Executer) {
    bool Matched = Executer.ExecuteCode(FProgram, Subject);
    Details = Executer.Details();
    return Matched;
  });
}

bool TQelRefine::SearchTemplateInStream(TStream* Stream, TQelRefineDetail& Details) {
  ParseTemplate(FTemplate);
  return RunProgram([&](TQelRefineExecuter& Executer) {
    bool Matched = Executer.ExecuteCodeByStream(FProgram, Stream);
    Details = Executer.Details();
    return Matched;
  });
}
