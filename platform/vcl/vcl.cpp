// Registration of the GUI layer's classes with the class registry (Vcl.h).
// Tested through tests/platform/vcl/forms_test.cpp (forms read from text).
#include "vcl/Vcl.h"

#include "rtl/TypInfo.h"
#include "vcl/Buttons.h"
#include "vcl/CheckLst.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

// Makes the GUI layer's classes known to the class registry. The work sits in the initializer of a
// function-local static, so it runs on the first call and later calls do nothing; callers need not
// track whether it has happened.
void RegisterVclClasses() {
  static const bool Done = [] {
    // Registration here comes from this list alone, so a class added to the layer needs its
    // StaticClassInfo entered too. The lambda returns a value just to give the static something to
    // hold.
    RegisterClasses({TForm::StaticClassInfo(), TPanel::StaticClassInfo(), TPage::StaticClassInfo(),
                     TNotebook::StaticClassInfo(), TTimer::StaticClassInfo(),
                     TPageControl::StaticClassInfo(), TTabSheet::StaticClassInfo(),
                     TTreeView::StaticClassInfo(), TLabel::StaticClassInfo(),
                     TEdit::StaticClassInfo(), TMemo::StaticClassInfo(),
                     TButton::StaticClassInfo(), TCheckBox::StaticClassInfo(),
                     TRadioButton::StaticClassInfo(), TBitBtn::StaticClassInfo(),
                     TSpeedButton::StaticClassInfo(), TPopupMenu::StaticClassInfo(),
                     TMenuItem::StaticClassInfo(), TImageList::StaticClassInfo(),
                     TComboBox::StaticClassInfo(), TListBox::StaticClassInfo(),
                     TCheckListBox::StaticClassInfo(), TImage::StaticClassInfo(),
                     TBevel::StaticClassInfo(), TColorBox::StaticClassInfo()});
    return true;
  }();
  (void)Done;
}
