// The refine component (unit Qelrefineunit): compiles its template with the search
// language's scanner and parser and runs the program with a fresh executer per search.
// External interface: TQelRefine. Tested by tests/runtime/components/refine_test.cpp.
#include "components/Qelrefineunit.h"

#include <memory>
#include "language/Qelrefinelex.h"
#include "language/Qelrefineparser.h"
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
  const AnsiString Source = FMatchCase ? Expression : QelHxWUpperCase(Expression);
  const Cardinal Started = GetTickCount();
  FProgram->Clear();
  FCompileLog->Clear();
  // Stream, scanner and parser live for this call only and go in reverse order on
  // every path, errors included.
  auto Stream = std::make_unique<TYVCLStream>();
  auto Lex = std::make_unique<TQelREFINELEXLex>(Stream.get());
  auto Parser = std::make_unique<TQelREFINEParser>(Lex.get());
  QelHxWriteExpression(Stream.get(), Source);
  const bool Correct = Parser->yyparse() == 0;
  Stream->SaveToStrings(FCompileLog);
  FProgram->AddSegment(Parser->OutputSegment());
  Parser.reset();
  Lex.reset();
  Stream.reset();
  // A refused expression is compiled once more, by the describing parser: the common
  // path stays as it is.
  FSyntaxError = Correct ? TQelHxSyntaxError() : QelHxDescribeSyntaxError(Expression, {FMatchCase});
  FParseTime = Integer(GetTickCount() - Started);
  return Correct;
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

bool (*QelHxBuilderDialogHook)(TQelRefine& Refine, TCustomForm* Parent, Integer Left, Integer Top) = nullptr;

bool TQelRefine::ShowDialog(TCustomForm* Parent, Integer Left, Integer Top) {
  return QelHxBuilderDialogHook != nullptr && QelHxBuilderDialogHook(*this, Parent, Left, Top);
}
