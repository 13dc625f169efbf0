// What qel find and qel grep print for each hit: the path (the default), matching
// lines with highlights and context, the matched bytes, counts, or nothing (-q), in
// the walk's order or sorted at the end. The occurrences come from a full run of the
// executer on each hit, so that the walk itself keeps its verdict-only speed; the
// worker that found the hit runs it on the bytes it read (HitDetail).
#pragma once
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "commands.h"
#include "filesearch/Qelsearchfilegrep.h"

namespace CLI { class App; class Option; }

// Registers -n, -o, -C, -c, -l, --files-without-match, -q, -0, --color and --sort.
void AddOutputOptions(CLI::App* Cmd, TFindSettings& S);
// After parsing: of -l and --files-without-match the last one given counts.
void ResolveOutputOptions(CLI::App* Cmd, TFindSettings& S);

// What a hit turns into, after the options' precedence (as grep's): -q over -l and
// --files-without-match, those over -c, -c over --lines and -o.
enum class TOutputMode { Paths, Lines, OnlyMatching, Count, Quiet };

// Checks the output options against each other and their values; TUsageError on bad
// input. Expression: whether the files' contents are tested.
TOutputMode OutputMode(const TFindSettings& S);
// --color: auto (standard output a terminal, NO_COLOR unset or empty, TERM not dumb),
// always, never.
bool UseColor(const std::string& When);
// Whether Program, run with S's match case, whole-word and NEAR settings, matches Bytes
// (standard input, which the component does not read).
bool MatchesBytes(const TFindSettings& S, const TSegment& Program, const AnsiString& Bytes);

class TGrepOutput {
public:
  // Program: the compiled expression (not owned; it must outlive the output), run with
  // S's match case, whole-word and NEAR settings on each hit.
  TGrepOutput(const TFindSettings& S, const TSegment* Program);
  ~TGrepOutput();
  TGrepOutput(const TGrepOutput&) = delete;
  TGrepOutput& operator=(const TGrepOutput&) = delete;

  TOutputMode Mode() const { return FMode; }
  // One hit: printed now, or kept for the end when sorting. Json: the hit's record
  // for --json (extended with matches or counts, and "binary" for a binary file), null
  // without --json. Contents: the hit's bytes when they are not a file's (standard
  // input), else null.
  void Hit(const TQelHxFileRecord& R, nlohmann::ordered_json* Json, const AnsiString* Contents = nullptr);
  // A binary file that --skip-binary left out: with --json, a line that says so
  // ({"path", "dir", "name", "binary": true, "skipped": true}); nothing otherwise.
  void Skipped(const AnsiString& Path);
  // Prints the kept hits in the order --sort asks for.
  void Finish();
  // For the file search's HitDetail: renders a hit from the bytes the worker that
  // tested it holds, so that Hit only writes it. Empty where the output needs no bytes.
  TQelHxHitDetailFunc HitDetail() const;

private:
  struct TKept;
  struct TRendered;
  class TRenderer;
  // Detail: the hit's rendering by HitDetail, or null.
  std::string Render(const AnsiString& Path, const TQelHxHitDetail* Detail, nlohmann::ordered_json* Json,
                     const AnsiString* Contents);
  void Keep(const AnsiString& Path, const AnsiString& Name, const AnsiString* Contents, std::string Text,
            bool StartsGroup);
  std::string PathText(const AnsiString& Path) const;
  // Writes a hit's text, after "--" when it opens a context group and one came before.
  void Emit(const std::string& Text, bool StartsGroup);

  const TFindSettings& FSettings;
  TOutputMode FMode;
  bool FColor;
  std::shared_ptr<const TRenderer> FRenderer;
  bool FGroupShown = false;      // a context group was printed: the next one gets "--"
  bool FStartsGroup = false;     // the text Render made last holds context groups
  std::vector<TKept> FKept;
};
