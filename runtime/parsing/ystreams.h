// Internal to the scanner and parser framework; include "parsing/Qelyparser.h".
// Character streams: where a scanner reads characters, pushes them back and writes
// its output and messages. A character is one byte; NUL means the input has ended.
#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include "rtl/Classes.h"

// The abstract character stream. Line ends are the single byte 10 (LF).
class TYStream : public TObject {
public:
  const char* ClassName() const override { return "TYStream"; }

  // Reports an error that the scanner cannot go on from. Whether the call returns
  // depends on the stream (TYVCLStream returns, TYConStream ends the process).
  virtual void fatal(const AnsiString& Msg) = 0;
  // The next character, or NUL at the end of the input.
  virtual char get_char() = 0;
  // Pushes c back so that the next get_char reads it again.
  virtual void unget_char(char c) = 0;
  virtual void put_char(char c) = 0;
  // Drops whatever input is still pending.
  virtual void yyclear() = 0;
  // Asked at the end of the input whether scanning ends; true here.
  virtual bool yywrap() { return true; }
  // Writes Msg as one output line.
  virtual void message(const AnsiString& Msg) = 0;

  Integer yylineno() const { return Fyylineno; }  // line ends consumed so far
  Integer yycolno() const { return Fyycolno; }    // position within the current line

protected:
  Integer Fyylineno = 0;                          // counted as each class describes
  Integer Fyycolno = 0;                           // may go below 0 after unget_char
};

// A stream over two in-memory byte streams, one read and one written. The owner may
// fill InputStream() directly and read OutputStream(); both belong to this object.
class TYVCLStream : public TYStream {
public:
  TYVCLStream();
  ~TYVCLStream() override;
  TYVCLStream(const TYVCLStream&) = delete;
  TYVCLStream& operator=(const TYVCLStream&) = delete;
  const char* ClassName() const override { return "TYVCLStream"; }

  // Records Msg as one message line and returns: nothing is stopped.
  void fatal(const AnsiString& Msg) override;
  // The byte at the input position; LF counts a line, anything else a column.
  // Past the last byte: NUL, counters unchanged.
  char get_char() override;
  // Steps the input position back one byte; c itself is not written. The column
  // counter goes down by 1 even over a line end, which lowers the line counter.
  // Pushing back a NUL that get_char made up past the end changes nothing.
  void unget_char(char c) override;
  void put_char(char c) override;                 // appends c (NUL included)
  void yyclear() override;                        // empties the input stream
  void message(const AnsiString& Msg) override;   // appends Msg and LF to the output

  // Input := each entry followed by LF, then one more LF and two NUL bytes; the
  // input position is set to 0.
  void LoadFromStrings(TStrings* List);
  // Replaces List's entries by the lines of the whole output stream, which is kept.
  void SaveToStrings(TStrings* List);

  TMemoryStream* InputStream() { return FInputStream.get(); }
  TMemoryStream* OutputStream() { return FOutputStream.get(); }

private:
  std::unique_ptr<TMemoryStream> FInputStream;    // owned; its position is the read position
  std::unique_ptr<TMemoryStream> FOutputStream;   // owned; characters and messages written
  Integer FReadsPastEnd = 0;                      // NULs handed out past the end, not yet pushed back
};

// A stream over standard input and output (or two given text files), reading a line
// at a time into a push-back buffer. fatal writes "Fatal error: " and the text and
// ends the process with exit code 1.
class TYConStream : public TYStream {
public:
  static constexpr Integer BufferSize = 2048;

  TYConStream();                                  // standard input and standard output
  // Reads Input and writes Output instead; both stay open and belong to the caller.
  TYConStream(std::FILE* Input, std::FILE* Output);
  ~TYConStream() override;
  TYConStream(const TYConStream&) = delete;
  TYConStream& operator=(const TYConStream&) = delete;
  const char* ClassName() const override { return "TYConStream"; }

  void fatal(const AnsiString& Msg) override;
  // The next pending character; an empty buffer is first refilled with the next
  // line of input and its line end. A line of more than BufferSize - 1 characters
  // comes in pieces of that size, the line end with the last one, and counts as one
  // line. NUL at the end of the input.
  char get_char() override;
  // A full buffer is fatal: "input buffer overflow" (if an override of fatal
  // returns, c is dropped).
  void unget_char(char c) override;
  // NUL is ignored; other characters are written and flushed.
  void put_char(char c) override;
  void yyclear() override;                        // drops the pending characters
  void message(const AnsiString& Msg) override;   // writes Msg and a line end

  Integer BufferPosition() const { return FBufferPosition; }
  const AnsiString& CurrentLine() const { return FCurrentLine; }

private:
  void ReadLine();

  Integer FBufferPosition = 0;                    // characters waiting, 0 to BufferSize
  std::array<char, BufferSize + 1> FBuffer{};     // positions 1 to BufferSize; a stack
  std::FILE* FInput;                              // not owned: closing stdin is not ours to do
  std::FILE* FOutput;                             // not owned; flushed by the destructor
  AnsiString FCurrentLine;                        // the last line read, without its line end
  bool FLineContinues = false;                    // the last piece read ended inside a line
};
