// String lists: loading text with every line-end form, saving, lookups, bounds.
#include <gtest/gtest.h>
#include <vector>
#include "rtl/StringList.h"
#include "rtl/Streams.h"

namespace {

// Tests the string list against plain vectors of expected lines. Text goes in through a stream or
// SetText and comes out through Items, Text or a saved stream, so loading and saving are checked
// against each other. A line ends at LF, and a CR belongs to the line end only directly before an
// LF; other bytes, zeros included, are data. The remaining tests cover lookups, index limits and
// assignment.
struct LoadCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Lines;
};

// A final line end adds no empty entry, so "a\nb\n" and "a\nb" both give two lines, while three
// line ends alone give three empty ones. Text with zero bytes carries its length, since a plain
// literal would stop at the first zero.
const LoadCase kLoadCases[] = {
    {"LF", "a\nb\n", {"a", "b"}},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
    {"last line without end", "a\nb", {"a", "b"}},
    {"last CR LF line without end", "a\r\nb", {"a", "b"}},
    {"empty text", "", {}},
    {"empty lines count", "\n\r\n\n", {"", "", ""}},
    {"lone CR is data", "a\rb\n", {"a\rb"}},
    {"trailing lone CR is data", "a\r", {"a\r"}},
    {"zero bytes are data", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
};

TEST(StringListTest, LoadFromStreamSplitsLines) {
  for (const LoadCase& C : kLoadCases) {
    SCOPED_TRACE(C.Name);
    TStringStream S(C.Text);
    TStringList L;
    // An entry from before the load must be gone afterwards; loading replaces the list and does
    // not append.
    L.Add("left over");
    L.LoadFromStream(&S);
    EXPECT_EQ(L.Items(), C.Lines);
  }
}

TEST(StringListTest, LoadFromStreamStartsAtThePosition) {
  TStringStream S("skip\nkeep\n");
  // Offset 5 is the "k" after "skip\n". Loading takes the rest from there, unlike the memory
  // stream's LoadFromStream, which rewinds first.
  S.SetPosition(5);
  TStringList L;
  L.LoadFromStream(&S);
  EXPECT_EQ(L.Items(), std::vector<std::string>{"keep"});
}

TEST(StringListTest, SaveToStreamEndsEveryEntryAndReloadsTheSame) {
  TStringList L;
  L.Add("one");
  L.Add("");
  L.Add("three");
  TStringStream S;
  L.SaveToStream(&S);
  EXPECT_EQ(S.DataString(), "one\n\nthree\n");
  EXPECT_EQ(L.Text(), S.DataString());
  // Saving left the position at the end, and loading starts at the position, so without the rewind
  // Back would be empty.
  S.SetPosition(0);
  TStringList Back;
  Back.LoadFromStream(&S);
  EXPECT_EQ(Back.Items(), L.Items());
}

TEST(StringListTest, IndexingIndexOfAndBounds) {
  TStringList L;
  EXPECT_EQ(L.Add("x"), 0);
  EXPECT_EQ(L.Add("y"), 1);
  L.Add("x");
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L[1], "y");
  EXPECT_EQ(L.IndexOf("x"), 0);     // the first of equal entries
  EXPECT_EQ(L.IndexOf("X"), -1);    // byte-exact
  EXPECT_EQ(L.IndexOf("z"), -1);
  L.Insert(3, "end");               // inserting at Count appends
  EXPECT_EQ(L[3], "end");
  // Leaves y, x, end. The remaining x is now at 1 and Count is 3, which makes 3 the first index
  // out of range in the loop below.
  L.Delete(0);
  EXPECT_EQ(L.IndexOf("x"), 1);
  for (Integer Bad : {-1, 3, 100}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(L.Get(Bad), EListError);
    EXPECT_THROW(L.Put(Bad, "v"), EListError);
    EXPECT_THROW(L.Delete(Bad), EListError);
  }
  // Insert allows one index more than the other calls, Count itself, so the first one refused is
  // 4.
  EXPECT_THROW(L.Insert(4, "v"), EListError);
  try {
    L.Get(7);
  } catch (const EListError& E) {
    // The message carries the index that was asked for.
    EXPECT_EQ(E.Message(), "List index out of bounds (7)");
  }
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
}

TEST(StringListTest, AssignCopiesEntriesAndSelfAssignKeepsThem) {
  TStringList A, B;
  A.SetText("p\nq\n");
  B.Add("old");
  B.Assign(&A);
  EXPECT_EQ(B.Items(), A.Items());
  // An Assign that cleared the target before copying would empty the list here, because source and
  // target are the same.
  A.Assign(&A);
  EXPECT_EQ(A.Count(), 2);
}

}  // namespace
