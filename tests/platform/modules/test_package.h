// What a test package reports about the process as it sees it from inside, so that
// a test program can compare it with its own view. Shared by test_package.cpp and
// the tests that load it.
#pragma once
#include "rtl/Modules.h"

struct TClassInfo;
class TApplication;
class TScreen;

struct TTestPackageView {
  HINSTANCE Instance = nullptr;             // the package's own HInstance
  TApplication* App = nullptr;              // Application, as the package links it
  const void* ApplicationVariable = nullptr;  // &Application
  const TClassInfo* Registered = nullptr;   // the class the package registered
  const TClassInfo* Refine = nullptr;       // GetClass("TQelRefine") from inside
  TScreen* ScreenObject = nullptr;          // Screen (packages with the GUI layer)
  AnsiString Texts[3];                      // its LoadResString(65520..65522)
  AnsiString Jpeg;                          // its JPEG resource QELTESTABOUT, read whole
  bool MissingRaisesResNotFound = false;    // TResourceStream of an absent name
  bool SeesRuntimeJpeg = true;              // its JPEG under another module's handle
};

// The registration entry (extern "C"): registers the package's class and returns the
// view. QelHxTestPackageUnregister undoes the class registration before unloading.
using TTestPackageRegister = const TTestPackageView* (*)(HINSTANCE OtherModule);
using TTestPackageUnregister = void (*)();
