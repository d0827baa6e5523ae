// Put before every source of the web build (-include): what the program
// takes from C++20 and Emscripten 3.1.6's libc++ 13 does not have yet, so that
// the sources stay plain C++20 and build unchanged for both.  Each piece
// stands down where the library has the real one.
#pragma once

#if defined(__cplusplus)
#include <bit>
#include <charconv>

#include "decimal_text.hpp"

namespace std {

#if !defined(__cpp_lib_bit_cast)
// The compiler's builtin is what libc++ 14 wraps too.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// Exact matches, so they win over the library's deleted bool overload.
inline to_chars_result to_chars(char* first, char* last, double value)
{
    return calkowanie::web_compat::to_chars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision)
{
    return calkowanie::web_compat::to_chars(first, last, value, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value)
{
    return calkowanie::web_compat::from_chars(first, last, value);
}
#endif

}  // namespace std
#endif
