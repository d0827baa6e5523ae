#include "half_turns.hpp"

#include "calkowanie/pi_bits.hpp"

#include <cmath>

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

// 2^(32 i - 256), the weight of limb i.
constexpr double limb_weight[turn_fraction::limbs] = {
    0x1p-256, 0x1p-224, 0x1p-192, 0x1p-160, 0x1p-128, 0x1p-96, 0x1p-64, 0x1p-32,
};

// The limbs from the highest nonzero one down, five of them (at least 129
// bits), summed into a double-double from the smallest: the limbs below add
// less than 2^-128 of the value.
double_double limbs_value(const std::uint32_t* limb)
{
    int top = turn_fraction::limbs - 1;
    while (top >= 0 && limb[top] == 0) {
        --top;
    }
    double_double value = 0.0;
    for (int i = top < 4 ? 0 : top - 4; i <= top; ++i) {
        value = value + static_cast<double>(limb[i]) * limb_weight[i];
    }
    return value;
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

// value 2^position in units of 2^-256, added modulo 2^256; the bits below
// the unit are dropped.
void turn_fraction::add_shifted(std::uint64_t value, int position)
{
    if (value == 0 || position >= 32 * limbs || position <= -64) {
        return;
    }
    if (position < 0) {
        value >>= -position;
        position = 0;
    }
    const int word = position / 32;
    const int bit = position % 32;
    const std::uint32_t parts[3] = {
        static_cast<std::uint32_t>(value << bit),
        static_cast<std::uint32_t>(bit == 0 ? value >> 32 : value >> (32 - bit)),
        static_cast<std::uint32_t>(bit == 0 ? 0 : value >> (64 - bit)),
    };
    std::uint64_t carry = 0;
    for (int i = word; i < limbs; ++i) {
        const std::uint64_t part = i - word < 3 ? parts[i - word] : 0;
        if (i - word >= 3 && carry == 0) {
            break;
        }
        const std::uint64_t sum = limb_[i] + part + carry;
        limb_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
}

turn_fraction turn_fraction::of(double x)
{
    turn_fraction f;
    if (x == 0.0 || !std::isfinite(x)) {
        return f;
    }
    // |x| = whole 2^(exponent - 53), whole an integer of 53 bits, and
    // 1/pi = sum over i of piece_i 2^(-53 (i + 1)): each product
    // whole piece_i is an exact integer of at most 106 bits.
    int exponent = 0;
    const auto whole =
        static_cast<std::uint64_t>(std::ldexp(std::frexp(std::fabs(x), &exponent), 53));
    const std::uint64_t whole_low = whole & 0xffffffffu;
    const std::uint64_t whole_high = whole >> 32;
    for (int i = 0; i < pi_bits::inverse_pi_piece_count; ++i) {
        // The product's unit in units of 2^-256.
        const int position = exponent - 53 - 53 * (i + 1) + 256;
        if (position >= 256) {
            continue;  // a whole number of half-turns
        }
        if (position + 106 <= 0) {
            break;  // this and every later piece add less than 2^-255 in all
        }
        const auto piece = static_cast<std::uint64_t>(pi_bits::inverse_pi_piece(i));
        const std::uint64_t piece_low = piece & 0xffffffffu;
        const std::uint64_t piece_high = piece >> 32;
        const std::uint64_t low = whole_low * piece_low;
        const std::uint64_t middle = whole_high * piece_low + whole_low * piece_high;  // < 2^54
        const std::uint64_t high = whole_high * piece_high;
        const std::uint64_t product_low = low + (middle << 32);
        const std::uint64_t carry = product_low < low ? 1 : 0;
        const std::uint64_t product_high = high + (middle >> 32) + carry;
        f.add_shifted(product_low, position);
        f.add_shifted(product_high, position + 64);
    }
    return x < 0.0 ? -f : f;
}

turn_fraction turn_fraction::operator+(const turn_fraction& other) const
{
    turn_fraction sum;
    std::uint64_t carry = 0;
    for (int i = 0; i < limbs; ++i) {
        const std::uint64_t s = std::uint64_t{limb_[i]} + other.limb_[i] + carry;
        sum.limb_[i] = static_cast<std::uint32_t>(s);
        carry = s >> 32;
    }
    return sum;
}

bool turn_fraction::wraps_with(const turn_fraction& other) const
{
    std::uint64_t carry = 0;
    for (int i = 0; i < limbs; ++i) {
        carry = (std::uint64_t{limb_[i]} + other.limb_[i] + carry) >> 32;
    }
    return carry != 0;
}

turn_fraction turn_fraction::operator-() const
{
    turn_fraction negated;
    std::uint64_t carry = 1;
    for (int i = 0; i < limbs; ++i) {
        const std::uint64_t s = std::uint64_t{static_cast<std::uint32_t>(~limb_[i])} + carry;
        negated.limb_[i] = static_cast<std::uint32_t>(s);
        carry = s >> 32;
    }
    return negated;
}

turn_fraction turn_fraction::times(std::uint64_t k, bool& reached_one) const
{
    std::uint32_t out[limbs + 2] = {};
    for (int j = 0; j < 2; ++j) {
        const std::uint64_t factor = j == 0 ? (k & 0xffffffffu) : (k >> 32);
        std::uint64_t carry = 0;
        for (int i = 0; i < limbs; ++i) {
            const std::uint64_t t = std::uint64_t{limb_[i]} * factor + out[i + j] + carry;
            out[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        for (int i = limbs + j; carry != 0 && i < limbs + 2; ++i) {
            const std::uint64_t t = out[i] + carry;
            out[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    turn_fraction product;
    for (int i = 0; i < limbs; ++i) {
        product.limb_[i] = out[i];
    }
    reached_one = out[limbs] != 0 || out[limbs + 1] != 0;
    return product;
}

turn_fraction turn_fraction::times(std::uint64_t k) const
{
    bool reached_one = false;
    return times(k, reached_one);
}

double_double turn_fraction::centred() const
{
    if ((limb_[limbs - 1] >> 31) == 0) {
        return limbs_value(limb_);
    }
    const turn_fraction magnitude = -*this;
    return -limbs_value(magnitude.limb_);
}

double_double turn_fraction::in_unit() const
{
    return limbs_value(limb_);
}

bool turn_fraction::below(const turn_fraction& other) const
{
    for (int i = limbs - 1; i >= 0; --i) {
        if (limb_[i] != other.limb_[i]) {
            return limb_[i] < other.limb_[i];
        }
    }
    return false;
}

bool turn_fraction::is_zero() const
{
    for (const std::uint32_t l : limb_) {
        if (l != 0) {
            return false;
        }
    }
    return true;
}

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
