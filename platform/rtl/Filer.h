// The filer: tagged binary values (TWriter, TReader), component streaming into form
// files, and the readable text form of form files.
//
// Value format (integers little-endian). A tag byte, then its payload:
//   0 vaNull      end of a list (and of a property or child list)
//   1 vaList      list begin; values follow up to vaNull
//   2 vaInt8      1 byte signed       3 vaInt16 2 bytes signed     4 vaInt32 4 bytes signed
//   5 vaExtended  10-byte x87 extended real
//   6 vaString    1 length byte, then the bytes (up to 255)
//   7 vaIdent     1 length byte, then the identifier
//   8 vaFalse     9 vaTrue     (no payload)
//  10 vaBinary    4-byte length, then the bytes
//  11 vaSet       identifiers as length-prefixed names, ended by an empty name
//  12 vaLString   4-byte length, then the bytes (strings longer than 255 bytes)
//  13 vaNil       (no payload)
//  14 vaInt64     8 bytes signed
// Integers are written in the narrowest of 8, 16, 32 and 64 bits that holds them.
//
// Binary form file: the signature "QXF0", then the root component:
//   component := ClassName Name { PropertyName Value } 0 { component } 0
// where ClassName, Name and PropertyName are length-prefixed short strings (a 0 length
// ends a list). Nested persistent properties are written with dotted names
// ("Options.MatchCase").
//
// Text form:
//   object Form1: TForm1
//     Caption = 'It''s'#13#10'done'
//     Options.MatchCase = True
//     Kinds = [kaOne, kaTwo]
//     Lines.Strings = ( 'a' 'b' )
//     Data = { 0A0B }
//     OnClick = Button1Click
//     object Button1: TButton
//     end
//   end
#pragma once
#include <functional>
#include <vector>
#include "rtl/Component.h"
#include "rtl/Streams.h"
#include "rtl/TypInfo.h"

enum TValueType : Byte {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
  vaInt64 = 14,
};

class TReader;
class TWriter;

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

class TFiler : public TObject {
public:
  explicit TFiler(TStream* Stream) : FStream(Stream) {}
  const char* ClassName() const override { return "TFiler"; }
  TStream* Stream() const { return FStream; }
  // The component whose form file is being read or written (null for plain values).
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value) { FRoot = Value; }
  // Called from TPersistent::DefineProperties: a value under Name that is not a
  // published property. The writer writes it when HasData; the reader calls ReadData
  // when it meets Name. A binary property's procs see a stream of its bytes.
  virtual void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData,
                              const TWriterProc& WriteData, bool HasData) = 0;
  virtual void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                                    const TStreamProc& WriteData, bool HasData) = 0;
protected:
  // Runs Instance's DefineProperties, after the lines of a string list ("Strings").
  void DefinePropertiesOf(TPersistent* Instance);
  TStream* FStream;
  TComponent* FRoot = nullptr;
  AnsiString FPropPath;  // "Options." while the nested properties of Options are handled
};

// Writes straight to the stream: every call has written its bytes when it returns,
// and a failing stream raises EWriteError at the call.
class TWriter : public TFiler {
public:
  explicit TWriter(TStream* Stream) : TFiler(Stream) {}
  const char* ClassName() const override { return "TWriter"; }
  // Nothing is held back (see above); kept for callers written against buffering.
  void FlushBuffer() {}

  void Write(const void* Buffer, Int64 Count);
  void WriteValue(TValueType Value);
  void WriteListBegin();
  void WriteListEnd();
  void WriteInteger(Int64 Value);       // narrowest of vaInt8/16/32/Int64
  void WriteFloat(Extended Value);      // vaExtended
  void WriteString(const AnsiString& Value);  // vaString up to 255 bytes, else vaLString
  // vaIdent; the identifiers False, True and nil become vaFalse, vaTrue and vaNil.
  void WriteIdent(const AnsiString& Value);
  void WriteBoolean(bool Value);
  void WriteSet(const std::vector<AnsiString>& Names);
  void WriteBinary(const void* Data, Int64 Count);
  void WriteNil();
  // An untagged short string (names); EWriteError beyond 255 bytes.
  void WriteStr(const AnsiString& Value);
  void WriteSignature();

  // Writes Root with its signature, its properties and its children (Root is set).
  void WriteRootComponent(TComponent* Root);
  // Writes one component record (class, name, properties, children) under Root().
  void WriteComponent(TComponent* Component);
  // Writes Instance's published and defined properties that do not hold defaults.
  void WriteProperties(TPersistent* Instance);

  void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData,
                      const TWriterProc& WriteData, bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                            const TStreamProc& WriteData, bool HasData) override;

