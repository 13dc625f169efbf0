// Published properties of the search components, in form-file order, and their
// registration with the class registry.
// Tested by tests/runtime/components/streaming_test.cpp.
#include "components/Qelrefineunit.h"
#include "rtl/TypInfo.h"

// Describes the search components' published properties to the class registry. Each
// StaticClassInfo builds its description on first use and asks its parent class for its own first,
// so the chain is ready whatever order files initialise in. The virtual ClassInfo gives the same
// object through a base pointer. Only TQelRefine is registered by name here.
const TTypeInfo TypeInfoQelSearchTemplate{tkString, "TQelSearchTemplate"};

// A name's position is its bit number, so the order must follow TQelHxDialogOption. The default
// 339 = 1 + 2 + 16 + 64 + 256 thus picks names 0, 1, 4, 6 and 8.
const TTypeInfo TypeInfoQelHxDialogOptions = {
    tkSet, "TQelHxDialogOptions",
    {"vboShowEvaluateButton", "vboShowCancelButton", "vboShowHelpButton", "vboShowGlyphs",
     "vboShowOptionsPage", "vboAutoSelect", "vboCenterDialog", "vboCenterOwnerForm",
     "vboSimpleInterface"}};

const TClassInfo* TQelSearchOptions::StaticClassInfo() {
  using T = TQelSearchOptions;
  // The defaults 50, false and false repeat the field initialisers in the class; change both
  // together.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelSearchOptions", TPersistent::StaticClassInfo())
          .Int("NearestLength", &T::NearestLength, &T::SetNearestLength, 50)
          .Bool("MatchCase", &T::MatchCase, &T::SetMatchCase, false)
          .Bool("WholeWordsOnly", &T::WholeWordsOnly, &T::SetWholeWordsOnly, false)
          .Build();
  return &Info;
}
const TClassInfo* TQelSearchOptions::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TQelSearchBaseComponent::StaticClassInfo() {
  using T = TQelSearchBaseComponent;
  // Stored(false) qualifies the property declared just before it, here About.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelSearchBaseComponent", TComponent::StaticClassInfo())
          .String("About", &T::About, &T::SetAbout)
          .Stored(false)
          .Build();
  return &Info;
}
const TClassInfo* TQelSearchBaseComponent::ClassInfo() const { return StaticClassInfo(); }

// The dialog base declares its properties; each descendant publishes the ones it uses.
const TClassInfo* TQelSearchBaseDlgComponent::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TQelSearchBaseDlgComponent>(
      "TQelSearchBaseDlgComponent", TQelSearchBaseComponent::StaticClassInfo()).Build();
  return &Info;
}
const TClassInfo* TQelSearchBaseDlgComponent::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TQelRefine::StaticClassInfo() {
  using T = TQelRefine;
  // The three search values are the component's own fields, not those of SearchOptions, which is
  // not published here. OfType marks Template as an expression rather than a plain string.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelRefine", TQelSearchBaseDlgComponent::StaticClassInfo())
          .Int("NearestLength", &T::NearestLength, &T::SetNearestLength, 50)
          .Bool("MatchCase", &T::MatchCase, &T::SetMatchCase, false)
          .Bool("WholeWordsOnly", &T::WholeWordsOnly, &T::SetWholeWordsOnly, false)
          .String("Template", &T::Template, &T::SetTemplate).OfType(&TypeInfoQelSearchTemplate)
          .SetOf("DlgBuilderOptions", &TypeInfoQelHxDialogOptions, &T::DlgBuilderOptions,
                 &T::SetDlgBuilderOptions, QelHxDefaultDialogOptions)
          .Event("OnDlgCustomize", &T::OnDlgCustomize, &T::OnDlgCustomize)
          .Event("OnDlgHelpClick", &T::OnDlgHelpClick, &T::OnDlgHelpClick)
          .Build();
  return &Info;
}
const TClassInfo* TQelRefine::ClassInfo() const { return StaticClassInfo(); }

namespace {
// The comma expression makes the registration run as a side effect of initialising this constant.
// It passes the function itself, not a finished description.
const bool Registered = (RegisterClass("TQelRefine", &TQelRefine::StaticClassInfo), true);
}
