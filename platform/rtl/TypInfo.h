// Run-time type information for published properties, methods and fields, and the
// class registry that the form-file reader creates components from.
//
// One explicit table per class, built once by a static function of the class:
//
//   class TQelSearchOptions : public TPersistent {
//   public:
//     static const TClassInfo* StaticClassInfo();
//     const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }
//     const char* ClassName() const override { return "TQelSearchOptions"; }
//     ...
//   };
//   const TClassInfo* TQelSearchOptions::StaticClassInfo() {
//     using T = TQelSearchOptions;
//     static const TClassInfo Info =
//         TClassBuilder<T>("TQelSearchOptions", TPersistent::StaticClassInfo())
//             .Int("NearestLength", &T::FNearestLength, &T::SetNearestLength, 50)
//             .Bool("MatchCase", &T::FMatchCase, &T::SetMatchCase, false)
//             .Enum("Kind", &KindTypeInfo, &T::Kind, &T::SetKind, kdNone)
//             .SetOf("Options", &OptionsTypeInfo, &T::FOptions, &T::SetOptions, 339)
//             .String("Template", &T::GetTemplate, &T::SetTemplate)
//             .String("Caption", &T::Caption, &T::SetCaption).OfType(&TypeInfoCaption)
//             .Object("Dates", &T::FDates)                       // nested properties
//             .Int("Day", [](const T* D) { return D->GetWord(0); },  // indexed
//                         [](T* D, Word V) { D->SetWord(0, V); }, 1)
//             .String("About", &T::FAbout, &T::SetAbout).Stored(false)
//             .Event("OnChange", &T::FOnChange, &T::SetOnChange)
//             .Method("ButtonClick", &T::ButtonClick)            // bindable by name
//             .Field("Button1", &T::Button1)                     // bound to a child
//             .Build();
//     return &Info;
//   }
//   ... RegisterClass(TQelSearchOptions::StaticClassInfo());
//
// A getter is a data member pointer, a member function or a callable taking `T*`; a
// setter is a member function, a callable taking `T*` and the value, a data member
// pointer, or nullptr (read-only). Properties without a default are always written, except that
// an empty string and a float 0 count as defaults. Names compare case-insensitively.
#pragma once
#include <any>
#include <memory>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>
#include "rtl/Closure.h"
#include "rtl/Component.h"

enum TTypeKind {
  tkUnknown, tkInteger, tkInt64, tkEnumeration, tkSet, tkFloat, tkString, tkClass, tkMethod,
  tkChar,
};

// A property's value type. Type identity is the object's address: two types of the same
// kind (string and TCaption, Integer and TColor) are different types, so that a design
// host can tell them apart.
//   - ordinal kinds (integer, char, enumeration): the range MinValue..MaxValue; an
//     enumeration names its members in Names, Names[i] being ordinal MinValue + i;
//   - sets: CompType is the element type (an enumeration or an ordinal subrange); the
//     value is a bit mask, bit i standing for the element of ordinal i (0 to 63);
//   - classes: ClassType is the class (see TClassInfo::TypeInfo).
struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  AnsiString Name;
  std::vector<AnsiString> Names;
  Int64 MinValue = 0;
  Int64 MaxValue = 0;
  const TTypeInfo* CompType = nullptr;     // tkSet: the element type
  const TClassInfo* ClassType = nullptr;   // tkClass: the class, null for TObject in general

  TTypeInfo() = default;
  // A type of AKind. An enumeration lists its members from ordinal AMin. A set given
  // its elements' names gets an element enumeration of its own, named after the set
  // without its trailing "s" (TQelHxResults: TQelHxResult); sets with a named element
  // type are made with SetType instead.
  TTypeInfo(TTypeKind AKind, AnsiString AName, std::vector<AnsiString> ANames = {}, Int64 AMin = 0);
  // An ordinal range (an integer or char subrange, a 32-bit integer type).
  static TTypeInfo Range(TTypeKind AKind, AnsiString AName, Int64 AMin, Int64 AMax);
  // A set over AElement (which must outlive it).
  static TTypeInfo SetType(AnsiString AName, const TTypeInfo* AElement);

