// The refine component: holds a search expression and its options, compiles the
// expression into a search program and runs it on texts and streams.
#pragma once
#include "components/Qelsearchbase.h"
#include "language/Qelbaserefine.h"
#include "rtl/StringList.h"

class TSegment;
class TStream;
class TCustomForm;

class TQelRefine : public TQelSearchBaseDlgComponent {
public:
  explicit TQelRefine(TComponent* AOwner);
  ~TQelRefine() override;
  const char* ClassName() const override { return "TQelRefine"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  Integer NearestLength() const { return FNearestLength; }
  bool MatchCase() const { return FMatchCase; }
  bool WholeWordsOnly() const { return FWholeWordsOnly; }
  const TQelSearchTemplate& Template() const { return FTemplate; }
  // Plain stores; the refine component keeps these apart from SearchOptions.
  void SetNearestLength(Integer Value) { FNearestLength = Value; }
  void SetMatchCase(bool Value) { FMatchCase = Value; }
  void SetWholeWordsOnly(bool Value) { FWholeWordsOnly = Value; }
  // Stores a different text; no compile happens here. The virtual pair is the
  // component's own template, so code holding a base pointer reads and writes it.
  void SetTemplate(const TQelSearchTemplate& Value) override;
  TQelSearchTemplate GetTemplate() const override { return FTemplate; }

  // Compiles Expression (upper-cased first unless MatchCase) into Program(); true
  // when it is correct. CompileLog() gets the scanner's and parser's message lines.
  // Errors raised while compiling reach the caller.
  bool ParseTemplate(const AnsiString& Expression);
  // Compile Template, then run it. A template that does not compile, or a run that
  // raises, answers false; Details is written only after a run that raised nothing.
  bool SearchTemplate(const AnsiString& Text);
  bool SearchTemplateEx(const AnsiString& Text, TQelRefineDetail& Details);
  // Runs on Stream from its beginning; with MatchCase false the bytes are folded by
  // the code page as they are read, as SearchTemplateEx upper-cases its text.
  bool SearchTemplateInStream(TStream* Stream, TQelRefineDetail& Details);
  // The same searches with the detail records handed to Sink as the run makes them
  // (TQelRefineDetailSink), for callers that hold them in their own form or write them
  // out. A run that raises answers false and may have given Sink some records.
  // SearchTemplateInBytes is SearchTemplateEx over Size bytes at Data, searched where
  // they are instead of in an upper-cased copy, with the same answer and records.
  bool SearchTemplateInBytes(const char* Data, Int64 Size, TQelRefineDetailSink& Sink);
  bool SearchTemplateInStream(TStream* Stream, TQelRefineDetailSink& Sink);

  // Opens the visual search builder through QelHxBuilderDialogHook: true when the
  // user accepted it and the values were stored back; false when cancelled, or at
  // once when no GUI library is loaded.
  bool ShowDialog(TCustomForm* Parent, Integer Left, Integer Top);

  const TSegment* Program() const { return FProgram; }   // of the last compile
  const TStringList* CompileLog() const { return FCompileLog; }
  // Where and why the last ParseTemplate refused its expression (Failed false after
  // one that compiled): the detail that messages show below "Invalid search expression".
  const TQelHxSyntaxError& SyntaxError() const { return FSyntaxError; }
  Integer ParseTime() const { return FParseTime; }        // ms of the last compile
  Integer SearchTime() const { return FSearchTime; }      // ms of the last run

private:
  template <class Run> bool RunProgram(Run&& Body);
  // Completed: the run ended without raising.
  bool SearchBytes(const char* Data, Int64 Size, TQelRefineDetailSink& Sink, bool& Completed);
  bool SearchStream(TStream* Stream, TQelRefineDetailSink& Sink, bool& Completed);

  TSegment* FProgram = nullptr;       // owned
  TStringList* FCompileLog = nullptr; // owned
  TQelHxSyntaxError FSyntaxError;     // of the last compile
  Integer FNearestLength = 50;
  Integer FParseTime = 0;
  Integer FSearchTime = 0;
  bool FMatchCase = false;
  bool FWholeWordsOnly = false;
  TQelSearchTemplate FTemplate;
};

// Runs the visual search builder for TQelRefine::ShowDialog. The core leaves it null
// (ShowDialog answers false); the GUI library sets it when it loads.
extern bool (*QelHxBuilderDialogHook)(TQelRefine& Refine, TCustomForm* Parent, Integer Left, Integer Top);
