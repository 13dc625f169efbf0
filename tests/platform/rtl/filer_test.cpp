// Filer values: tags and payloads written, read back, skipped, and refused when broken.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "rtl/Filer.h"

namespace {

// Writes values through TWriter into a memory stream and checks both the exact bytes and what
// TReader makes of them. Bytes spells out an expected stream as numbers, and Written runs a
// callback on a fresh writer and returns what it produced; most tests feed that to a reader. A
// value is a tag byte followed by its payload, if it has one, and must be read in the order of
// writing. The later tests pass cut, false or random input to the reader, which has to raise
// EReadError and must not run on without consuming bytes.
AnsiString Bytes(std::initializer_list<int> List) {
  AnsiString S;
  for (int B : List) S += char(B);
  return S;
}

// The data is taken while the writer still exists, so a written value must already have reached
// the stream without a flush or the writer's destructor.
AnsiString Written(const std::function<void(TWriter&)>& Write) {
  TStringStream Stream;
  TWriter Writer(&Stream);
  Write(Writer);
  return Stream.DataString();
}

struct IntegerRow {
  Int64 Value;
  int Tag;
  std::size_t Size;  // tag included
};

TEST(FilerValues, IntegersTakeTheNarrowestWidthAndReadBack) {
  // The rows sit on both sides of each width's signed limits. 127 fits one byte and takes 2 with
  // its tag; 128 needs a 16-bit payload and takes 3.
  const IntegerRow Rows[] = {
      {0, vaInt8, 2},           {127, vaInt8, 2},          {-128, vaInt8, 2},
      {128, vaInt16, 3},        {-129, vaInt16, 3},        {32767, vaInt16, 3},
      {-32768, vaInt16, 3},     {32768, vaInt32, 5},       {-32769, vaInt32, 5},
      {INT32_MAX, vaInt32, 5},  {INT32_MIN, vaInt32, 5},   {Int64(INT32_MAX) + 1, vaInt64, 9},
      {Int64(INT32_MIN) - 1, vaInt64, 9}, {INT64_MAX, vaInt64, 9}, {INT64_MIN, vaInt64, 9},
  };
  for (const IntegerRow& Row : Rows) {
    SCOPED_TRACE(Row.Value);
    AnsiString Data = Written([&](TWriter& W) { W.WriteInteger(Row.Value); });
    ASSERT_EQ(Data.size(), Row.Size);
    EXPECT_EQ(Byte(Data[0]), Row.Tag);
    TStringStream In(Data);
    TReader Reader(&In);
    // NextValue only looks at the tag: the read after it still finds the value whole.
    EXPECT_EQ(Reader.NextValue(), Row.Tag);
    EXPECT_EQ(Reader.ReadInt64(), Row.Value);
    EXPECT_EQ(In.Position(), In.Size());
  }
}

TEST(FilerValues, IntegerPayloadIsLittleEndianAndSigned) {
  EXPECT_EQ(Written([](TWriter& W) { W.WriteInteger(-2); }), Bytes({2, 0xFE}));
  EXPECT_EQ(Written([](TWriter& W) { W.WriteInteger(0x1234); }), Bytes({3, 0x34, 0x12}));
  // -70000 is 0xFFFEEE90 in 32-bit two's complement, stored from its lowest byte: 90 EE FE FF.
  EXPECT_EQ(Written([](TWriter& W) { W.WriteInteger(-70000); }), Bytes({4, 0x90, 0xEE, 0xFE, 0xFF}));
}

TEST(FilerValues, ReadIntegerRefusesValuesBeyond32Bits) {
  TStringStream In(Written([](TWriter& W) { W.WriteInteger(Int64(1) << 40); W.WriteInteger(-5); }));
  TReader Reader(&In);
  EXPECT_THROW(Reader.ReadInteger(), EReadError);
  // The refused 64-bit value has been consumed in full, so the reader stands at the next tag and
  // can go on.
  EXPECT_EQ(Reader.ReadInteger(), -5);
}

TEST(FilerValues, FloatsAreTenByteExtendedReals) {
  // 1.0: mantissa with only the explicit integer bit, biased exponent 0x3FFF.
  EXPECT_EQ(Written([](TWriter& W) { W.WriteFloat(1.0L); }),
            Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
  // -2.0 has the same mantissa as 1.0 and an exponent one higher, 0x4000. With the sign bit that
  // makes 0xC000, stored low byte first as 00 C0.
  EXPECT_EQ(Written([](TWriter& W) { W.WriteFloat(-2.0L); }),
            Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}));
  const Extended Values[] = {0.0L, -0.0L, 1.5L, -1234.5678L, 1e-300L, 1e300L,
                             std::numeric_limits<Extended>::max(),
                             std::numeric_limits<Extended>::denorm_min(),
                             std::numeric_limits<Extended>::min() / 3,
                             std::numeric_limits<Extended>::infinity(),
                             -std::numeric_limits<Extended>::infinity()};
  for (Extended V : Values) {
    SCOPED_TRACE(double(V));
    AnsiString Data = Written([&](TWriter& W) { W.WriteFloat(V); });
    // One tag byte and ten bytes of number, whatever padding the type has in memory.
    ASSERT_EQ(Data.size(), 11u);
    TStringStream In(Data);
    TReader Reader(&In);
    Extended Back = Reader.ReadFloat();
    EXPECT_EQ(Back, V);
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(Back), std::signbit(V));
  }
  // NaN is unequal even to itself and would fail the comparison in the loop.
  TStringStream In(Written([](TWriter& W) { W.WriteFloat(std::numeric_limits<Extended>::quiet_NaN()); }));
  EXPECT_TRUE(std::isnan(TReader(&In).ReadFloat()));
}

