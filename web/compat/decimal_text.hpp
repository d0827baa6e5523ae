// std::to_chars and std::from_chars for double, written over the C
// library's printf and strtod, for a standard library that lacks them
// (Emscripten 3.1.6 ships libc++ 13, which has neither, nor std::bit_cast).
//
// The C++ standard defines the forms with a precision as printf's %e, %f and
// %g in the "C" locale, so those are printf itself.  The shortest form (no
// format, no precision) is the fewest significant digits that strtod reads
// back as the same double, the nearest such digits to the value when there
// are several, written fixed or scientific, whichever is shorter (fixed on a
// tie); an integer written fixed is its exact value, as printf's %.0f gives
// it.  Reading is strtod on the word.  Both C libraries in use round
// correctly (glibc natively, musl in WebAssembly), so the texts and values
// are the same as the native standard library's: tests/web/decimal_text_test
// holds them against it on millions of doubles.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace calkowanie::web_compat {

namespace detail {

// 128 bits, which GCC and Clang have on every target here, if not by the
// standard.
__extension__ typedef unsigned __int128 uint128;

// Significant digits d[0] d[1] ... d[count - 1] of the value d.ddd * 10^exponent.
struct decimal_digits {
    char d[24];
    int count;
    int exponent;
};

inline decimal_digits digits_of_scientific(const char* text)
{
    decimal_digits out{};
    for (const char* c = text; *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9') {
            out.d[out.count++] = *c;
        }
    }
    out.exponent = std::atoi(std::strchr(text, 'e') + 1);
    return out;
}

inline double value_of(const decimal_digits& digits)
{
    char text[48];
    std::memcpy(text, digits.d, static_cast<std::size_t>(digits.count));
    std::snprintf(text + digits.count, sizeof text - static_cast<std::size_t>(digits.count),
                  "e%d", digits.exponent - digits.count + 1);
    return std::strtod(text, nullptr);
}

// One unit in the last digit more (up) or less, the count of digits kept.
inline decimal_digits next_digits(decimal_digits digits, bool up)
{
    int at = digits.count - 1;
    if (up) {
        while (at >= 0 && digits.d[at] == '9') {
            digits.d[at--] = '0';
        }
        if (at < 0) {  // 99...9 -> 100...0, a decade up
            digits.d[0] = '1';
            ++digits.exponent;
        } else {
            ++digits.d[at];
        }
    } else {
        while (at >= 0 && digits.d[at] == '0') {
            digits.d[at--] = '9';
        }
        --digits.d[at];
        if (digits.d[0] == '0') {  // 100...0 -> 099...9, a decade down
            std::memmove(digits.d, digits.d + 1, static_cast<std::size_t>(digits.count - 1));
            digits.d[digits.count - 1] = '9';
            --digits.exponent;
        }
    }
    return digits;
}

// The shortest digits of a finite value > 0.  At each count of digits the
// correctly rounded ones are the nearest; when they do not read back, only
// their neighbour on the value's other side can (the values that read back
// as this double form an interval around it), which matters where the gap
// below the value is half the gap above, at a power of two.
inline decimal_digits shortest_digits(double value)
{
    for (int count = 1;; ++count) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*e", count - 1, value);
        decimal_digits digits = digits_of_scientific(text);
        const double back = value_of(digits);
        if (back != value) {
            digits = next_digits(digits, back < value);
            if (value_of(digits) != value) {
                continue;  // 17 digits always read back
            }
        }
        while (digits.count > 1 && digits.d[digits.count - 1] == '0') {
            --digits.count;
        }
        return digits;
    }
}

// printf's %.*f for `decimals` from 0 to 17 and |value| 10^decimals below
// 9 10^18, without printf: value = m 2^-k exactly, so value 10^decimals = m 10^decimals / 2^k
// is an exact fraction of 128-bit integers (m 10^decimals < 2^110), rounded
// to the nearest integer, ties to even, as printf rounds.  The pictures
// write thousands of coordinates with two decimals, and musl's printf takes
// its digits through long double arithmetic, which WebAssembly emulates.
// Returns the size written to text, or 0 where it does not apply.
inline int fixed_digits(double value, int decimals, char* text)
{
    static constexpr std::uint64_t powers[] = {1,
                                               10,
                                               100,
                                               1000,
                                               10000,
                                               100000,
                                               1000000,
                                               10000000,
                                               100000000,
                                               1000000000,
                                               10000000000,
                                               100000000000,
                                               1000000000000,
                                               10000000000000,
                                               100000000000000,
                                               1000000000000000,
                                               10000000000000000,
                                               100000000000000000};
    const bool negative = std::signbit(value);
    const double size = negative ? -value : value;
    // The whole number of the result below 2^63.
    if (decimals < 0 || decimals > 17 || !(size < 1e15) ||
        !(size < 9e18 / static_cast<double>(powers[decimals]))) {
        return 0;
    }
    int exponent = 0;
    const double fraction = std::frexp(size, &exponent);  // size = fraction 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;  // size = mantissa / 2^shift, shift > 3
    const uint128 scaled = static_cast<uint128>(mantissa) * powers[decimals];
    std::uint64_t whole = 0;
    if (shift < 120) {
        const uint128 one = 1;
        whole = static_cast<std::uint64_t>(scaled >> shift);
        const uint128 rest = scaled & ((one << shift) - 1);
        const uint128 half = one << (shift - 1);
        whole += rest > half || (rest == half && (whole & 1) != 0);
    }  // else below 2^110 / 2^120: rounds to 0
    char digits[40];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0 || count <= decimals);
    int out = 0;
    if (negative) {
        text[out++] = '-';
    }
    while (count > 0) {
        text[out++] = digits[--count];
        if (count == decimals && decimals > 0) {
            text[out++] = '.';
        }
    }
    return out;
}

