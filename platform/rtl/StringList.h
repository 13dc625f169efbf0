// String lists: the abstract list of byte strings and its vector-backed implementation.
#pragma once
#include <vector>
#include "rtl/Object.h"

class TStream;

class TStrings : public TPersistent {
public:
  const char* ClassName() const override { return "TStrings"; }
  virtual Integer Count() const = 0;
  // Entry Index; EListError "List index out of bounds (N)" outside 0..Count-1.
  virtual AnsiString Get(Integer Index) const = 0;
  virtual void Put(Integer Index, const AnsiString& S) = 0;
  virtual void Insert(Integer Index, const AnsiString& S) = 0;
  virtual void Delete(Integer Index) = 0;
  virtual void Clear() = 0;
  virtual Integer Add(const AnsiString& S) { Insert(Count(), S); return Count() - 1; }
  void AddStrings(const TStrings* Strings);
  AnsiString operator[](Integer Index) const { return Get(Index); }
  AnsiString Strings(Integer Index) const { return Get(Index); }
  // First index of S (byte-exact), or -1.
  virtual Integer IndexOf(const AnsiString& S) const;
  // The entries, each followed by a line end (LF).
  AnsiString Text() const;
  // Replaces the entries by the lines of Value: each LF or CR LF ends an entry, and a
  // last entry without a line end counts.
  void SetText(const AnsiString& Value);
  void LoadFromStream(TStream* Stream);   // from the stream's position to its end
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName) const;
  void Assign(TPersistent* Source) override;
  // Batching: no effect beyond nesting here; lists that notify may use it.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { if (FUpdateCount > 0) --FUpdateCount; }
protected:
  Integer FUpdateCount = 0;
};

class TStringList : public TStrings {
public:
  const char* ClassName() const override { return "TStringList"; }
  Integer Count() const override { return Integer(FItems.size()); }
  AnsiString Get(Integer Index) const override;
  void Put(Integer Index, const AnsiString& S) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override { FItems.clear(); }
  const std::vector<AnsiString>& Items() const { return FItems; }
private:
  void CheckIndex(Integer Index, Integer Limit) const;
  std::vector<AnsiString> FItems;
};
