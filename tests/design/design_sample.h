// A component with one published property of each type the package's editors handle,
// and a scratch configuration folder for the option store, for the package's suites.
#pragma once
#include <memory>
#include <string>
#include "support/scratch_dir.h"
#include "rtl/Classes.h"
#include "vcl/Graphics.h"

namespace design_test {

extern const TTypeInfo TypeInfoSmall;     // an integer subrange 3..5
extern const TTypeInfo TypeInfoSmallSet;  // a set over it
extern const TTypeInfo TypeInfoByte;      // 0..255
extern const TTypeInfo TypeInfoWideSet;   // a set over all 256 bytes

class TDesignSample : public TComponent {
public:
  explicit TDesignSample(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TDesignSample"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo();

  AnsiString Text, Caption, Hint;
  bool Flag = false;          // Boolean
  bool ByteFlag = false;      // ByteBool
  bool WordFlag = false;      // WordBool
  bool LongFlag = false;      // LongBool
  Int64 Small = 0;
  Int64 WideSet = 0;
  TFont Font;
  TBrush Brush;
  TPicture Picture;
  std::unique_ptr<TGraphic> Graphic;
  TFont* GetFont() { return &Font; }
  TBrush* GetBrush() { return &Brush; }
  TPicture* GetPicture() { return &Picture; }
  TGraphic* GetGraphic() { return Graphic.get(); }
};

// Points XDG_CONFIG_HOME into a scratch folder for the life of the object and writes
// the stored option value (none: the value is missing).
class TOptionStore {
public:
  TOptionStore();
  ~TOptionStore();
  void Store(Integer Value);
  std::string Folder() const { return FDir.Path(); }
  std::string FileName() const;
private:
  TScratchDir FDir;
  bool FHad = false;
  std::string FOld;
};

}  // namespace design_test