private:
  std::shared_ptr<const TTypeInfo> FOwnedCompType;  // the element type made for a set
};

extern const TTypeInfo TypeInfoInteger;   // "Integer"
extern const TTypeInfo TypeInfoInt64;     // "Int64"
extern const TTypeInfo TypeInfoChar;      // "Char": 0..255
extern const TTypeInfo TypeInfoBoolean;   // "Boolean": False, True
extern const TTypeInfo TypeInfoByteBool;  // "ByteBool", "WordBool", "LongBool": False, True,
extern const TTypeInfo TypeInfoWordBool;  //   and any value but 0 reads as True
extern const TTypeInfo TypeInfoLongBool;
extern const TTypeInfo TypeInfoExtended;  // "Extended"
extern const TTypeInfo TypeInfoString;    // "AnsiString"
extern const TTypeInfo TypeInfoComponentName;  // "TComponentName": a component's Name
extern const TTypeInfo TypeInfoClass;     // "TObject"
extern const TTypeInfo TypeInfoMethod;    // "TMethod"

// True for Boolean, ByteBool, WordBool and LongBool.
bool IsBoolType(const TTypeInfo* Type);

struct TMethodInfo;

// The method bound to an event property, as the writer sees it.
struct TMethodRef {
  bool Assigned = false;
  TObject* Data = nullptr;        // the object the handler belongs to
  const char* Name = nullptr;     // published method name, null when bound in code
};

// One published property. Only the accessors of its kind are set.
struct TPropInfo {
  AnsiString Name;
  TTypeKind Kind = tkUnknown;
  const TTypeInfo* Type = nullptr;          // never null once built
  // tkClass: the value's class when known. A function, so that a class may have a
  // property of its own class without its table needing itself while being built.
  const TClassInfo* (*ClassTypeOf)() = nullptr;
  const TClassInfo* ClassType() const { return ClassTypeOf != nullptr ? ClassTypeOf() : nullptr; }
  // The value's type: Type, except that a class property gives its class's type.
  const TTypeInfo* PropType() const;
  std::function<Int64(TObject*)> GetOrd;    // integer, Int64, enumeration, set
  std::function<void(TObject*, Int64)> SetOrd;
  std::function<Extended(TObject*)> GetFloat;
  std::function<void(TObject*, Extended)> SetFloat;
  std::function<AnsiString(TObject*)> GetStr;
  std::function<void(TObject*, const AnsiString&)> SetStr;
  std::function<TObject*(TObject*)> GetObject;
  std::function<void(TObject*, TObject*)> SetObject;
  std::function<TMethodRef(TObject*)> GetMethod;
  // Binds Method of Data to the event, or clears it when Method is null; raises
  // EReadError when the method's parameters do not fit the event.
  std::function<void(TObject* Instance, TObject* Data, const TMethodInfo* Method)> SetMethod;
  std::optional<Int64> OrdDefault;          // none: "nodefault", always written
  std::optional<Extended> FloatDefault;     // none: 0 is the default
  std::function<bool(TObject*)> Stored;     // null: stored

  bool HasSetter() const;
  // False when the stored rule says so.
  bool IsStored(TObject* Instance) const;
  // True when the value equals the default and need not be written.
  bool IsDefault(TObject* Instance) const;
};

// A published method: callable by name on an instance of its class.
struct TMethodInfo {
  AnsiString Name;
  std::any Invoker;  // std::function<void(TObject* Self, Args...)> of the method's Args
};

// A published field that holds a child component of a form-like root.
struct TFieldInfo {
  AnsiString Name;
  // Stores Value into Instance's field; false when Value has the wrong class.
  std::function<bool(TObject* Instance, TComponent* Value)> Set;
};

