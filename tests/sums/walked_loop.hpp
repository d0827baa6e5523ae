// The loop's points walked one step at a time, x += h, as the loop of
// calkowanie.hpp takes them: the reference the planned points must match.
#pragma once

#include <cstddef>
#include <vector>

namespace calkowanie_test {

struct walked_loop {
    std::vector<double> points;
    bool stalled = false;  // a step that no longer moved the last point
    bool longer = false;   // more points follow the first `most`
};

// The points from `first` while b > x, at most `most` of them.
inline walked_loop walk_loop(double first, double b, double h, std::size_t most)
{
    walked_loop w;
    for (double x = first; b > x;) {
        if (w.points.size() == most) {
            w.longer = true;
            break;
        }
        w.points.push_back(x);
        const double next = x + h;
        if (next == x) {
            w.stalled = true;
            break;
        }
        x = next;
    }
    return w;
}

}  // namespace calkowanie_test
