// The refine component (unit Qelrefineunit): compiles its template through the search
// language's compile (QelHxCompile) and runs the program with a fresh executer per search.
// External interface: TQelRefine. Tested by tests/runtime/components/refine_test.cpp.
#include "components/Qelrefineunit.h"

#include <cstring>
#include <memory>
#include "language/compile.h"
#include "matching/Qelstrsupp.h"

namespace {
// Bytes in memory, searched where they are.
class TBytesStream : public TCustomMemoryStream {
public:
  TBytesStream(const char* Bytes, Int64 Size) { SetPointer(const_cast<char*>(Bytes), Size); }
  const char* ClassName() const override { return "TBytesStream"; }
  Int64 Write(const void*, Int64) override { return 0; }
};
}  // namespace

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

namespace {
// Takes the records of a run whose caller only wants the answer.
class TDiscard : public TQelRefineDetailSink {
public:
  void Word(const AnsiString&) override {}
  void Position(Integer, const AnsiString&) override {}
};
}  // namespace

bool TQelRefine::SearchTemplate(const AnsiString& Text) {
  TDiscard Ignored;
  bool Completed;
  return SearchBytes(Text.data(), Int64(Text.size()), Ignored, Completed);
}

bool TQelRefine::SearchTemplateEx(const AnsiString& Text, TQelRefineDetail& Details) {
  TQelRefineDetail Found;
  TQelRefineDetailCollector Collector(Found);
  bool Completed;
  const bool Matched = SearchBytes(Text.data(), Int64(Text.size()), Collector, Completed);
  if (Completed) Details = std::move(Found);
  return Matched;
}

bool TQelRefine::SearchTemplateInBytes(const char* Data, Int64 Size, TQelRefineDetailSink& Sink) {
  bool Completed;
  return SearchBytes(Data, Size, Sink, Completed);
}

bool TQelRefine::SearchTemplateInStream(TStream* Stream, TQelRefineDetail& Details) {
  TQelRefineDetail Found;
  TQelRefineDetailCollector Collector(Found);
  bool Completed;
  const bool Matched = SearchStream(Stream, Collector, Completed);
  if (Completed) Details = std::move(Found);
  return Matched;
}

bool TQelRefine::SearchTemplateInStream(TStream* Stream, TQelRefineDetailSink& Sink) {
  bool Completed;
  return SearchStream(Stream, Sink, Completed);
}

bool TQelRefine::SearchBytes(const char* Data, Int64 Size, TQelRefineDetailSink& Sink, bool& Completed) {
  ParseTemplate(FTemplate);
  // Without MatchCase the text is compared as its upper-cased copy would be, which
  // ends before the first zero byte: the bytes are folded where they are, as they are
  // compared, and the wildcards' matched bytes are reported in their folded form.
  if (!FMatchCase) {
    const void* Zero = Size > 0 ? std::memchr(Data, 0, std::size_t(Size)) : nullptr;
    if (Zero != nullptr) Size = Int64(static_cast<const char*>(Zero) - Data);
  }
  Completed = false;
  const bool Matched = RunProgram([&](TQelRefineExecuter& Executer) {
    Executer.SetFoldedTexts(true);
    Executer.SetDetailSink(&Sink);
    TBytesStream Stream(Data, Size);
    const bool Result = Executer.ExecuteCodeByStream(FProgram, &Stream);
    Completed = true;
    return Result;
  });
  if (!Completed && FProgram->Count() > 0) Sink.Failed();
  return Matched;
}

bool TQelRefine::SearchStream(TStream* Stream, TQelRefineDetailSink& Sink, bool& Completed) {
  ParseTemplate(FTemplate);
  Completed = false;
  const bool Matched = RunProgram([&](TQelRefineExecuter& Executer) {
    Executer.SetDetailSink(&Sink);
    const bool Result = Executer.ExecuteCodeByStream(FProgram, Stream);
    Completed = true;
    return Result;
  });
  if (!Completed && FProgram->Count() > 0) Sink.Failed();
  return Matched;
}

bool (*QelHxBuilderDialogHook)(TQelRefine& Refine, TCustomForm* Parent, Integer Left, Integer Top) = nullptr;

bool TQelRefine::ShowDialog(TCustomForm* Parent, Integer Left, Integer Top) {
  return QelHxBuilderDialogHook != nullptr && QelHxBuilderDialogHook(*this, Parent, Left, Top);
}
