#include "calkowanie/plot_rules.hpp"

#include "file_output.hpp"
#include "plot_axes.hpp"
#include "plot_errors.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace calkowanie {

namespace {

constexpr plot_area area = errors_area;
constexpr double decade_margin = 0.25;
constexpr const char* guide_colour = "#444444";

struct rule_look {
    const char* colour;
    const char* label;
    legend_entry::symbol marker;
};

// In the order of every_rule.  The left and right sums share a shape, as do
// the two rules of order 2.
constexpr rule_look looks[] = {
    {"#e67e22", "lewa", legend_entry::symbol::square},
    {"#8e44ad", "prawa", legend_entry::symbol::square},
    {"#1f5fa8", "środkowa", legend_entry::symbol::circle},
    {"#27ae60", "trapezów", legend_entry::symbol::circle},
    {"#c0392b", "Simpsona", legend_entry::symbol::dot},
};

struct log_point {
    double x;
    double y;
};

std::optional<log_point> point_of(double count, const rule_result& r)
{
    const double size = std::fabs(r.error.to_double());
    if (r.refused() || !(size > 0.0) || !std::isfinite(size) || !(count > 0.0)) {
        return std::nullopt;
    }
    return log_point{std::log10(count), std::log10(size)};
}

}  // namespace

std::string rules_svg(const rules_plot& plot)
{
    std::array<std::vector<std::optional<log_point>>, 5> series;
    double x_low = INFINITY, x_high = -INFINITY, y_low = INFINITY, y_high = -INFINITY;
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < series.size(); ++i) {
        std::size_t left_out = 0;
        for (std::size_t row = 0; row < plot.rows.size(); ++row) {
            const auto p = point_of(plot.counts[row], plot.rows[row][i]);
            series[i].push_back(p);
            if (!p) {
                ++left_out;
                continue;
            }
            x_low = std::min(x_low, p->x);
            x_high = std::max(x_high, p->x);
            y_low = std::min(y_low, p->y);
            y_high = std::max(y_high, p->y);
        }
        if (left_out > 0) {
            notes.push_back(std::string("reguła ") + looks[i].label + ": pominięte wiersze: " +
                            std::to_string(left_out) + " (liczba przedziałów, której reguła " +
                            "nie przyjmuje, albo błąd 0)");
        }
    }
    if (!(x_low <= x_high)) {
        notes.push_back("brak wartości do pokazania");
        x_low = 0, x_high = 1, y_low = -17, y_high = 0;
    }
    const auto decades = [](double low, double high) {
        constexpr double slack = 1e-9;
        int first = static_cast<int>(std::floor(low + slack));
        int last = static_cast<int>(std::ceil(high - slack));
        return std::pair<int, int>{first, std::max(last, first + 1)};
    };
    const auto [x_first, x_last] = decades(x_low, x_high);
    const auto [y_first, y_last] = decades(y_low, y_high);
    const double x_from = x_first - decade_margin;
    const double x_to = x_last + decade_margin;
    const linear_scale to_x(x_from, x_to, area.left, area.right());
    const linear_scale to_y(y_first - decade_margin, y_last + decade_margin, area.bottom(),
                            area.top);
    const auto at = [&](const log_point& p) { return svg_point{to_x(p.x), to_y(p.y)}; };
    const std::vector<axis_tick> x_ticks = decade_ticks(x_first, x_last, 12);
    const std::vector<axis_tick> y_ticks = decade_ticks(y_first, y_last, 12);
    const axis x_axis{x_ticks, to_x, "liczba przedziałów n"};
    const axis y_axis{y_ticks, to_y, "wartość bezwzględna błędu reguły"};

    const std::vector<std::string> title{
        "Błąd każdej reguły: y = |sin x| od " +
            limit_label(plot.a, plot.typed ? &plot.typed->a : nullptr) + " do " +
            limit_label(plot.b, plot.typed ? &plot.typed->b : nullptr),
        "reguły bez zaokrągleń (obie osie logarytmiczne; kreski: nachylenia h, h², h⁴)"};
    svg_document svg = start_picture(area, title, notes.size());
    define_area_clip(svg, area, "plot-area");
    draw_grid(svg, area, x_axis, y_axis);
    svg.begin_group("clip-path=\"url(#plot-area)\"");

    // The guides, under the data: through the first point of a rule of each
    // order, where the error follows it.
    const std::pair<std::size_t, int> guides[] = {{0, 1}, {3, 2}, {4, 4}};
    svg.begin_group("id=\"slope-guides\"");
    for (const auto& [index, order] : guides) {
        const auto first = std::find_if(series[index].begin(), series[index].end(),
                                        [](const auto& p) { return p.has_value(); });
        if (first == series[index].end()) {
            continue;
        }
        const log_point through = **first;
        const auto on_guide = [&](double x) {
            return log_point{x, through.y - order * (x - through.x)};
        };
        svg.line(at(on_guide(x_from)), at(on_guide(x_to)),
                 std::string("stroke=\"") + guide_colour +
                     "\" stroke-width=\"1\" stroke-dasharray=\"7,5\"");
    }
    svg.end_group();

    for (std::size_t i = 0; i < series.size(); ++i) {
        const rule_look& look = looks[i];
        svg.begin_group(std::string("id=\"error-") + std::string(rule_key(every_rule[i])) +
                        "\" fill=\"" + look.colour + "\" stroke=\"" + look.colour + "\"");
        std::vector<svg_point> line;
        const auto flush = [&] {
            if (line.size() > 1) {
                svg.polyline(line, "fill=\"none\" stroke-width=\"2\"");
            }
            line.clear();
        };
        for (const auto& p : series[i]) {
            if (p) {
                line.push_back(at(*p));
            } else {
                flush();
            }
        }
        flush();
        for (const auto& p : series[i]) {
            if (!p) {
                continue;
            }
            const svg_point c = at(*p);
            if (look.marker == legend_entry::symbol::square) {
                svg.rect(c.x - 4, c.y - 4, 8, 8, "stroke=\"none\"");
            } else {
                svg.circle(c, look.marker == legend_entry::symbol::dot ? 3 : 4.5,
                           "stroke=\"none\"");
            }
        }
        svg.end_group();
    }
    svg.end_group();
    draw_axes(svg, area, x_axis, y_axis);
    std::vector<legend_entry> legend;
    for (const rule_look& look : looks) {
        legend.push_back({look.marker, look.colour, look.label});
    }
    legend.push_back({legend_entry::symbol::dashed_line, guide_colour, "h, h², h⁴"});
    draw_legend(svg, {24, 72}, legend);
    draw_notes(svg, area, notes);
    return svg.finish();
}

std::optional<std::string> write_rules_picture(const std::string& file, const rules_plot& plot)
{
    std::string problem;
    if (!write_file_atomically(std::filesystem::path(file), rules_svg(plot), problem)) {
        return problem;
    }
    return std::nullopt;
}

}  // namespace calkowanie
