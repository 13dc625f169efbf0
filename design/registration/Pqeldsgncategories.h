// The suite's forwarders to the design interface's property categories, offered to
// the suite's design packages (this package calls none of them itself). Each passes
// its arguments unchanged to RegisterPropertiesInCategory of the same shape and
// returns what that returns. The suite's category name is sQelCategoryName (Pqelcst.h).
#pragma once
#include <vector>
#include "designide/DesignIntf.h"

// Properties matching any filter: a property name, a property type or a component class.
const TPropertyCategory* QelRegisterPropertiesInCategory(const AnsiString& Category,
                                                         const std::vector<TPropertyFilter>& Filters);
// The named properties of ComponentClass and its descendants.
const TPropertyCategory* QelRegisterPropertiesInCategory(const AnsiString& Category,
                                                         const TClassInfo* ComponentClass,
                                                         const std::vector<AnsiString>& Filters);
// The named properties of PropertyType.
const TPropertyCategory* QelRegisterPropertiesInCategory(const AnsiString& Category,
                                                         const TTypeInfo* PropertyType,
                                                         const std::vector<AnsiString>& Filters);
