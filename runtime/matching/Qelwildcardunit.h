// Finding a word pattern with the wildcards '*' (a run of bytes inside one word) and
// '?' (any one byte) in a byte stream. A match starts at a word: the byte before it
// must be a separator, or the match starts the text.
#pragma once
#include <unordered_map>
#include <vector>
#include "rtl/Streams.h"

// String id and text of the unit's message resource.
constexpr Integer MSG_MAX_PROCESS_CONST = 65512;  // "Dead lock"

enum TQelWCTokenType { ttConst, ttAnySymbols, ttAnySymbol };

struct TQelWCTemplateToken {
  AnsiString Text;  // ttConst: the literal bytes, or the byte 1 for a word boundary
  TQelWCTokenType TokenType = ttConst;
};
using PQelWCTemplateToken = TQelWCTemplateToken*;
using TQelWCTemplateTokens = std::vector<TQelWCTemplateToken>;

class TByteWindow;

class TQelWildcardProcessor : public TObject {
public:
  const char* ClassName() const override { return "TQelWildcardProcessor"; }
  bool MatchCase() const { return FMatchCase; }
  void SetMatchCase(bool Value) { FMatchCase = Value; }

  // Searches Pattern forward from the stream's position. Returns the offset of the
  // match's first byte (after the boundary separator) or -1; Found receives the
  // matched bytes and the stream is left after them. An empty pattern returns 0.
  // With WholeWord the match must run to a separator or to the end of the text.
  // A search from position 0 of a non-empty stream may match at offset 0; one from
  // elsewhere needs a separator before the match.
  Integer FindWildcard(const AnsiString& Pattern, TStream* Stream, AnsiString& Found,
                       bool WholeWord);
  // Matches Tokens from Index at the stream's position (Search: find the first
  // token ahead first). Returns the start of the matched part or -1; EndPos receives
  // where the match ends.
  Integer InternalFindWildcard(TStream* Stream, const TQelWCTemplateTokens& Tokens,
                               Integer Index, Integer& EndPos, bool Search,
                               bool CrossSeparators);

  // The same searches over a window the caller keeps across calls, so that a stream
  // is read once however many matches follow. Position is the search start and is
  // left where the stream would be; offsets are 64-bit.
  Int64 FindWildcard(const AnsiString& Pattern, TByteWindow& Window, Int64& Position,
                     AnsiString& Found, bool WholeWord);

private:
  Int64 Match(TByteWindow& W, const TQelWCTemplateTokens& Tokens, std::size_t Index,
              Int64& Pos, Int64& EndPos, bool Search, bool CrossSeparators);
  Int64 MatchAhead(TByteWindow& W, const TQelWCTemplateTokens& Tokens, std::size_t Index,
                   Int64& Pos, Int64& EndPos, bool CrossSeparators);
  Int64 MatchHere(TByteWindow& W, const TQelWCTemplateTokens& Tokens, std::size_t Index,
                  Int64& Pos, Int64& EndPos);
  static Int64 MatchTextEnd(TByteWindow& W, Int64& Pos, Int64& EndPos);

  // Token matches that failed during one candidate of a search with two or more '*':
  // key (token index, position, search and cross flags) -> where the failure left the
  // stream. A failure depends on nothing else, so it is not worked out again; without
  // this, patterns such as A*A*A*B take time exponential in the word's length.
  using TFailures = std::unordered_map<std::uint64_t, Int64>;
  TFailures* FFailures = nullptr;  // set during such a search only
  static constexpr std::size_t NoToken = std::size_t(-1);
  std::size_t FEndBoundary = NoToken;  // the trailing boundary token of a whole-word search
  bool FMatchCase = false;
};

// Splits Pattern into a leading boundary token, the literals and wildcards, and a
// trailing boundary token when WholeWord.
TQelWCTemplateTokens QelHxWildcardTokens(const AnsiString& Pattern, bool WholeWord);
