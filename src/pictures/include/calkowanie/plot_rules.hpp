// --plot with --table --rules: every rule's error against the count, on
// log-log axes, so that each rule's order is read off as a slope.
#pragma once

#include "calkowanie/rules.hpp"
#include "calkowanie/typed_limits.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace calkowanie {

struct rules_plot {
    double a = 0.0;
    double b = 0.0;
    std::vector<double> counts;
    // One row a count, the rules in the order of every_rule.
    std::vector<std::array<rule_result, 5>> rows;
    std::optional<typed_limits> typed;
    int width = 0;  // the width it is drawn for; 0: the console's
};

// An SVG 1.1 document.  Each rule's |error| is a series of markers joined
// by lines in a group with the id "error-" and the rule's key (rule_key);
// a refused rule, or an error of 0, leaves its row out (a note says so).
// Dashed guides of slope -1, -2 and -4 (errors as h, h^2 and h^4) run
// through the first point of the left sum, the trapezoid rule and Simpson's.
std::string rules_svg(const rules_plot& plot);

// The picture written to `file` whole or not at all: nothing, or the line
// that says why it cannot be.
std::optional<std::string> write_rules_picture(const std::string& file, const rules_plot& plot);

}  // namespace calkowanie

namespace calkowanie {

// --plot with --rules for one run: a panel a rule, each with the curve
// |sin x| over [a, b] and the rule's own shapes, at the exact rule's points
// x_k = a + k h (drawn as doubles): the rectangles of the left sum (height
// at x_k), the right sum (at x_(k+1)) and the midpoint rule (at the
// middle), the trapezoids, and Simpson's parabolas through each pair's
// three points.  Each panel is a group with the id "shapes-" and the rule's
// key; a refused rule's panel has no shapes and says why (`reasons`, in the
// order of every_rule), and a count above most_drawn_subintervals draws the
// curve alone, with a note.  With `only`, the picture has that rule's panel
// alone (the page shows the rule chosen).
inline constexpr double most_drawn_subintervals = 200;

struct rule_shapes_plot {
    double a = 0.0;
    double b = 0.0;
    double n = 0.0;
    std::array<rule_result, 5> rules;
    std::array<std::string, 5> reasons;
    std::optional<typed_limits> typed;
    std::optional<rule> only;
    int width = 0;  // the width it is drawn for; 0: the console's
};

std::string rule_shapes_svg(const rule_shapes_plot& plot);
std::optional<std::string> write_rule_shapes_picture(const std::string& file,
                                                     const rule_shapes_plot& plot);

}  // namespace calkowanie
