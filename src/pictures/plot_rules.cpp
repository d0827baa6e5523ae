/*
 * Draws two SVG pictures of the five quadrature rules: the size of each rule's error against the
 * number of subintervals, on logarithmic axes, and the shapes each rule adds up under y = |sin x|.
 * Values and errors arrive already computed; only the curve and the shapes sample funkcja here.
 * Both pictures settle their texts first, because the lines of text decide where the plot area
 * lies, then build the scales and draw from back to front into an svg_document. A rule is known by
 * its position in every_rule, and the same index picks its look, title, result and reason, so
 * these must all keep one order.
 */
#include "calkowanie/plot_rules.hpp"

#include "file_output.hpp"
#include "plot_axes.hpp"
#include "plot_errors.hpp"

#include "calkowanie/sine.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace calkowanie {

namespace {

// Measured in decades and added at both ends of both axes, so that a marker on the first or last
// decade is not cut in half by the clip path.
constexpr double decade_margin = 0.25;
constexpr const char* guide_colour = "#444444";

// Ties a rule's curve to its legend entry: both take colour and marker from here, and the marker
// also decides between square and circle when the points are drawn.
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

// Base 10 logarithms of a count and of the absolute error. On these axes an error proportional to
// n^-p is a straight line of slope -p, which is what the guides rely on.
struct log_point {
    double x;
    double y;
};

// Gives no point where a logarithm would be meaningless: a refused rule, an error of 0, NaN or
// infinity, or a count that is not positive. The tests are written as !(x > 0.0) so that a NaN
// fails them too. A count of 100 with an error of -0.001 becomes (2, -3).
std::optional<log_point> point_of(double count, const rule_result& r)
{
    const double size = std::fabs(r.error.to_double());
    if (r.refused() || !(size > 0.0) || !std::isfinite(size) || !(count > 0.0)) {
        return std::nullopt;
    }
    return log_point{std::log10(count), std::log10(size)};
}

}  // namespace