TEST(FilerValues, StringsUseTheShortFormUpTo255Bytes) {
  // The short form has a tag and a one-byte length, hence a header of 2 and a limit of 255. The
  // long form has a four-byte length, hence 5.
  const struct { std::size_t Length; int Tag; std::size_t Header; } Rows[] = {
      {0, vaString, 2}, {1, vaString, 2}, {255, vaString, 2}, {256, vaLString, 5}, {70000, vaLString, 5},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Length);
    AnsiString Text;
    for (std::size_t I = 0; I < Row.Length; ++I) Text += char(I * 7);  // every byte value, NUL too
    AnsiString Data = Written([&](TWriter& W) { W.WriteString(Text); });
    ASSERT_EQ(Data.size(), Row.Header + Row.Length);
    EXPECT_EQ(Byte(Data[0]), Row.Tag);
    TStringStream In(Data);
    EXPECT_EQ(TReader(&In).ReadString(), Text);
  }
  EXPECT_EQ(Written([](TWriter& W) { W.WriteString(AnsiString(256, 'x')); }).substr(0, 5),
            Bytes({12, 0, 1, 0, 0}));
}

TEST(FilerValues, OtherKindsRoundTrip) {
  AnsiString Data = Written([](TWriter& W) {
    W.WriteIdent("tsSquare");
    W.WriteIdent("true");
    W.WriteIdent("False");
    W.WriteIdent("nil");
    W.WriteBoolean(true);
    W.WriteSet({"tfBold", "tfUnderline"});
    W.WriteSet({});
    W.WriteBinary("\0\1\2", 3);
    W.WriteNil();
    W.WriteListBegin();
    W.WriteListBegin();
    W.WriteListEnd();
    W.WriteInteger(1);
    W.WriteListEnd();
  });
  // The identifier is stored as a tag, a length of 8 and its letters. "true", "False" and "nil"
  // shrink to the single tags 9, 8 and 13, whatever their case, so "true" is read back below as
  // "True".
  EXPECT_EQ(Data.substr(0, 13), Bytes({7, 8, 't', 's', 'S', 'q', 'u', 'a', 'r', 'e', 9, 8, 13}));
  TStringStream In(Data);
  TReader R(&In);
  EXPECT_EQ(R.ReadIdent(), "tsSquare");
  EXPECT_EQ(R.ReadIdent(), "True");
  // Written with WriteIdent and read with ReadBoolean: both ways of writing a truth value give the
  // same tag.
  EXPECT_FALSE(R.ReadBoolean());
  EXPECT_EQ(R.ReadIdent(), "nil");
  EXPECT_TRUE(R.ReadBoolean());
  EXPECT_EQ(R.ReadSet(), (std::vector<AnsiString>{"tfBold", "tfUnderline"}));
  EXPECT_TRUE(R.ReadSet().empty());
  EXPECT_EQ(R.ReadBinary(), AnsiString("\0\1\2", 3));
  EXPECT_EQ(R.ReadIdent(), "nil");
  R.ReadListBegin();
  R.ReadListBegin();
  // The inner list is empty, so its end comes directly after its beginning. EndOfList leaves the
  // end marker in place for ReadListEnd.
  EXPECT_TRUE(R.EndOfList());
  R.ReadListEnd();
  EXPECT_EQ(R.ReadInteger(), 1);
  R.ReadListEnd();
  EXPECT_EQ(In.Position(), In.Size());
}

