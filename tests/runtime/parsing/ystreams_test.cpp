// Tests of the character streams: TYVCLStream's counters, list loading and saving,
// and TYConStream's line buffer over files, standard input and its fatal exits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "parsing/Qelyparser.h"

namespace {

using namespace std::string_literals;

AnsiString InputBytes(TYVCLStream& Stream) {
  // Reads the whole buffer whatever the current position is, so a check does not disturb the
  // reading.
  TMemoryStream* In = Stream.InputStream();
  return AnsiString(static_cast<const char*>(In->Memory()), std::size_t(In->Size()));
}

AnsiString OutputBytes(TYVCLStream& Stream) {
  TMemoryStream* Out = Stream.OutputStream();
  return AnsiString(static_cast<const char*>(Out->Memory()), std::size_t(Out->Size()));
}

void SetInput(TYVCLStream& Stream, const AnsiString& Bytes) {
  Stream.InputStream()->Clear();
  Stream.InputStream()->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  Stream.InputStream()->SetPosition(0);
}

TEST(TYVCLStreamTest, LoadFromStringsWritesEntriesLineEndsAndTwoNuls) {
  struct Row { const char* Name; std::vector<AnsiString> Entries; AnsiString Expected; };
  const Row Rows[] = {
      {"two entries", {"a b", "c"}, "a b\nc\n\n\0\0"s},
      {"empty list", {}, "\n\0\0"s},
      {"empty entry", {""}, "\n\n\0\0"s},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TYVCLStream Stream;
    // Longer than any expected result, so leftovers would show if loading did not empty the stream
    // first.
    SetInput(Stream, "previous content that must go");
    TStringList List;
    // Every entry gets a line end, and one more line end and two NULs close the input. An empty
    // list therefore still yields "\n\0\0".
    for (const AnsiString& E : R.Entries) List.Add(E);
    Stream.LoadFromStrings(&List);
    EXPECT_EQ(InputBytes(Stream), R.Expected);
    // Loading must leave the position at the start, or the first read would already be at the end.
    EXPECT_EQ(Stream.InputStream()->Position(), 0);
  }
}

TEST(TYVCLStreamTest, CountersFollowEachCharacterRead) {
  TYVCLStream Stream;
  TStringList List;
  List.Add("a b");
  List.Add("c");
  Stream.LoadFromStrings(&List);
  struct Step { char Char; Integer Line, Column; };
  // The NUL bytes are real bytes of the input and count as columns.
  const Step Steps[] = {{'a', 0, 1}, {' ', 0, 2}, {'b', 0, 3}, {'\n', 1, 0}, {'c', 1, 1},
                        {'\n', 2, 0}, {'\n', 3, 0}, {0, 3, 1}, {0, 3, 2}};
  for (const Step& S : Steps) {
    SCOPED_TRACE(testing::Message() << "after reading " << int(S.Char) << " at line " << S.Line);
    EXPECT_EQ(Stream.get_char(), S.Char);
    EXPECT_EQ(Stream.yylineno(), S.Line);
    EXPECT_EQ(Stream.yycolno(), S.Column);
  }
  // The NUL returned past the end is made up, not read, so unlike the two real ones it moves no
  // counter.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Stream.get_char(), 0) << "past the end";
    EXPECT_EQ(Stream.yylineno(), 3);
    EXPECT_EQ(Stream.yycolno(), 2);
  }
}

TEST(TYVCLStreamTest, UngetCharStepsBackWithoutWriting) {
  TYVCLStream Stream;
  SetInput(Stream, "x\ny");
  EXPECT_EQ(Stream.get_char(), 'x');
  EXPECT_EQ(Stream.get_char(), '\n');
  Stream.unget_char('\n');
  EXPECT_EQ(Stream.yylineno(), 0) << "the line end is no longer consumed";
  EXPECT_EQ(Stream.yycolno(), -1) << "not restored to the previous line's length";
  EXPECT_EQ(Stream.get_char(), '\n');
  Stream.unget_char('z');  // the byte passed is not written
  EXPECT_EQ(InputBytes(Stream), "x\ny");
  EXPECT_EQ(Stream.get_char(), '\n');
  EXPECT_EQ(Stream.yylineno(), 2) << "the byte passed decides: z is no line end";
}

TEST(TYVCLStreamTest, PushingBackTheNulPastTheEndDoesNotRereadTheLastByte) {
  // Input without the usual trailing NULs: the scanner reads the made-up NUL and
  // pushes it back; stepping back over 'b' would hand 'b' out twice.
  TYVCLStream Stream;
  SetInput(Stream, "ab");
  EXPECT_EQ(Stream.get_char(), 'a');
  EXPECT_EQ(Stream.get_char(), 'b');
  EXPECT_EQ(Stream.get_char(), 0);
  EXPECT_EQ(Stream.get_char(), 0);
  // Both NULs were made up past the end, so pushing them back must leave the position after 'b'
  // and the column at 2.
  Stream.unget_char(0);
  Stream.unget_char(0);
  EXPECT_EQ(Stream.get_char(), 0);
  EXPECT_EQ(Stream.yycolno(), 2);
  // This takes back the one made-up NUL read since; the next call then steps back over the real
  // 'b'.
  Stream.unget_char(0);
  Stream.unget_char('b');
  EXPECT_EQ(Stream.get_char(), 'b') << "a byte really read is pushed back as usual";
}

