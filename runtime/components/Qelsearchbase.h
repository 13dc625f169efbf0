// What the search components share: the search options, the root component, and the
// base of every component that owns a search template and builder dialog settings.
#pragma once
#include "rtl/Closure.h"
#include "rtl/Component.h"

using TQelSearchAboutVar = AnsiString;   // the About text; never stored in form files
using TQelSearchTemplate = AnsiString;   // a search expression

// The search expression's published type: a string type of its own, so that a design
// host tells the properties holding an expression from plain strings.
struct TTypeInfo;
extern const TTypeInfo TypeInfoQelSearchTemplate;  // "TQelSearchTemplate"

// Settings of the visual search builder dialog; the set keeps member n in bit n.
enum TQelHxDialogOption : Byte {
  vboShowEvaluateButton,  // the Evaluate button is visible
  vboShowCancelButton,    // the Cancel button is visible
  vboShowHelpButton,      // the Help button is visible (runs OnDlgHelpClick)
  vboShowGlyphs,          // OK, Cancel and Help get their standard glyphs
  vboShowOptionsPage,     // the Options page (match case, whole words) is shown
  vboAutoSelect,          // simple mode opens with the whole text selected
  vboCenterDialog,        // centred instead of placed at the caller's coordinates
  vboCenterOwnerForm,     // with vboCenterDialog: centred over the owner form
  vboSimpleInterface,     // opens in text mode rather than tree mode
};
using TQelHxDialogOptions = Word;

constexpr TQelHxDialogOptions QelHxDialogOption(TQelHxDialogOption Member) {
  return TQelHxDialogOptions(1u << Member);
}
constexpr bool QelHxHasDialogOption(TQelHxDialogOptions Set, TQelHxDialogOption Member) {
  return (Set & QelHxDialogOption(Member)) != 0;
}
// Evaluate, Cancel, Options page, centred, simple mode.
constexpr TQelHxDialogOptions QelHxDefaultDialogOptions = 339;

struct TTypeInfo;
extern const TTypeInfo TypeInfoQelHxDialogOptions;  // member names for form files

// Case sensitivity, whole words and the NEAR distance of a search. Every effective
// change calls OnChange (with this object as sender) unless an update is open.
class TQelSearchOptions : public TPersistent {
public:
  // The owner is not kept: the only link to the holder is the OnChange binding.
  explicit TQelSearchOptions(TComponent* AOwner = nullptr);
  const char* ClassName() const override { return "TQelSearchOptions"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  Integer NearestLength() const { return FNearestLength; }
  bool MatchCase() const { return FMatchCase; }
  bool WholeWordsOnly() const { return FWholeWordsOnly; }
  // Each stores a different value and then notifies; an equal value does nothing.
  // No value is limited (NearestLength <= 0 makes no pair of words near).
  void SetNearestLength(Integer Value);
  void SetMatchCase(bool Value);
  void SetWholeWordsOnly(bool Value);

  // A flag, not a counter: the first EndUpdate ends the batch, and with Notify it
  // issues one Change for the whole batch (also when nothing changed).
  void BeginUpdate() { FUpdating = true; }
  void EndUpdate(bool Notify);
  bool Updating() const { return FUpdating; }
  void Change();

  TNotifyEvent OnChange;  // not published; the holding component binds it

private:
  Integer FNearestLength = 50;
  bool FMatchCase = false;
  bool FWholeWordsOnly = false;
  bool FUpdating = false;
};

// Root of the search components: the About text only.
class TQelSearchBaseComponent : public TComponent {
public:
  explicit TQelSearchBaseComponent(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TQelSearchBaseComponent"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  const TQelSearchAboutVar& About() const { return FAbout; }
  void SetAbout(const TQelSearchAboutVar& Value) { FAbout = Value; }
private:
  TQelSearchAboutVar FAbout;
};

// Base of the components that hold a template, search options and dialog settings.
class TQelSearchBaseDlgComponent : public TQelSearchBaseComponent {
public:
  explicit TQelSearchBaseDlgComponent(TComponent* AOwner);
  // Unbinds the options' OnChange first, so destruction never reaches GetChange.
  ~TQelSearchBaseDlgComponent() override;
  const char* ClassName() const override { return "TQelSearchBaseDlgComponent"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  // The template as the descendant keeps it; empty and inert in this class.
  virtual void SetTemplate(const TQelSearchTemplate& Value);
  virtual TQelSearchTemplate GetTemplate() const;
  // Receives every effective change of SearchOptions; nothing in this class.
  virtual void GetChange(TObject* Sender);

  // The owned options object; SetSearchOptions copies the three values into it in one
  // update batch (one GetChange), and the object itself stays the same.
  TQelSearchOptions* SearchOptions() const { return FSearchOptions; }
  void SetSearchOptions(const TQelSearchOptions* Value);

  TQelHxDialogOptions DlgBuilderOptions() const { return FDlgBuilderOptions; }
  void SetDlgBuilderOptions(TQelHxDialogOptions Value) { FDlgBuilderOptions = Value; }
  TNotifyEvent OnDlgCustomize;  // sender: the builder form, before it is shown
  TNotifyEvent OnDlgHelpClick;  // sender: the Help button

private:
  TQelHxDialogOptions FDlgBuilderOptions = QelHxDefaultDialogOptions;
  TQelSearchOptions* FSearchOptions = nullptr;  // owned, never shared
};
