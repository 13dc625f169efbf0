// The search language's scanner: words, quoted texts, the keywords AND, OR, NOT and
// NEAR, and single-character tokens, run as tables on the scanner engine.
#pragma once
#include "parsing/Qelyparser.h"
#include "language/tokens.h"
#include "rtl/CodePage.h"

// Created on a stream that it does not own (typically a TYVCLStream whose input
// holds the expression, a line end and two NUL bytes: QelHxWriteExpression below);
// the stream must outlive it.
// Each word or quoted text leaves its text in the semantic value cell: a length
// byte, then up to 255 text bytes.
class TQelREFINELEXLex : public TYLex {
public:
  static constexpr std::size_t ValueSize = 256;
  static constexpr std::size_t MaxValueText = ValueSize - 1;

  explicit TQelREFINELEXLex(TYStream* Stream) : TYLex(Stream) {}
  const char* ClassName() const override { return "TQelREFINELEXLex"; }

  Integer yylex() override;
  void* GetYYlvalPonter() override { return FYYlval.data(); }
  void yyaction(Integer Rule);

  // The text in the semantic value cell.
  AnsiString ValueText() const { return AnsiString(reinterpret_cast<const char*>(FYYlval.data()) + 1, FYYlval[0]); }

private:
  void StoreValue(const AnsiString& Text);

  std::array<Byte, ValueSize> FYYlval{};          // length byte, then the text
};

// Puts Expression into Stream's input the way the scanner expects it: the expression's
// bytes, a line end and two NUL bytes, to be read from the start. Whatever the input
// held before is dropped.
void QelHxWriteExpression(TYVCLStream* Stream, const AnsiString& Expression);

// The automaton in a code page; yylex takes the current one at each token. In UTF-8
// the bytes 128 to 191 are word characters too (see refinelex.cpp).
const TYLexTables& QelHxRefineLexTables(TAnsiCodePage CodePage);