TEST(TYVCLStreamTest, MessagesBecomeListEntriesInOrder) {
  TYVCLStream Stream;
  Stream.message("first");
  Stream.fatal("too many rules");  // returns: nothing is stopped
  Stream.message("");
  TStringList List;
  // Must be gone afterwards: saving replaces the contents of the list, and the count of 3 covers
  // the messages alone.
  List.Add("old entry");
  Stream.SaveToStrings(&List);
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List[0], "first");
  EXPECT_EQ(List[1], "too many rules");
  EXPECT_EQ(List[2], "");
  TStringList Again;
  Stream.SaveToStrings(&Again);
  EXPECT_EQ(Again.Count(), 3) << "saving does not empty the output";
}

TEST(TYVCLStreamTest, PutCharAppendsEveryByteAndYyclearEmptiesOnlyTheInput) {
  TYVCLStream Stream;
  SetInput(Stream, "abc");
  Stream.put_char('x');
  // A NUL is stored like any other byte here, whereas TYConStream drops it.
  Stream.put_char(0);
  Stream.put_char('\n');
  Stream.yyclear();
  EXPECT_EQ(OutputBytes(Stream), "x\0\n"s);
  EXPECT_EQ(Stream.InputStream()->Size(), 0);
  EXPECT_EQ(Stream.InputStream()->Position(), 0);
  EXPECT_EQ(Stream.get_char(), 0);
  EXPECT_TRUE(Stream.yywrap());
}

// ---- TYConStream

// A temporary file holding Text, positioned at its start.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> TempFile(const AnsiString& Text = "") {
  // The system removes the file when it is closed. If tmpfile fails the pointer is null, and
  // unique_ptr then does not call fclose.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> File(std::tmpfile(), &std::fclose);
  if (!File) ADD_FAILURE() << "tmpfile failed";
  else {
    std::fwrite(Text.data(), 1, Text.size(), File.get());
    // Besides going back to the start, this is required between writing and reading on the same
    // FILE. It also puts the descriptor's offset at 0, which the standard input test relies on
    // after dup2.
    std::rewind(File.get());
  }
  return File;
}

AnsiString FileText(std::FILE* File) {
  std::fflush(File);
  std::rewind(File);
  AnsiString Text;
  // c is an int so that EOF stays distinct from a byte of value 255.
  for (int c; (c = std::getc(File)) != EOF;) Text += char(c);
  return Text;
}

TEST(TYConStreamTest, ReadsLineByLineWithCounters) {
  // Lines count from 1 here, unlike in TYVCLStream, and reading 'a' already moves the column to 2.
  // At the end of input the NUL changes neither counter.
  auto In = TempFile("ab\n\nc");
  auto Out = TempFile();
  TYConStream Stream(In.get(), Out.get());
  struct Step { char Char; Integer Line, Column; };
  // The column starts at 1 with each line read; a last line without its line end
  // still gets one.
  const Step Steps[] = {{'a', 1, 2}, {'b', 1, 3}, {'\n', 1, 4}, {'\n', 2, 2},
                        {'c', 3, 2}, {'\n', 3, 3}, {0, 3, 3}, {0, 3, 3}};
  for (const Step& S : Steps) {
    SCOPED_TRACE(testing::Message() << "reading " << int(S.Char) << " on line " << S.Line);
    EXPECT_EQ(Stream.get_char(), S.Char);
    EXPECT_EQ(Stream.yylineno(), S.Line);
    EXPECT_EQ(Stream.yycolno(), S.Column);
  }
  EXPECT_EQ(Stream.CurrentLine(), "c");
}

TEST(TYConStreamTest, UngetCharIsAStackAndYyclearDropsIt) {
  auto In = TempFile("xy\nz\n");
  auto Out = TempFile();
  TYConStream Stream(In.get(), Out.get());
  EXPECT_EQ(Stream.get_char(), 'x');
  // Neither character is in the file: this stream hands back what was pushed, last one first. The
  // column falls by one for each, from 2 to 0.
  Stream.unget_char('q');
  Stream.unget_char('p');
  EXPECT_EQ(Stream.yycolno(), 0);
  EXPECT_EQ(Stream.get_char(), 'p');
  EXPECT_EQ(Stream.get_char(), 'q');
  EXPECT_EQ(Stream.get_char(), 'y');
  Stream.yyclear();  // drops the line end of the first line
  EXPECT_EQ(Stream.get_char(), 'z');
  EXPECT_EQ(Stream.yylineno(), 2);
}

