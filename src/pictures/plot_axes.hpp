// What both plots share: the plot area, the maps from values to pixels, the
// choice of ticks, and drawing the axes, the legend and notes.
#pragma once

#include "svg_document.hpp"
#include "calkowanie/typed_limits.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace calkowanie {

// The console's pictures are this wide: enough for a slide, small enough
// for a page.
inline constexpr int picture_width = 820;

// The width a picture is drawn for.  At the console's width a picture is
// laid out as it always was; at any other (the page asks for its box's) the
// letters keep their size, none smaller than 12 px, and the picture makes
// room instead: fewer ticks, and title, legend and notes wrapped, so that a
// phone shows them as large as its small print.
struct picture_layout {
    int width = picture_width;

    bool console() const { return width == picture_width; }
    double superscript_size() const { return console() ? 10 : 12; }
};

// Narrower than this a plot has no room left for its data.
inline constexpr int narrowest_picture = 240;
inline constexpr int widest_picture = 4000;

// A layout `width` wide, held to the widths a picture can take; 0 or less
// is the console's.
picture_layout layout_of_width(int width);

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
// About `most` ticks at most: with more half-turns a tick stands at every
// second (fourth...) one.
std::vector<axis_tick> pi_ticks(double low, double high, int most = 8);

// Ticks at the decades first..last, labelled 10 to the power; when there are
// more than `most_labels`, only every second (third...) one is labelled.
std::vector<axis_tick> decade_ticks(int first, int last, int most_labels);

// Text width in pixels for the picture's 13 px sans-serif, near enough to lay
// out labels that must not overlap.  The text is UTF-8: a letter of several
// bytes (ł, π, ²) is as wide as any other.
double text_width(std::string_view text, double font_size = 13);

// The text in lines no wider than `width` at `font_size`, broken at spaces;
// a word wider than that keeps a line of its own.
std::vector<std::string> wrap_text(std::string_view text, double font_size, double width);

// How many labelled ticks fit along `length` pixels, `most` at most: a label
// of a few letters and the gap between two.
int ticks_that_fit(double length, int most);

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

// Where a picture's parts go for its layout: the title lines (the first
// `bold_lines` of them in bold), the legend's rows, the plot area under them
// and the notes' lines under the axes.  At the console's width the title is
// two lines and the legend one row, each line made smaller when too long,
// and the area is `base`; at any other the lines are wrapped and the area is
// as wide as the picture leaves it and moved down below them.
struct picture_frame {
    picture_layout layout;
    plot_area area;
    std::vector<std::string> title;
    std::size_t bold_lines = 1;
    std::vector<std::vector<legend_entry>> legend;
    svg_point legend_at;
    std::vector<std::string> notes;
    double notes_left = 0;
};

// `base`'s margins, for the layout's width: as wide as the picture leaves
// it, and less tall on a narrow one.
plot_area area_for(const picture_layout& layout, const plot_area& base);

picture_frame frame_picture(const picture_layout& layout, const plot_area& base,
                            const std::vector<std::string>& title, double legend_left,
                            const std::vector<legend_entry>& legend,
                            const std::vector<std::string>& notes);

// A picture on a white page with the title above the plot, as tall as the
// area below it needs: the axes, and the notes.
svg_document start_picture(const picture_frame& frame);

// The legend's entries, row by row.
void draw_legend(svg_document& svg, const picture_frame& frame);

// Notes about what the picture leaves out or simplifies, under the x axis
// title.
void draw_notes(svg_document& svg, const picture_frame& frame);

// A number for a label or title: the shortest text that reads back as the
// same double, or `digits` significant digits; exponents written "1e8",
// "2.5e-17".
std::string label_number(double value, int digits = 0);

// A limit for a title: its value, or the text typed beside it with π for pi,
// "π (3.141592653589793)".
std::string limit_label(double value, const std::string* typed);

}  // namespace calkowanie