// Collects the points and their range, rounds the range to whole decades, lays out the frame and
// then draws. plot.counts must have an entry for each row, as both are read with the same index.
std::string rules_svg(const rules_plot& plot)
{
    std::array<std::vector<std::optional<log_point>>, 5> series;
    // The range starts inside out, so the first point sets all four bounds, and a range still
    // inside out after the loops means that there was no point.
    double x_low = INFINITY, x_high = -INFINITY, y_low = INFINITY, y_high = -INFINITY;
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < series.size(); ++i) {
        std::size_t left_out = 0;
        for (std::size_t row = 0; row < plot.rows.size(); ++row) {
            const auto p = point_of(plot.counts[row], plot.rows[row][i]);
            // Missing points are stored as well, so a series keeps one entry per row and the
            // drawing below can break its line at the gap.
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
    // Without a point the bounds are still infinite and could not be converted to int, so a fixed
    // range gives an empty but complete pair of axes.
    if (!(x_low <= x_high)) {
        notes.push_back("brak wartości do pokazania");
        x_low = 0, x_high = 1, y_low = -17, y_high = 0;
    }
    // Widens a range to whole decades. The slack absorbs rounding in log10: a high of
    // 3.0000000000000004 ends at 3, not 4. At least one decade is kept, so a single count of 10
    // (low = high = 1) gives 1 to 2 and the scale never has zero length.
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
    std::vector<legend_entry> legend;
    for (const rule_look& look : looks) {
        legend.push_back({look.marker, look.colour, look.label});
    }
    legend.push_back({legend_entry::symbol::dashed_line, guide_colour, "h, h², h⁴"});
    const std::vector<std::string> title{
        "Błąd każdej reguły: y = |sin x| od " +
            limit_label(plot.a, plot.typed ? &plot.typed->a : nullptr) + " do " +
            limit_label(plot.b, plot.typed ? &plot.typed->b : nullptr),
        "reguły bez zaokrągleń (obie osie logarytmiczne; kreski: nachylenia h, h², h⁴)"};
    // The notes have to be complete by now, since the frame is laid out from them together with
    // the title and the legend. Everything below uses frame.area and not errors_area.
    const picture_frame frame =
        frame_picture(layout_of_width(plot.width), errors_area, title, 24, legend, notes);
    const plot_area& area = frame.area;
    const linear_scale to_x(x_from, x_to, area.left, area.right());
    // Bottom comes before top because SVG's y grows downwards; this way larger errors are drawn
    // higher.
    const linear_scale to_y(y_first - decade_margin, y_last + decade_margin, area.bottom(),
                            area.top);
    const auto at = [&](const log_point& p) { return svg_point{to_x(p.x), to_y(p.y)}; };
    const std::vector<axis_tick> x_ticks =
        decade_ticks(x_first, x_last, ticks_that_fit(area.width, 12));
    const std::vector<axis_tick> y_ticks = decade_ticks(y_first, y_last, 12);
    const axis x_axis{x_ticks, to_x, "liczba przedziałów n"};
    const axis y_axis{y_ticks, to_y, "wartość bezwzględna błędu reguły"};

    svg_document svg = start_picture(frame);
    define_area_clip(svg, area, "plot-area");
    draw_grid(svg, area, x_axis, y_axis);
    // The guides run over the whole x range and can leave the area above or below; this group cuts
    // them off at its edge.
    svg.begin_group("clip-path=\"url(#plot-area)\"");

    // The guides, under the data: through the first point of a rule of each
    // order, where the error follows it.
    const std::pair<std::size_t, int> guides[] = {{0, 1}, {3, 2}, {4, 4}};
    svg.begin_group("id=\"slope-guides\"");
    for (const auto& guide : guides) {
        const std::size_t index = guide.first;
        const int order = guide.second;
        const auto first = std::find_if(series[index].begin(), series[index].end(),
                                        [](const auto& p) { return p.has_value(); });
        if (first == series[index].end()) {
            continue;
        }
        const log_point through = **first;
        // The slope is -order: a guide of order 2 through (1, -2) passes (2, -4), so ten times the
        // subintervals give a hundredth of the error.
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
        // The group sets fill and stroke to the rule's colour. The polyline switches the fill off
        // and the markers switch the stroke off, so each inherits just the one it needs.
        svg.begin_group(std::string("id=\"error-") + std::string(rule_key(every_rule[i])) +
                        "\" fill=\"" + look.colour + "\" stroke=\"" + look.colour + "\"");
        std::vector<svg_point> line;
        // Ends the current stretch of line. A stretch of one point has nothing to join and is left
        // to its marker: with rows 1, 2 and 4 present and 3 missing, one segment is drawn and row
        // 4 stands alone.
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
        // The last stretch has no gap after it to end it, so it is drawn here.
        flush();
        // A second pass, so that the markers lie on top of their own line.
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
    // Closes the clipped group before the axes, legend and notes, which would otherwise lose
    // whatever lies outside the area.
    svg.end_group();
    draw_axes(svg, area, x_axis, y_axis);
    draw_legend(svg, frame);
    draw_notes(svg, frame);
    return svg.finish();
}

// Returns nothing on success and the problem's text on failure. The whole picture is built in
// memory before the write begins.
std::optional<std::string> write_rules_picture(const std::string& file, const rules_plot& plot)
{
    std::string problem;
    if (!write_file_atomically(std::filesystem::path(file), rules_svg(plot), problem)) {
        return problem;
    }
    return std::nullopt;
}

}  // namespace calkowanie

namespace calkowanie {

namespace {

constexpr double panel_left = 70;
constexpr double panel_width = 720;
constexpr double panel_height = 130;
constexpr double panel_gap = 62;  // the panel's title above it and its x labels below
constexpr double first_panel_top = 96;
constexpr int curve_points = 400;
// |sin x| does not exceed 1, so the curve's crests stay a little below the upper edge of the
// panel.
constexpr double top_value = 1.1;
constexpr const char* shape_fill = "#b9dcb0";
constexpr const char* shape_edge = "#3f7a37";
constexpr const char* curve_colour = "#1b2a6b";

const char* const shape_titles[] = {"suma lewa", "suma prawa", "reguła środkowa",
                                    "reguła trapezów", "reguła Simpsona"};

// The shapes of one rule as SVG path data, on the scales of its panel.
std::string shapes_of(rule which, double a, double h, std::size_t n, const linear_scale& x,
                      const linear_scale& y)
{
    svg_path_data data;
    // Counted from a each time rather than by adding h repeatedly, so rounding errors do not build
    // up from one point to the next.
    const auto point = [&](std::size_t k) { return a + static_cast<double>(k) * h; };
    // Starts and ends on the baseline y = 0. With a negative h, right lies to the left of left;
    // the outline is the same, traced the other way.
    const auto box = [&](double left, double right, double height) {
        data.move_to({x(left), y(0.0)});
        data.vertical_to(y(height));
        data.horizontal_to(x(right));
        data.vertical_to(y(0.0));
        data.close();
    };
    if (which == rule::simpson) {
        // Each parabola spans two subintervals, so n = 4 gives k = 0 and 2, while an odd n would
        // leave the last subinterval without a shape. Written as k + 2 <= n because n - 2 would
        // wrap round for n below 2.
        for (std::size_t k = 0; k + 2 <= n; k += 2) {
            const double x0 = point(k), x2 = point(k + 2);
            const double f0 = funkcja(x0), f1 = funkcja(point(k + 1)), f2 = funkcja(x2);
            data.move_to({x(x0), y(0.0)});
            constexpr int pieces = 16;
            for (int i = 0; i <= pieces; ++i) {
                // The parabola through the three points, in t = (x - x0) / h.
                const double t = 2.0 * i / pieces;
                // Lagrange's form for nodes t = 0, 1, 2: at each node one term equals that node's
                // value and the other two vanish. With 16 pieces, i = 8 gives t = 1 and so passes
                // exactly through f1.
                const double f = f0 * (t - 1) * (t - 2) / 2 - f1 * t * (t - 2) + f2 * t * (t - 1) / 2;
                data.line_to({x(x0 + t * h), y(f)});
            }
            data.vertical_to(y(0.0));
            data.close();
        }
        return data.text();
    }
    for (std::size_t k = 0; k < n; ++k) {
        const double left = point(k), right = point(k + 1);
        switch (which) {
        case rule::left:
            box(left, right, funkcja(left));
            break;
        case rule::right:
            box(left, right, funkcja(right));
            break;
        case rule::midpoint:
            // Samples half a step past the left edge: with a = 0, h = 0.5 and k = 1 the box spans
            // 0.5 to 1 and has the height at 0.75.
            box(left, right, funkcja(a + (static_cast<double>(k) + 0.5) * h));
            break;
        case rule::trapezoid:
            data.move_to({x(left), y(0.0)});
            data.line_to({x(left), y(funkcja(left))});
            data.line_to({x(right), y(funkcja(right))});
            data.vertical_to(y(0.0));
            data.close();
            break;
        // Simpson's rule has already returned above, so nothing is left to do here.
        case rule::simpson:
            break;
        }
    }
    return data.text();
}

}  // namespace

// Stacks one panel per chosen rule, each with its own title, grid, shapes, curve and axes. All
// texts are split into lines first, because their line counts fix the panel positions and the
// height that the document needs at its start.
std::string rule_shapes_svg(const rule_shapes_plot& plot)
{
    const picture_layout page = layout_of_width(plot.width);
    const double width = page.width;
    // Puts reversed limits in order for the x axis. If one limit is NaN, fmin and fmax both return
    // the other, so low equals high and neither shapes nor curve are drawn.
    const double low = std::fmin(plot.a, plot.b);
    const double high = std::fmax(plot.a, plot.b);
    std::vector<std::size_t> panels;
    for (std::size_t i = 0; i < every_rule.size(); ++i) {
        if (!plot.only || *plot.only == every_rule[i]) {
            panels.push_back(i);
        }
    }
    // Shapes need a whole n from 1 to the limit, which also makes the later cast to size_t exact.
    // For n = 4.5 the floor is 4, so just the curve and a note appear; a NaN fails as well.
    const bool drawn = plot.n <= most_drawn_subintervals && low < high &&
                       std::floor(plot.n) == plot.n && plot.n >= 1;
    // At the console's width each text is one line; at any other it is
    // wrapped to the picture, which grows to hold the lines.
    const double text_left = page.console() ? panel_left : 12;
    const double room = width - text_left - 12;
    const auto lines = [&](const std::string& text, double size, double wide) {
        return page.console() ? std::vector<std::string>{text} : wrap_text(text, size, wide);
    };
    const std::vector<std::string> heading =
        lines(std::string(plot.only ? "" : "Reguły obok siebie: ") + "y = |sin x| od " +
                  limit_label(plot.a, plot.typed ? &plot.typed->a : nullptr) + " do " +
                  limit_label(plot.b, plot.typed ? &plot.typed->b : nullptr) + ", n = " +
                  label_number(plot.n),
              16 * 1.1, width - 24);
    const std::vector<std::string> subheading =
        lines("pole pod krzywą liczy każda reguła inaczej; wartości bez zaokrągleń", 13,
              width - 24);
    // Indexed by rule, not by place on the page; the entries of rules that are not shown stay
    // empty.
    std::vector<std::vector<std::string>> titles(every_rule.size());
    std::size_t most_title_lines = 1;
    for (const std::size_t i : panels) {
        const rule_result& r = plot.rules[i];
        std::string title = shape_titles[i];
        if (r.refused()) {
            title += ": " + plot.reasons[i];
        } else {
            title += ": " + label_number(r.value.to_double(), 8) + " (błąd " +
                     label_number(r.error.to_double(), 3) + ")";
        }
        titles[i] = lines(title, 13, room);
        most_title_lines = std::max(most_title_lines, titles[i].size());
    }
    const std::vector<std::string> note =
        drawn ? std::vector<std::string>{}
              : lines("kształty reguł rysowane dla całkowitej liczby przedziałów do " +
                          label_number(most_drawn_subintervals) + "; tu tylko krzywa",
                      12, room);
    const double left = page.console() ? panel_left : 50;
    const double panel_wide = page.console() ? panel_width : width - left - 30;
    // The longest title sets the spacing for all panels, which keeps them evenly apart.
    const double gap = panel_gap + 16 * static_cast<double>(most_title_lines - 1);
    // The steps of 22, 18 and 16 match those used when the lines are drawn below, and must change
    // with them. The sizes are unsigned, so heading and subheading need at least one line each for
    // the subtraction not to wrap round.
    const double top = first_panel_top + 22 * static_cast<double>(heading.size() - 1) +
                       18 * static_cast<double>(subheading.size() - 1) +
                       16 * static_cast<double>(most_title_lines - 1);
    // The last panel has no gap after it, hence the minus. With one-line texts, five panels take
    // 96 + 5 * (130 + 62) - 62 + 40 = 1034.
    const double height = top + static_cast<double>(panels.size()) * (panel_height + gap) - gap +
                          40 + 16 * static_cast<double>(note.size() > 1 ? note.size() - 1 : 0);
    svg_document svg(page.width, static_cast<int>(height), page.superscript_size());
    svg.rect(0, 0, width, height, "fill=\"#ffffff\"");
    double y = 30;
    for (const std::string& line : heading) {
        svg.text({width / 2.0, y}, line,
                 "font-size=\"16\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"#222222\"");
        y += 22;
    }
    for (const std::string& line : subheading) {
        svg.text({width / 2.0, y}, line, "font-size=\"13\" text-anchor=\"middle\" fill=\"#222222\"");
        y += 18;
    }
    // Keeps its sign for reversed limits: a = 2, b = 0, n = 4 gives -0.5, and the shapes then run
    // from right to left. It is used only when drawn holds, so n = 0 does no harm.
    const double h = (plot.b - plot.a) / plot.n;
    for (std::size_t place = 0; place < panels.size(); ++place) {
        const std::size_t i = panels[place];
        const rule which = every_rule[i];
        const rule_result& r = plot.rules[i];
        const plot_area area{left, top + static_cast<double>(place) * (panel_height + gap),
                             panel_wide, panel_height};
        const linear_scale to_x(low, high, area.left, area.right());
        const linear_scale to_y(0.0, top_value, area.bottom(), area.top);
        svg.begin_group(std::string("id=\"shapes-") + std::string(rule_key(which)) + "\"");
        // Counts back from the panel so that the last title line is always 10 above it and extra
        // lines grow upwards.
        double title_y = area.top - 10 - 16 * static_cast<double>(titles[i].size() - 1);
        for (const std::string& line : titles[i]) {
            svg.text({text_left, title_y}, line, "font-size=\"13\" fill=\"#222222\"");
            title_y += 16;
        }
        const std::vector<axis_tick> x_ticks = round_ticks(low, high, ticks_that_fit(area.width, 8));
        const std::vector<axis_tick> y_ticks = round_ticks(0.0, 1.0, 3);
        const axis x_axis{x_ticks, to_x, ""};
        const axis y_axis{y_ticks, to_y, ""};
        draw_grid(svg, area, x_axis, y_axis);
        // A refused rule keeps its panel, with the reason in the title and the curve, but gets no
        // shapes.
        if (drawn && !r.refused()) {
            // The midpoint rule's own count for a fractional n is left to
            // the rectangles' picture; here every rule has n subintervals.
            svg.path(shapes_of(which, plot.a, h, static_cast<std::size_t>(plot.n), to_x, to_y),
                     std::string("fill=\"") + shape_fill + "\" fill-opacity=\"0.8\" stroke=\"" +
                         shape_edge + "\" stroke-width=\"1\"");
        }
        if (low < high) {
            std::vector<svg_point> curve;
            // Runs to curve_points inclusive, so both limits get a point. Drawn after the shapes,
            // the curve stays visible over them.
            for (int k = 0; k <= curve_points; ++k) {
                const double xk = low + (high - low) * k / curve_points;
                curve.push_back({to_x(xk), to_y(funkcja(xk))});
            }
            svg.polyline(curve, std::string("fill=\"none\" stroke=\"") + curve_colour +
                                    "\" stroke-width=\"2\"");
        }
        draw_axes(svg, area, x_axis, y_axis);
        svg.end_group();
    }
    double note_y = height - 14 - 16 * static_cast<double>(note.size() > 1 ? note.size() - 1 : 0);
    for (const std::string& line : note) {
        svg.text({text_left, note_y}, line,
                 "font-size=\"12\" font-style=\"italic\" fill=\"#8a3b00\"");
        note_y += 16;
    }
    return svg.finish();
}

// Same result as write_rules_picture: nothing on success, otherwise the problem's text.
std::optional<std::string> write_rule_shapes_picture(const std::string& file,
                                                     const rule_shapes_plot& plot)
{
    std::string problem;
    if (!write_file_atomically(std::filesystem::path(file), rule_shapes_svg(plot), problem)) {
        return problem;
    }
    return std::nullopt;
}

}  // namespace calkowanie
