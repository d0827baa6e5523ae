#include "midpoint_points.hpp"

#include "calkowanie/exact_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace calkowanie {

namespace {

// Terms of q below this move the angle of m q (m < 2^54) by less than 2^-214;
// past 2^53 points (m < 2^101), the wide one by less than 2^-300.
constexpr double smallest_term = 0x1p-270;
constexpr double smallest_wide_term = 0x1p-400;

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

// x times the expansion e, added into `out`: every product exact (two_product)
// but where it falls below the normal doubles, far below what is asked of it.
void add_products(std::vector<double>& out, double x, const std::vector<double>& e)
{
    for (const double part : e) {
        const double_double p = dd_detail::two_product(x, part);
        grow(out, p.lo);
        grow(out, p.hi);
    }
}

// The expansion's value to double-double accuracy: its parts do not
// overlap, so adding them from the smallest is within 2^-105 of it.
double_double value_of(const std::vector<double>& e)
{
    double_double v = 0.0;
    for (const double part : e) {
        v = v + part;
    }
    return v;
}

// A progression walked one stretch at a time.  Its angles are taken forward
// (a step whose centred angle is negative is walked mirrored, u -> -u, which
// leaves |sin| alone), so that the step's angle g lies in [0, 1/2].  From
// the stretch's first angle f in [0, 1) the points f, f + g, ... stay below
// 1, the next multiple of pi, for L of them: L is guessed from (1 - f) / g
// and settled by the exact angles.  On the stretch sin keeps its sign, and
// the sum of the sines of an arithmetic progression has a closed form:
//
//   sum_{j<L} sin(pi (f + j g)) = sin(pi L g / 2) sin(pi (f + (L - 1) g / 2)) / sin(pi g / 2)
//
// (multiply the left by 2 sin(pi g / 2) and it telescopes).  The middle
// angle is taken from f centred, c in [-1/2, 1/2): the points lie between c
// and the next multiple of pi (0 for c < 0, 1 else), on one side of it, so
// the middle keeps the relative accuracy of c however near a kink the
// stretch lies.  The stretches' sums are all positive.
//
// For a step's angle below 2^-500 the ratio sin(pi L g / 2) / sin(pi g / 2)
// is L to far better than a double-double (it is L (1 - (pi g)^2 (L^2 - 1) / 24
// + ...), and L g <= 1), and it is taken as L: sin(pi g / 2) itself could
// fall among the subnormals there.
class stretch_sums {
public:
    explicit stretch_sums(const double_double& g) : g_(g), flat_(g.hi < 0x1p-500) {}

    // The sum of |sin| over L points from the middle angle `middle` on,
    // before the common division by sin(pi g / 2).
    void add(double length, const double_double& middle)
    {
        if (flat_) {
            sum_ = sum_ + length * abs(sin_half_turns(middle));
            return;
        }
        sum_ = sum_ + abs(length_sine(length) * sin_half_turns(middle));
    }

    // The same for a length past 2^53, a whole number in double-double.
    void add_long(const double_double& length, const double_double& middle)
    {
        if (flat_) {
            sum_ = sum_ + length * abs(sin_half_turns(middle));
            return;
        }
        sum_ = sum_ + abs(sin_half_turns(length * g_ * 0.5) * sin_half_turns(middle));
    }

    double_double total() const
    {
        return flat_ ? sum_ : sum_ / abs(sin_half_turns(g_ * 0.5));
    }

private:
    // sin(pi L g / 2): all but the first and last stretch have one of two
    // lengths, so two remembered values save almost every evaluation.
    double_double length_sine(double length)
    {
        for (auto& slot : slots_) {
            if (slot.length == length) {
                return slot.value;
            }
        }
        auto& slot = slots_[next_];
        next_ = 1 - next_;
        slot.length = length;
        slot.value = sin_half_turns(length * g_ * 0.5);
        return slot.value;
    }

