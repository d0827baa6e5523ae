#include "half_turns.hpp"

#include "calkowanie/pi_bits.hpp"
#include "calkowanie/pi_reduction.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace calkowanie {

namespace {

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

template <std::size_t Words>
std::uint32_t basic_turn_fraction<Words>::limb(int i) const
{
    const std::uint64_t word = value_.w[Words - static_cast<std::size_t>(i / 2)];
    return static_cast<std::uint32_t>(i % 2 == 0 ? word : word >> 32);
}

// The limbs from the highest nonzero one down, five of them (at least 129
// bits), summed into a double-double from the smallest: the limbs below add
// less than 2^-128 of the value.  Limbs of 32 bits, each exact in a double
// and exact times its weight, 2^(32 i - 64 Words).
template <std::size_t Words>
double_double basic_turn_fraction<Words>::value_from_top() const
{
    int top = limbs - 1;
    while (top >= 0 && limb(top) == 0) {
        --top;
    }
    double_double value = 0.0;
    for (int i = top < 4 ? 0 : top - 4; i <= top; ++i) {
        value = value + static_cast<double>(limb(i)) *
                            multiword::power_of_two(32 * i - 64 * static_cast<int>(Words));
    }
    return value;
}

template <std::size_t Words>
basic_turn_fraction<Words> basic_turn_fraction<Words>::of(double x)
{
    basic_turn_fraction f;
    if (x == 0.0 || !std::isfinite(x)) {
        return f;
    }
    // |x| 2/pi mod 4 = 2 (|x| / pi mod 2): its last bit before the point and
    // its fraction, one place down, are |x| / pi mod 1.  The reduction is at
    // most 1 + 2^-9 units of its last word below, which halved and with the
    // bit shifted out is under two of them.
    const multiword::fixed<Words> doubled = pi_bits::two_over_pi_times<Words>(x);
    for (std::size_t i = 1; i <= Words; ++i) {
        f.value_.w[i] = (doubled.w[i - 1] << 63) | (doubled.w[i] >> 1);
    }
    return x < 0.0 ? -f : f;
}

template <std::size_t Words>
basic_turn_fraction<Words> basic_turn_fraction<Words>::operator+(
    const basic_turn_fraction& other) const
{
    basic_turn_fraction sum;
    sum.value_ = multiword::add(value_, other.value_);
    sum.value_.w[0] = 0;
    return sum;
}

template <std::size_t Words>
bool basic_turn_fraction<Words>::wraps_with(const basic_turn_fraction& other) const
{
    return multiword::add(value_, other.value_).w[0] != 0;
}

template <std::size_t Words>
basic_turn_fraction<Words> basic_turn_fraction<Words>::operator-() const
{
    basic_turn_fraction negated;
    negated.value_ = multiword::subtract(multiword::fixed<Words>{}, value_);
    negated.value_.w[0] = 0;
    return negated;
}

template <std::size_t Words>
basic_turn_fraction<Words> basic_turn_fraction<Words>::times(wide_count k,
                                                             std::uint64_t& turns) const
{
    // k f < 2^64 for f < 1 and k < 2^64: the whole turns fit in word 0.
    basic_turn_fraction product;
    product.value_ = multiword::times_whole(value_, static_cast<std::uint64_t>(k));
    turns = product.value_.w[0];
    product.value_.w[0] = 0;
    const auto high = static_cast<std::uint64_t>(k >> 64);
    if (high != 0) {
        // high 2^64 f: high f with its words moved up by one, the first two
        // (at most 2^64 high whole turns) counted, the rest a fraction.
        const multiword::fixed<Words> shifted = multiword::times_whole(value_, high);
        multiword::fixed<Words> fraction;
        for (std::size_t i = 1; i < Words; ++i) {
            fraction.w[i] = shifted.w[i + 1];
        }
        const bool many = shifted.w[0] != 0 || shifted.w[1] > 1;
        product.value_ = multiword::add(product.value_, fraction);
        turns = many ? 2 : std::min<std::uint64_t>(turns, 2) + product.value_.w[0] + shifted.w[1];
        product.value_.w[0] = 0;
    }
    return product;
}

template <std::size_t Words>
basic_turn_fraction<Words> basic_turn_fraction<Words>::times(std::uint64_t k) const
{
    std::uint64_t turns = 0;
    return times(k, turns);
}

template <std::size_t Words>
double_double basic_turn_fraction<Words>::centred() const
{
    if ((value_.w[1] >> 63) == 0) {
        return value_from_top();
    }
    return -(-*this).value_from_top();
}

template <std::size_t Words>
double_double basic_turn_fraction<Words>::in_unit() const
{
    return value_from_top();
}

template <std::size_t Words>
bool basic_turn_fraction<Words>::below(const basic_turn_fraction& other) const
{
    return multiword::less(value_, other.value_);
}

template <std::size_t Words>
bool basic_turn_fraction<Words>::is_zero() const
{
    return !multiword::less(multiword::fixed<Words>{}, value_);
}

template class basic_turn_fraction<4>;
template class basic_turn_fraction<6>;

double_double centred_half_turns(double x)
{
    // |x| / pi < 1/2: already centred, and to its full relative accuracy.
    if (std::fabs(x) <= 1.0) {
        return x * inverse_pi_dd();
    }
    return turn_fraction::of(x).centred();
}

double_double centred_half_turns(const double_double& x)
{
    if (std::fabs(x.hi) <= 1.0) {
        return x * inverse_pi_dd();
    }
    return (turn_fraction::of(x.hi) + turn_fraction::of(x.lo)).centred();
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
