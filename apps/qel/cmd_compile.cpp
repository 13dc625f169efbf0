// qel compile: compiles an expression as the refine component does and prints the
// program and the compile log as JSON. Tested by tests/apps/qel/qel_cli_test.cpp.
#include <iostream>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include "cli_support.h"
#include "commands.h"
#include "components/Qelrefineunit.h"

namespace {

// Compiles one expression and writes the result as a single JSON object, whether or not it
// compiled. AddCompileCommand ties the options to the caller's settings, which command-line
// parsing fills and RunCompile then reads. RunCompile copies the program, cell by cell through
// CellToJson, and then the log out of the refine component; a rejected expression is explained on
// standard error as well. With --to the whole run goes to RunCompileTo instead.
nlohmann::ordered_json CellToJson(const TCodeCell& Cell) {
  switch (Cell.Kind()) {
    case ckInteger: return Cell.AsInteger();
    case ckString: return AnsiToUtf8(Cell.AsString());
    case ckFloat: return double(Cell.AsFloat());
    case ckArray: return Cell.AsArray();
    case ckEmpty: break;
  }
  return nullptr;
}

}  // namespace

// The options keep references to the fields of S, so S must outlive the parsing of the command
// line.
CLI::App* AddCompileCommand(CLI::App& App, TCompileSettings& S) {
  CLI::App* Cmd = App.add_subcommand("compile", "Compile an expression and print its search program");
  Cmd->add_flag("--match-case", S.MatchCase,
                "Compile as written; without it the expression is upper-cased first, as a "
                "case-insensitive search needs");
  Cmd->add_option("--code-page", S.CodePage, "Code page of the expression: utf8 or 1252");
  Cmd->add_option("EXPR", S.Expression, "The search expression")->required();
  Cmd->add_option("--to", S.To,
                  "Print instead the candidate query an index runs: fts5, postgres, tsquery "
                  "or lucene (see docs/INDEX.md)");
  Cmd->footer(
      "Prints {\"ok\": bool, \"program\": [cells], \"log\": [lines]}: the program in postfix\n"
      "order (0 word, 1 AND, 2 OR, 3 NEAR, 4 NOT, each 0 followed by its word) and the\n"
      "compiler's message lines; on a syntax error also \"error\": {\"line\", \"column\",\n"
      "\"offset\", \"token\", \"hint\"}: where the expression went wrong (line and column from\n"
      "1, in characters; offset in bytes from 0; token as written, empty at the end) and why.\n"
      "Exit 0 when the expression compiles, 1 when not (the error is also shown on\n"
      "standard error, with a caret under the token).\n\n"
      "Example:\n  qel compile '(fox OR hound) AND NOT cat'\n");
  return Cmd;
}

int RunCompile(const TCompileSettings& S) {
  // Returns before the code page is applied, so RunCompileTo receives the settings with
  // --code-page still to be handled.
  if (!S.To.empty()) return RunCompileTo(S);
  if (!S.CodePage.empty()) ApplyCodePage(S.CodePage);
  TQelRefine Refine(nullptr);
  Refine.SetMatchCase(S.MatchCase);
  const bool Ok = Refine.ParseTemplate(S.Expression);
  nlohmann::ordered_json Out;
  Out["ok"] = Ok;
  // Set to an array up front, so an expression that yields no cells prints [] and not null.
  Out["program"] = nlohmann::ordered_json::array();
  const TSegment* Program = Refine.Program();
  // With --match-case, 'fox AND cat' gives 0, "fox", 0, "cat", 1: both words come before their
  // operator.
  for (Integer I = 0; I < Program->Count(); ++I) Out["program"].push_back(CellToJson(Program->GetCode(I)));
  Out["log"] = nlohmann::ordered_json::array();
  for (const AnsiString& Line : Refine.CompileLog()->Items()) Out["log"].push_back(AnsiToUtf8(Line));
  // The key is present only after a syntax error, so readers must not expect it in every object.
  if (const TQelHxSyntaxError& Error = Refine.SyntaxError(); Error.Failed)
    Out["error"] = {{"line", Error.Line}, {"column", Error.Column}, {"offset", Error.Offset},
                    {"token", AnsiToUtf8(Error.Token)}, {"hint", AnsiToUtf8(Error.Hint)}};
  std::cout << Out.dump() << '\n';
  // Raises TWriteError on failure, which skips the explanation and the exit code below. On success
  // the JSON is out before anything goes to standard error.
  FlushOutput();  // a failed write is the one error to report
  // Printed here rather than thrown as an ExpressionError, because a refused expression is a
  // regular result of this command and exits 1, not 2.
  if (!Ok)
    std::cerr << "qel: " << InvalidExpressionMessage(S.Expression, Refine.CompileLog()) << '\n'
              << SyntaxErrorDetail(Refine.SyntaxError());
  return Ok ? kExitMatch : kExitNoMatch;
}
