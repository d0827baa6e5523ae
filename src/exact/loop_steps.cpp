/*
 * Replays the midpoint sum in plain doubles to record its rows, after the run's description has
 * ruled out a walk that would not end or would take too long.
 */
#include "calkowanie/loop_steps.hpp"

#include "calkowanie/midpoint_run.hpp"
#include "calkowanie/sine.hpp"

#include <deque>

namespace calkowanie {

loop_steps walk_loop(double a, double b, double n, std::uint64_t rows_each_end,
                     walk_refusal& refusal)
{
    // The plan tells, before any sine, whether the walk would end, and when.
    const midpoint_run run(a, b, n);
    refusal = walk_refusal::none;
    loop_steps steps;
    steps.step = run.step();
    steps.first_point = run.first_point();
    if (run.stalls()) {
        // Both refusals return with step and first_point already filled in, while samples, sum and
        // the rows keep their zero or empty defaults.
        refusal = walk_refusal::stalls;
        return steps;
    }
    if (run.loop_samples() > most_walked_samples) {
        refusal = walk_refusal::too_long;
        return steps;
    }
    const bool all_rows = run.loop_samples() <= 2 * rows_each_end;
    std::deque<loop_step> last;
    // The loop of calkowanie.hpp, as written there.
    const double h = (b - a) / n;
    double s = 0.0;
    double x = a + h / 2.0;
    std::uint64_t k = 0;
    while (b > x) {
        const double f = funkcja(x);
        const double term = f * h;
        s += term;
        const loop_step row{k, x, f, term, s};
        if (all_rows || k < rows_each_end) {
            steps.first_rows.push_back(row);
        } else {
            last.push_back(row);
            // A sliding window over the newest rows: with 3 rows an end and 10 samples, k = 0 to 2
            // go to first_rows, 7 to 9 remain here and left_out ends at 4.
            if (last.size() > rows_each_end) {
                last.pop_front();
                ++steps.left_out;
            }
        }
        // Repeated addition carries its rounding from point to point; computing x afresh from k
        // could change the last bits, and even the number of passes.
        x += h;
        ++k;
    }
    steps.last_rows.assign(last.begin(), last.end());
    steps.samples = k;
    steps.sum = s;
    return steps;
}

}  // namespace calkowanie
