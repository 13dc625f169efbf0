// Test support: sets the user's code page for one scope and puts the previous one
// back on the way out, assertion failures included.
#pragma once
#include "rtl/CodePage.h"

class CodePageScope {
public:
  explicit CodePageScope(TAnsiCodePage CodePage) : FSaved(GetAnsiCodePage()) { SetAnsiCodePage(CodePage); }
  ~CodePageScope() { SetAnsiCodePage(FSaved); }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;

private:
  TAnsiCodePage FSaved;
};