    struct remembered {
        double length = -1.0;
        double_double value;
    };
    double_double g_;
    bool flat_;
    double_double sum_ = 0.0;
    remembered slots_[2];
    int next_ = 0;
};

// Where L points from the angle f, L g on, land: below 1 (L is short of
// the stretch's end), in [1, 1 + g) (L ends the stretch: the point L lies
// past the multiple of pi and point L - 1 before it), or beyond (L is
// longer).  `next` is the angle of point L, f + L g less 1.
enum class landing { short_of_kink, at_stretch_end, past };

template <class Fraction>
landing land(const Fraction& angle, const Fraction& step, wide_count length, Fraction& next)
{
    std::uint64_t turns = 0;
    const Fraction advance = step.times(length, turns);
    const bool carry = angle.wraps_with(advance);
    next = angle + advance;
    const std::uint64_t reached = std::min<std::uint64_t>(turns, 2) + (carry ? 1 : 0);
    if (reached != 1) {
        return reached == 0 ? landing::short_of_kink : landing::past;
    }
    return next.below(step) ? landing::at_stretch_end : landing::past;
}

// The walk's counts: doubles up to 2^53, where every whole number is one,
// and wide_count past it.  A stretch's length is guessed from the distance
// to the kink, in doubles where the stretch is short enough for them to be
// within a point of it.
double guess_length(const double_double& to_kink, const double_double& g, double left)
{
    double guess = std::ceil(to_kink.hi / g.hi);
    if (!(guess < 0x1p40)) {
        guess = ceil(to_kink / g).to_double();
    }
    return std::fmin(std::fmax(guess, 1.0), left);
}

// A whole number below 2^106 as a double-double, exactly.
double_double whole(wide_count k)
{
    const auto hi = static_cast<double>(k);
    __extension__ using signed_count = __int128;
    return {hi, static_cast<double>(static_cast<signed_count>(k) -
                                    static_cast<signed_count>(static_cast<wide_count>(hi)))};
}

wide_count guess_length(const double_double& to_kink, const double_double& g, wide_count left)
{
    const double_double guess = ceil(to_kink / g);
    if (!(guess < whole(left))) {
        return left;
    }
    if (guess < 1.0) {
        return 1;
    }
    __extension__ using signed_count = __int128;
    return static_cast<wide_count>(static_cast<signed_count>(guess.hi) +
                                   static_cast<signed_count>(guess.lo));
}

void add_stretch(stretch_sums& sums, double length, const double_double& centred,
                 const double_double& g)
{
    sums.add(length, centred + ((length - 1.0) * 0.5) * g);
}

void add_stretch(stretch_sums& sums, wide_count length, const double_double& centred,
                 const double_double& g)
{
    if (length <= (wide_count{1} << 53)) {
        add_stretch(sums, static_cast<double>(length), centred, g);
        return;
    }
    sums.add_long(whole(length), centred + (whole(length - 1) * 0.5) * g);
}

}  // namespace

double_double rule_position(double a, double b, double n, const double_double& twice_j)
{
    std::vector<double> j;
    grow(j, twice_j.lo);
    grow(j, twice_j.hi);
    std::vector<double> rest;  // 2 n - J, exactly
    grow(rest, 2.0 * n);
    grow(rest, -twice_j.hi);
    grow(rest, -twice_j.lo);
    std::vector<double> numerator;
    add_products(numerator, a, rest);
    add_products(numerator, b, j);
    return value_of(numerator) / (2.0 * n);
}

