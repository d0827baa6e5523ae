// Results compared with the doubles they must be, bit for bit (so a zero's
// sign counts and NaN never passes for a number), each mismatch reported by
// its argument, up to a few per comparison.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace sine_testing {

inline bool same_bits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline std::string hex(double x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

// One comparison of many results: check() each, then the destructor fails
// the test with the count if any differed.  Only the first `shown`
// mismatches are described, so that a broken path does not flood the log.
class same_bits_check {
public:
    explicit same_bits_check(std::string what, int shown = 20) : what_(std::move(what)), shown_(shown) {}
    same_bits_check(const same_bits_check&) = delete;
    same_bits_check& operator=(const same_bits_check&) = delete;
    ~same_bits_check() { EXPECT_EQ(wrong_, 0) << what_ << ": " << wrong_ << " of " << checked_ << " differ"; }

    // Whether got has expected's bits; `group` names where x comes from.
    bool check(double x, double got, double expected, const char* group = nullptr)
    {
        ++checked_;
        if (same_bits(got, expected)) {
            return true;
        }
        if (++wrong_ <= shown_) {
            ADD_FAILURE() << what_ << ": x = " << hex(x) << (group ? std::string(" (") + group + ")" : "")
                          << " gives " << hex(got) << ", expected " << hex(expected);
        }
        return false;
    }

    int wrong() const { return wrong_; }

private:
    std::string what_;
    int shown_;
    int wrong_ = 0;
    long checked_ = 0;
};

// Every case of a table {x, expected, group} through one function.
template <class Cases, class Function>
void expect_same_bits(const std::string& what, const Cases& cases, Function&& function)
{
    same_bits_check check(what);
    for (const auto& c : cases) {
        check.check(c.x, function(c.x), c.expected, c.group);
    }
}

}  // namespace sine_testing
