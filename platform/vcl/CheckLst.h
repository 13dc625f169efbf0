// Check list boxes: a list box whose rows carry check boxes.
#pragma once
#include "vcl/StdCtrls.h"

class TCheckListBox : public TCustomListBox {
public:
  explicit TCheckListBox(TComponent* AOwner);
  ~TCheckListBox() override;
  const char* ClassName() const override { return "TCheckListBox"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  // The check mark of row Index; EListError outside the rows.
  bool Checked(Integer Index) const;
  void SetChecked(Integer Index, bool Value);
  // The user toggled a check mark (not raised for changes made by code).
  TNotifyEvent OnClickCheck;
  // Called by the widget.
  void CheckToggledByUser() { OnClickCheck(this); }
protected:
  QListWidgetItem* NewItem(const AnsiString& S) override;
private:
  bool FSetting = false;
};
