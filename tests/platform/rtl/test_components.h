// Small persistent and component classes with one published property of each kind,
// shared by the type-information and form-file tests.
#pragma once
#include "rtl/Classes.h"

// Provides sample classes whose properties, events, methods and fields are described by tables,
// for tests that read or write objects through such descriptions. An object leads to its table
// through the virtual ClassInfo, which returns a static one built at first use on top of the
// parent's. The root owns its options object, while items refer to one another without owning and
// rely on free notifications to drop a dead reference. Some members just record what was called,
// for tests to inspect.
enum TTestShape { tsCircle, tsSquare, tsTriangle };
enum TTestFlag { tfBold, tfItalic, tfUnderline };

// The names stand in the order of the enumerators, so tsSquare, value 1, is the second. A new
// enumerator needs its name at the same place. Being inline, the object is one and the same in
// every source file that includes it.
inline const TTypeInfo TestShapeType{tkEnumeration, "TTestShape", {"tsCircle", "tsSquare", "tsTriangle"}};
// No C++ type has this set's name; the value itself is held in a plain unsigned, FFlags in
// TTestRoot.
inline const TTypeInfo TestFlagsType{tkSet, "TTestFlags", {"tfBold", "tfItalic", "tfUnderline"}};

class TTestOptions : public TPersistent {
public:
  const char* ClassName() const override { return "TTestOptions"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    using T = TTestOptions;
    // Built on the first call and kept until the program ends, so the returned pointer can be
    // stored and compared. Asking for the parent's table here makes sure that one is built first.
    static const TClassInfo Info = TClassBuilder<T>("TTestOptions", TPersistent::StaticClassInfo())
                                       .Int("Depth", &T::FDepth, &T::SetDepth, 3)
                                       .Bool("Exact", &T::FExact, &T::SetExact, false)
                                       .Build();
    return &Info;
  }
  void SetDepth(Integer V) { FDepth = V; }
  void SetExact(bool V) { FExact = V; }
  // Repeats the default 3 given for Depth in the table, as FExact repeats false; change the two
  // together, or a new object no longer matches its declared default.
  Integer FDepth = 3;
  bool FExact = false;
};

class TTestItem : public TComponent {
public:
  using TComponent::TComponent;
  // Takes this item off the buddy's notification list; otherwise the buddy would later notify an
  // object that is gone.
  ~TTestItem() override { if (FBuddy != nullptr) FBuddy->RemoveFreeNotification(this); }
  const char* ClassName() const override { return "TTestItem"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    using T = TTestItem;
    // Most entries give the field itself for both reading and writing. Buddy writes through
    // SetBuddy, because storing the pointer alone would skip the notification that keeps it valid.
    static const TClassInfo Info = TClassBuilder<T>("TTestItem", TComponent::StaticClassInfo())
                                       .Int("Value", &T::FValue, &T::FValue, 0)
                                       .String("Caption", &T::FCaption, &T::FCaption)
                                       .Object("Buddy", &T::FBuddy, &T::SetBuddy)
                                       .Event("OnPing", &T::FOnPing, &T::FOnPing)
                                       .Int("Color", &T::FColor, &T::FColor, 0xFF0000u)
                                       .Build();
    return &Info;
  }
  // Leaves the old buddy before the pointer is overwritten, then signs up with the new one. Null
  // is allowed on either side, and setting the same buddy again ends with one registration as
  // before.
  void SetBuddy(TTestItem* Value) {
    if (FBuddy != nullptr) FBuddy->RemoveFreeNotification(this);
    FBuddy = Value;
    if (FBuddy != nullptr) FBuddy->FreeNotification(this);
  }
  void Loaded() override {
    ++LoadedCalls;
    // Taken before the inherited call, so it shows whether csLoading was set on entry, whatever
    // the base class does to the state.
    LoadingInLoaded = HasState(csLoading);
    TComponent::Loaded();
  }
  // Records the parent and does not call the inherited method, so a test sees which component was
  // passed.
  void SetParentComponent(TComponent* Value) override { ParentSeen = Value; }

