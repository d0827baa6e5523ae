#include "calkowanie/plot_rules.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace calkowanie;

namespace {

std::size_t count_in_group(const std::string& svg, const std::string& id, const std::string& tag)
{
    const auto start = svg.find("<g id=\"" + id + "\"");
    if (start == std::string::npos) {
        return 0;
    }
    const auto end = svg.find("</g>", start);
    std::size_t found = 0;
    for (auto at = svg.find("<" + tag + " ", start); at < end; at = svg.find("<" + tag + " ", at + 1)) {
        ++found;
    }
    return found;
}

// A marker a row a rule can take, none where it refuses the count (Simpson's
// at n = 1 and 7), and a note that says how many were left out.
TEST(RulesPicture, MarksEachRuleAtTheCountsItTakes)
{
    rules_plot plot;
    plot.a = 0.0;
    plot.b = 3.141592653589793;
    for (const double n : {1.0, 10.0, 100.0, 1000.0, 7.0}) {
        plot.counts.push_back(n);
        plot.rows.push_back(every_rule_value(plot.a, plot.b, n));
    }
    const std::string svg = rules_svg(plot);
    EXPECT_EQ(count_in_group(svg, "error-left", "rect"), 5u);
    EXPECT_EQ(count_in_group(svg, "error-right", "rect"), 5u);
    EXPECT_EQ(count_in_group(svg, "error-midpoint", "circle"), 5u);
    EXPECT_EQ(count_in_group(svg, "error-trapezoid", "circle"), 5u);
    EXPECT_EQ(count_in_group(svg, "error-simpson", "circle"), 3u);
    EXPECT_NE(svg.find("Simpsona: pominięte wiersze: 2"), std::string::npos);
    EXPECT_EQ(count_in_group(svg, "slope-guides", "line"), 3u);
    EXPECT_EQ(svg.rfind("</svg>"), svg.size() - 7);
}

// Nothing to show (every rule refuses a fractional count but the midpoint
// rule, whose error here is 0 on an empty range): a note, and no marker.
TEST(RulesPicture, SaysWhenThereIsNothingToShow)
{
    rules_plot plot;
    plot.a = 1.0;
    plot.b = 1.0;
    plot.counts = {2.5};
    plot.rows = {every_rule_value(1.0, 1.0, 2.5)};
    const std::string svg = rules_svg(plot);
    EXPECT_NE(svg.find("brak wartości do pokazania"), std::string::npos);
    EXPECT_EQ(count_in_group(svg, "error-midpoint", "circle"), 0u);
}

}  // namespace

namespace {

// The shapes' <path> (filled green) in the panel with the given id, up to
// the next panel; or nothing.
std::string path_in_group(const std::string& svg, const std::string& id)
{
    const auto start = svg.find("<g id=\"" + id + "\"");
    if (start == std::string::npos) {
        return "";
    }
    const auto end = svg.find("<g id=\"shapes-", start + 1);
    for (auto at = svg.find("<path ", start); at < end; at = svg.find("<path ", at + 1)) {
        const std::string element = svg.substr(at, svg.find("/>", at) - at);
        if (element.find("fill=\"#b9dcb0\"") != std::string::npos) {
            return element;
        }
    }
    return "";
}

std::size_t closed_shapes(const std::string& path)
{
    std::size_t shapes = 0;
    for (const char c : path) {
        shapes += c == 'Z' ? 1 : 0;
    }
    return shapes;
}

rule_shapes_plot shapes_plot(double a, double b, double n)
{
    rule_shapes_plot plot{a, b, n, every_rule_value(a, b, n), {}, std::nullopt, std::nullopt};
    for (std::size_t i = 0; i < plot.reasons.size(); ++i) {
        plot.reasons[i] = plot.rules[i].refused() ? "odmowa" : "";
    }
    return plot;
}

// A shape a subinterval (Simpson's: a pair); a refused rule draws none and
// says why.
TEST(RuleShapesPicture, DrawsEachRulesShapes)
{
    const std::string even = rule_shapes_svg(shapes_plot(0.0, 6.3, 6.0));
    for (const char* id : {"shapes-left", "shapes-right", "shapes-midpoint", "shapes-trapezoid"}) {
        EXPECT_EQ(closed_shapes(path_in_group(even, id)), 6u) << id;
    }
    EXPECT_EQ(closed_shapes(path_in_group(even, "shapes-simpson")), 3u);
    const std::string odd = rule_shapes_svg(shapes_plot(0.0, 6.3, 5.0));
    EXPECT_EQ(path_in_group(odd, "shapes-simpson"), "");
    EXPECT_NE(odd.find("reguła Simpsona: odmowa"), std::string::npos);
    EXPECT_EQ(closed_shapes(path_in_group(odd, "shapes-left")), 5u);
}

// Beyond the count drawn, only the curve, and a note.
TEST(RuleShapesPicture, DrawsTheCurveAloneForLargeCounts)
{
    const std::string svg = rule_shapes_svg(shapes_plot(0.0, 10.0, 1e6));
    EXPECT_EQ(path_in_group(svg, "shapes-midpoint"), "");
    EXPECT_NE(svg.find("tu tylko krzywa"), std::string::npos);
}

}  // namespace
