#include "plot_rectangles.hpp"

#include "calkowanie/calkowanie.hpp"
#include "calkowanie/midpoint_run.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace calkowanie {

namespace {

constexpr double half_pi = std::numbers::pi / 2;
constexpr int curve_samples = 1000;
// With more half-periods than this the humps are under 8 pixels wide, and a
// line through a thousand points would show a beat pattern that is not
// there: the curve is then drawn as its extent in each pixel column.
double most_half_periods_for_a_line(const plot_area& area)
{
    return area.width / 8;
}
// Rectangles at least narrowest_rectangle wide fit this many times, and a
// fractional count adds one more.
std::size_t most_rectangles(const plot_area& area)
{
    return static_cast<std::size_t>(area.width / narrowest_rectangle) + 2;
}

constexpr const char* rectangle_colour = "#b9dcb0";
constexpr const char* rectangle_edge = "#3f7a37";
constexpr const char* over_colour = "#f28e2b";
constexpr const char* missed_colour = "#5b9bd5";
constexpr const char* curve_colour = "#1b2a6b";

struct data_point {
    double x;
    double y;
};

struct scales {
    linear_scale x;
    linear_scale y;

    svg_point operator()(double x, double y) const { return {this->x(x), this->y(y)}; }
};

// low at t = 0 and high at t = 1 exactly, with no overflow in between.
double between(double low, double high, double t)
{
    return low * (1 - t) + high * t;
}

bool holds_crest(double low, double high)
{
    // Crests at odd multiples of pi/2.
    return std::ceil((low / half_pi - 1) / 2) <= std::floor((high / half_pi - 1) / 2);
}

bool holds_kink(double low, double high)
{
    return std::ceil(low / std::numbers::pi) <= std::floor(high / std::numbers::pi);
}

double largest_height(double low, double high)
{
    return holds_crest(low, high) ? 1.0 : std::max(funkcja(low), funkcja(high));
}

// A thousand evenly spaced points, and every kink and crest in the range, so
// that the line touches zero at multiples of pi and one at the crests.
std::vector<data_point> curve_line(double low, double high, double most_half_periods)
{
    std::vector<double> xs;
    xs.reserve(curve_samples + 100);
    for (int i = 0; i <= curve_samples; ++i) {
        xs.push_back(between(low, high, static_cast<double>(i) / curve_samples));
    }
    // Called only for ranges of a few half-periods; the bound on j matters
    // far from zero, where first + j may round back to first.
    const double first = std::ceil(low / half_pi);
    for (int j = 0; j <= most_half_periods + 1 && (first + j) * half_pi < high; ++j) {
        xs.push_back((first + j) * half_pi);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<data_point> points;
    points.reserve(xs.size());
    for (const double x : xs) {
        points.push_back({x, funkcja(x)});
    }
    return points;
}

std::vector<svg_point> to_pixels(const std::vector<data_point>& points, const scales& to)
{
    std::vector<svg_point> pixels;
    pixels.reserve(points.size());
    for (const data_point& p : points) {
        pixels.push_back(to(p.x, p.y));
    }
    return pixels;
}

std::string closed_path(const std::vector<svg_point>& points)
{
    svg_path_data d;
    for (const svg_point& p : points) {
        if (d.empty()) {
            d.move_to(p);
        } else {
            d.line_to(p);
        }
    }
    d.close();
    return d.text();
}

// The lowest and highest |sin x| of each pixel column, as vertical strokes.
void draw_curve_extent(svg_document& svg, const plot_area& area, double low, double high,
                       const scales& to)
{
    svg_path_data d;
    const int columns = static_cast<int>(area.width);
    for (int c = 0; c < columns; ++c) {
        const double x0 = between(low, high, static_cast<double>(c) / columns);
        const double x1 = between(low, high, static_cast<double>(c + 1) / columns);
        const double top = holds_crest(x0, x1) ? 1.0 : std::max(funkcja(x0), funkcja(x1));
        const double bottom = holds_kink(x0, x1) ? 0.0 : std::min(funkcja(x0), funkcja(x1));
        const double px = area.left + c + 0.5;
        d.move_to({px, to.y(top)});
        d.vertical_to(to.y(bottom));
    }
    // Faint, so that rectangles under it still show.
    svg.path(d.text(), std::string("fill=\"none\" stroke=\"") + curve_colour +
                           "\" stroke-width=\"1\" stroke-opacity=\"0.35\"");
}

// Each rectangle once, in <defs>, then drawn three times: filled; orange
// where it stands above the curve or past b (clipped to that region); and
// outlined.  Under the rectangles the area under the curve is blue, so
// what the rectangles miss stays blue.
void draw_rectangles(svg_document& svg, const plot_area& area, const std::vector<double>& points,
                     double h, const scales& to, const std::vector<svg_point>* curve,
                     svg_point end)
{
    svg.raw("<defs>\n");
    svg.begin_group("id=\"rectangles\"");
    const double base = to.y(0);
    for (const double x : points) {
        const double left = to.x(x - h / 2);
        const double right = to.x(x + h / 2);
        const double top = to.y(funkcja(x));
        svg.rect(left, top, right - left, base - top, "");
    }
    svg.end_group();
    if (curve) {
        std::vector<svg_point> above = *curve;
        above.push_back({area.right() + 1, area.top - 1});
        above.push_back({area.left - 1, area.top - 1});
        // Counted too much: what stands above the curve, and all that lies past b.
        svg.raw("<clipPath id=\"above-curve\">");
        svg.path(closed_path(above), "");
        if (end.x < area.right() - 1) {
            svg.rect(end.x, area.top - 1, area.right() + 1 - end.x, area.height + 2, "");
        }
        svg.raw("</clipPath>\n");
    }
    svg.raw("</defs>\n");

    if (curve) {
        // The area under the curve is what lies between a and b; a last
        // rectangle that reaches past b misses nothing there.
        std::vector<svg_point> under;
        for (const svg_point& p : *curve) {
            if (p.x < end.x) {
                under.push_back(p);
            }
        }
        under.push_back(end);
        under.push_back({end.x, base});
        under.push_back({curve->front().x, base});
        svg.path(closed_path(under), std::string("fill=\"") + missed_colour + "\"");
    }
    svg.raw(std::string("<use xlink:href=\"#rectangles\" fill=\"") + rectangle_colour + "\"/>\n");
    if (curve) {
        svg.raw(std::string("<g clip-path=\"url(#above-curve)\"><use xlink:href=\"#rectangles\" fill=\"") +
                over_colour + "\"/></g>\n");
    }
    svg.raw(std::string("<use xlink:href=\"#rectangles\" fill=\"none\" stroke=\"") + rectangle_edge +
            "\" stroke-width=\"1\"/>\n");
}

void draw_samples(svg_document& svg, const std::vector<double>& points, const scales& to)
{
    svg.begin_group(std::string("id=\"samples\" fill=\"") + curve_colour + "\"");
    for (const double x : points) {
        svg.circle(to(x, funkcja(x)), 2.5, "");
    }
    svg.end_group();
}

// Rectangles narrower than a pixel or two: one path whose top, in each pixel
// column, is the top of the rectangle under the column's middle.
void draw_band(svg_document& svg, const plot_area& area, const rectangles_plot& plot,
               double low, double high, const scales& to)
{
    const int columns = static_cast<int>(area.width);
    const double base = to.y(0);
    svg_path_data d;
    bool inside = false;
    for (int c = 0; c < columns; ++c) {
        const double middle = between(low, high, (c + 0.5) / columns);
        const double left = area.left + c;
        if (!(middle >= plot.run.a() && middle < plot.run.b())) {
            if (inside) {
                d.vertical_to(base);
                d.close();
                inside = false;
            }
            continue;
        }
        const double h = plot.run.step();
        const double k = std::floor((middle - plot.run.a()) / h);
        const double top = to.y(funkcja(plot.run.a() + (k + 0.5) * h));
        if (!inside) {
            d.move_to({left, base});
            inside = true;
        }
        d.vertical_to(top);
        d.horizontal_to(left + 1);
    }
    if (inside) {
        d.vertical_to(base);
        d.close();
    }
    svg.begin_group("id=\"band\"");
    svg.path(d.text(), std::string("fill=\"") + rectangle_colour + "\" stroke=\"none\"");
    svg.end_group();
}

std::vector<std::string> title_lines(const rectangles_plot& plot)
{
    std::vector<std::string> lines;
    lines.push_back("Metoda prostokątów (punkt środkowy): y = |sin x| od " + limit_label(plot.run.a(), plot.typed ? &plot.typed->a : nullptr) +
                    " do " + limit_label(plot.run.b(), plot.typed ? &plot.typed->b : nullptr) + ", n = " + label_number(plot.run.n()));
    std::string facts = std::isnan(plot.estimate)
        ? std::string("przybliżenie: brak wyniku")
        : "przybliżenie = " + label_number(plot.estimate, 10);
    if (!std::isnan(plot.true_area)) {
        facts += ",  pole dokładne = " + label_number(plot.true_area, 10);
        if (!std::isnan(plot.estimate)) {
            facts += ",  błąd = " + label_number(plot.estimate - plot.true_area, 3);
        }
    }
    lines.push_back(facts);
    return lines;
}

// What the picture shows: the x range, and the rectangles one by one or
// as a band, with notes on what is simplified.
struct layout {
    double low = 0;
    double high = 0;
    bool band = false;
    std::vector<double> points;
    std::vector<std::string> notes;
};

layout lay_out(const rectangles_plot& plot, const plot_area& area)
{
    layout shown;
    const midpoint_run& run = plot.run;
    shown.low = std::min(run.a(), run.b());
    shown.high = std::max(run.a(), run.b());
    if (!(shown.high > shown.low)) {
        const double pad = std::max(1.0, std::fabs(shown.low) * 0x1p-40);
        shown.low -= pad;
        shown.high += pad;
    }
    const double h = run.step();
    if (run.loop_samples() == 0) {
        shown.notes.push_back("brak prostokątów: żaden punkt a + h/2, a + 3h/2, … nie leży przed b");
        return shown;
    }
    const double rectangle_pixels = h / (shown.high / 2 - shown.low / 2) / 2 * area.width;
    shown.band = !(rectangle_pixels >= narrowest_rectangle);
    if (!shown.band) {
        if (run.stalls()) {
            shown.notes.push_back("krok ginie w zaokrągleniu: pętla stoi w miejscu, nie ma wyniku");
        }
        if (run.loop_samples() >= most_rectangles(area)) {
            shown.band = true;
        } else {
            // The loop's own points, each once.
            shown.points.resize(static_cast<std::size_t>(run.loop_samples()));
            run.fill_points(0, shown.points.size(), shown.points.data());
            shown.high = std::max(shown.high, shown.points.back() + h / 2);
        }
    }
    if (shown.band) {
        shown.notes.push_back("prostokąty węższe niż 2 piksele: pokazane jako pas (szerokość jednego: " +
                              label_number(rectangle_pixels, 2) + " px)");
    }
    return shown;
}

std::vector<axis_tick> x_ticks_for(const plot_area& area, double low, double high)
{
    const int most = ticks_that_fit(area.width, 8);
    std::vector<axis_tick> ticks = pi_ticks(low, high, most);
    if (!ticks.empty()) {
        return ticks;
    }
    ticks = round_ticks(low, high, most);
    // Long labels far from zero need fewer ticks.
    std::size_t longest = 0;
    for (const axis_tick& tick : ticks) {
        longest = std::max(longest, tick.label.size());
    }
    const int fit = static_cast<int>(area.width / (text_width(std::string(longest, '0'), 12) + 16));
    return fit < most ? round_ticks(low, high, std::max(fit, 1)) : ticks;
}

std::vector<legend_entry> legend_for(const layout& shown, bool as_line)
{
    std::vector<legend_entry> legend;
    const bool one_by_one = !shown.points.empty();
    if (shown.band) {
        legend.push_back({legend_entry::symbol::swatch, rectangle_colour, "prostokąty (pas)"});
    } else if (one_by_one) {
        legend.push_back({legend_entry::symbol::swatch, rectangle_colour, "prostokąty"});
        if (as_line) {
            legend.push_back({legend_entry::symbol::swatch, over_colour, "policzone za dużo"});
            legend.push_back({legend_entry::symbol::swatch, missed_colour, "pominięte"});
        }
    }
    legend.push_back({legend_entry::symbol::line, curve_colour, "y = |sin x|"});
    if (one_by_one) {
        legend.push_back({legend_entry::symbol::dot, curve_colour, "punkty środkowe"});
    }
    return legend;
}

// A last rectangle that reaches past b (a fractional count): where b is.
void mark_end(svg_document& svg, const plot_area& area, double b, const scales& to)
{
    const double x = to.x(b);
    svg.line({x, area.top}, {x, area.bottom()},
             "stroke=\"#222222\" stroke-width=\"1.5\" stroke-dasharray=\"6,4\"");
    svg.text({x - 5, area.top + 16}, "b = " + label_number(b),
             "text-anchor=\"end\" font-size=\"12\" fill=\"#222222\"");
}

}  // namespace

std::string rectangles_svg(const rectangles_plot& plot, const picture_layout& page)
{
    const layout shown = lay_out(plot, area_for(page, rectangles_area));
    const double low = shown.low;
    const double high = shown.high;
    const double y_top = 1.1 * (largest_height(low, high) > 0 ? largest_height(low, high) : 1.0);
    const bool as_line =
        (high - low) / half_pi <= most_half_periods_for_a_line(area_for(page, rectangles_area));
    const picture_frame frame = frame_picture(page, rectangles_area, title_lines(plot),
                                              rectangles_area.left, legend_for(shown, as_line),
                                              shown.notes);
    const plot_area& area = frame.area;
    const scales to{linear_scale(low, high, area.left, area.right()),
                    linear_scale(0, y_top, area.bottom(), area.top)};
    const std::vector<axis_tick> x_ticks = x_ticks_for(area, low, high);
    const std::vector<axis_tick> y_ticks = round_ticks(0, y_top, 6);
    const axis x_axis{x_ticks, to.x, "x"};
    const axis y_axis{y_ticks, to.y, "y = |sin x|"};

    svg_document svg = start_picture(frame);
    define_area_clip(svg, area, "plot-area");
    draw_grid(svg, area, x_axis, y_axis);

    std::vector<svg_point> curve;
    if (as_line) {
        curve = to_pixels(curve_line(low, high, most_half_periods_for_a_line(area)), to);
    }
    svg.begin_group("clip-path=\"url(#plot-area)\"");
    if (shown.band) {
        draw_band(svg, area, plot, low, high, to);
    } else if (!shown.points.empty()) {
        draw_rectangles(svg, area, shown.points, plot.run.step(), to, as_line ? &curve : nullptr,
                        to(plot.run.b(), funkcja(plot.run.b())));
    }
    if (as_line) {
        svg.polyline(curve, std::string("fill=\"none\" stroke=\"") + curve_colour +
                                "\" stroke-width=\"2\" stroke-linejoin=\"round\"");
    } else {
        draw_curve_extent(svg, area, low, high, to);
    }
    if (!shown.points.empty()) {
        draw_samples(svg, shown.points, to);
    }
    // Rounding of the points may put the last edge a hair past b: only an
    // overhang that shows is marked.
    if (plot.run.b() > low && to.x(plot.run.b()) < area.right() - 1) {
        mark_end(svg, area, plot.run.b(), to);
    }
    svg.end_group();
    draw_axes(svg, area, x_axis, y_axis);
    draw_legend(svg, frame);
    draw_notes(svg, frame);
    return svg.finish();
}

}  // namespace calkowanie