inline std::to_chars_result copy_out(char* first, char* last, const char* text, std::size_t size)
{
    if (static_cast<std::size_t>(last - first) < size) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text, size);
    return {first + size, std::errc{}};
}

}  // namespace detail

inline std::to_chars_result to_chars(char* first, char* last, double value)
{
    char text[400];
    int size = 0;
    if (!(value == value) || value - value != 0 || value == 0) {
        // NaN, infinities and zeros, signed as printf writes them.
        size = std::snprintf(text, sizeof text, "%g", value);
        return detail::copy_out(first, last, text, static_cast<std::size_t>(size));
    }
    const bool negative = value < 0;
    const detail::decimal_digits digits = detail::shortest_digits(negative ? -value : value);
    const int n = digits.count;
    const int e = digits.exponent;
    const int e_size = e <= -100 || e >= 100 ? 3 : 2;
    const int scientific_size = n + (n > 1 ? 1 : 0) + 2 + e_size;
    const int fixed_size = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;
    char* out = text;
    if (negative) {
        *out++ = '-';
    }
    if (fixed_size > scientific_size) {
        *out++ = digits.d[0];
        if (n > 1) {
            *out++ = '.';
            std::memcpy(out, digits.d + 1, static_cast<std::size_t>(n - 1));
            out += n - 1;
        }
        out += std::snprintf(out, 8, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    } else if (e >= n - 1) {
        out += std::snprintf(out, sizeof text - 1, "%.0f", negative ? -value : value);
    } else if (e >= 0) {
        std::memcpy(out, digits.d, static_cast<std::size_t>(e + 1));
        out += e + 1;
        *out++ = '.';
        std::memcpy(out, digits.d + e + 1, static_cast<std::size_t>(n - e - 1));
        out += n - e - 1;
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int zero = 0; zero < -e - 1; ++zero) {
            *out++ = '0';
        }
        std::memcpy(out, digits.d, static_cast<std::size_t>(n));
        out += n;
    }
    return detail::copy_out(first, last, text, static_cast<std::size_t>(out - text));
}

inline std::to_chars_result to_chars(char* first, char* last, double value,
                                     std::chars_format format, int precision)
{
    const char* const conversion = format == std::chars_format::fixed        ? "%.*f"
                                   : format == std::chars_format::scientific ? "%.*e"
                                   : format == std::chars_format::hex        ? "%.*a"
                                                                             : "%.*g";
    // A fixed text of the largest double has 309 digits before the point.
    char text[400];
    int size = format == std::chars_format::fixed ? detail::fixed_digits(value, precision, text) : 0;
    if (size == 0) {
        size = std::snprintf(text, sizeof text, conversion, precision, value);
    }
    if (size < 0 || static_cast<std::size_t>(size) >= sizeof text) {
        return {last, std::errc::value_too_large};
    }
    return detail::copy_out(first, last, text, static_cast<std::size_t>(size));
}

// The decimal forms strtod takes, without a leading '+', "0x" or white
// space, as from_chars takes them in its general format; a value beyond the
// largest double, or one that underflows to zero, is out of range and left
// unchanged (strtod's ERANGE on a subnormal result is no such thing).
inline std::from_chars_result from_chars(const char* first, const char* last, double& value)
{
    const std::size_t size = static_cast<std::size_t>(last - first);
    if (size == 0 || *first == '+' || (*first != '-' && !(*first >= '0' && *first <= '9') &&
                                       *first != '.' && *first != 'i' && *first != 'I' &&
                                       *first != 'n' && *first != 'N')) {
        return {first, std::errc::invalid_argument};
    }
    char buffer[128];
    char* text = size < sizeof buffer ? buffer : static_cast<char*>(std::malloc(size + 1));
    if (text == nullptr) {
        return {first, std::errc::not_enough_memory};
    }
    std::memcpy(text, first, size);
    text[size] = '\0';
    if (std::strpbrk(text, "xX") != nullptr) {
        text[std::strcspn(text, "xX")] = '\0';  // "0x1p3" reads as its "0"
    }
    char* end = nullptr;
    const int saved_errno = errno;
    errno = 0;
    const double read = std::strtod(text, &end);
    const bool out_of_range = errno == ERANGE && (read == 0 || read - read != 0);
    errno = saved_errno;
    const std::ptrdiff_t used = end - text;
    if (text != buffer) {
        std::free(text);
    }
    if (used == 0) {
        return {first, std::errc::invalid_argument};
    }
    if (out_of_range) {
        return {first + used, std::errc::result_out_of_range};
    }
    value = read;
    return {first + used, std::errc{}};
}

}  // namespace calkowanie::web_compat
