// Check list boxes over Qt's checkable list rows (CheckLst.h).
// Tested by tests/platform/vcl/lists_test.cpp.
#include "vcl/CheckLst.h"

#include <QtWidgets/QListWidget>
#include "rtl/TypInfo.h"
#include "vcl/vcl_qt.h"

// Adds a check mark to each row of a list box, with the state kept in Qt's list items and not in a
// separate array. Qt reports item changes the same way whoever made them, so FSetting is raised
// while code changes a row, and only changes seen with it down go to CheckToggledByUser.
const TClassInfo* TCheckListBox::StaticClassInfo() {
  using T = TCheckListBox;
  static const TClassInfo Info = TClassBuilder<T>("TCheckListBox", TCustomListBox::StaticClassInfo())
      .Object("Items", &T::Items, &T::SetItems)
      .Int("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
      .Bool("IntegralHeight", &T::IntegralHeight, &T::SetIntegralHeight, false)
      .Event("OnClickCheck", &T::OnClickCheck, &T::OnClickCheck)
      .Build();
  return &Info;
}
const TClassInfo* TCheckListBox::ClassInfo() const { return StaticClassInfo(); }

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  auto* L = static_cast<QListWidget*>(FWidget);
  // Makes RowsAtItemHeight true although the list is not owner-drawn.
  FRowsAtItemHeight = true;
  QObject::connect(L, &QListWidget::itemChanged, [this](QListWidgetItem*) {
    if (!FSetting) CheckToggledByUser();
  });
}

TCheckListBox::~TCheckListBox() { DetachWidget(); }

// The previous FSetting is put back at the end, not plain false, so a call made while it is
// already raised leaves it raised. Qt draws the check box only once a row has a check state, hence
// the explicit Unchecked.
QListWidgetItem* TCheckListBox::NewItem(const AnsiString& S) {
  bool Old = FSetting;
  FSetting = true;
  QListWidgetItem* I = TCustomListBox::NewItem(S);
  I->setFlags(I->flags() | Qt::ItemIsUserCheckable);
  I->setCheckState(Qt::Unchecked);
  FSetting = Old;
  return I;
}

bool TCheckListBox::Checked(Integer Index) const {
  Items()->Get(Index);  // the index check
  return static_cast<QListWidget*>(FWidget)->item(Index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(Integer Index, bool Value) {
  // Checks the index first: QListWidget::item returns null for a row that does not exist, and the
  // next step uses its result directly.
  Items()->Get(Index);
  FSetting = true;
  static_cast<QListWidget*>(FWidget)->item(Index)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
  FSetting = false;
}
