// What both plots share: the plot area, the maps from values to pixels, the
// choice of ticks, and drawing the axes, the legend and notes.
#pragma once

#include "svg_document.hpp"
#include "calkowanie/typed_limits.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace calkowanie {

// Both pictures are this wide: enough for a slide, small enough for a page.
inline constexpr int picture_width = 820;

// Where the data are drawn, in pixels of the picture (y grows downwards).
struct plot_area {
    double left;
    double top;
    double width;
    double height;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// The straight map that takes from_low to to_low and from_high to to_high.
// It halves before it subtracts, so limits near the largest doubles do not
// overflow.
class linear_scale {
public:
    linear_scale(double from_low, double from_high, double to_low, double to_high);
    double operator()(double value) const;

private:
    double from_low_half_;
    double from_span_half_;
    double to_low_;
    double to_span_;
};

// A tick: its place on the axis (in the axis' own units, for a logarithmic
// axis the exponent) and its label, the superscript raised after it.
struct axis_tick {
    double value;
    std::string label;
    std::string superscript;
};

// Ticks at round steps (1, 2 or 5 times a power of ten) between low and high,
// at most about `most` of them; none when the range is empty or not finite.
std::vector<axis_tick> round_ticks(double low, double high, int most);

// Ticks at multiples of pi/2, pi or 2pi, labelled "π/2", "π", "-2π"..., when
// [low, high] spans one to sixteen half-turns of pi near zero; otherwise none.
std::vector<axis_tick> pi_ticks(double low, double high);

// Ticks at the decades first..last, labelled 10 to the power; when there are
// more than `most_labels`, only every second (third...) one is labelled.
std::vector<axis_tick> decade_ticks(int first, int last, int most_labels);

// Text width in pixels for the picture's 13 px sans-serif, near enough to lay
// out labels that must not overlap.  The text is UTF-8: a letter of several
// bytes (ł, π, ²) is as wide as any other.
double text_width(std::string_view text, double font_size = 13);

struct axis {
    const std::vector<axis_tick>& ticks;
    const linear_scale& scale;
    std::string_view title;
};

// Light grid lines at the ticks, drawn under the data.
void draw_grid(svg_document& svg, const plot_area& area, const axis& x, const axis& y);
// The frame, the ticks with their labels and the axis titles, over the data.
void draw_axes(svg_document& svg, const plot_area& area, const axis& x, const axis& y);

// A clip path with the given id that keeps drawing inside the plot area.
void define_area_clip(svg_document& svg, const plot_area& area, std::string_view id);

struct legend_entry {
    // band: a broad pale line, for a series drawn under the others.
    enum class symbol { swatch, line, dashed_line, circle, square, dot, band };
    symbol shape;
    std::string colour;
    std::string label;
};

// The entries in one row from `at` rightwards.
void draw_legend(svg_document& svg, svg_point at, const std::vector<legend_entry>& entries);

// A picture on a white page with the title lines above the plot (the first
// in bold), as tall as the area below it needs: the axes, and the notes.
svg_document start_picture(const plot_area& area, const std::vector<std::string>& title,
                           std::size_t notes);

// Notes about what the picture leaves out or simplifies, one per line, under
// the x axis title.
void draw_notes(svg_document& svg, const plot_area& area, const std::vector<std::string>& notes);

// A number for a label or title: the shortest text that reads back as the
// same double, or `digits` significant digits; exponents written "1e8",
// "2.5e-17".
std::string label_number(double value, int digits = 0);

// A limit for a title: its value, or the text typed beside it with π for pi,
// "π (3.141592653589793)".
std::string limit_label(double value, const std::string* typed);

}  // namespace calkowanie