namespace {

// The kink term of one multiple of pi e half-turns from its cell's nearer
// edge (sum_of_abs_sines, method_error.cpp).
void add_kink(kink_sums* kinks, const double_double& e)
{
    const double_double half = abs(e) * 0.5;
    const double_double s = sin_half_turns(half);
    kinks->squares = kinks->squares + s * s;
    kinks->products = kinks->products + s * sin_half_turns(0.5 - half);
}

// The walk far from zero, on the fractions and counts of the progression's
// size (turn_fraction and doubles up to 2^53 points, wide past it).
template <class Fraction, class Count>
double_double walk_far_from_zero(const Fraction& first, const Fraction& forward_step, Count count,
                                 kink_sums* kinks)
{
    const bool backwards = forward_step.centred() < 0.0;
    const Fraction step = backwards ? -forward_step : forward_step;
    Fraction angle = backwards ? -first : first;
    const double_double g = abs(step.centred());  // in [0, 1/2]
    stretch_sums sums(g);
    if (kinks != nullptr) {
        // A multiple of pi at or after the first cell's left edge, up to the
        // first point: its nearer edge is the left one.
        const double_double start = angle.centred();
        if (!(start < 0.0) && start < g * 0.5) {
            add_kink(kinks, g * 0.5 - start);
        }
    }
    for (Count p = 0; p < count;) {
        const Count left = count - p;
        const double_double centred = angle.centred();
        Count length = left;
        Fraction next;
        if (g == 0.0) {
            next = angle;
        } else {
            const double_double to_kink = centred < 0.0 ? -centred : 1.0 - centred;
            length = guess_length(to_kink, g, left);
            landing where = landing::past;
            for (;;) {
                where = land(angle, step, static_cast<wide_count>(length), next);
                if (where == landing::past && length > 1) {
                    length -= 1;
                } else if (where == landing::short_of_kink && length < left) {
                    length += 1;
                } else {
                    break;
                }
            }
            // The multiple of pi between point p + length - 1 and point
            // p + length (which may lie past the last point): it lies in the
            // cell of the nearer one, e from the edge between them, and is
            // inside the last cell only if nearer the last point.
            if (kinks != nullptr && where == landing::at_stretch_end) {
                const double_double past = next.centred();
                if (length < left || g * 0.5 < past) {
                    add_kink(kinks, past - g * 0.5);
                }
            }
        }
        add_stretch(sums, length, centred, g);
        angle = next;
        p += length;
    }
    return sums.total();
}

double_double sum_far_from_zero(const point_progression& points, kink_sums* kinks)
{
    if (points.wide) {
        return walk_far_from_zero(points.wide_first, points.wide_step,
                                  static_cast<wide_count>(points.count), kinks);
    }
    return walk_far_from_zero(points.first, points.step, points.count, kinks);
}

// Near zero the points are x_0 + k d themselves, d > 0, and the kink at 0
// splits them in two stretches at most.  Each stretch's middle point,
// (x_p + x_q) / 2, lies on the stretch's side of 0 at least half as far out
// as its outer end.
// The edge of the rule's cells nearest 0, the one between the points on
// either side of it, `below` being the first point at or past 0.
double_double edge_before(const point_progression& points, const double_double& below)
{
    return rule_position(points.rule_a, points.rule_b, points.rule_n, 2.0 * below);
}

// Whether 0 lies inside the rule's cells, from a to c: a < 0 < c.
bool zero_inside(const point_progression& points)
{
    return points.rule_a < 0.0 &&
           0.0 < rule_position(points.rule_a, points.rule_b, points.rule_n, 2.0 * points.count);
}

// The same for more than 2^53 points (up to 2^100), which only near zero
// are summed (one kink, two stretches): the counts are whole numbers in
// double-double, and the first point at or past 0, found from -x_0 / d to
// within a point, is settled by the signs of the rule's own points
// (rule_position), exact however near 0 they lie.
double_double sum_near_zero_long(const point_progression& points, kink_sums* kinks)
{
    const double_double& first = points.first_point;
    const double_double& d = points.step_point;
    const double_double count = points.count;
    const auto point = [&](const double_double& k) { return first + k * d; };
    const auto negative = [&](const double_double& k) {
        return rule_position(points.rule_a, points.rule_b, points.rule_n, 2.0 * k + 1.0) < 0.0;
    };
    double_double below = 0.0;
    if (points.rule_a < 0.0) {
        below = ceil(-first / d);
        if (below < 0.0) {
            below = 0.0;
        }
        if (count < below) {
            below = count;
        }
        while (0.0 < below && !negative(below - 1.0)) {
            below = below - 1.0;
        }
        while (below < count && negative(below)) {
            below = below + 1.0;
        }
    }
    if (kinks != nullptr && zero_inside(points)) {
        add_kink(kinks, edge_before(points, below) * inverse_pi_dd());
    }
    stretch_sums sums(d * inverse_pi_dd());
    if (0.0 < below) {
        sums.add_long(below, point((below - 1.0) * 0.5) * inverse_pi_dd());
    }
    if (below < count) {
        sums.add_long(count - below, point((below + count - 1.0) * 0.5) * inverse_pi_dd());
    }
    return sums.total();
}

double_double sum_near_zero(const point_progression& points, kink_sums* kinks)
{
    if (points.count > 0x1p53 && points.rule_n != 0.0) {
        return sum_near_zero_long(points, kinks);
    }
    const double_double& first = points.first_point;
    const double_double& d = points.step_point;
    const double count = points.count;
    const auto point = [&](double k) { return first + k * d; };
    // Points 0 .. below - 1 lie below 0.
    double below = 0.0;
    if (first < 0.0) {
        below = std::fmin(std::fmax(ceil(-first / d).to_double(), 0.0), count);
        while (below > 0.0 && !(point(below - 1.0) < 0.0)) {
            below -= 1.0;
        }
        while (below < count && point(below) < 0.0) {
            below += 1.0;
        }
    }
    const double_double g = d * inverse_pi_dd();
    if (kinks != nullptr && zero_inside(points)) {
        add_kink(kinks, edge_before(points, below) * inverse_pi_dd());
    }
    stretch_sums sums(g);
    if (below > 0.0) {
        sums.add(below, point((below - 1.0) * 0.5) * inverse_pi_dd());
    }
    if (below < count) {
        // The middle index, (below + count - 1) / 2, is a double up to 2^53;
        // past that it is taken as a double-double.
        const double last = count - 1.0;
        const double_double middle = below + last <= 0x1p53
                                         ? point((below + last) * 0.5)
                                         : first + (dd_detail::two_sum(below, last) * 0.5) * d;
        sums.add(count - below, middle * inverse_pi_dd());
    }
    return sums.total();
}

}  // namespace

