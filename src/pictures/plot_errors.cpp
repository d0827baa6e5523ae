#include "plot_errors.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace calkowanie {

namespace {

// Room around the outer points, in decades, so no marker is cut in half.
constexpr double decade_margin = 0.25;

constexpr const char* method_colour = "#1f5fa8";
constexpr const char* rounding_colour = "#c0392b";
// The total is drawn under its parts as a broad, pale band: where it runs
// along one of them, that one keeps its own colour on top of it.
constexpr const char* total_colour = "#8c8c8c";
constexpr const char* total_band = "stroke-width=\"10\" stroke-opacity=\"0.35\" "
                                   "stroke-linecap=\"round\" stroke-linejoin=\"round\"";
constexpr const char* guide_colour = "#444444";

// A point of a series in logarithms; nothing where the value is zero or
// not finite.
struct log_point {
    double log_count;
    double log_value;
};

using series = std::vector<std::optional<log_point>>;

// `left_out` gets the counts of the rows left out, for the note.
series log_series(const std::vector<error_row>& rows, double error_row::*value,
                  std::vector<double>& left_out)
{
    series points;
    for (const error_row& row : rows) {
        const double size = std::fabs(row.*value);
        if (size > 0 && std::isfinite(size) && row.count > 0 && std::isfinite(row.count)) {
            points.push_back(log_point{std::log10(row.count), std::log10(size)});
        } else {
            points.push_back(std::nullopt);
            left_out.push_back(row.count);
        }
    }
    return points;
}

// "błąd metody przy n = 1, 10" (at most a few counts, then "…").
std::string left_out_text(const char* what, const std::vector<double>& counts)
{
    constexpr std::size_t most_named = 4;
    std::string text = std::string(what) + " przy n = ";
    for (std::size_t i = 0; i < counts.size() && i < most_named; ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += label_number(counts[i]);
    }
    if (counts.size() > most_named) {
        text += ", …";
    }
    return text;
}

struct decades {
    int first;
    int last;
};

// low and high are decimal logarithms: log10 of 1e-3 may come out a few ulps
// below -3.  The slack (far above those, far below the 1 between decades)
// keeps such a power of ten its own decade instead of adding one below.
decades decades_around(double low, double high)
{
    constexpr double rounding_slack = 1e-9;
    decades range{static_cast<int>(std::floor(low + rounding_slack)),
                  static_cast<int>(std::ceil(high - rounding_slack))};
    if (range.last <= range.first) {
        range.last = range.first + 1;
    }
    return range;
}

struct scales {
    linear_scale x;
    linear_scale y;

