// Helpers shared by the qel commands: exit codes, usage errors, code pages, JSON text,
// and the parsers of sizes, dates and attribute lists.
#pragma once
#include <stdexcept>
#include <string>
#include "rtl/System.h"

// Exit codes of every command.
enum : int { kExitMatch = 0, kExitNoMatch = 1, kExitError = 2, kExitInterrupted = 130 };

// Bad input: main prints "qel: " and the message as one line and exits 2.
class TUsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Selects the code page named by --code-page ("utf8", "1252" and their long forms).
void ApplyCodePage(const std::string& Name);

// The byte string in the current code page as UTF-8; bytes that do not convert
// become U+FFFD, so the result is always valid UTF-8.
std::string ToUtf8(const AnsiString& Bytes);
// Quotes a byte string for a message line: 'text', with control bytes escaped.
std::string Quote(const AnsiString& Bytes);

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
