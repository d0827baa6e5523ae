// One run of calkowanie and what the exact values say about its estimate.
#pragma once

#include "calkowanie/double_double.hpp"
#include "calkowanie/exact_values.hpp"

namespace calkowanie {

struct run_facts {
    run_facts(double a_, double b_, double n_) : a(a_), b(b_), n(n_) {}

    double a = 0.0;
    double b = 0.0;
    double n = 0.0;
    double estimate = 0.0;

    // Filled by add_exact_values.
    double_double area;
    double_double exact_sum;
    // exact_sum - area, worked out on its own (exact_midpoint_sum_and_error).
    double_double rule_error;
    method_error_bound bound;
    // The samples the estimate was summed over (the loop's own, which drift
    // may make more or fewer than the rule's; the rule's for the exact sum)
    // and the rule's.
    double samples = 0.0;
    double rule_samples = 0.0;
    // A bound on |rounding()|: the loop's (rounding_bound.cpp), or for the
    // exact sum rounded once, half a unit in the last place and its accuracy.
    double rounding_bound = 0.0;

    // estimate - area = method_error + rounding.
    double error() const { return (estimate - area).to_double(); }
    double relative_error() const { return ((estimate - area) / area).to_double(); }
    double method_error() const { return rule_error.to_double(); }
    double rounding() const { return (estimate - exact_sum).to_double(); }
    bool fractional_count() const { return midpoint_samples(n) != n; }
};

// The exact values for the run `run` describes, whose estimate is in
// `facts`, as the loop (or, with exact_sum, as --exact-sum) gave it.
void add_exact_values(run_facts& facts, bool exact_sum, const midpoint_run& run);

}  // namespace calkowanie
