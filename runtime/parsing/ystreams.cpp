// Character streams: TYVCLStream over two memory streams, TYConStream over standard
// input and output with its push-back buffer. Interface: parsing/ystreams.h.
// Tested by tests/runtime/parsing/ystreams_test.cpp.
#include "parsing/ystreams.h"

#include <cstdlib>

namespace {
constexpr char kLineEnd = '\n';
}

// ---- TYVCLStream

TYVCLStream::TYVCLStream()
    : FInputStream(std::make_unique<TMemoryStream>()),
      FOutputStream(std::make_unique<TMemoryStream>()) {}

TYVCLStream::~TYVCLStream() = default;

void TYVCLStream::fatal(const AnsiString& Msg) { message(Msg); }

char TYVCLStream::get_char() {
  char c = 0;
  if (FInputStream->Read(&c, 1) != 1) {
    // Nothing was consumed, so the matching unget_char must not step back over a
    // byte that was really read: the scanner would read it a second time.
    ++FReadsPastEnd;
    return 0;
  }
  if (c == kLineEnd) {
    ++Fyylineno;
    Fyycolno = 0;
  } else {
    ++Fyycolno;
  }
  return c;
}

void TYVCLStream::unget_char(char c) {
  if (FReadsPastEnd > 0) {
    --FReadsPastEnd;
    return;
  }
  FInputStream->Seek(-1, soCurrent);
  if (c == kLineEnd) --Fyylineno;
  --Fyycolno;
}

void TYVCLStream::put_char(char c) { FOutputStream->WriteBuffer(&c, 1); }

void TYVCLStream::yyclear() {
  FInputStream->Clear();
  FReadsPastEnd = 0;
}

void TYVCLStream::message(const AnsiString& Msg) {
  FOutputStream->WriteBuffer(Msg.data(), Int64(Msg.size()));
  put_char(kLineEnd);
}

void TYVCLStream::LoadFromStrings(TStrings* List) {
  FInputStream->Clear();
  FReadsPastEnd = 0;
  for (Integer i = 0; i < List->Count(); ++i) {
    AnsiString Entry = List->Get(i);
    Entry += kLineEnd;
    FInputStream->WriteBuffer(Entry.data(), Int64(Entry.size()));
  }
  static constexpr char Tail[] = {kLineEnd, 0, 0};
  FInputStream->WriteBuffer(Tail, sizeof Tail);
  FInputStream->SetPosition(0);
}

void TYVCLStream::SaveToStrings(TStrings* List) {
  FOutputStream->SetPosition(0);
  List->LoadFromStream(FOutputStream.get());
}

// ---- TYConStream

TYConStream::TYConStream() : TYConStream(stdin, stdout) {}

TYConStream::TYConStream(std::FILE* Input, std::FILE* Output) : FInput(Input), FOutput(Output) {}

TYConStream::~TYConStream() { std::fflush(FOutput); }

void TYConStream::fatal(const AnsiString& Msg) {
  std::fputs("Fatal error: ", FOutput);
  std::fwrite(Msg.data(), 1, Msg.size(), FOutput);
  std::fputc(kLineEnd, FOutput);
  std::fflush(FOutput);
  std::exit(1);
}

// Fills the empty buffer with the next line of input. A line and its line end fill
// at most the whole buffer; a longer line is handed over in pieces of
// BufferSize - 1 characters, the line end coming with the last piece, so nothing
// is lost and nothing is written past the buffer. The pieces count as one line.
void TYConStream::ReadLine() {
  int c = std::getc(FInput);
  if (c == EOF) return;
  AnsiString Piece;
  while (c != EOF && c != kLineEnd && Piece.size() < std::size_t(BufferSize - 1)) {
    Piece += char(c);
    c = std::getc(FInput);
  }
  bool Complete = c == EOF || c == kLineEnd;
  if (!Complete) std::ungetc(c, FInput);

  Integer Pos = 0;
  if (Complete) FBuffer[std::size_t(++Pos)] = kLineEnd;
  for (auto It = Piece.rbegin(); It != Piece.rend(); ++It) FBuffer[std::size_t(++Pos)] = *It;
  FBufferPosition = Pos;

  if (FLineContinues) {
    FCurrentLine += Piece;
  } else {
    ++Fyylineno;
    Fyycolno = 1;
    FCurrentLine = std::move(Piece);
  }
  FLineContinues = !Complete;
}

char TYConStream::get_char() {
  if (FBufferPosition == 0) ReadLine();
  if (FBufferPosition == 0) return 0;
  char c = FBuffer[std::size_t(FBufferPosition--)];
  ++Fyycolno;
  return c;
}

void TYConStream::unget_char(char c) {
  if (FBufferPosition >= BufferSize) {
    fatal("input buffer overflow");
    return;  // only reached when an override of fatal returns
  }
  ++FBufferPosition;
  --Fyycolno;
  FBuffer[std::size_t(FBufferPosition)] = c;
}

void TYConStream::put_char(char c) {
  if (c == 0) return;
  std::fputc(c, FOutput);
  if (c != kLineEnd) std::fflush(FOutput);
}

void TYConStream::yyclear() { FBufferPosition = 0; }

void TYConStream::message(const AnsiString& Msg) {
  std::fwrite(Msg.data(), 1, Msg.size(), FOutput);
  std::fputc(kLineEnd, FOutput);
}
