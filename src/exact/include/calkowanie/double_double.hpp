// Double-double arithmetic: a value held as the unevaluated sum hi + lo of
// two doubles, |lo| <= ulp(hi) / 2, about 106 bits.  The exact values (the
// true area, the exact midpoint sum) are worked out in it, so that what they
// are compared with, the loop's double, has its own last bits left to judge.
//
// Everything here is plain IEEE addition and multiplication, which with
// -ffp-contract=off gives the same bits on every platform.  The error-free
// products use Dekker's splitting rather than std::fma, which without a fused
// instruction would be a library call.
#pragma once

#include <cmath>

namespace calkowanie {

struct double_double {
    double hi = 0.0;
    double lo = 0.0;

    constexpr double_double() = default;
    constexpr double_double(double value) : hi(value) {}
    constexpr double_double(double high, double low) : hi(high), lo(low) {}

    constexpr double to_double() const { return hi + lo; }
};

namespace dd_detail {

// s + e == a + b exactly.
inline double_double two_sum(double a, double b)
{
    const double s = a + b;
    const double v = s - a;
    const double e = (a - (s - v)) + (b - v);
    return {s, e};
}

// The same when |a| >= |b| (or a == 0).
inline double_double fast_two_sum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a == hi + lo with hi and lo of 26 bits or fewer each, for |a| <= 2^996
// (beyond, the splitter's product overflows).
inline void split(double a, double& hi, double& lo)
{
    constexpr double splitter = 134217729.0;         // 2^27 + 1
    const double t = splitter * a;
    hi = t - (t - a);
    lo = a - hi;
}

// p + e == a * b exactly (barring underflow).  A factor near the top of the
// range is scaled down first and the product scaled back, both exact: split
// alone would round its high half up to 2^1024 there.
inline double_double two_product(double a, double b)
{
    constexpr double large = 0x1p996;
    const bool a_large = a > large || a < -large;
    const bool b_large = b > large || b < -large;
    double scale = 1.0;
    if (a_large) {
        a *= 0x1p-28;
        scale = 0x1p28;
    }
    if (b_large) {
        b *= 0x1p-28;
        scale *= 0x1p28;
    }
    const double p = a * b;
    double a_hi, a_lo, b_hi, b_lo;
    split(a, a_hi, a_lo);
    split(b, b_hi, b_lo);
    const double e = ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo;
    if (scale != 1.0) {
        return {p * scale, e * scale};
    }
    return {p, e};
}

}  // namespace dd_detail

inline double_double two_difference(double a, double b)
{
    return dd_detail::two_sum(a, -b);
}

inline double_double operator-(const double_double& a)
{
    return {-a.hi, -a.lo};
}

inline double_double operator+(const double_double& a, const double_double& b)
{
    // The careful sum: the low parts get their own error-free sum, so that
    // cancelling high parts do not leave a value with only 53 good bits.
    double_double s = dd_detail::two_sum(a.hi, b.hi);
    const double_double t = dd_detail::two_sum(a.lo, b.lo);
    s.lo += t.hi;
    s = dd_detail::fast_two_sum(s.hi, s.lo);
    s.lo += t.lo;
    return dd_detail::fast_two_sum(s.hi, s.lo);
}

inline double_double operator-(const double_double& a, const double_double& b)
{
    return a + (-b);
}

inline double_double operator*(const double_double& a, const double_double& b)
{
    double_double p = dd_detail::two_product(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return dd_detail::fast_two_sum(p.hi, p.lo);
}

inline double_double operator/(const double_double& a, const double_double& b)
{
    // Three quotient digits, each from the remainder of the ones before.
    const double q1 = a.hi / b.hi;
    double_double r = a - q1 * b;
    const double q2 = r.hi / b.hi;
    r = r - q2 * b;
    const double q3 = r.hi / b.hi;
    return dd_detail::fast_two_sum(q1, q2) + q3;
}

inline bool operator<(const double_double& a, const double_double& b)
{
    return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

inline bool operator==(const double_double& a, const double_double& b)
{
    return a.hi == b.hi && a.lo == b.lo;
}

// The largest integer not above a; floor is exact on every platform.
inline double_double floor(const double_double& a)
{
    const double high = std::floor(a.hi);
    if (high != a.hi) {
        return {high, 0.0};
    }
    return dd_detail::fast_two_sum(high, std::floor(a.lo));
}

inline double_double ceil(const double_double& a)
{
    return -floor(-a);
}

// The integer nearest to a (halves away from zero do not matter here).
inline double_double nearest_integer(const double_double& a)
{
    return floor(a + 0.5);
}

// a - floor(a), in [0, 1).
inline double_double fractional_part(const double_double& a)
{
    return a - floor(a);
}

inline double_double abs(const double_double& a)
{
    return a.hi < 0.0 || (a.hi == 0.0 && a.lo < 0.0) ? -a : a;
}

}  // namespace calkowanie
