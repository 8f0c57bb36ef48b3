// The float conversions of <charconv> on every C++ library: the standard
// ones where the library has them, else the same results from Debian's
// header-only dragonbox (shortest digits) and fast_float (correctly rounded
// reading). Emscripten's libc++ has no float to_chars or from_chars.
#pragma once

#include <charconv>

namespace formats {

// std::to_chars(first, last, value): the shortest text that reads back to
// value, fixed or scientific, whichever is shorter (fixed on a tie).
std::to_chars_result ShortestChars(char* first, char* last, float value);

// std::from_chars(first, last, value) in the general format: no leading '+',
// "inf" and "nan" read, result_out_of_range for values too large or too small.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The library-independent versions, used where the standard ones are missing
// and compared with them by the tests where they are there.
std::to_chars_result DragonboxShortestChars(char* first, char* last, float value);
template <class Float>
std::from_chars_result FastFloatFromChars(const char* first, const char* last, Float& value);

}  // namespace formats
