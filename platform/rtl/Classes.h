// Umbrella header: objects, components, streams, string lists and the filer.
#pragma once
#include "rtl/Object.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"
#include "rtl/Component.h"
#include "rtl/Closure.h"
