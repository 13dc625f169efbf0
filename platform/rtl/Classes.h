// Umbrella header: objects, components, streams, string lists, threads and the filer.
#pragma once
#include "rtl/Object.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"
#include "rtl/Component.h"
#include "rtl/Closure.h"
#include "rtl/TypInfo.h"
#include "rtl/Filer.h"
#include "rtl/Threads.h"