private:
  void WriteProperty(TPersistent* Instance, const TPropInfo* Prop);
  void WritePropName(const AnsiString& Name);
  void WriteOrdValue(const TPropInfo* Prop, Int64 Value);
  void WriteObjectProp(TPersistent* Instance, const TPropInfo* Prop);
};

// Every read either consumes input or raises EReadError: truncated or malformed input
// (a wrong tag, a length beyond the stream's end, nesting deeper than 512) never hangs
// and never allocates more than the stream holds.
class TReader : public TFiler {
public:
  explicit TReader(TStream* Stream) : TFiler(Stream) {}
  ~TReader() override;
  const char* ClassName() const override { return "TReader"; }

  void Read(void* Buffer, Int64 Count);
  TValueType NextValue();          // the next tag, not consumed; EReadError at the end
  TValueType ReadValue();          // the next tag, consumed
  bool EndOfList();                // NextValue() == vaNull
  void ReadListBegin();
  void ReadListEnd();
  Integer ReadInteger();           // an 8/16/32-bit value, or a 64-bit one in range
  Int64 ReadInt64();               // any integer width
  Extended ReadFloat();            // vaExtended, or an integer
  AnsiString ReadString();         // vaString or vaLString
  AnsiString ReadIdent();          // vaIdent, vaFalse, vaTrue, vaNil ("False", "True", "nil")
  bool ReadBoolean();
  std::vector<AnsiString> ReadSet();
  AnsiString ReadBinary();
  AnsiString ReadStr();            // an untagged short string
  void SkipValue();                // one value of any kind, lists included
  void ReadSignature();            // EReadError "Invalid stream format" on a mismatch

  // Reads a form file's root. With Root null the root is created by class name from
  // the registry (no owner) and belongs to the caller. Children are created with Root
  // as owner, or reused when Root already owns a component of that name and class;
  // a published field of Root with a child's name is bound to it; events bind to
  // Root's published methods by name. Loaded runs for every component read, once all
  // component references are resolved. On an error, components this call created are
  // freed (a created root too) and the error passes on.
  TComponent* ReadRootComponent(TComponent* Root);
  // Reads Instance's properties up to the end of their list.
  void ReadProperties(TPersistent* Instance);

  void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData,
                      const TWriterProc& WriteData, bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                            const TStreamProc& WriteData, bool HasData) override;

private:
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    AnsiString Name;
  };
  TComponent* ReadComponent(TComponent* Parent, int Depth);
  void ReadProperty(TPersistent* Instance);
  void ReadPropValue(TPersistent* Instance, const TPropInfo* Prop, const AnsiString& FullName);
  void ReadObjectValue(TPersistent* Instance, const TPropInfo* Prop);
  void ReadMethodValue(TPersistent* Instance, const TPropInfo* Prop);
  void SkipDepth(int Depth);
  void ResolveFixups();
  void Unwind();
  Int64 Remaining();
  // A 4-byte length and that many bytes (vaLString, vaBinary); EReadError, before
  // anything is allocated, for a length beyond the stream's end.
  AnsiString ReadLengthAndBytes();
  bool FDefinedFound = false;              // a DefineProperty call took the current name
  AnsiString FDefinedName;                 // the name being read in DefineProperty calls
  std::vector<TComponent*> FLoaded;        // components read, in order, for Loaded
  std::vector<TComponent*> FCreated;       // components this reader created
  std::vector<TFixup> FFixups;             // component references to resolve at the end
  std::vector<const TFieldInfo*> FBoundFields;  // root fields bound to created children
};

// ---- Stream conveniences.
// Writes Instance as a binary form file (signature included).
void WriteComponent(TStream* Stream, TComponent* Instance);
// Reads a binary form file into Instance, or creates the root by class name when
// Instance is null (the caller then owns it). Returns the root.
TComponent* ReadComponent(TStream* Stream, TComponent* Instance);
// The text form of Instance.
AnsiString ComponentToText(TComponent* Instance);
// Reads a text form into Root (or a new root when null) and returns the root.
TComponent* ReadComponentResText(const AnsiString& Text, TComponent* Root);
// Reads the form resource ResName (type RCDATA), in text or binary form, into Root:
// from the module of Root's class, else from the first module that has one of that
// name (EResNotFound when none has).
TComponent* ReadComponentRes(const AnsiString& ResName, TComponent* Root);

// ---- Text form. Both raise EParserError ("... on line N") for malformed text, and
// EReadError for malformed binary input.
QELHX_DECLARE_EXCEPTION(EParserError, Exception);
void ObjectBinaryToText(TStream* Input, TStream* Output);
void ObjectTextToBinary(TStream* Input, TStream* Output);
