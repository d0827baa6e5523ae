// The picture of a table of runs: the method's error and the loop's rounding
// against the count, on log-log axes.
#pragma once

#include "plot_axes.hpp"

#include <optional>
#include <string>
#include <vector>

namespace calkowanie {

struct error_row {
    double count;         // n of the row: 1, 10, 100, ... and the last count
    double method_error;  // the exact midpoint sum minus the true area
    double rounding;      // the estimate minus the exact midpoint sum
    double total = 0.0;   // the estimate minus the true area: the two together
};

struct error_plot {
    double a = 0.0;
    double b = 0.0;
    std::vector<error_row> rows;
    std::optional<typed_limits> typed;  // the limits as typed, beside their values
};

// The data are drawn inside this area of the picture.
inline constexpr plot_area errors_area{80, 90, 710, 340};

// An SVG 1.1 document.  Absolute values are drawn, each series as lines
// between markers: the method's error as <circle> elements in the group with
// id "method-error", the rounding as <rect> squares in the group "rounding",
// the total error (what the estimate is off) as small dots in "total-error",
// one per row whose value is finite and not zero (a logarithmic axis has no
// place for zero; a note counts what was left out).  The group "slope-guide"
// holds a dashed line of slope -2 (error proportional to h^2, that is to
// n^-2) through the first point of the method's error, and the group
// "crossover" marks the first count at which the rounding overtakes the
// method's error.  Ticks are at the decades, labelled 10 to the power.
// `page`: the width it is drawn for (plot_axes.hpp).
std::string errors_svg(const error_plot& plot, const picture_layout& page = {});

}  // namespace calkowanie
