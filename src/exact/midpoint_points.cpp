#include "midpoint_points.hpp"

#include "half_turns.hpp"

#include <cmath>
#include <vector>

namespace calkowanie {

namespace {

// Terms of q below this never reach the 2^-100 kept in an angle: m < 2^54.
constexpr double smallest_term = 0x1p-190;

// Adds b to the exact expansion e (components non-overlapping, growing in
// size, no zeros): Shewchuk's grow-expansion.
void grow(std::vector<double>& e, double b)
{
    std::vector<double> out;
    double q = b;
    for (const double part : e) {
        const double_double s = dd_detail::two_sum(q, part);
        q = s.hi;
        if (s.lo != 0.0) {
            out.push_back(s.lo);
        }
    }
    if (q != 0.0) {
        out.push_back(q);
    }
    e.swap(out);
}

// sum over terms (each term a double reduced to a fraction of a half-turn).
double_double reduced(double x)
{
    // Below one half-turn there is no whole part to drop: the plain product
    // keeps the relative accuracy that the long reduction gives away.
    if (std::fabs(x) < 1.0) {
        return x * inverse_pi_dd();
    }
    return half_turns_fraction(x);
}

double_double centred(const double_double& u)
{
    return u - nearest_integer(u);
}

}  // namespace

midpoint_points::midpoint_points(double a, double b, double n) : a_(a)
{
    // q = (b - a) / (2 n): the difference is exact, or with both halved when
    // it would overflow (halving such large limits is exact too).
    double_double difference = two_difference(b, a);
    double divisor = 2.0 * n;
    if (!std::isfinite(difference.hi)) {
        difference = two_difference(b * 0.5, a * 0.5);
        divisor = n;
    }
    // Near the top of the range a quotient times the divisor may round past
    // the largest double: the division is done on the difference scaled
    // down, and its terms scaled back, all exactly.
    double scale = 1.0;
    if (std::fabs(difference.hi) > 0x1p1000) {
        difference = {difference.hi * 0x1p-8, difference.lo * 0x1p-8};
        scale = 0x1p8;
    }
    // Long division into an expansion: each term is the remainder's quotient
    // rounded, and the remainder is kept exactly.
    std::vector<double> remainder;
    grow(remainder, difference.lo);
    grow(remainder, difference.hi);
    while (term_count_ < most_terms && !remainder.empty()) {
        double approximation = 0.0;
        for (const double part : remainder) {
            approximation += part;
        }
        const double term = approximation / divisor;
        if (!(std::fabs(term) * scale >= smallest_term)) {
            break;
        }
        terms_[term_count_++] = term * scale;
        const double_double product = dd_detail::two_product(term, divisor);
        grow(remainder, -product.hi);
        grow(remainder, -product.lo);
    }
    q_ = difference / divisor;
    q_ = {q_.hi * scale, q_.lo * scale};
    h_ = 2.0 * q_;
    near_zero_ = std::fabs(a) <= 1.0 && std::fabs(b) <= 1.0;
    a_turns_ = near_zero_ ? a * inverse_pi_dd() : centred(half_turns_fraction(a));
    const double_double g = h_ * inverse_pi_dd();
    if (g.hi <= 0.25) {
        step_ = g;
    } else {
        double_double sum = 0.0;
        for (int i = 0; i < term_count_; ++i) {
            sum = centred(sum + reduced(2.0 * terms_[i]));
        }
        step_ = centred(sum);
    }
}

double_double midpoint_points::angle(double m) const
{
    if (near_zero_) {
        return (a_ + m * q_) * inverse_pi_dd();
    }
    double_double sum = a_turns_;
    double_double small = 0.0;  // m q_i below a half-turn: no reduction
    for (int i = 0; i < term_count_; ++i) {
        const double_double product = dd_detail::two_product(m, terms_[i]);
        if (std::fabs(product.hi) < 0x1p-140) {
            break;
        }
        if (std::fabs(product.hi) < 1.0) {
            small = small + product;
            continue;
        }
        sum = centred(sum + reduced(product.hi) + reduced(product.lo));
    }
    return centred(sum + small * inverse_pi_dd());
}

}  // namespace calkowanie
