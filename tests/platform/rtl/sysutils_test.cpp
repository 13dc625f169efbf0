// Integer conversion, trimming and ASCII case helpers.
#include <gtest/gtest.h>
#include "rtl/SysUtils.h"

namespace {

// Tests conversion between integers and text, trimming, and changes of case, mostly by tables of
// input and expected result. Failing conversions are checked in two forms, a false result that
// leaves the output alone and an exception that quotes the text. The text helpers work on bytes:
// zero bytes do not end a string, and bytes above 127 pass through unchanged.
struct IntCase {
  const char* Text;
  bool Ok;
  Integer Value;
};

// Covers both ends of the 32-bit range and the first value beyond each. Hexadecimal takes "$" or
// "0x", with a sign in front, so "-$10" is -16; a prefix or sign without digits fails, as do
// blanks inside the number.
const IntCase kIntCases[] = {
    {"0", true, 0},
    {"42", true, 42},
    {"  -17 ", true, -17},
    {"+8", true, 8},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, -2147483647 - 1},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999", false, 0},
    {"$FF", true, 255},
    {"0x7fffffff", true, 2147483647},
    {"-$10", true, -16},
    {"", false, 0},
    {"  ", false, 0},
    {"-", false, 0},
    {"$", false, 0},
    {"12a", false, 0},
    {"1 2", false, 0},
    {"--1", false, 0},
    {"0x", false, 0},
};

TEST(SysUtilsTest, TryStrToIntAndStrToInt) {
  for (const IntCase& C : kIntCases) {
    SCOPED_TRACE(C.Text);
    // A recognisable start value, so a failed conversion that still wrote its output is noticed.
    Integer V = 12345;
    EXPECT_EQ(TryStrToInt(C.Text, V), C.Ok);
    if (C.Ok) {
      EXPECT_EQ(V, C.Value);
      EXPECT_EQ(StrToInt(C.Text), C.Value);
    } else {
      EXPECT_EQ(V, 12345);  // untouched on failure
      EXPECT_THROW(StrToInt(C.Text), EConvertError);
    }
  }
}

TEST(SysUtilsTest, StrToIntErrorQuotesTheText) {
  try {
    StrToInt("x1");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'x1' is not a valid integer value");
  }
}

TEST(SysUtilsTest, IntToStrCoversTheWholeRange) {
  EXPECT_EQ(IntToStr(0), "0");
  // The lowest value is written as a subtraction because 2147483648 does not fit an int, and the
  // minus sign is applied only after the literal has its type.
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr(Int64(1) << 40), "1099511627776");
}

TEST(SysUtilsTest, TrimRemovesBlanksAndControlBytes) {
  // Blanks and the bytes below them are trimmed, zero included, but not inside the text. The byte
  // A0 is negative where char is signed, so a signed comparison with the blank would wrongly strip
  // it.
  const struct { std::string In, Both, Left, Right; } kCases[] = {
      {"", "", "", ""},
      {"  ", "", "", ""},
      {"\t\r\n x \x01", "x", "x \x01", "\t\r\n x"},
      {"a b", "a b", "a b", "a b"},
      {std::string("\0a\0", 3), "a", std::string("a\0", 2), std::string("\0a", 2)},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},  // 8-bit bytes are text
  };
  for (const auto& C : kCases) {
    EXPECT_EQ(Trim(C.In), C.Both);
    EXPECT_EQ(TrimLeft(C.In), C.Left);
    EXPECT_EQ(TrimRight(C.In), C.Right);
  }
}

TEST(SysUtilsTest, AsciiCaseLeavesEightBitBytesAlone) {
  EXPECT_EQ(UpCase('a'), 'A');
  EXPECT_EQ(UpCase('z'), 'Z');
  // The brace follows "z" and the backquote precedes "a", so a range that is one too wide on
  // either side fails. LowerCase gets the same check below with "@" and "[".
  EXPECT_EQ(UpCase('{'), '{');
  EXPECT_EQ(UpCase('`'), '`');
  EXPECT_EQ(UpCase('\xE9'), '\xE9');
  // The length is given so that the "q" behind the zero byte is part of the test.
  EXPECT_EQ(UpperCase(std::string("az\xE9\0q", 5)), std::string("AZ\xE9\0Q", 5));
  EXPECT_EQ(LowerCase("AZ@[\xC9"), "az@[\xC9");
}

}  // namespace
