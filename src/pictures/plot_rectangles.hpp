// The picture of one run: |sin x| over [a, b] with the run's rectangles.
#pragma once

#include "plot_axes.hpp"

#include "calkowanie/midpoint_run.hpp"

#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace calkowanie {

struct rectangles_plot {
    explicit rectangles_plot(midpoint_run drawn) : run(std::move(drawn)) {}

    // The run drawn, as calkowanie took it: its limits, count (a fractional
    // one is fine), step and points.
    midpoint_run run;
    double estimate = 0.0;  // NaN: the run gave no result
    double true_area = std::numeric_limits<double>::quiet_NaN();  // NaN: not shown
    std::optional<typed_limits> typed;  // the limits as typed, beside their values
};

// The data are drawn inside this area of the picture.
inline constexpr plot_area rectangles_area{70, 90, 720, 340};

// Rectangles narrower than this (in pixels) are drawn as one band.
inline constexpr double narrowest_rectangle = 2.0;

// An SVG 1.1 document.  The rectangles sit on the loop's own points
// x_0 = a + h/2, x_{k+1} = x_k + h while b > x_k, each h wide and |sin x_k|
// high; they are the <rect> elements of the group with id "rectangles",
// drawn through <use>, and each point is a <circle> in the group "samples".
//
// The axes, for anyone who checks a picture by hand:
//   x: from min(a, b) to the larger of b and the right edge of the last
//      rectangle, onto rectangles_area.left .. right();
//   y: from 0 to 1.1 times the largest |sin x| on that range (1.1 when the
//      range holds a crest), onto rectangles_area.bottom() .. top.
// When the rectangles would be narrower than narrowest_rectangle, the group
// "band" holds one path whose top follows the rectangles' tops, taken once
// per pixel column, and a note under the axes says so; the file then stays
// the same size whatever the count.
// `page`: the width it is drawn for (plot_axes.hpp); the area then keeps
// its margins and as much of the width as is left.
std::string rectangles_svg(const rectangles_plot& plot, const picture_layout& page = {});

}  // namespace calkowanie