  Integer FValue = 0;
  AnsiString FCaption;
  TTestItem* FBuddy = nullptr;
  TNotifyEvent FOnPing;
  Cardinal FColor = 0xFF0000;  // unsigned: system colours have the top bit set
  int LoadedCalls = 0;
  bool LoadingInLoaded = false;
  TComponent* ParentSeen = nullptr;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Without this the pointer would outlive the buddy, and both SetBuddy and the destructor would
    // call into a destroyed object.
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }
};

class TTestRoot : public TComponent {
public:
  // Creates the options object that the destructor deletes. Its property is published without a
  // setter, so the pointer is not meant to be exchanged.
  explicit TTestRoot(TComponent* AOwner) : TComponent(AOwner), FOptions(new TTestOptions) {}
  ~TTestRoot() override { delete FOptions; }
  const char* ClassName() const override { return "TTestRoot"; }
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
  static const TClassInfo* StaticClassInfo() {
    using T = TTestRoot;
    // Shows the different ways to reach a value: a field, a getter and setter pair, or lambdas.
    // Lines returns the address of a member held by value, and Step fixes the index 0 of an
    // indexed pair. Stored(false) belongs to the entry just before it, Secret. Methods and Button1
    // are entered by name, so they can be looked up as text.
    static const TClassInfo Info =
        TClassBuilder<T>("TTestRoot", TComponent::StaticClassInfo())
            .Int("Count", &T::FCount, &T::SetCount, 7)
            .Bool("Enabled", &T::FEnabled, &T::FEnabled, true)
            .Enum("Shape", &TestShapeType, &T::FShape, &T::FShape, tsCircle)
            .SetOf("Flags", &TestFlagsType, &T::FFlags, &T::FFlags, 0)
            .Float("Ratio", &T::FRatio, &T::FRatio)
            .String("Title", &T::GetTitle, &T::SetTitle)
            .Int("Big", &T::FBig, &T::FBig)
            .Object("Options", &T::FOptions)
            .Object("Lines", [](T* R) { return &R->FLines; })
            .String("Secret", &T::FSecret, &T::FSecret).Stored(false)
            .Int("Step", [](T* R) { return R->GetIndexed(0); }, [](T* R, Integer V) { R->SetIndexed(0, V); }, 1)
            .Event("OnChange", &T::FOnChange, &T::FOnChange)
            .Method("HandlePing", &T::HandlePing)
            .Method("HandleNamed", &T::HandleNamed)
            .Field("Button1", &T::Button1)
            .Build();
    return &Info;
  }
  void SetCount(Integer V) { FCount = V; }
  AnsiString GetTitle() const { return FTitle; }
  void SetTitle(const AnsiString& V) { FTitle = V; }
  // The index is not checked, and FIndexed has a single element, so 0 is the one valid index here
  // and in SetIndexed.
  Integer GetIndexed(Integer Index) const { return FIndexed[Index]; }
  void SetIndexed(Integer Index, Integer V) { FIndexed[Index] = V; }
  void HandlePing(TObject* Sender) { ++Pings; LastSender = Sender; }
  // Does nothing; it offers a published method whose parameters differ from those of HandlePing.
  void HandleNamed(TObject*, const AnsiString&) {}
  void Loaded() override {
    ++LoadedCalls;
    LoadingInLoaded = HasState(csLoading);
    TComponent::Loaded();
  }

  // The initial values of FCount, FEnabled, FShape, FFlags and FIndexed repeat the defaults in the
  // table and have to change together with them.
  Integer FCount = 7;
  bool FEnabled = true;
  TTestShape FShape = tsCircle;
  unsigned FFlags = 0;
  Extended FRatio = 0;
  AnsiString FTitle;
  Int64 FBig = 0;
  TTestOptions* FOptions;
  TStringList FLines;
  AnsiString FSecret;
  Integer FIndexed[1] = {1};
  TNotifyEvent FOnChange;
  // Reached by name through the Field entry. It starts as null, and this class's destructor does
  // not delete what it points to.
  TTestItem* Button1 = nullptr;
  int Pings = 0;
  TObject* LastSender = nullptr;
  int LoadedCalls = 0;
  bool LoadingInLoaded = false;
};

inline void RegisterTestClasses() {
  // TTestOptions is not registered: the root creates its own, so no options object has to be made
  // from a class name.
  RegisterClasses({TTestRoot::StaticClassInfo(), TTestItem::StaticClassInfo()});
}