    svg_point operator()(const log_point& p) const { return {x(p.log_count), y(p.log_value)}; }
};

// Lines between neighbouring points (a gap left by a zero breaks the line),
// then one marker a point.
void draw_series(svg_document& svg, const series& points, const scales& to, const char* id,
                 const char* colour, legend_entry::symbol marker)
{
    svg.begin_group(std::string("id=\"") + id + "\" fill=\"" + colour + "\" stroke=\"" + colour + "\"");
    std::vector<svg_point> run;
    const std::string line_style = marker == legend_entry::symbol::band
                                       ? std::string("fill=\"none\" ") + total_band
                                       : std::string("fill=\"none\" stroke-width=\"2\"");
    auto flush = [&] {
        if (run.size() > 1) {
            svg.polyline(run, line_style);
        }
        run.clear();
    };
    for (const auto& p : points) {
        if (p) {
            run.push_back(to(*p));
        } else {
            flush();
        }
    }
    flush();
    for (const auto& p : points) {
        if (!p) {
            continue;
        }
        const svg_point at = to(*p);
        if (marker == legend_entry::symbol::square) {
            svg.rect(at.x - 4, at.y - 4, 8, 8, "stroke=\"none\"");
        } else if (marker == legend_entry::symbol::band) {
            // A lone point of the band, which no line reaches, still shows.
            svg.circle(at, 5, "stroke=\"none\" fill-opacity=\"0.35\"");
        } else {
            svg.circle(at, 4.5, "stroke=\"none\"");
        }
    }
    svg.end_group();
}

void draw_slope_guide(svg_document& svg, const log_point& through, double x_low, double x_high,
                      const scales& to)
{
    const auto at = [&](double log_count) {
        return log_point{log_count, through.log_value - 2 * (log_count - through.log_count)};
    };
    svg.begin_group("id=\"slope-guide\"");
    svg.line(to(at(x_low)), to(at(x_high)),
             std::string("stroke=\"") + guide_colour + "\" stroke-width=\"1.5\" stroke-dasharray=\"7,5\"");
    svg.end_group();
}

// The first row where the rounding is at least the method's error while on
// the row before it was smaller.
std::optional<std::size_t> crossover(const series& method, const series& rounding)
{
    for (std::size_t i = 1; i < method.size(); ++i) {
        if (method[i] && rounding[i] && method[i - 1] && rounding[i - 1] &&
            rounding[i]->log_value >= method[i]->log_value &&
            rounding[i - 1]->log_value < method[i - 1]->log_value) {
            return i;
        }
    }
    return std::nullopt;
}

void draw_crossover(svg_document& svg, const plot_area& area, bool console, double count,
                    double log_count, const scales& to)
{
    const double x = to.x(log_count);
    svg.begin_group("id=\"crossover\"");
    svg.line({x, area.top}, {x, area.bottom()},
             "stroke=\"#444444\" stroke-width=\"1\" stroke-dasharray=\"2,3\"");
    const std::string label = "od n = " + label_number(count) + " przeważa zaokrąglenie";
    if (console) {
        // Beside the line, on whichever side has room.
        const bool room_right = x + 6 + text_width(label, 12) <= area.right() - 4;
        svg.text({room_right ? x + 6 : x - 6, area.top + 16}, label,
                 std::string("font-size=\"12\" fill=\"#222222\" text-anchor=\"") +
                     (room_right ? "start" : "end") + "\"");
    } else {
        // In lines as wide as the area has room for, moved in from its edge.
        const std::vector<std::string> lines = wrap_text(label, 12, area.width - 8);
        double widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, text_width(line, 12));
        }
        const bool room_right = x + 6 + widest <= area.right() - 4;
        const double left = room_right ? x + 6 : std::max(area.left + 4, x - 6 - widest);
        double y = area.top + 16;
        for (const std::string& line : lines) {
            svg.text({left, y}, line, "font-size=\"12\" fill=\"#222222\"");
            y += 15;
        }
    }
    svg.end_group();
}

std::vector<std::string> title_lines(const error_plot& plot)
{
    std::vector<std::string> lines{"Błąd metody i zaokrąglenia pętli: y = |sin x| od " +
                                   limit_label(plot.a, plot.typed ? &plot.typed->a : nullptr) + " do " +
                                   limit_label(plot.b, plot.typed ? &plot.typed->b : nullptr)};
    if (plot.rows.size() > 1) {
        // Every count when there are three at most: "n = 1, 7", not "1, 7, 7".
        const std::size_t named = plot.rows.size() > 3 ? 2 : plot.rows.size();
        std::string counts = "n = ";
        for (std::size_t i = 0; i < named; ++i) {
            counts += (i > 0 ? ", " : "") + label_number(plot.rows[i].count);
        }
        if (named < plot.rows.size()) {
            counts += ", …, " + label_number(plot.rows.back().count);
        }
        lines.push_back(counts + " (obie osie logarytmiczne)");
    }
    return lines;
}

}  // namespace

