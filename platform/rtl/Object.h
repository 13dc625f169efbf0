// The root object class and persistent objects (assignment between objects).
#pragma once
#include "rtl/SysUtils.h"

class TObject {
public:
  virtual ~TObject() = default;
  // The class's registered name ("TObject" for the root).
  virtual const char* ClassName() const { return "TObject"; }
};

class TPersistent : public TObject {
public:
  const char* ClassName() const override { return "TPersistent"; }
  // Copies Source into this object; classes that know Source override it, and the
  // rest hand over to Source->AssignTo(this).
  virtual void Assign(TPersistent* Source);
protected:
  // Raises EConvertError "Cannot assign a X to a Y" unless a subclass knows Dest.
  virtual void AssignTo(TPersistent* Dest);
};
