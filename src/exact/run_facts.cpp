#include "calkowanie/run_facts.hpp"

namespace calkowanie {

void add_exact_values(run_facts& facts)
{
    facts.area = exact_area(facts.a, facts.b);
    facts.exact_sum = exact_midpoint_sum(facts.a, facts.b, facts.n);
    facts.bound = midpoint_error_bound(facts.a, facts.b, facts.n);
}

}  // namespace calkowanie
