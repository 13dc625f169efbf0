// Registrations that last as long as a test: everything registered while a scope
// lives belongs to it and goes with it, the way a package's registrations go.
#pragma once
#include <memory>
#include "designide/designide_p.h"
#include "rtl/TypInfo.h"

namespace designide_test {

class TRegistrationScope {
public:
  TRegistrationScope() { FOld = designide_detail::SetCurrentModule(FTag.get()); }
  ~TRegistrationScope() {
    designide_detail::SetCurrentModule(FOld);
    designide_detail::DropModuleEditors(FTag.get());
    designide_detail::DropModuleCategories(FTag.get());
  }
  TRegistrationScope(const TRegistrationScope&) = delete;
  TRegistrationScope& operator=(const TRegistrationScope&) = delete;
private:
  std::unique_ptr<char> FTag = std::make_unique<char>('\0');  // a distinct address
  designide_detail::TModule FOld = nullptr;
};

}  // namespace designide_test