struct TClassInfo {
  AnsiString Name;
  const TClassInfo* Parent = nullptr;
  TComponent* (*Factory)(TComponent* Owner) = nullptr;  // null: not creatable by name
  std::vector<TPropInfo> Properties;   // declared here, in registration order
  std::vector<TMethodInfo> Methods;
  std::vector<TFieldInfo> Fields;

  bool InheritsFrom(const TClassInfo* Other) const;
  // Searches this class, then its ancestors; null when missing.
  const TPropInfo* FindProperty(const AnsiString& AName) const;
  const TMethodInfo* FindMethod(const AnsiString& AName) const;
  const TFieldInfo* FindField(const AnsiString& AName) const;
  // Every published property, ancestors' first; a property redeclared by a
  // descendant (another default, say) keeps its ancestor's place.
  std::vector<const TPropInfo*> PropertyList() const;
  // The class as a property type (Kind tkClass, ClassType this), made on first use
  // and living as long as the class's table.
  const TTypeInfo* TypeInfo() const;

  TClassInfo() = default;
  TClassInfo(TClassInfo&& Other) noexcept;
  TClassInfo& operator=(TClassInfo&& Other) noexcept;
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;
  ~TClassInfo();
private:
  mutable std::unique_ptr<TTypeInfo> FTypeInfo;
};

// ---- Class registry (thread-safe). A name registered twice for different classes
// raises EFilerError; registering the same table again does nothing.
void RegisterClass(const TClassInfo* Info);
// The same for the class Name whose table Info builds, built when the registry is first
// asked for that name: a table of many properties costs a program's start much more
// than a lookup, and most runs never look. Info must not call the registry. A clash
// with a name registered already raises when the table is built.
void RegisterClass(const char* Name, const TClassInfo* (*Info)());
void RegisterClasses(std::initializer_list<const TClassInfo*> Infos);
void UnRegisterClass(const TClassInfo* Info);
const TClassInfo* GetClass(const AnsiString& Name);   // null when not registered
const TClassInfo* FindClass(const AnsiString& Name);  // EClassNotFound "Class X not found"
// A design host loading a package sets the package as the module that classes
// registered from then on belong to (null: the host itself), and drops them all when it
// unloads the package. A class registered again keeps its first module.
using TModuleTag = const void*;
TModuleTag SetClassRegistrationModule(TModuleTag Module);  // returns the previous one
void UnRegisterModuleClasses(TModuleTag Module);

// ---- Access by property record.
const TPropInfo* GetPropInfo(const TObject* Instance, const AnsiString& Name);  // null: none
std::vector<const TPropInfo*> GetPropList(const TObject* Instance);
// The typed accessors raise EConvertError for a property of another kind or without
// the accessor (a read-only property's setter).
Int64 GetOrdProp(TObject* Instance, const TPropInfo* Prop);
void SetOrdProp(TObject* Instance, const TPropInfo* Prop, Int64 Value);
Extended GetFloatProp(TObject* Instance, const TPropInfo* Prop);
void SetFloatProp(TObject* Instance, const TPropInfo* Prop, Extended Value);
AnsiString GetStrProp(TObject* Instance, const TPropInfo* Prop);
void SetStrProp(TObject* Instance, const TPropInfo* Prop, const AnsiString& Value);
TObject* GetObjectProp(TObject* Instance, const TPropInfo* Prop);
void SetObjectProp(TObject* Instance, const TPropInfo* Prop, TObject* Value);
// Enumeration and set names. GetEnumName gives "" out of range (a boolean type's
// non-zero values are "True"), GetEnumValue -1 for an unknown name; SetToString gives
// "a,b" ("[a,b]" with Brackets); StringToSet takes either form and raises
// EConvertError for an unknown element. A set's element type is GetSetElementType,
// which also serves sets of the older form that list their element names themselves.
AnsiString GetEnumName(const TTypeInfo* Type, Int64 Value);
Integer GetEnumValue(const TTypeInfo* Type, const AnsiString& Name);
AnsiString SetToString(const TTypeInfo* Type, Int64 Value, bool Brackets = false);
Int64 StringToSet(const TTypeInfo* Type, const AnsiString& Value);
bool SameIdent(const AnsiString& A, const AnsiString& B);  // ASCII case-insensitive
const TTypeInfo* GetSetElementType(const TTypeInfo* SetType);
// The element of ordinal Ord as text: its enumeration name, else the number.
AnsiString GetSetElementName(const TTypeInfo* SetType, Int64 Ord);
// The ordinal of an element text (name or number) within the element range, else -1.
Int64 GetSetElementValue(const TTypeInfo* SetType, const AnsiString& Name);

