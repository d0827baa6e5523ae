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
