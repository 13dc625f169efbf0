// The root object class and persistent objects (assignment between objects).
#pragma once
#include "rtl/SysUtils.h"

struct TClassInfo;
class TFiler;

class TObject {
public:
  virtual ~TObject() = default;
  // The class's registered name ("TObject" for the root).
  virtual const char* ClassName() const { return "TObject"; }
  // The class's published type information (see rtl/TypInfo.h). A class with
  // published properties overrides both this and ClassName, with the same name.
  virtual const TClassInfo* ClassInfo() const;
  static const TClassInfo* StaticClassInfo();
};

class TPersistent : public TObject {
public:
  const char* ClassName() const override { return "TPersistent"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  // Copies Source into this object; classes that know Source override it, and the
  // rest hand over to Source->AssignTo(this).
  virtual void Assign(TPersistent* Source);
protected:
  // Raises EConvertError "Cannot assign a X to a Y" unless a subclass knows Dest.
  virtual void AssignTo(TPersistent* Dest);
public:
  // Streams data that is not a published property: call Filer->DefineProperty or
  // DefineBinaryProperty for each such value (see rtl/Filer.h). Public so that the
  // filer can reach it; nothing else should call it.
  virtual void DefineProperties(TFiler* Filer);
};