// ---- The table builder. Internal helpers first.
namespace typinfo_detail {
template <class T, class G>
using TGetResult = std::decay_t<std::invoke_result_t<const G&, T*>>;

// A setter is a member function, a callable (T*, value) or a data member pointer.
template <class T, class S, class V>
void Put(const S& Set, TObject* Obj, V&& Value) {
  if constexpr (std::is_member_object_pointer_v<S>) static_cast<T*>(Obj)->*Set = std::forward<V>(Value);
  else std::invoke(Set, static_cast<T*>(Obj), std::forward<V>(Value));
}

template <class T, class S>
constexpr bool IsNoSetter = std::is_null_pointer_v<S>;

template <class V>
Int64 ToOrd(const V& Value) {
  if constexpr (std::is_enum_v<V>) return Int64(static_cast<std::underlying_type_t<V>>(Value));
  else return Int64(Value);
}
template <class V>
V FromOrd(Int64 Value) {
  if constexpr (std::is_same_v<V, bool>) return Value != 0;
  else return static_cast<V>(Value);
}

template <class C>
struct TClosureArgs;
template <class... Args>
struct TClosureArgs<TClosure<Args...>> {
  using Invoker = std::function<void(TObject*, Args...)>;
  static TClosure<Args...> Bind(TObject* Data, const TMethodInfo* Method, const AnsiString& Prop);
};

[[noreturn]] void RaiseMethodMismatch(const AnsiString& Method, const AnsiString& Prop);

template <class... Args>
TClosure<Args...> TClosureArgs<TClosure<Args...>>::Bind(TObject* Data, const TMethodInfo* Method,
                                                      const AnsiString& Prop) {
  const Invoker* Fn = std::any_cast<Invoker>(&Method->Invoker);
  if (Fn == nullptr) RaiseMethodMismatch(Method->Name, Prop);
  Invoker Copy = *Fn;
  return TClosure<Args...>(
      Data, [Copy, Data](Args... A) { Copy(Data, std::forward<Args>(A)...); },
      Method->Name.c_str());
}
}  // namespace typinfo_detail

template <class T>
class TClassBuilder {
public:
  TClassBuilder(const char* Name, const TClassInfo* Parent) {
    FInfo.Name = Name;
    FInfo.Parent = Parent;
  }

