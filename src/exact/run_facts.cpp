#include "calkowanie/run_facts.hpp"

#include <cmath>

namespace calkowanie {

void add_exact_values(run_facts& facts, bool exact_sum, const midpoint_run& run)
{
    facts.area = exact_area(facts.a, facts.b);
    const rule_values rule = exact_midpoint_sum_and_error(facts.a, facts.b, facts.n);
    facts.exact_sum = rule.sum;
    facts.rule_error = rule.method_error;
    facts.bound = midpoint_error_bound(facts.a, facts.b, facts.n);
    // A range of width 0 has no subintervals, and no samples.
    facts.rule_samples = facts.a == facts.b ? 0.0 : run.rule_samples();
    facts.samples = facts.rule_samples;
    if (facts.a == facts.b) {
        // The estimate and the exact sum are both 0.
        facts.rounding_bound = 0.0;
    } else if (exact_sum) {
        facts.rounding_bound = exact_sum_rounding_bound(facts.exact_sum.to_double());
    } else {
        const loop_points_sum loop = loop_exact_sum(run, facts.exact_sum);
        facts.samples = loop.samples;
        facts.rounding_bound = loop_rounding_bound(loop, facts.estimate, facts.exact_sum,
                                                   facts.rule_samples, run.step());
    }
}

}  // namespace calkowanie
