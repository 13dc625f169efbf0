// Component trees written to form files and read back, in binary and text form.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "test_components.h"

namespace {

// Round-trips component trees through a binary and a text form, and checks the errors both readers
// raise on bad input. MakeTree builds the sample tree, Binary and Read move it to and from bytes,
// and ToText and ToBinary convert between the forms through string streams. kTreeText is the exact
// text of that tree, so a change to MakeTree needs the same change there. The later tests feed
// hand-written, malformed, deeply nested and randomly damaged input. Classes are registered before
// each test, because the reader finds them by the names in the data.
class FormFile : public testing::Test {
protected:
  void SetUp() override { RegisterTestClasses(); }

  // A root with every kind of property off its default, two children, a forward
  // component reference and two event bindings.
  static std::unique_ptr<TTestRoot> MakeTree() {
    auto Root = std::make_unique<TTestRoot>(nullptr);
    Root->SetName("Root1");
    Root->FCount = 9;
    Root->FEnabled = false;
    Root->FShape = tsSquare;
    // Each set element is one bit; these two give 3, the number checked after reading back.
    Root->FFlags = (1 << tfBold) | (1 << tfItalic);
    Root->FRatio = 2.5L;
    // The quote, the line break and the byte above ASCII each need their own escape in text:
    // 'It''s'#13#10'ok'#233.
    Root->FTitle = "It's\r\nok\xE9";
    Root->FBig = Int64(1) << 40;
    Root->FOptions->FDepth = 5;
    // This value is not stored: the text form has no line for it, and the tree read back holds an
    // empty string.
    Root->FSecret = "hidden";
    Root->FLines.Add("a");
    Root->FLines.Add("b");
    BindPing(Root.get(), Root.get(), "OnChange");
    auto* Button = new TTestItem(Root.get());
    Button->SetName("Button1");
    Button->FValue = 3;
    Button->FCaption = "x";
    // Bit 31 is set, so the text must show the unsigned 2147483653 and not a negative number.
    Button->FColor = 0x80000005u;
    BindPing(Root.get(), Button, "OnPing");
    auto* Item2 = new TTestItem(Root.get());
    Item2->SetName("Item2");
    // Button1 is written before Item2, so the reader meets this name before the component exists
    // and has to resolve it later.
    Button->SetBuddy(Item2);
    return Root;
  }
  static void BindPing(TTestRoot* Root, TPersistent* Instance, const char* Event) {
    // The handler is looked up in the root's class and called on the root, even when the event
    // belongs to a child.
    GetPropInfo(Instance, Event)->SetMethod(Instance, Root, Root->ClassInfo()->FindMethod("HandlePing"));
  }
  static AnsiString Binary(TComponent* Root) {
    TStringStream Out;
    WriteComponent(&Out, Root);
    return Out.DataString();
  }
  static AnsiString ToText(const AnsiString& BinaryForm) {
    TStringStream In(BinaryForm), Out;
    ObjectBinaryToText(&In, &Out);
    return Out.DataString();
  }
  static AnsiString ToBinary(const AnsiString& Text) {
    TStringStream In(Text), Out;
    ObjectTextToBinary(&In, &Out);
    return Out.DataString();
  }
  // With a null Root the reader creates the root and the caller must free it; otherwise it fills
  // the root it is given.
  static TComponent* Read(const AnsiString& BinaryForm, TComponent* Root) {
    TStringStream In(BinaryForm);
    return ReadComponent(&In, Root);
  }
};

// Item2 has nothing off its default, so only its header and end remain. Nested properties are
// written as a path, as in Options.Depth.
const char* const kTreeText =
    "object Root1: TTestRoot\n"
    "  Count = 9\n"
    "  Enabled = False\n"
    "  Shape = tsSquare\n"
    "  Flags = [tfBold, tfItalic]\n"
    "  Ratio = 2.5\n"
    "  Title = 'It''s'#13#10'ok'#233\n"
    "  Big = 1099511627776\n"
    "  Options.Depth = 5\n"
    "  Lines.Strings = (\n"
    "    'a'\n"
    "    'b')\n"
    "  OnChange = HandlePing\n"
    "  object Button1: TTestItem\n"
    "    Value = 3\n"
    "    Caption = 'x'\n"
    "    Buddy = Item2\n"
    "    OnPing = HandlePing\n"
    "    Color = 2147483653\n"
    "  end\n"
    "  object Item2: TTestItem\n"
    "  end\n"
    "end\n";

TEST_F(FormFile, TextFormOmitsDefaultsAndUnstoredProperties) {
  auto Root = MakeTree();
  EXPECT_EQ(ComponentToText(Root.get()), kTreeText);
  TTestRoot Plain(nullptr);
  // A component without a name is written with its class alone, without the name and colon.
  EXPECT_EQ(ComponentToText(&Plain), "object TTestRoot\n  Big = 0\nend\n");  // Big has no default
}

TEST_F(FormFile, TreeReadsBackIntoANewRootWithLoadedAfterEverything) {
  auto Original = MakeTree();
  std::unique_ptr<TComponent> Made(Read(Binary(Original.get()), nullptr));
  auto* Root = dynamic_cast<TTestRoot*>(Made.get());
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(Root->Name(), "Root1");
  EXPECT_EQ(Root->FCount, 9);
  EXPECT_FALSE(Root->FEnabled);
  EXPECT_EQ(Root->FShape, tsSquare);
  EXPECT_EQ(Root->FFlags, 3u);
  EXPECT_EQ(Root->FRatio, 2.5L);
  EXPECT_EQ(Root->FTitle, "It's\r\nok\xE9");
  EXPECT_EQ(Root->FBig, Int64(1) << 40);
  EXPECT_EQ(Root->FOptions->FDepth, 5);
  EXPECT_EQ(Root->FSecret, "");
  EXPECT_EQ(Root->FLines.Items(), (std::vector<AnsiString>{"a", "b"}));
  ASSERT_EQ(Root->ComponentCount(), 2);
  auto* Button = dynamic_cast<TTestItem*>(Root->FindComponent("Button1"));
  auto* Item2 = dynamic_cast<TTestItem*>(Root->FindComponent("Item2"));
  ASSERT_TRUE(Button && Item2);
  // Besides owning the child, the new root has its field of the same name pointed at it.
  EXPECT_EQ(Root->Button1, Button);
  EXPECT_EQ(Button->FValue, 3);
  EXPECT_EQ(Button->FColor, 0x80000005u);
  EXPECT_EQ(Button->FBuddy, Item2);  // a reference to a component read after it
  EXPECT_EQ(Button->ParentSeen, Root);

  Button->FOnPing(Button);
  Root->FOnChange(Root);
  EXPECT_EQ(Root->Pings, 2);  // both events call the new root, not the original
  EXPECT_EQ(Original->Pings, 0);

  // The loading state must be gone once the read returns, yet LoadingInLoaded below expects it to
  // be still set while Loaded runs. The reader therefore clears it only after the Loaded calls,
  // one for each component.
  for (auto* C : std::initializer_list<TComponent*>{Root, Button, Item2}) EXPECT_FALSE(C->HasState(csLoading));
  EXPECT_EQ(Root->LoadedCalls, 1);
  EXPECT_EQ(Button->LoadedCalls, 1);
  EXPECT_EQ(Item2->LoadedCalls, 1);
  EXPECT_TRUE(Root->LoadingInLoaded);
  EXPECT_TRUE(Button->LoadingInLoaded);
}

TEST_F(FormFile, TextAndBinaryConvertBothWaysWithoutLoss) {
  auto Root = MakeTree();
  const AnsiString Bin = Binary(Root.get());
  // Each direction starts from its own form, so a loss in either converter shows up as a
  // difference from the starting bytes or text.
  EXPECT_EQ(ToBinary(ToText(Bin)), Bin);
  EXPECT_EQ(ToText(ToBinary(kTreeText)), kTreeText);
}

TEST_F(FormFile, TextFormAcceptsEveryValueSpelling) {
  // The converter is given only two streams and no component. The integers cover hexadecimal,
  // explicit signs and both ends of Int64; 1E99999 is beyond the range of an 80-bit long double
  // and must still come back unchanged.
  const AnsiString Text =
      "object TTestRoot\n"
      "  Ints = ($7F -$10 +3 -9223372036854775808 9223372036854775807)\n"
      "  Floats = (1.5 -2E3 1e-2 1E99999)\n"
      "  Joined = 'ab' +\n    'c'#$41#9''''\n"
      "  Empty = ''\n"
      "  Data = {\n    00FF\n    10}\n"
      "  Nested = ((1) () [])\n"
      "  Ref = Form1.Button1\n"
      "end\n";
  // The output has one spelling for each value: $7F becomes 127, -$10 becomes -16 and -2E3 becomes
  // -2000.0. The joined string merges 'ab', 'c' and #$41, which is the letter A, into 'abcA',
  // while the tab stays a #9 code. Filled lists take one item per line, and empty ones stay on one
  // line.
  const AnsiString Expected =
      "object TTestRoot\n"
      "  Ints = (\n    127\n    -16\n    3\n    -9223372036854775808\n    9223372036854775807)\n"
      "  Floats = (\n    1.5\n    -2000.0\n    0.01\n    1E99999)\n"
      "  Joined = 'abcA'#9''''\n"
      "  Empty = ''\n"
      "  Data = {\n    00FF10}\n"
      "  Nested = (\n    (\n      1)\n    ()\n    [])\n"
      "  Ref = Form1.Button1\n"
      "end\n";
  EXPECT_EQ(ToText(ToBinary(Text)), Expected);
}

TEST_F(FormFile, MalformedTextNamesTheLine) {
  const struct { const char* Name; const char* Text; const char* Line; } Rows[] = {
      {"no object", "Count = 1\n", "line 1"},
      {"no end", "object A: TTestRoot\n  Count = 1\n", "line 3"},
      {"no value", "object A: TTestRoot\n  Count =\nend\n", "line 3"},
      {"open string", "object A: TTestRoot\n  Title = 'abc\nend\n", "line 2"},
      {"bad char code", "object A: TTestRoot\n\n  Title = #300\nend\n", "line 3"},
      {"integer overflow", "object A: TTestRoot\n  Big = 9223372036854775808\nend\n", "line 2"},
      {"odd hex", "object A: TTestRoot\n  Data = {ABC}\nend\n", "line 2"},
      {"bad set", "object A: TTestRoot\n  Flags = [a b]\nend\n", "line 2"},
      {"trailing text", "object A: TTestRoot\nend\nend\n", "line 3"},
      {"stray byte", "object A: TTestRoot\n  Count = 1 ;\nend\n", "line 2"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // Only EParserError is caught, so an error of another type escapes and fails the test.
    try {
      ToBinary(Row.Text);
      ADD_FAILURE() << "no error";
    } catch (const EParserError& E) {
      EXPECT_NE(AnsiString(E.what()).find(Row.Line), AnsiString::npos) << E.what();
    }
  }
}

TEST_F(FormFile, ReadErrorsNameWhatIsWrong) {
  // Each body is well-formed text, so the error comes from matching it to the classes. Count is a
  // plain value, so a path cannot continue through it; 4294967296 is 2 to the power 32, one past
  // what 32 bits hold. HandleNamed exists but does not suit the event, which gives a different
  // message from a method that is not found.
  const struct { const char* Name; const char* Body; const char* Message; } Rows[] = {
      {"unknown property", "  object B: TTestItem\n    Bogus = 1\n  end\n", "Property Bogus does not exist in TTestItem"},
      {"unknown nested", "  Options.Bogus = 1\n", "Property Options.Bogus does not exist in TTestRoot"},
      {"path through a value", "  Count.X = 1\n", "Property Count.X does not exist in TTestRoot"},
      {"bad enum", "  Shape = tsHexagon\n", "Invalid property value tsHexagon for Shape"},
      {"bad set", "  Flags = [tfStrike]\n", "Invalid set element tfStrike for Flags"},
      {"wrong kind", "  Count = 'nine'\n", "Integer expected"},
      {"out of range", "  Count = 4294967296\n", "Integer out of range"},
      {"no method", "  OnChange = Nowhere\n", "Method Nowhere not found in TTestRoot"},
      {"method misfit", "  OnChange = HandleNamed\n", "Method HandleNamed does not fit the event OnChange"},
      {"dangling reference", "  object B: TTestItem\n    Buddy = Nobody\n  end\n", "Unresolved component reference Nobody"},
      {"read-only", "  Options = nil\n", "Property Options is read-only"},
      {"unknown class", "  object B: TNowhere\n  end\n", "Class TNowhere not found"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const AnsiString Text = AnsiString("object R: TTestRoot\n") + Row.Body + "end\n";
    try {
      std::unique_ptr<TComponent> Made(ReadComponentResText(Text, nullptr));
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      // The whole message is compared, so these errors must carry no extra text such as a
      // position.
      EXPECT_EQ(AnsiString(E.what()), Row.Message);
    }
  }
}

TEST_F(FormFile, FailedReadIntoAnExistingRootFreesWhatItCreated) {
  TTestRoot Root(nullptr);
  // Button1 is read completely before Other fails on Bogus, so the cleanup has to remove a
  // finished child as well as the one in progress.
  const char* Text =
      "object R: TTestRoot\n"
      "  object Button1: TTestItem\n  end\n"
      "  object Other: TTestItem\n    Bogus = 1\n  end\n"
      "end\n";
  EXPECT_THROW(ReadComponentResText(Text, &Root), EReadError);
  EXPECT_EQ(Root.ComponentCount(), 0);
  EXPECT_EQ(Root.Button1, nullptr);  // the field must not keep the freed child
  EXPECT_FALSE(Root.HasState(csLoading));
  // The same root is used again after the failure; here the class named in the text differs from
  // the class of the root.
  EXPECT_THROW(ReadComponentResText("object R: TTestItem\nend\n", &Root), EReadError);  // other class
}

TEST_F(FormFile, ReadingIntoAnExistingRootReusesChildrenByName) {
  TTestRoot Root(nullptr);
  // The root owns this child. If the reader made a second Button1, the count would be 2 and this
  // one would keep its old value.
  auto* Existing = new TTestItem(&Root);
  Existing->SetName("Button1");
  ReadComponentResText("object Form: TTestRoot\n  object Button1: TTestItem\n    Value = 4\n  end\nend\n", &Root);
  ASSERT_EQ(Root.ComponentCount(), 1);
  EXPECT_EQ(Existing->FValue, 4);
  EXPECT_EQ(Root.Name(), "Form");
  EXPECT_EQ(Existing->LoadedCalls, 1);
}

TEST_F(FormFile, ResourcesInEitherFormLoad) {
  // Static storage keeps both byte blocks at the same address after the test ends, so the
  // registered entries stay valid even if only the pointers are kept.
  static const char Text[] = "object TTestRoot\n  Count = 2\nend\n";
  static const AnsiString Bin = ToBinary(Text);
  // The size leaves out the terminating null, which is not part of the text.
  RegisterResource(HInstance, RT_RCDATA, "FORMFILE_TEST_TEXT", Text, Int64(sizeof Text - 1));
  RegisterResource(HInstance, RT_RCDATA, "FORMFILE_TEST_BIN", Bin.data(), Int64(Bin.size()));
  // The loader gets only a name, so it must tell the text form from the binary form by the
  // content.
  for (const char* Name : {"FORMFILE_TEST_TEXT", "FORMFILE_TEST_BIN"}) {
    SCOPED_TRACE(Name);
    TTestRoot Root(nullptr);
    ReadComponentRes(Name, &Root);
    EXPECT_EQ(Root.FCount, 2);
  }
}

TEST_F(FormFile, DeepNestingIsRefusedBeforeTheStackRunsOut) {
  // A parser that recurses once per level would need 20000 nested calls, so the depth has to be
  // limited by a check.
  const int Deep = 20000;
  AnsiString Lists = "object A: TTestRoot\n  X = " + AnsiString(Deep, '(') + "\nend\n";
  EXPECT_THROW(ToBinary(Lists), EParserError);
  AnsiString Objects;
  for (int I = 0; I < Deep; ++I) Objects += "object TTestItem\n";
  EXPECT_THROW(ToBinary(Objects), EParserError);
  // The same nesting in binary form: class, empty name, no properties, then a child.
  AnsiString Bin = "QXF0";
  // The explicit length keeps the two zero bytes, which a plain C string would drop: 1 length
  // byte, 9 letters and 2 zeros make 12.
  for (int I = 0; I < Deep; ++I) Bin += AnsiString("\x09TTestItem\0\0", 12);
  EXPECT_THROW(Read(Bin, nullptr), EReadError);
  EXPECT_THROW(ToText(Bin), EReadError);
}

// The reader must answer any bytes with a platform error, never a crash, a hang or
// another exception; mutations of a sound file reach deep into the reader.
TEST_F(FormFile, DamagedFormFilesRaiseCleanly) {
  auto Tree = MakeTree();
  const AnsiString Sound = Binary(Tree.get());
  const AnsiString SoundText = kTreeText;
  // The fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::mt19937 Random(11);
  for (int Round = 0; Round < 4000; ++Round) {
    // Rounds 3, 7, 11 and so on use the text form: 1000 of the 4000, with the rest binary.
    const bool UseText = Round % 4 == 3;
    AnsiString Data = UseText ? SoundText : Sound;
    for (int Flips = 1 + int(Random() % 4); Flips > 0; --Flips) {
      const std::size_t At = Random() % Data.size();
      // A step overwrites one byte with any value, removes up to 8 bytes, or inserts a byte from 0
      // to 15. Removal near the end stops at the end of the data.
      switch (Random() % 3) {
        case 0: Data[At] = char(Random()); break;
        case 1: Data.erase(At, 1 + Random() % 8); break;
        default: Data.insert(At, 1, char(Random() % 16)); break;
      }
      // The next step takes a remainder by the size, which must not be zero.
      if (Data.empty()) Data = "x";
    }
    try {
      // Damage may still leave a readable form, so success is accepted too, and the tree is then
      // freed here. Anything thrown that is not an Exception escapes and fails the test.
      std::unique_ptr<TComponent> Made(UseText ? ReadComponentResText(Data, nullptr) : Read(Data, nullptr));
    } catch (const Exception&) {
    }
  }
}

}  // namespace
