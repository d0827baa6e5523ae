#include "half_turns.hpp"

#include "calkowanie/pi_bits.hpp"

#include <cmath>
#include <initializer_list>

namespace calkowanie {

namespace {

// The pieces of 1/pi that meet x beyond this many bits below the unit add
// nothing a double-double keeps.
constexpr int fraction_bits_kept = 160;

// Taylor series on |t| <= pi/4, summed from the smallest term: at most 14
// terms (t^28 / 28!, t^29 / 29! are below 2^-107 of the result), fewer for
// small t, which is what the midpoint sum's stretches mostly ask for.
constexpr int most_taylor_terms = 14;

// 1 / (j (j + 1)) for j = 1 .. 2 most_taylor_terms, the ratios of
// successive Taylor terms; multiplying is much cheaper than dividing.
struct taylor_ratios {
    double_double of[2 * most_taylor_terms + 1];

    taylor_ratios()
    {
        for (int j = 1; j <= 2 * most_taylor_terms; ++j) {
            of[j] = double_double(1.0) / static_cast<double>(j * (j + 1));
        }
    }
};

const taylor_ratios ratios;

// The terms to keep for |t|: until t^(2k) / (2k)! falls below 2^-110.
int terms_for(const double_double& t)
{
    const double t2 = t.hi * t.hi;
    double term = 1.0;
    for (int k = 1; k <= most_taylor_terms; ++k) {
        term *= t2 / static_cast<double>((2 * k - 1) * (2 * k));
        if (term < 0x1p-110) {
            return k;
        }
    }
    return most_taylor_terms;
}

double_double sine_near_zero(const double_double& t)
{
    const double_double t2 = t * t;
    double_double r = 1.0;
    for (int k = terms_for(t); k >= 1; --k) {
        r = 1.0 - t2 * r * ratios.of[2 * k];
    }
    return t * r;
}

double_double cosine_near_zero(const double_double& t)
{
    const double_double t2 = t * t;
    double_double r = 1.0;
    for (int k = terms_for(t); k >= 1; --k) {
        r = 1.0 - t2 * r * ratios.of[2 * k - 1];
    }
    return r;
}

}  // namespace

double_double pi_dd()
{
    return {pi_bits::pi_hi, pi_bits::pi_lo};
}

double_double inverse_pi_dd()
{
    return {pi_bits::inverse_pi_hi, pi_bits::inverse_pi_lo};
}

double_double half_turns_fraction(double x)
{
    if (x == 0.0 || !std::isfinite(x)) {
        return x - x;  // 0, or NaN for infinities and NaN
    }
    // x = whole * 2^(exponent - 53), whole an integer of 53 bits.
    int exponent = 0;
    const double whole = std::ldexp(std::frexp(x, &exponent), 53);
    double_double sum = 0.0;
    for (int i = 0; i < pi_bits::inverse_pi_piece_count; ++i) {
        // whole * piece is exact, and scaled by 2^shift it is x times this
        // piece of 1/pi.
        const int shift = exponent - 53 - 53 * (i + 1);
        if (shift >= 0) {
            continue;  // an integer: nothing to the fraction
        }
        if (shift + 106 < -fraction_bits_kept) {
            break;
        }
        const double_double product =
            dd_detail::two_product(whole, pi_bits::inverse_pi_piece(i));
        for (const double part : {product.hi, product.lo}) {
            // Dropping the whole part is exact; taking a negative part up
            // to [0, 1) would not be, so that waits for the end.
            const double scaled = std::ldexp(part, shift);
            sum = sum + (scaled - std::trunc(scaled));
        }
    }
    return fractional_part(sum);
}

double_double half_turns_fraction(const double_double& x)
{
    return fractional_part(half_turns_fraction(x.hi) + x.lo * inverse_pi_dd());
}

double_double sin_half_turns(const double_double& u)
{
    // sin(pi u) has period 2: bring u to [-1, 1], then to [-1/2, 1/2] by
    // sin(pi (1 - r)) = sin(pi r); all these steps are exact.
    double_double r = u - 2.0 * nearest_integer(u * 0.5);
    const bool negative = r < 0.0;
    if (negative) {
        r = -r;
    }
    if (0.5 < r) {
        r = 1.0 - r;
    }
    const double_double value = r.hi <= 0.25
                                    ? sine_near_zero(r * pi_dd())
                                    : cosine_near_zero((0.5 - r) * pi_dd());
    return negative ? -value : value;
}

}  // namespace calkowanie