  template <class G, class S>
  TClassBuilder& Int(const char* Name, G Get, S Set) {
    using V = typinfo_detail::TGetResult<T, G>;
    static_assert(std::is_integral_v<V>, "Int needs an integral getter");
    if constexpr (sizeof(V) > 4) return Ordinal(Name, tkInt64, &TypeInfoInt64, Get, Set);
    else return Ordinal(Name, tkInteger, &TypeInfoInteger, Get, Set);
  }
  template <class G, class S, class D>
  TClassBuilder& Int(const char* Name, G Get, S Set, D Default) {
    Int(Name, Get, Set);
    return WithDefault(Int64(Default));
  }
  template <class G, class S>
  TClassBuilder& Bool(const char* Name, G Get, S Set) {
    return Ordinal(Name, tkEnumeration, &TypeInfoBoolean, Get, Set);
  }
  template <class G, class S>
  TClassBuilder& Bool(const char* Name, G Get, S Set, bool Default) {
    Ordinal(Name, tkEnumeration, &TypeInfoBoolean, Get, Set);
    return WithDefault(Default ? 1 : 0);
  }
  // Type lists the members by ordinal (Kind tkEnumeration).
  template <class G, class S>
  TClassBuilder& Enum(const char* Name, const TTypeInfo* Type, G Get, S Set) {
    return Ordinal(Name, tkEnumeration, Type, Get, Set);
  }
  template <class G, class S, class D>
  TClassBuilder& Enum(const char* Name, const TTypeInfo* Type, G Get, S Set, D Default) {
    Ordinal(Name, tkEnumeration, Type, Get, Set);
    return WithDefault(typinfo_detail::ToOrd(Default));
  }
  // Type lists the set's elements by bit (Kind tkSet); the value is a bit mask.
  template <class G, class S>
  TClassBuilder& SetOf(const char* Name, const TTypeInfo* Type, G Get, S Set) {
    return Ordinal(Name, tkSet, Type, Get, Set);
  }
  template <class G, class S, class D>
  TClassBuilder& SetOf(const char* Name, const TTypeInfo* Type, G Get, S Set, D Default) {
    Ordinal(Name, tkSet, Type, Get, Set);
    return WithDefault(typinfo_detail::ToOrd(Default));
  }
  template <class G, class S>
  TClassBuilder& Float(const char* Name, G Get, S Set) {
    TPropInfo& P = Add(Name, tkFloat, &TypeInfoExtended);
    P.GetFloat = [Get](TObject* O) { return Extended(std::invoke(Get, static_cast<T*>(O))); };
    if constexpr (!typinfo_detail::IsNoSetter<T, S>) {
      using V = typinfo_detail::TGetResult<T, G>;
      P.SetFloat = [Set](TObject* O, Extended X) { typinfo_detail::Put<T>(Set, O, V(X)); };
    }
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Float(const char* Name, G Get, S Set, Extended Default) {
    Float(Name, Get, Set);
    FInfo.Properties.back().FloatDefault = Default;
    return *this;
  }
  template <class G, class S>
  TClassBuilder& String(const char* Name, G Get, S Set) {
    TPropInfo& P = Add(Name, tkString, &TypeInfoString);
    P.GetStr = [Get](TObject* O) { return AnsiString(std::invoke(Get, static_cast<T*>(O))); };
    if constexpr (!typinfo_detail::IsNoSetter<T, S>)
      P.SetStr = [Set](TObject* O, const AnsiString& X) { typinfo_detail::Put<T>(Set, O, X); };
    return *this;
  }
  // A sub-object (written as nested properties "Name.Sub = ..."), or with a setter a
  // reference to another component (written by its name).
  template <class G, class S = std::nullptr_t>
  TClassBuilder& Object(const char* Name, G Get, S Set = nullptr) {
    using V = std::remove_pointer_t<typinfo_detail::TGetResult<T, G>>;
    TPropInfo& P = Add(Name, tkClass, &TypeInfoClass);
    if constexpr (requires { V::StaticClassInfo(); }) P.ClassTypeOf = &V::StaticClassInfo;
    P.GetObject = [Get](TObject* O) -> TObject* {
      return const_cast<std::remove_const_t<V>*>(std::invoke(Get, static_cast<T*>(O)));
    };
    if constexpr (!typinfo_detail::IsNoSetter<T, S>)
      P.SetObject = [Set, Name](TObject* O, TObject* X) {
        auto* Value = dynamic_cast<std::remove_const_t<V>*>(X);
        if (X != nullptr && Value == nullptr)
          throw EConvertError(AnsiString("Invalid class for property ") + Name);
        typinfo_detail::Put<T>(Set, O, Value);
      };
    return *this;
  }
  // An event: the getter yields a TClosure<Args...>, the setter takes one.
  template <class G, class S>
  TClassBuilder& Event(const char* Name, G Get, S Set) {
    using C = typinfo_detail::TGetResult<T, G>;
    TPropInfo& P = Add(Name, tkMethod, &TypeInfoMethod);
    P.GetMethod = [Get](TObject* O) {
      const C& E = std::invoke(Get, static_cast<T*>(O));
      return TMethodRef{E.Assigned(), E.Data(), E.MethodName()};
    };
    if constexpr (!typinfo_detail::IsNoSetter<T, S>)
      P.SetMethod = [Set, Name](TObject* O, TObject* Data, const TMethodInfo* M) {
        C E;
        if (M != nullptr) E = typinfo_detail::TClosureArgs<C>::Bind(Data, M, Name);
        typinfo_detail::Put<T>(Set, O, E);
      };
    return *this;
  }
  // A published method, bindable to events by name.
  template <class... Args>
  TClassBuilder& Method(const char* Name, void (T::*Fn)(Args...)) {
    using Invoker = std::function<void(TObject*, Args...)>;
    Invoker Call = [Fn](TObject* Self, Args... A) {
      (static_cast<T*>(Self)->*Fn)(std::forward<Args>(A)...);
    };
    FInfo.Methods.push_back(TMethodInfo{Name, std::any(std::move(Call))});
    return *this;
  }
  // A published field holding a child component of class C.
  template <class C>
  TClassBuilder& Field(const char* Name, C* T::*Member) {
    FInfo.Fields.push_back(TFieldInfo{Name, [Member](TObject* O, TComponent* X) {
      auto* Value = dynamic_cast<C*>(X);
      if (X != nullptr && Value == nullptr) return false;
      static_cast<T*>(O)->*Member = Value;
      return true;
    }});
    return *this;
  }
  // Gives the property registered last a type of its own of the same kind family (a
  // string property a named string type such as TCaption, an Int property TColor, a
  // Bool property ByteBool). Only the pointer is kept: the type may be a global of
  // another file that is not constructed yet while tables are built at start-up, so
  // its kind is read when the property is used (PropType()->Kind).
  TClassBuilder& OfType(const TTypeInfo* Type) {
    FInfo.Properties.back().Type = Type;
    return *this;
  }
  // Stored rule of the property registered last: a constant or a predicate on T.
  TClassBuilder& Stored(bool Value) {
    FInfo.Properties.back().Stored = [Value](TObject*) { return Value; };
    return *this;
  }
  template <class F>
  TClassBuilder& StoredIf(F Pred) {
    FInfo.Properties.back().Stored = [Pred](TObject* O) {
      return bool(std::invoke(Pred, static_cast<T*>(O)));
    };
    return *this;
  }

  TClassInfo Build() {
    if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                  std::is_constructible_v<T, TComponent*>)
      FInfo.Factory = [](TComponent* Owner) -> TComponent* { return new T(Owner); };
    return std::move(FInfo);
  }

private:
  TPropInfo& Add(const char* Name, TTypeKind Kind, const TTypeInfo* Type) {
    TPropInfo P;
    P.Name = Name;
    P.Kind = Kind;
    P.Type = Type;
    FInfo.Properties.push_back(std::move(P));
    return FInfo.Properties.back();
  }
  template <class G, class S>
  TClassBuilder& Ordinal(const char* Name, TTypeKind Kind, const TTypeInfo* Type, G Get, S Set) {
    using V = typinfo_detail::TGetResult<T, G>;
    TPropInfo& P = Add(Name, Kind, Type);
    P.GetOrd = [Get](TObject* O) {
      return typinfo_detail::ToOrd(V(std::invoke(Get, static_cast<T*>(O))));
    };
    if constexpr (!typinfo_detail::IsNoSetter<T, S>)
      P.SetOrd = [Set](TObject* O, Int64 X) {
        typinfo_detail::Put<T>(Set, O, typinfo_detail::FromOrd<V>(X));
      };
    return *this;
  }
  TClassBuilder& WithDefault(Int64 Value) {
    FInfo.Properties.back().OrdDefault = Value;
    return *this;
  }
  TClassInfo FInfo;
};
