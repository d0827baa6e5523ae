// The web build's to_chars and from_chars for double (web/compat), which
// stand in where Emscripten's library has none, against the native standard
// library's own: the same texts in every form, and the same values read.
#include "decimal_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace compat = calkowanie::web_compat;

// to_chars writes no terminating zero, so the string is built from the range between the start of
// the buffer and the returned end pointer.
std::string library_text(double value)
{
    char text[512];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string compat_text(double value)
{
    char text[512];
    return {text, compat::to_chars(text, text + sizeof text, value).ptr};
}

std::string library_text(double value, std::chars_format format, int precision)
{
    // The longest text asked for is the fixed form of the largest negative double with 17
    // decimals: a sign, 309 digits, the point and 17 more make 328 characters.
    char text[512];
    return {text, std::to_chars(text, text + sizeof text, value, format, precision).ptr};
}

std::string compat_text(double value, std::chars_format format, int precision)
{
    char text[512];
    return {text, compat::to_chars(text, text + sizeof text, value, format, precision).ptr};
}

// Doubles where the texts have their edges: zeros, infinities and NaNs,
// the powers of two (where the gap below is half the gap above) and of ten
// (where the digits turn over) and their neighbours, the subnormals, halves
// that printf rounds to even, and random bits.
std::vector<double> hard_values()
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // 0.125 and 0.375 are exact in binary, so two decimals meet true ties: 0.12 and 0.38. 2.675 is
    // stored slightly below its decimal value and gives 2.67.
    std::vector<double> values{0.0,     -0.0,       infinity, -infinity,
                               std::nan(""), -std::nan(""), 5e-324,  2.2250738585072014e-308,
                               1.7976931348623157e308, 0.1, 1e-4, 1e21, 1e22, 1e23,
                               123456789012345683968.0, 0.125, 0.375, 2.5, 1.005, 2.675};
    // From the smallest subnormal, whose lower neighbour is zero, to the largest finite power of
    // two.
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, infinity)});
    }
    // 10^-325 and 10^-324 underflow to zero, so those rounds add zero and the smallest subnormal;
    // 10^308 is the last finite power.
    for (int k = -325; k <= 308; ++k) {
        const double p = std::pow(10.0, k);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, infinity)});
    }
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        // Raw bits, so NaNs and infinities of either sign come up too.
        values.push_back(std::bit_cast<double>(random()));
        // Short decimals of up to eight digits, such as 12345678 / 10^4 = 1234.5678.
        values.push_back(static_cast<double>(random() % 100000000) /
                         std::pow(10.0, static_cast<int>(random() % 12)));
        // Dropping 11 bits leaves a 53-bit integer, which a double holds exactly. Scaling by a
        // power of two keeps it exact, so an odd integer halved ends in .5, a tie at precision 0.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11),
                                    -static_cast<int>(random() % 80)));
    }
    return values;
}

// Texts are compared rather than values, so NaNs and the sign of zero are covered as well.
TEST(DecimalText, ShortestTextIsTheLibrarys)
{
    int differences = 0;
    for (const double value : hard_values()) {
        // The count goes up only when the texts differ, and only the first ten differences are
        // reported, so a broken conversion doesn't flood the log with tens of thousands of lines.
        if (compat_text(value) != library_text(value) && ++differences <= 10) {
            ADD_FAILURE() << std::hexfloat << value << ": " << compat_text(value) << " against "
                          << library_text(value);
        }
    }
}

TEST(DecimalText, EachFormWithAPrecisionIsTheLibrarys)
{
    int differences = 0;
    for (const double value : hard_values()) {
        for (const auto format : {std::chars_format::fixed, std::chars_format::scientific,
                                  std::chars_format::general}) {
            // Precision 0 leaves no decimals in the fixed and scientific forms, while the general
            // form takes it as 1. Seventeen significant digits are enough to tell any two doubles
            // apart.
            for (const int precision : {0, 1, 2, 3, 6, 12, 16, 17}) {
                const std::string got = compat_text(value, format, precision);
                const std::string expected = library_text(value, format, precision);
                if (got != expected && ++differences <= 10) {
                    ADD_FAILURE() << std::hexfloat << value << " as " << static_cast<int>(format)
                                  << " with " << precision << ": " << got << " against "
                                  << expected;
                }
            }
        }
    }
}

TEST(DecimalText, ReadsWhatTheLibraryReads)
{
    struct reading {
        const char* text;
        double value;
        std::errc error;
    };
    // from_chars takes a leading minus but no plus. Texts too large and too small for a double
    // both count as out of range.
    const reading readings[] = {
        {"0.1", 0.1, std::errc{}},
        {"-2.5e-3", -2.5e-3, std::errc{}},
        {"4.9406564584124654e-324", 5e-324, std::errc{}},
        {"1e-320", 1e-320, std::errc{}},
        {"1e-400", 0.0, std::errc::result_out_of_range},
        {"1e400", 0.0, std::errc::result_out_of_range},
        {"-1e400", 0.0, std::errc::result_out_of_range},
        {"+1", 0.0, std::errc::invalid_argument},
        {"x", 0.0, std::errc::invalid_argument},
    };
    for (const reading& r : readings) {
        SCOPED_TRACE(r.text);
        double value = 0.0;
        const std::string text = r.text;
        const auto result = compat::from_chars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.ec, r.error);
        // The value is compared only after a successful reading, so the 0.0 in the failing rows is
        // a filler. The end pointer shows that the whole text was used.
        if (r.error == std::errc{}) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(r.value));
            EXPECT_EQ(result.ptr, text.data() + text.size());
        }
    }
    // Every shortest text reads back as its double.
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        // The shift clears the sign bit, so only non-negative doubles are drawn; an exponent field
        // of all ones gives an infinity or a NaN, skipped below.
        const double expected = std::bit_cast<double>(random() >> 1);
        if (!std::isfinite(expected)) {
            continue;
        }
        // The text comes from the native library, so a mismatch here points at the reading and not
        // at the web build's own writing.
        const std::string text = library_text(expected);
        double value = 0.0;
        compat::from_chars(text.data(), text.data() + text.size(), value);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

}  // namespace
