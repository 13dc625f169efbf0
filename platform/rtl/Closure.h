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

  bool Assigned() const { return static_cast<bool>(FCode); }
  explicit operator bool() const { return Assigned(); }
  void Clear() { FData = nullptr; FCode = nullptr; }
  TObject* Data() const { return FData; }  // the bound object, or null
  void operator()(Args... A) const { if (FCode) FCode(std::forward<Args>(A)...); }

private:
  TObject* FData = nullptr;
  std::function<void(Args...)> FCode;
};

using TNotifyEvent = TClosure<TObject*>;
