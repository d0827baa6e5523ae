#include "calkowanie/run_facts.hpp"

namespace calkowanie {

#include <cmath>

void add_exact_values(run_facts& facts, bool exact_sum)
{
    facts.area = exact_area(facts.a, facts.b);
    facts.exact_sum = exact_midpoint_sum(facts.a, facts.b, facts.n);
    facts.bound = midpoint_error_bound(facts.a, facts.b, facts.n);
    const double sum = std::fabs(facts.exact_sum.to_double());
    facts.rounding_bound = exact_sum ? std::nextafter(sum, INFINITY) - sum
                                     : loop_rounding_bound(facts.a, facts.b, facts.n, sum);
}

}  // namespace calkowanie