double_double sum_of_abs_sines(const point_progression& points, kink_sums* kinks)
{
    if (!(points.count > 0.0)) {
        return 0.0;
    }
    if (points.count == 1.0) {
        const double_double angle = points.near_zero ? points.first_point * inverse_pi_dd()
                                                     : points.first.centred();
        if (kinks != nullptr && points.near_zero) {
            if (zero_inside(points)) {
                add_kink(kinks, edge_before(points, angle < 0.0 ? 1.0 : 0.0) * inverse_pi_dd());
            }
        } else if (kinks != nullptr) {
            // The one cell holds a multiple of pi if its point lies within
            // half a step of it.
            const double_double half_step = points.step.centred() * 0.5;
            if (abs(angle) < half_step) {
                add_kink(kinks, half_step - abs(angle));
            }
        }
        return abs(sin_half_turns(angle));
    }
    return points.near_zero ? sum_near_zero(points, kinks) : sum_far_from_zero(points, kinks);
}

double stretches_of(const point_progression& points)
{
    if (points.near_zero) {
        return std::fmin(points.count, 2.0);
    }
    const double g = std::fabs(points.step.centred().hi);
    return std::fmin(points.count, (points.count - 1.0) * g + 2.0);
}

point_progression progression_of_doubles(double first, double step, double count)
{
    point_progression points;
    points.count = count;
    const double last = first + (count - 1.0) * step;  // the last point, near enough
    points.near_zero = std::fabs(first) <= 1.0 && std::fabs(last) <= 1.0;
    if (points.near_zero) {
        points.first_point = first;
        points.step_point = step;
    } else {
        points.first = turn_fraction::of(first);
        points.step = turn_fraction::of(step);
    }
    return points;
}

midpoint_points::midpoint_points(double a, double b, double n) : a_(a), b_(b), n_(n)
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
        if (!(std::fabs(term) * scale >= (n > 0x1p53 ? smallest_wide_term : smallest_term))) {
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
}

point_progression midpoint_points::progression(double count) const
{
    point_progression points;
    points.count = count;
    points.near_zero = near_zero_;
    points.rule_a = a_;
    points.rule_b = b_;
    points.rule_n = n_;
    if (near_zero_) {
        points.first_point = a_ + q_;
        points.step_point = h_;
        return points;
    }
    turn_fraction q;
    for (int i = 0; i < term_count_; ++i) {
        q = q + turn_fraction::of(terms_[i]);
    }
    points.first = turn_fraction::of(a_) + q;
    points.step = q.times(2);
    if (count > 0x1p53) {
        wide_turn_fraction wide_q;
        for (int i = 0; i < term_count_; ++i) {
            wide_q = wide_q + wide_turn_fraction::of(terms_[i]);
        }
        points.wide = true;
        points.wide_first = wide_turn_fraction::of(a_) + wide_q;
        points.wide_step = wide_q.times(2);
    }
    return points;
}

}  // namespace calkowanie