std::string errors_svg(const error_plot& plot, const picture_layout& page)
{
    std::vector<double> method_left_out;
    std::vector<double> rounding_left_out;
    std::vector<double> total_left_out;
    const series method = log_series(plot.rows, &error_row::method_error, method_left_out);
    const series rounding = log_series(plot.rows, &error_row::rounding, rounding_left_out);
    const series total = log_series(plot.rows, &error_row::total, total_left_out);

    double x_low = INFINITY, x_high = -INFINITY, y_low = INFINITY, y_high = -INFINITY;
    for (const series* s : {&method, &rounding, &total}) {
        for (const auto& p : *s) {
            if (p) {
                x_low = std::min(x_low, p->log_count);
                x_high = std::max(x_high, p->log_count);
                y_low = std::min(y_low, p->log_value);
                y_high = std::max(y_high, p->log_value);
            }
        }
    }
    std::vector<std::string> notes;
    if (!(x_low <= x_high)) {
        notes.push_back("brak wartości do pokazania");
        x_low = 0, x_high = 1, y_low = -17, y_high = 0;
    }
    // Zero (or a value that is not a number) has no place on a logarithmic axis.
    if (!method_left_out.empty()) {
        notes.push_back("pominięte zera: " + left_out_text("błąd metody", method_left_out));
    }
    if (!rounding_left_out.empty()) {
        notes.push_back("pominięte zera: " + left_out_text("zaokrąglenie", rounding_left_out));
    }
    const decades x_decades = decades_around(x_low, x_high);
    const decades y_decades = decades_around(y_low, y_high);
    const double x_from = x_decades.first - decade_margin;
    const double x_to = x_decades.last + decade_margin;
    // Four entries in a row: short labels, from near the left edge.
    const picture_frame frame = frame_picture(
        page, errors_area, title_lines(plot), 24,
        {{legend_entry::symbol::circle, method_colour, "metoda |suma − pole|"},
         {legend_entry::symbol::square, rounding_colour, "zaokrąglenia |wynik − suma|"},
         {legend_entry::symbol::band, total_colour, "razem |wynik − pole|"},
         {legend_entry::symbol::dashed_line, guide_colour, "nachylenie h²"}},
        notes);
    const plot_area& area = frame.area;
    const scales to{linear_scale(x_from, x_to, area.left, area.right()),
                    linear_scale(y_decades.first - decade_margin, y_decades.last + decade_margin,
                                 area.bottom(), area.top)};
    const std::vector<axis_tick> x_ticks =
        decade_ticks(x_decades.first, x_decades.last, ticks_that_fit(area.width, 12));
    const std::vector<axis_tick> y_ticks = decade_ticks(y_decades.first, y_decades.last, 12);
    const axis x_axis{x_ticks, to.x, "liczba przedziałów n"};
    const axis y_axis{y_ticks, to.y, "wartość bezwzględna błędu"};

    svg_document svg = start_picture(frame);
    define_area_clip(svg, area, "plot-area");
    draw_grid(svg, area, x_axis, y_axis);

    svg.begin_group("clip-path=\"url(#plot-area)\"");
    if (const auto i = crossover(method, rounding)) {
        draw_crossover(svg, area, page.console(), plot.rows[*i].count, method[*i]->log_count, to);
    }
    // Under its parts: it follows the larger of them, and both must show
    // in their own colours.
    draw_series(svg, total, to, "total-error", total_colour, legend_entry::symbol::band);
    draw_series(svg, method, to, "method-error", method_colour, legend_entry::symbol::circle);
    draw_series(svg, rounding, to, "rounding", rounding_colour, legend_entry::symbol::square);
    // Over the series: where the error follows the rule, the dashes lie on its line.
    const auto first_method = std::find_if(method.begin(), method.end(),
                                           [](const auto& p) { return p.has_value(); });
    if (first_method != method.end()) {
        draw_slope_guide(svg, **first_method, x_from, x_to, to);
    }
    svg.end_group();
    draw_axes(svg, area, x_axis, y_axis);

    draw_legend(svg, frame);
    draw_notes(svg, frame);
    return svg.finish();
}

}  // namespace calkowanie
