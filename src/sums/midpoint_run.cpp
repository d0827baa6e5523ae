#include "calkowanie/midpoint_run.hpp"

#include "point_plan.hpp"

#include <cmath>
#include <utility>

namespace calkowanie {

midpoint_run::midpoint_run(double a, double b, double n) : a_(a), b_(b), n_(n), h_((b - a) / n)
{
    // A step that does not move forward would walk away from b for ever (or
    // stand still); the negated test also catches a NaN step.
    if (!(h_ > 0.0)) {
        return;
    }
    point_plan plan = plan_points(first_point(), b, h_);
    stretches_ = std::move(plan.stretches);
    samples_ = plan.samples;
    stalls_ = plan.stalled;
}

double midpoint_samples(double n)
{
    if (!(n > 0.5)) {
        return 0.0;
    }
    // Below 2^52, n - 1/2 is exact; from there on every double is whole,
    // and k + 1/2 < n for k = 0 .. n - 1.
    return n < 0x1p52 ? std::ceil(n - 0.5) : n;
}

void midpoint_run::fill_points(std::uint64_t begin, std::size_t count, double* out) const
{
    calkowanie::fill_points(stretches_, begin, count, out);
}

}  // namespace calkowanie
