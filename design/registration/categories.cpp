// The suite's property category forwarders (unit Pqeldsgncategories).
// External interface: Pqeldsgncategories.h. Tested by tests/design/registration/registration_test.cpp.
#include "registration/Pqeldsgncategories.h"

// Passes property category registrations on to the design interface. The overloads differ in what
// selects the properties: a list of filters, or names combined with a component class or a
// property type. Nothing is checked or kept here, so results and errors are those of the called
// function.
const TPropertyCategory* QelRegisterPropertiesInCategory(const AnsiString& Category,
                                                         const std::vector<TPropertyFilter>& Filters) {
  return RegisterPropertiesInCategory(Category, Filters);
}

// A bare nullptr as second argument would be ambiguous with the TTypeInfo overload.
const TPropertyCategory* QelRegisterPropertiesInCategory(const AnsiString& Category,
                                                         const TClassInfo* ComponentClass,
                                                         const std::vector<AnsiString>& Filters) {
  return RegisterPropertiesInCategory(Category, ComponentClass, Filters);
}

const TPropertyCategory* QelRegisterPropertiesInCategory(const AnsiString& Category,
                                                         const TTypeInfo* PropertyType,
                                                         const std::vector<AnsiString>& Filters) {
  return RegisterPropertiesInCategory(Category, PropertyType, Filters);
}
