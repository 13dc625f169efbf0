// Basic types of the platform layer: byte strings and the integer and float widths
// that the system's interfaces name.
#pragma once
#include <cstdint>
#include <string>

using AnsiString = std::string;  // bytes in the user's code page, not characters
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Cardinal = std::uint32_t;
using Integer = std::int32_t;
using Int64 = std::int64_t;
using Extended = long double;
using TDateTime = double;        // days since 30 December 1899; the fraction is the time of day