TEST(TYConStreamTest, WritesCharactersAndMessages) {
  auto In = TempFile();
  auto Out = TempFile();
  {
    TYConStream Stream(In.get(), Out.get());
    Stream.put_char('a');
    Stream.put_char(0);  // ignored
    Stream.put_char('\n');
    Stream.message("syntax error at line 1");
    EXPECT_EQ(Stream.get_char(), 0) << "empty input";
  }
  EXPECT_EQ(FileText(Out.get()), "a\nsyntax error at line 1\n");
}

TEST(TYConStreamTest, LongLinesArriveWholeInPiecesThatFitTheBuffer) {
  // A line of 2047 characters and its line end fill the 2048-byte buffer exactly. From 2048 on the
  // line end no longer fits with the rest, and 5000 characters need at least three pieces.
  for (std::size_t Length : {std::size_t(2047), std::size_t(2048), std::size_t(2049), std::size_t(5000)}) {
    SCOPED_TRACE(Length);
    AnsiString Line;
    // The running alphabet makes a lost, repeated or swapped piece visible in the comparison.
    for (std::size_t i = 0; i < Length; ++i) Line += char('a' + i % 26);
    auto In = TempFile(Line + "\nok\n");
    auto Out = TempFile();
    TYConStream Stream(In.get(), Out.get());
    AnsiString Read;
    for (char c; (c = Stream.get_char()) != 0;) {
      ASSERT_LE(Stream.BufferPosition(), TYConStream::BufferSize);
      Read += c;
      // Checked at the last character before the line end, for instance column 5001 after 5000
      // characters, which shows that the column does not start again with a new piece.
      if (Read.size() == Length) {
        EXPECT_EQ(Stream.yylineno(), 1) << "one line, however many pieces";
        EXPECT_EQ(Stream.yycolno(), Integer(Length) + 1);
      }
    }
    EXPECT_EQ(Read, Line + "\nok\n");
    EXPECT_EQ(Stream.yylineno(), 2);
  }
}

TEST(TYConStreamTest, ReadsStandardInputAndWritesStandardOutput) {
  auto In = TempFile("hi\n");
  auto Out = TempFile();
  // Sends pending test output to the real standard output before descriptor 1 is redirected.
  std::fflush(stdout);
  const int SavedIn = dup(0), SavedOut = dup(1);
  ASSERT_GE(SavedIn, 0);
  ASSERT_GE(SavedOut, 0);
  ASSERT_GE(dup2(fileno(In.get()), 0), 0);
  ASSERT_GE(dup2(fileno(Out.get()), 1), 0);
  AnsiString Read;
  {
    // Built without arguments, the stream uses stdin and stdout, which now lead to the two files.
    TYConStream Stream;
    for (char c; (c = Stream.get_char()) != 0;) Read += c;
    Stream.message("done");
  }
  // "done" may still be in the buffer of stdout, so it has to be flushed before descriptor 1 is
  // restored, or it would miss the file.
  std::fflush(stdout);
  dup2(SavedIn, 0);
  dup2(SavedOut, 1);
  close(SavedIn);
  close(SavedOut);
  // Reading to the end left the end-of-file mark on stdin, which would outlast the restored
  // descriptor.
  clearerr(stdin);
  EXPECT_EQ(Read, "hi\n");
  EXPECT_EQ(FileText(Out.get()), "done\n");
}

TEST(TYConStreamDeathTest, FatalWritesTheTextAndExitsWithOne) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the output file
  auto In = TempFile();
  auto Out = TempFile();
  EXPECT_EXIT(
      {
        TYConStream Stream(In.get(), Out.get());
        Stream.fatal("too many rules");
      },
      testing::ExitedWithCode(1), "");
  // The child's exit flushes its buffers into the file, and the parent reads it through the open
  // file they share.
  EXPECT_EQ(FileText(Out.get()), "Fatal error: too many rules\n");
}

TEST(TYConStreamDeathTest, PushingBackIntoAFullBufferIsFatal) {
  // The fast style forks without running the test program anew, so the parent can read what the
  // child wrote to Out.
  GTEST_FLAG_SET(death_test_style, "fast");
  // A line of 2047 characters and its line end fill the buffer exactly.
  auto In = TempFile(AnsiString(2047, 'x') + "\n");
  auto Out = TempFile();
  // After one read 2047 characters wait, the first push makes 2048 and the second must be fatal.
  // Exit codes 2 and 3 tell a wrong buffer position and a push that returned apart from the
  // expected 1.
  EXPECT_EXIT(
      {
        TYConStream Stream(In.get(), Out.get());
        char c = Stream.get_char();
        Stream.unget_char(c);  // 2048 waiting: still fine
        if (Stream.BufferPosition() != TYConStream::BufferSize) std::exit(2);
        Stream.unget_char(c);
        std::exit(3);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(FileText(Out.get()), "Fatal error: input buffer overflow\n");
}

}  // namespace
