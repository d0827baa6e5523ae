// funkcja: |sin x| correctly rounded (Ziv's strategy).  The fast path of
// sine_kernel.hpp decides almost every argument; the rest, and the
// reduction of huge arguments, go to the slow exact half (sine_accurate.hpp).
#include "calkowanie/sine.hpp"
#include "sine_accurate.hpp"
#include "sine_internal.hpp"
#include "sine_kernel.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace sine_detail {

fast_path_estimate abs_sine_fast_path(double x)
{
    const double ax = std::fabs(x);
    if (!(ax >= fast_path_low && ax < fast_path_high)) {
        return {false, 0.0, 0.0, 0.0};
    }
    const sine_estimate<double> e = abs_sine_reduced(reduce_pi_512<false>(ax, 0.0));
    return {true, e.hi, e.lo, e.err};
}

}  // namespace sine_detail

double funkcja(double x)
{
    using namespace sine_detail;
    const double ax = std::fabs(x);
    if (ax < fast_path_low) {
        // sin x = x - x^3/6 + ..., and below 2^-26 x^3/6 is under 2^-54 |x|,
        // less than half the gap to the next double toward zero (at least
        // 2^-54 |x|, even when |x| is a power of two): |sin x| rounds to |x|.
        return ax;
    }
    sine_estimate<double> e;
    if (ax < fast_path_high) {
        e = abs_sine_reduced(reduce_pi_512<false>(ax, 0.0));
    } else if (ax <= std::numeric_limits<double>::max()) {
        // |x| = k pi/2 + r: |sin x| = |sin r| for k even, |sin(pi/2 + r)| for
        // k odd, and |r| will do as well as r.
        double rh = 0.0;
        double rl = 0.0;
        const int quadrant = reduce_half_pi_large(ax, rh, rl);
        if (rh < 0.0) {
            rh = -rh;
            rl = -rl;
        }
        reduced_argument<double> r = reduce_pi_512<true>(rh, rl);
        if ((quadrant & 1) != 0) {
            r.row = (r.row + sine_table_rows / 2) % sine_table_rows;
        }
        e = abs_sine_reduced(r);
    } else {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (rounding_is_decided(e)) {
        return e.hi;
    }
    return abs_sine_accurate(ax);
}

}  // namespace calkowanie
