// Code-page upper-casing in UTF-8 and Windows-1252, the conversion to UTF-8, code page
// names and the switch.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>
#include "rtl/CodePage.h"
#include "support/code_page_scope.h"

namespace {

// Runs tables of byte strings through the code-page functions and compares the results byte for
// byte. An UpperCase row pairs an input with the upper-cased bytes wanted from it; one table holds
// UTF-8 rows, the other Windows-1252 rows, and the explicit-code-page tests and the buffer test
// share them. The other upper-casing and conversion tests use functions that take no code page
// argument, so they switch the process-wide setting through CodePageScope objects, whose lifetime
// decides which code page is in force. The remaining tests check the byte-to-character mapping and
// the lookup of code pages by name and by locale.
struct UpperCase {
  const char* Name;
  std::string In, Want;
};

// Literals such as "stra\xC3\x9F" "e" are split because a hex escape takes in as many hex digits
// as follow it: joined, the last escape would read as \x9Fe. Letters whose upper case has another
// encoded length are expected unchanged, as are malformed sequences, while the ASCII letters next
// to them are still folded.
const UpperCase kUtf8Cases[] = {
    {"ASCII", "abc xyz 09_", "ABC XYZ 09_"},
    {"Latin-1 letters", "\xC3\xA9t\xC3\xA9 \xC3\xBF", "\xC3\x89T\xC3\x89 \xC5\xB8"},  // été ÿ -> ÉTÉ Ÿ
    {"sharp s has no one-character upper case", "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},
    {"dotless i would shrink to one byte", "\xC4\xB1", "\xC4\xB1"},
    {"long s would shrink to one byte", "\xC5\xBF", "\xC5\xBF"},
    {"turned a would grow to three bytes", "\xC9\x90", "\xC9\x90"},
    {"Greek", "\xCF\x89\xCF\x82", "\xCE\xA9\xCE\xA3"},                   // ως -> ΩΣ
    {"Cyrillic", "\xD0\xB6\xD1\x91", "\xD0\x96\xD0\x81"},                 // жё -> ЖЁ
    {"three-byte letters", "\xE1\xBA\xA1\xE2\x93\x90", "\xE1\xBA\xA0\xE2\x92\xB6"},  // ạⓐ -> ẠⒶ
    {"four-byte letters", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},       // Deseret
    {"upper case stays", "\xC3\x89\xCE\xA9", "\xC3\x89\xCE\xA9"},
    {"lone lead byte", "\xC3" "a", "\xC3" "A"},
    {"lone continuation byte", "\xA9" "a", "\xA9" "A"},
    {"truncated sequence at the end", "a\xE1\xBA", "A\xE1\xBA"},
    {"overlong encoding", "\xC0\xE1" "b", "\xC0\xE1" "B"},
    {"encoded surrogate", "\xED\xA0\x80" "c", "\xED\xA0\x80" "C"},
    {"bytes never valid", "\xFF\xFE" "d", "\xFF\xFE" "D"},
    {"ends at the first zero byte", std::string("ab\0cd", 5), "AB"},
    {"empty", "", ""},
};

// In the 0xE0 to 0xFE letters the upper case lies 0x20 lower, so 0xE9 gives 0xC9. The rule has
// exceptions that the rows pin down: 0xF7 minus 0x20 would be 0xD7, the multiplication sign; 0x9A
// goes down by 0x10 to 0x8A; and 0xFF goes to 0x9F.
const UpperCase k1252Cases[] = {
    {"ASCII", "abc xyz", "ABC XYZ"},
    {"accented letters", "\xE0\xE9\xF1\xFE", "\xC0\xC9\xD1\xDE"},
    {"division sign is no letter", "\xF7", "\xF7"},
    {"sharp s and micro stay", "\xDF\xB5", "\xDF\xB5"},
    {"letters above 0x80", "\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
    {"upper case stays", "\xC0\xDE\x8A", "\xC0\xDE\x8A"},
    {"ae ligature and o slash", "\xE6\xF8", "\xC6\xD8"},
    {"ends at the first zero byte", std::string("\xE9\0\xE9", 3), "\xC9"},
};

TEST(CodePageTest, UpperCaseInUtf8) {
  for (const UpperCase& C : kUtf8Cases) {
    SCOPED_TRACE(C.Name);
    const AnsiString Got = AnsiUpperCaseIn(C.In, cpUtf8);
    EXPECT_EQ(Got, C.Want);
    // Rows with a zero byte are left out of the length check because the result stops there: the
    // five bytes of "ab\0cd" give the two bytes "AB".
    if (C.In.find('\0') == std::string::npos) {
      EXPECT_EQ(Got.size(), C.In.size());  // offsets stay valid
    }
  }
}

TEST(CodePageTest, UpperCaseInWindows1252) {
  for (const UpperCase& C : k1252Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(AnsiUpperCaseIn(C.In, cpWindows1252), C.Want);
  }
}

// The buffer form folds the same bytes, and goes on past a zero byte; every case pair
// is what the upper-casing of its lower case gives, of the same length.
TEST(CodePageTest, UpperCaseBufferAndCasePairs) {
  for (TAnsiCodePage Cp : {cpUtf8, cpWindows1252}) {
    SCOPED_TRACE(CodePageName(Cp));
    // Copying the table into a vector lets one loop body serve both code pages, although the two
    // arrays differ in length and so in type.
    std::vector<UpperCase> Cases(std::begin(kUtf8Cases), std::end(kUtf8Cases));
    if (Cp == cpWindows1252) Cases.assign(std::begin(k1252Cases), std::end(k1252Cases));
    for (const UpperCase& C : Cases) {
      // AnsiUpperCaseIn stops at a zero byte, so for such a row it could not supply the expected
      // text for a buffer that is folded past it.
      if (C.In.find('\0') != std::string::npos) continue;
      // The input is laid out twice around a zero byte: "abc" becomes "abc\0abc" and must come
      // back as "ABC\0ABC". The zero also keeps a truncated sequence at the end of the first copy
      // from joining with the bytes of the second.
      AnsiString Buffer = C.In + std::string(1, '\0') + C.In;
      AnsiUpperCaseBuffer(Buffer.data(), Buffer.size(), Cp);
      const AnsiString Whole = AnsiUpperCaseIn(C.In, Cp);
      EXPECT_EQ(Buffer, Whole + std::string(1, '\0') + Whole) << C.Name;
    }
    const auto Pairs = AnsiCasePairs(Cp);
    // The lower bounds keep the loop below from passing on an empty or nearly empty list.
    EXPECT_GT(Pairs.size(), Cp == cpUtf8 ? 1000u : 50u);
    for (const auto& [Lower, Upper] : Pairs) {
      // Equal lengths matter to a caller that replaces a letter in place: a pair of unequal length
      // would shift the bytes behind it.
      ASSERT_EQ(Lower.size(), Upper.size());
      ASSERT_NE(Lower, Upper);
      ASSERT_EQ(AnsiUpperCaseIn(Lower, Cp), Upper);
      ASSERT_EQ(AnsiUpperCaseIn(Upper, Cp), Upper) << "upper-casing twice changes nothing";
    }
  }
}

TEST(CodePageTest, AnsiUpperCaseFollowsTheCurrentCodePage) {
  // The starting code page is read rather than assumed, so the last check holds whatever setting
  // the test begins with.
  const TAnsiCodePage Before = GetAnsiCodePage();
  {
    const CodePageScope Latin1(cpWindows1252);
    EXPECT_EQ(GetAnsiCodePage(), cpWindows1252);
    EXPECT_EQ(AnsiUpperCase("\xE9"), "\xC9");
    // This scope opens while the first is still alive. They are destroyed in reverse order, so the
    // inner one puts back Windows-1252 before the outer one puts back the setting read into
    // Before.
    const CodePageScope Utf8(cpUtf8);
    EXPECT_EQ(GetAnsiCodePage(), cpUtf8);
    EXPECT_EQ(AnsiUpperCase("\xE9"), "\xE9");  // an invalid byte in UTF-8
    EXPECT_EQ(AnsiUpperCase("\xC3\xA9"), "\xC3\x89");
  }
  EXPECT_EQ(GetAnsiCodePage(), Before);
}

TEST(CodePageTest, AnsiToUtf8GivesValidUtf8InBothCodePages) {
  // The length argument in AnsiString("a\0b", 3) is needed because construction from a plain
  // literal would end at the zero. EF BF BD is U+FFFD in UTF-8, given once per rejected byte: the
  // cut sequence E2 82 becomes six bytes, and the four bytes above U+10FFFF become twelve.
  const struct { const char* Name; TAnsiCodePage Cp; AnsiString In, Want; } kCases[] = {
      {"utf8: ASCII and NUL stay", cpUtf8, AnsiString("a\0b", 3), AnsiString("a\0b", 3)},
      {"utf8: well-formed stays", cpUtf8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"utf8: a stray byte", cpUtf8, "a\xE9z", "a\xEF\xBF\xBDz"},
      {"utf8: a cut sequence, one U+FFFD a byte", cpUtf8, "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"utf8: overlong", cpUtf8, "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"utf8: surrogate", cpUtf8, "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"utf8: above U+10FFFF", cpUtf8, "\xF4\x90\x80\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"1252: Latin-1 part", cpWindows1252, "\xE9\xFF", "\xC3\xA9\xC3\xBF"},
      {"1252: 0x80..0x9F", cpWindows1252, "\x80\x9F", "\xE2\x82\xAC\xC5\xB8"},
      {"1252: undefined byte", cpWindows1252, "\x81", "\xEF\xBF\xBD"},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(C.Name);
    // AnsiToUtf8 takes no code page, so the row's own is made current for the length of one
    // iteration.
    CodePageScope Scope(C.Cp);
    EXPECT_EQ(AnsiToUtf8(C.In), C.Want);
  }
}

TEST(CodePageTest, Windows1252BytesAndCharactersMapBothWays) {
  int Undefined = 0;
  for (int I = 0; I < 256; ++I) {
    SCOPED_TRACE(I);
    const char32_t C = Windows1252ToUnicode(Byte(I));
    Byte Back = 0;
    // U+FFFD marks a byte without a character. Several bytes share it, so there is no way back to
    // check, and the byte is counted instead.
    if (C == 0xFFFD) {
      ++Undefined;
      continue;
    }
    ASSERT_TRUE(UnicodeToWindows1252(C, Back));
    EXPECT_EQ(Back, Byte(I));
  }
  // Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D unassigned. The count also shows that the
  // skip above has not hidden a byte that should have been mapped.
  EXPECT_EQ(Undefined, 5);
  Byte B = 0;
  EXPECT_FALSE(UnicodeToWindows1252(0x0081, B)) << "a C1 control is not a Windows-1252 byte";
  // The marker given for unassigned bytes must not itself map back to one of them.
  EXPECT_FALSE(UnicodeToWindows1252(0xFFFD, B));
  // 0x0100 is the first value that does not fit a byte; a mere narrowing would turn it into 0.
  EXPECT_FALSE(UnicodeToWindows1252(0x0100, B));
}

TEST(CodePageTest, NamesOfTheCodePages) {
  const struct { const char* Name; bool Ok; TAnsiCodePage Want; } kCases[] = {
      {"utf8", true, cpUtf8},          {"UTF-8", true, cpUtf8},      {"1252", true, cpWindows1252},
      {"Windows-1252", true, cpWindows1252}, {"latin1", false, cpUtf8}, {"", false, cpUtf8},
      {"utf-16", false, cpUtf8},       {"cp1252", false, cpUtf8},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(C.Name);
    TAnsiCodePage Got = cpWindows1252;
    // Rows that must fail start from cpUtf8, so a lookup that wrote cpWindows1252 before failing
    // would show in the second check.
    if (!C.Ok) Got = cpUtf8;
    EXPECT_EQ(CodePageFromName(C.Name, Got), C.Ok);
    EXPECT_EQ(Got, C.Ok ? C.Want : cpUtf8);  // untouched on failure
  }
  for (TAnsiCodePage P : {cpUtf8, cpWindows1252}) {
    // Back starts as the other code page, so it can equal P only if the lookup has written it.
    TAnsiCodePage Back = P == cpUtf8 ? cpWindows1252 : cpUtf8;
    ASSERT_TRUE(CodePageFromName(CodePageName(P), Back));
    EXPECT_EQ(Back, P);
  }
}

TEST(CodePageTest, LocaleNamesSelectTheCodePage) {
  // A locale without a character set, such as "C" or "de_DE@euro", gives UTF-8. The ISO-8859-1,
  // ISO-8859-15 and CP1252 spellings give Windows-1252, also with a modifier after the set, as in
  // "@euro".
  const struct { const char* Locale; TAnsiCodePage Want; } kCases[] = {
      {"C", cpUtf8}, {"POSIX", cpUtf8}, {"", cpUtf8}, {"en_US.UTF-8", cpUtf8}, {"de_DE.utf8", cpUtf8},
      {"de_DE.ISO-8859-1", cpWindows1252}, {"de_DE.iso88591", cpWindows1252},
      {"fr_FR.ISO-8859-15@euro", cpWindows1252}, {"en_US.CP1252", cpWindows1252},
      {"pl_PL.ISO-8859-2", cpUtf8},   // not a Western Latin set
      {"lt_LT.ISO-8859-13", cpUtf8},  // "8859-1" must not match its prefix
      {"de_DE@euro", cpUtf8},
  };
  for (const auto& C : kCases) EXPECT_EQ(CodePageFromLocale(C.Locale), C.Want) << C.Locale;
}

}  // namespace
