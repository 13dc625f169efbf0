// Closures for events: a callable plus the object it is bound to.
#pragma once
#include <functional>
#include <utility>

class TObject;

// An event handler: assign a method of an object (or any callable with the object it
// belongs to), test it with Assigned(), call it, clear it. Clearing unbinds both the
// callable and the object.
template <typename... Args>
class TClosure {
public:
  TClosure() = default;
  TClosure(std::nullptr_t) {}
  template <class T>
  TClosure(T* Obj, void (T::*Method)(Args...))
      : FData(Obj), FCode([Obj, Method](Args... A) { (Obj->*Method)(std::forward<Args>(A)...); }) {}
  template <class F>
  TClosure(TObject* Obj, F&& Fn) : FData(Obj), FCode(std::forward<F>(Fn)) {}
  // As above, naming the published method bound; only named closures whose object is
  // the root can be written to a form file. MethodName must be static text.
  template <class F>
  TClosure(TObject* Obj, F&& Fn, const char* MethodName)
      : FData(Obj), FCode(std::forward<F>(Fn)), FMethodName(MethodName) {}

  bool Assigned() const { return static_cast<bool>(FCode); }
  explicit operator bool() const { return Assigned(); }
  void Clear() { FData = nullptr; FCode = nullptr; FMethodName = nullptr; }
  TObject* Data() const { return FData; }  // the bound object, or null
  const char* MethodName() const { return FMethodName; }  // published name, or null
  void operator()(Args... A) const { if (FCode) FCode(std::forward<Args>(A)...); }

private:
  TObject* FData = nullptr;
  std::function<void(Args...)> FCode;
  const char* FMethodName = nullptr;
};

using TNotifyEvent = TClosure<TObject*>;
