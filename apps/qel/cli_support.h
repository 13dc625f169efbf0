// Helpers shared by the qel commands: exit codes, usage errors, code pages, JSON text,
// and the parsers of sizes, dates and attribute lists.
#pragma once
#include <stdexcept>
#include <string>
#include "rtl/CodePage.h"
#include "rtl/StringList.h"

// Exit codes of every command.
enum : int { kExitMatch = 0, kExitNoMatch = 1, kExitError = 2, kExitInterrupted = 130 };

// Bad input: main prints "qel: " and the message as one line and exits 2.
class TUsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Selects the code page named by --code-page ("utf8", "1252" and their long forms).
void ApplyCodePage(const std::string& Name);

// Byte strings go into JSON and messages as AnsiToUtf8 (rtl/CodePage.h) gives them.
// Quotes a byte string for a message line: 'text', with control bytes escaped.
std::string Quote(const AnsiString& Bytes);

// The message of a rejected expression: "invalid search expression 'EXPR': " and the
// first line of its compile log ("syntax error" when the log is empty).
std::string InvalidExpressionMessage(const std::string& Expression, const TStrings* CompileLog);

// "1234", "10k", "3M", "2G" (powers of 1024).
Int64 ParseSize(const std::string& Option, const std::string& Text);
// Local "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS".
TDateTime ParseLocalDate(const std::string& Option, const std::string& Text);
// "YYYY-MM-DDTHH:MM:SS", or an empty string for 0 (a time the record could not hold).
std::string IsoLocal(TDateTime Value);

// Reads all of standard input.
AnsiString ReadStandardInput();
// Reads a whole file; TUsageError naming the file and the reason when it cannot.
AnsiString ReadWholeFile(const std::string& FileName);
