// Helpers shared by the qel commands: exit codes, usage errors, code pages, JSON text,
// and the parsers of sizes, dates and attribute lists.
#pragma once
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include "rtl/CodePage.h"
#include "rtl/StringList.h"
#include "components/Qelrefineunit.h"

// Exit codes of every command.
enum : int { kExitMatch = 0, kExitNoMatch = 1, kExitError = 2, kExitInterrupted = 130 };

// Bad input: main prints "qel: " and the message as one line and exits 2.
class TUsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Standard output could not be written (a full disk, a closed descriptor): reported
// as bad input is, and the exit code is 2 whatever the command found.
class TWriteError : public TUsageError {
public:
  using TUsageError::TUsageError;
};

// Whether everything written to standard output so far has reached it; raises
// TWriteError naming the reason when it has not. Every command's output goes through
// std::cout, which writes through C's stdout.
void FlushOutput();
// The same check without flushing, for a long run that writes as it goes: false once
// a write has failed (Why then holds the reason).
bool OutputFailed(std::string& Why);

// One updating line on standard error for long work (find, grep, index build): at
// most ten new texts a second, cleared before anything else is written there.
class TProgressLine {
public:
  explicit TProgressLine(bool On) : FOn(On) {}
  // Whether a new text is due: the line is on and 100 ms have passed (or Force).
  bool Due(bool Force = false);
  void Show(const std::string& Text);
  void Clear();
  bool On() const { return FOn; }
private:
  bool FOn;
  bool FShown = false;
  std::chrono::steady_clock::time_point FLast{};
};

// Selects the code page named by --code-page ("utf8", "1252" and their long forms).
void ApplyCodePage(const std::string& Name);

// Byte strings go into JSON and messages as AnsiToUtf8 (rtl/CodePage.h) gives them.
// Quotes a byte string for a message line: 'text', with control bytes escaped.
std::string Quote(const AnsiString& Bytes);

// A rejected expression: the one line of bad input, and below it where and why (the
// expression's line, a caret under the token, the line and column and a hint), which
// main prints after the line.
class TExpressionError : public TUsageError {
public:
  TExpressionError(const std::string& Line, std::string Detail) : TUsageError(Line), FDetail(std::move(Detail)) {}
  const std::string& Detail() const { return FDetail; }  // lines, each ending in a line end

private:
  std::string FDetail;
};

// The message of a rejected expression: "invalid search expression 'EXPR': " and the
// first line of its compile log ("syntax error" when the log is empty).
std::string InvalidExpressionMessage(const std::string& Expression, const TStrings* CompileLog);
// The detail below that line: Error's message in UTF-8, each line indented by two blanks.
std::string SyntaxErrorDetail(const TQelHxSyntaxError& Error);
// The error to raise for an expression the refine component refused in its last compile.
TExpressionError ExpressionError(const std::string& Expression, const TQelRefine& Refine);

// "1234", "10k", "3M", "2G" (powers of 1024).
Int64 ParseSize(const std::string& Option, const std::string& Text);
// Local "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS".
TDateTime ParseLocalDate(const std::string& Option, const std::string& Text);
// Seconds since 1970 (UTC) as local time in ISO 8601 with the offset from UTC,
// "YYYY-MM-DDTHH:MM:SS+HH:MM"; an empty string for a time outside years 0 to 9999.
std::string IsoLocal(std::int64_t UnixSeconds);

// Reads all of standard input.
AnsiString ReadStandardInput();
// Reads a whole file; TUsageError naming the file and the reason when it cannot.
AnsiString ReadWholeFile(const std::string& FileName);