TEST(FilerValues, SkipValueConsumesExactlyOneValueOfEachKind) {
  const std::function<void(TWriter&)> Writers[] = {
      [](TWriter& W) { W.WriteInteger(5); },        [](TWriter& W) { W.WriteInteger(INT64_MIN); },
      [](TWriter& W) { W.WriteFloat(2.5L); },       [](TWriter& W) { W.WriteString("abc"); },
      [](TWriter& W) { W.WriteString(AnsiString(300, 'y')); },
      [](TWriter& W) { W.WriteIdent("x"); },        [](TWriter& W) { W.WriteBoolean(false); },
      [](TWriter& W) { W.WriteSet({"a", "b"}); },   [](TWriter& W) { W.WriteBinary("zz", 2); },
      [](TWriter& W) { W.WriteNil(); },
      [](TWriter& W) { W.WriteListBegin(); W.WriteString("in"); W.WriteListBegin(); W.WriteListEnd(); W.WriteListEnd(); },
  };
  for (std::size_t I = 0; I < std::size(Writers); ++I) {
    SCOPED_TRACE(I);
    // 42 follows the value as a marker. A skip that stopped a byte early or late would leave the
    // reader inside other data, and the read below would not find it.
    TStringStream In(Written([&](TWriter& W) { Writers[I](W); W.WriteInteger(42); }));
    TReader R(&In);
    R.SkipValue();
    EXPECT_EQ(R.ReadInteger(), 42);
  }
}

TEST(FilerValues, TruncatedValuesRaiseReadError) {
  const AnsiString Whole[] = {
      Written([](TWriter& W) { W.WriteInteger(INT64_MAX); }),
      Written([](TWriter& W) { W.WriteFloat(3.25L); }),
      Written([](TWriter& W) { W.WriteString("hello"); }),
      Written([](TWriter& W) { W.WriteString(AnsiString(400, 'q')); }),
      Written([](TWriter& W) { W.WriteSet({"one", "two"}); }),
      Written([](TWriter& W) { W.WriteBinary("abcdef", 6); }),
      Written([](TWriter& W) { W.WriteListBegin(); W.WriteInteger(1); W.WriteListEnd(); }),
  };
  for (const AnsiString& Data : Whole)
    for (std::size_t Cut = 0; Cut < Data.size(); ++Cut) {
      SCOPED_TRACE(testing::Message() << "tag " << int(Byte(Data[0])) << " cut at " << Cut);
      TStringStream In(Data.substr(0, Cut));
      EXPECT_THROW(TReader(&In).SkipValue(), EReadError);
    }
}

TEST(FilerValues, HostileLengthsAndTagsRaiseWithoutAllocating) {
  // A length has to be checked against what the stream still holds before memory is reserved for
  // it. The row of list tags opens 100000 lists without closing one, so the nesting depth needs a
  // limit as well.
  const AnsiString Cases[] = {
      Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}),  // long string claiming 4 GiB
      Bytes({10, 0xFF, 0xFF, 0xFF, 0x7F}),       // binary claiming 2 GiB
      Bytes({200}),                              // unknown tag
      Bytes({0}),                                // a list end is no value
      AnsiString(100000, char(vaList)),          // nesting deeper than the stack allows
  };
  for (const AnsiString& Data : Cases) {
    SCOPED_TRACE(Data.size());
    TStringStream In(Data);
    EXPECT_THROW(TReader(&In).SkipValue(), EReadError);
  }
  TStringStream In(Bytes({6, 3, 'a'}));
  TReader R(&In);
  EXPECT_THROW(R.ReadInteger(), EReadError);
}

// A loader that looks at tags and skips what it does not know must end on any input:
// every call either consumes bytes or raises.
TEST(FilerValues, ReadingRandomBytesAlwaysProgressesOrRaises) {
  // The fixed seed gives the same inputs on each run, so a failing round can be repeated.
  std::mt19937 Random(7);
  for (int Round = 0; Round < 3000; ++Round) {
    AnsiString Data(std::size_t(Random() % 64), '\0');
    for (char& C : Data) C = char(Random() % 16);  // mostly valid tags
    TStringStream In(Data);
    TReader R(&In);
    try {
      // Data that does not start with a list raises here, which ends the round at once. The loop
      // is reached only by rounds whose first byte is the list tag.
      R.ReadListBegin();
      while (!R.EndOfList()) {
        const Int64 Before = In.Position();
        R.SkipValue();
        // The position must grow with each skipped value. As the data is finite, that is what
        // makes the loop end.
        ASSERT_GT(In.Position(), Before);
      }
      R.ReadListEnd();
    } catch (const EReadError&) {
    }
  }
}

TEST(FilerValues, WriterRefusesNamesBeyond255Bytes) {
  TStringStream Out;
  TWriter W(&Out);
  // A name has a one-byte length and no long form, so 256 bytes are refused, where WriteString
  // would change to its long form.
  EXPECT_THROW(W.WriteStr(AnsiString(256, 'n')), EWriteError);
  EXPECT_THROW(W.WriteIdent(AnsiString(300, 'n')), EWriteError);
}

}  // namespace
