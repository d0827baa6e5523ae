/*
 * Places and draws what surrounds a plot's curves: title, legend, grid, axes with their ticks, and
 * notes. frame_picture comes first: it fixes the plot area and breaks the texts into lines.
 * start_picture then makes the document from that frame, with background and title, and the draw
 * functions add to it from the same frame or area. Ticks carry values in the axis's own units, and
 * the axis's scale turns them into pixels only while drawing. Sizes and gaps used for measuring
 * are repeated in the drawing code, so the two must change together. Nothing is kept between
 * calls.
 */
#include "plot_axes.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace calkowanie {

namespace {

constexpr const char* grid_style = "stroke=\"#e3e3e3\" stroke-width=\"1\"";
constexpr const char* frame_style = "fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"";
constexpr const char* tick_style = "stroke=\"#333333\" stroke-width=\"1\"";
// Also sets where the y labels end: 3 pixels beyond the tick, so 8 left of the frame.
constexpr double tick_length = 5;

// Quotients such as 0.3 / 0.1 and powers such as 10^floor(log10 0.2) come out
// a few ulps off the whole number or the step they mean (2.9999999999999996):
// a tick at the very end of the range, or a step of exactly 2 or 5, must not
// be lost to that.  The slack is far above such errors (a few 1e-16 of
// quotients that stay below a million or so; above, it is lost in rounding
// and harmless) and far below the 1 between ticks; a tick 1e-9 of a step
// past the range lies on the same pixel as its end.
constexpr double rounding_slack = 1e-9;

// "1e+08" -> "1e8", "2.5e-07" -> "2.5e-7"
std::string tidy_exponent(std::string text)
{
    const auto e = text.find('e');
    if (e == std::string::npos) {
        return text;
    }
    // For "2.5e-07" this is "-07": the sign is noted, then stripped with the zeros, and only a
    // minus is put back.
    std::string exponent = text.substr(e + 1);
    const bool negative = !exponent.empty() && exponent.front() == '-';
    exponent.erase(0, exponent.find_first_not_of("+-"));
    // An exponent of zeros alone keeps its last digit: the search then gives npos, and size - 1 is
    // taken instead.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return text.substr(0, e) + (negative ? "e-" : "e") + exponent;
}

std::string fixed_text(double value, int decimals)
{
    // Room for the longest label round_ticks asks for: a sign, 21 digits (values from 1e21 up go
    // elsewhere), a point and some 324 decimals for the smallest steps.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // A text of zeros, such as "0.00" or "-0.0", becomes a plain "0", so the tick at the origin
    // has neither sign nor decimals.
    if (text.find_first_not_of("-0.") == std::string::npos) {
        return "0";
    }
    return text;
}

// Names a whole number of steps of π/2. An even count is reduced to whole π and a factor of 1 is
// left out: 4 gives "2π", 2 gives "π", 3 gives "3π/2" and -1 gives "-π/2".
std::string pi_label(long long halves)
{
    if (halves == 0) {
        return "0";
    }
    const std::string sign = halves < 0 ? "-" : "";
    const long long size = halves < 0 ? -halves : halves;
    if (size % 2 == 0) {
        const long long turns = size / 2;
        return sign + (turns == 1 ? "" : std::to_string(turns)) + "π";
    }
    return sign + (size == 1 ? "" : std::to_string(size)) + "π/2";
}

// Here y is the baseline of the label beside the symbol, so shapes are lifted to sit at the middle
// of the letters. Each shape keeps within 22 pixels from x, as the label starts at x + 28.
void draw_symbol(svg_document& svg, const legend_entry& entry, double x, double y)
{
    const std::string colour = svg_escape(entry.colour);
    switch (entry.shape) {
    case legend_entry::symbol::swatch:
        svg.rect(x, y - 10, 22, 12, "fill=\"" + colour + "\" stroke=\"#555555\" stroke-width=\"0.5\"");
        break;
    case legend_entry::symbol::line:
    case legend_entry::symbol::dashed_line:
        svg.line({x, y - 4}, {x + 22, y - 4},
                 "stroke=\"" + colour + "\" stroke-width=\"2\"" +
                     (entry.shape == legend_entry::symbol::dashed_line ? " stroke-dasharray=\"6,4\""
                                                                       : ""));
        break;
    case legend_entry::symbol::circle:
        svg.line({x, y - 4}, {x + 22, y - 4}, "stroke=\"" + colour + "\" stroke-width=\"2\"");
        svg.circle({x + 11, y - 4}, 4, "fill=\"" + colour + "\"");
        break;
    case legend_entry::symbol::dot:
        svg.circle({x + 11, y - 4}, 2.5, "fill=\"" + colour + "\"");
        break;
    case legend_entry::symbol::band:
        svg.line({x + 3, y - 4}, {x + 19, y - 4},
                 "stroke=\"" + colour +
                     "\" stroke-width=\"10\" stroke-opacity=\"0.35\" stroke-linecap=\"round\"");
        break;
    case legend_entry::symbol::square:
        svg.line({x, y - 4}, {x + 22, y - 4}, "stroke=\"" + colour + "\" stroke-width=\"2\"");
        svg.rect(x + 7.5, y - 7.5, 7, 7, "fill=\"" + colour + "\"");
        break;
    }
}

void draw_title(svg_document& svg, const picture_frame& frame)
{
    const double centre_x = frame.layout.width / 2.0;
    const double room = frame.layout.width - 20;
    double y = 24;
    for (std::size_t i = 0; i < frame.title.size(); ++i) {
        const std::string& line = frame.title[i];
        const bool bold = i < frame.bold_lines;
        // Long limits make long lines: smaller letters rather than a cut
        // title (a wrapped title fits as it is).
        const double wanted = bold ? 16 : 14;
        // Width grows in proportion to size, so the room divided by the width at size 1 is the
        // largest size that fits. The 1.1 allows for wider bold letters. In a picture 500 wide, a
        // bold line of 60 letters gets 480 / 39.6 = 12.12, floored to 12.1 so that rounding cannot
        // widen it.
        const double fits = room / text_width(line, bold ? 1.1 : 1.0);
        const double size = std::floor(std::min(wanted, fits) * 10) / 10;
        svg.text({centre_x, y}, line,
                 "text-anchor=\"middle\" font-size=\"" + svg_number(size) + "\"" +
                     (bold ? " font-weight=\"bold\" fill=\"#111111\"" : " fill=\"#222222\""));
        // Lines stay 22 apart even when their letters shrink; frame_picture counts on this step,
        // and on the first baseline at 24, to place the legend.
        y += 22;
    }
}

}  // namespace

// Works in halves because high - low may overflow for ends near the largest double, such as -1e308
// and 1e308, while the difference of their halves cannot. The two ends must differ, since their
// span is the divisor. to_low may exceed to_high, which turns the axis over, as a y axis needs
// where pixels grow downwards.
linear_scale::linear_scale(double from_low, double from_high, double to_low, double to_high)
    : from_low_half_(from_low / 2), from_span_half_(from_high / 2 - from_low / 2),
      to_low_(to_low), to_span_(to_high - to_low)
{
}

double linear_scale::operator()(double value) const
{
    return to_low_ + (value / 2 - from_low_half_) / from_span_half_ * to_span_;
}

// Picks the smallest step of 1, 2, 5 or 10 times a power of ten that gives no more than about
// `most` intervals, and puts ticks at its whole multiples. For 0 to 3.14 with most = 8, the rough
// step is 0.3925, the decade 0.1 and the step 0.5, so the ticks run from 0 to 3.0. An empty,
// reversed or non-finite range gives no ticks.
std::vector<axis_tick> round_ticks(double low, double high, int most)
{
    const double span = high / 2 - low / 2;
    if (!(span > 0) || !std::isfinite(span) || most < 1) {
        return {};
    }
    const double rough = span / most * 2;  // not 2 * span: that may overflow
    if (!std::isfinite(rough)) {
        return {};
    }
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    int exponent = static_cast<int>(std::floor(std::log10(rough)));
    double step = decade;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * decade >= rough * (1 - rounding_slack)) {
            step = factor * decade;
            // The step is now the next power of ten, so the labels need one decimal fewer: a rough
            // step of 0.07 has decade 0.01 but step 0.1, and one decimal is enough.
            if (factor == 10.0) {
                ++exponent;
            }
            break;
        }
    }
    const int decimals = exponent < 0 ? -exponent : 0;
    // Counts in whole steps from zero, not from low, so ticks fall on round values. The slack
    // keeps a tick at either end when the quotient is a hair off a whole number.
    const double first = std::ceil(low / step - rounding_slack);
    const double last = std::floor(high / step + rounding_slack);
    std::vector<axis_tick> ticks;
    // The bound on i ends the loop even where first is so large that adding 1 to it changes
    // nothing.
    for (int i = 0; i <= most + 1 && first + i <= last; ++i) {
        // Multiplied afresh for each tick rather than summed, so rounding errors do not pile up
        // along the axis.
        const double value = (first + i) * step;
        // Past 1e21, or below 1e-9, a fixed label is a wall of zeros: the
        // exponent's form instead, with the digits down to the step's.
        std::string label;
        if (std::fabs(value) >= 1e21) {
            label = label_number(value);
        } else if (value != 0 && std::fabs(value) < 1e-9) {
            // The digits run from the value's first one down to the step's decade: for 1.5e-10
            // with a step of 5e-11, leading is -10 and exponent -11, which makes 2 digits and the
            // label "1.5e-10".
            const int leading = static_cast<int>(std::floor(std::log10(std::fabs(value))));
            label = label_number(value, std::max(1, leading - exponent + 1));
        } else {
            label = fixed_text(value, decimals);
        }
        if (!ticks.empty() && ticks.back().label == label) {
            continue;  // far from zero a step may be lost in rounding
        }
        ticks.push_back({value, std::move(label), ""});
    }
    return ticks;
}

// Zero or less means the default layout; any other width is brought within the narrowest and
// widest allowed.
picture_layout layout_of_width(int width)
{
    if (width <= 0) {
        return {};
    }
    return {std::clamp(width, narrowest_picture, widest_picture)};
}

// Ticks at multiples of π/2, or none when the range does not suit them, so an empty result means
// that other ticks are needed. The range must span 2 to 32 steps of π/2 and stay within 100π of
// zero; a NaN fails the first test as well.
std::vector<axis_tick> pi_ticks(double low, double high, int most)
{
    constexpr double half_pi = std::numbers::pi / 2;
    const double halves = (high - low) / half_pi;
    // Far from zero the labels ("318310pi") say less than plain numbers.
    if (!(halves >= 2 && halves <= 32) || std::max(std::fabs(low), std::fabs(high)) > 200 * half_pi) {
        return {};
    }
    long long stride = 1;
    // Doubling keeps the marks on simple multiples. From 0 to 4π there are 8 halves; with most =
    // 5, stride 1 is too fine and stride 2 gives 0, π, 2π, 3π and 4π. The max keeps the loop
    // finite when most is 0 or negative.
    while (halves > static_cast<double>(stride) * std::max(most, 1)) {
        stride *= 2;
    }
    // Rounded up to a multiple of the stride, so that zero has a tick whenever it is in range.
    const long long first =
        static_cast<long long>(std::ceil(low / half_pi / static_cast<double>(stride) - rounding_slack)) * stride;
    std::vector<axis_tick> ticks;
    for (long long j = first; j * half_pi <= high + rounding_slack * half_pi; j += stride) {
        ticks.push_back({static_cast<double>(j) * half_pi, pi_label(j), ""});
    }
    return ticks;
}

// The tick values are the exponents themselves, so the axis's scale must take log10 of the data.
// Every power gets a tick, but labels are thinned evenly.
std::vector<axis_tick> decade_ticks(int first, int last, int most_labels)
{
    const int count = last - first + 1;
    // Rounds count / most_labels up: from -12 to 0 there are 13 powers, and with 5 labels every
    // third one is named: -12, -9, -6, -3 and 0.
    const int every = std::max(1, (count + most_labels - 1) / std::max(1, most_labels));
    std::vector<axis_tick> ticks;
    for (int k = first; k <= last; ++k) {
        if ((k - first) % every == 0) {
            ticks.push_back({static_cast<double>(k), "10", std::to_string(k)});
        } else {
            ticks.push_back({static_cast<double>(k), "", ""});
        }
    }
    return ticks;
}

// An estimate, as no font is at hand: 10 letters at size 12 count as 72 pixels. "π" is two bytes
// but one letter.
double text_width(std::string_view text, double size)
{
    // Letters, not bytes: every byte but UTF-8's continuation bytes.
    std::size_t letters = 0;
    for (const char c : text) {
        letters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }
    // About the mean advance of sans-serif faces for digits and lower case.
    return static_cast<double>(letters) * size * 0.6;
}

// Fills each line with as many words as fit and breaks only at spaces, so a single word wider than
// `width` stays whole on a line of its own. An empty text gives one empty line, so the result
// always has at least one.
std::vector<std::string> wrap_text(std::string_view text, double font_size, double width)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, space - at);
        const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && text_width(longer, font_size) > width) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = longer;
        }
        at = space + 1;
    }
    if (!line.empty() || lines.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// One tick for each 50 pixels, so 420 pixels take 8, but no fewer than 2. `most` must be at least
// 2, as std::clamp needs its bounds in order.
int ticks_that_fit(double length, int most)
{
    constexpr double pixels_per_tick = 50;
    return std::clamp(static_cast<int>(length / pixels_per_tick), 2, most);
}

void draw_grid(svg_document& svg, const plot_area& area, const axis& x, const axis& y)
{
    svg.begin_group(grid_style);
    for (const axis_tick& tick : x.ticks) {
        const double px = x.scale(tick.value);
        svg.line({px, area.top}, {px, area.bottom()}, "");
    }
    for (const axis_tick& tick : y.ticks) {
        const double py = y.scale(tick.value);
        svg.line({area.left, py}, {area.right(), py}, "");
    }
    svg.end_group();
}

void draw_axes(svg_document& svg, const plot_area& area, const axis& x, const axis& y)
{
    svg.rect(area.left, area.top, area.width, area.height, frame_style);
    svg.begin_group(tick_style);
    for (const axis_tick& tick : x.ticks) {
        const double px = x.scale(tick.value);
        svg.line({px, area.bottom()}, {px, area.bottom() + tick_length}, "");
    }
    for (const axis_tick& tick : y.ticks) {
        const double py = y.scale(tick.value);
        svg.line({area.left - tick_length, py}, {area.left, py}, "");
    }
    svg.end_group();

    svg.begin_group("fill=\"#222222\" font-size=\"12\"");
    for (const axis_tick& tick : x.ticks) {
        // A long label at the end of the axis is moved in, not cut off; one
        // wider than the picture is centred on it.
        const double width = svg.width();
        // Capped at half the picture, or the clamp's lower bound would pass its upper one. In a
        // picture 300 wide, a label of 50 letters would need 182 each side; the cap of 150 leaves
        // only the centre.
        const double half = std::min(text_width(tick.label + tick.superscript, 12) / 2 + 2,
                                     width / 2.0);
        const svg_point at{std::clamp(x.scale(tick.value), half, width - half),
                           area.bottom() + 19};
        if (tick.superscript.empty()) {
            svg.text(at, tick.label, "text-anchor=\"middle\"");
        } else {
            svg.text_with_superscript(at, tick.label, tick.superscript, "text-anchor=\"middle\"");
        }
    }
    for (const axis_tick& tick : y.ticks) {
        // SVG places text by its baseline, so 4 pixels down brings the middle of the 12-pixel
        // letters level with the tick.
        const svg_point at{area.left - tick_length - 3, y.scale(tick.value) + 4};
        if (tick.superscript.empty()) {
            svg.text(at, tick.label, "text-anchor=\"end\"");
        } else {
            svg.text_with_superscript(at, tick.label, tick.superscript, "text-anchor=\"end\"");
        }
    }
    svg.end_group();

    svg.text({area.left + area.width / 2, area.bottom() + 38}, x.title,
             "text-anchor=\"middle\" fill=\"#222222\"");
    // The title is turned about its own anchor point, so it reads upwards and stays centred on the
    // plot's height.
    const svg_point y_title{18, area.top + area.height / 2};
    svg.text(y_title, y.title,
             "text-anchor=\"middle\" fill=\"#222222\" transform=\"rotate(-90 " +
                 svg_number(y_title.x) + " " + svg_number(y_title.y) + ")\"");
}

// What is inside defs is not drawn itself; elements that name this id in their clip-path are cut
// to the plot area. The rectangle must be written between the two raw pieces to be part of the
// clip.
void define_area_clip(svg_document& svg, const plot_area& area, std::string_view id)
{
    svg.raw("<defs><clipPath id=\"" + svg_escape(id) + "\">");
    svg.rect(area.left, area.top, area.width, area.height, "");
    svg.raw("</clipPath></defs>\n");
}

// Keeps the base's margins at any width, since labels do not shrink, and lets the plot take the
// rest. The height is 0.45 of the width, between 260 and the base's own, which must therefore be
// 260 or more: a width of 400 would give 180 and gets 260.
plot_area area_for(const picture_layout& layout, const plot_area& base)
{
    if (layout.console()) {
        return base;
    }
    const double right_margin = picture_width - base.right();
    const double height = std::clamp(0.45 * layout.width, 260.0, base.height);
    return {base.left, base.top, layout.width - base.left - right_margin, height};
}

picture_frame frame_picture(const picture_layout& layout, const plot_area& base,
                            const std::vector<std::string>& title, double legend_left,
                            const std::vector<legend_entry>& legend,
                            const std::vector<std::string>& notes)
{
    picture_frame frame;
    frame.layout = layout;
    frame.area = area_for(layout, base);
    frame.legend_at = {legend_left, 72};
    frame.notes_left = frame.area.left;
    // The console's picture takes its texts as given: one legend row, nothing wrapped, and long
    // title lines left to draw_title to shrink.
    if (layout.console()) {
        frame.title = title;
        frame.legend.push_back(legend);
        frame.notes = notes;
        return frame;
    }
    // Some room each side: the estimate of text_width is near, not exact.
    const double room = layout.width - 24;
    for (std::size_t i = 0; i < title.size(); ++i) {
        // Measured with the sizes draw_title wants, so wrapped lines are drawn at full size unless
        // a single word is too long.
        for (std::string& line : wrap_text(title[i], i == 0 ? 16 * 1.1 : 14, room)) {
            frame.title.push_back(std::move(line));
        }
        if (i == 0) {
            // All the lines that the first title line was broken into stay bold.
            frame.bold_lines = frame.title.size();
        }
    }
    // The legend sits 26 below the last title baseline, counting at least two title lines: two
    // give y = 72, the same as the console's, and three give 94.
    frame.legend_at = {std::min(legend_left, 12.0),
                       24 + 22 * static_cast<double>(std::max<std::size_t>(frame.title.size(), 2) - 1) + 26};
    double x = frame.legend_at.x;
    // There is a row from the start, so back() is valid, and the row count less one below cannot
    // wrap round when the legend is empty.
    frame.legend.emplace_back();
    for (const legend_entry& entry : legend) {
        const double wide = 28 + text_width(entry.label, 12);
        // An entry too wide for any row still goes into an empty one, so no row is left blank. At
        // width 400, entries with 20 letters take 172 each: they start at 12 and 206, and a third
        // at 400 moves to the next row.
        if (!frame.legend.back().empty() && x + wide > layout.width - 12) {
            frame.legend.emplace_back();
            x = frame.legend_at.x;
        }
        frame.legend.back().push_back(entry);
        x += wide + 22;
    }
    // The plot moves down to clear the last legend row, and everything placed from its bottom edge
    // moves with it.
    frame.area.top = frame.legend_at.y + 20 * static_cast<double>(frame.legend.size() - 1) + 18;
    frame.notes_left = std::min(frame.area.left, 12.0);
    for (const std::string& note : notes) {
        for (std::string& line : wrap_text(note, 12, layout.width - frame.notes_left - 12)) {
            frame.notes.push_back(std::move(line));
        }
    }
    return frame;
}

void draw_legend(svg_document& svg, const picture_frame& frame)
{
    svg.begin_group("font-size=\"12\" fill=\"#222222\"");
    double y = frame.legend_at.y;
    for (const std::vector<legend_entry>& row : frame.legend) {
        double x = frame.legend_at.x;
        for (const legend_entry& entry : row) {
            draw_symbol(svg, entry, x, y);
            svg.text({x + 28, y}, entry.label, "");
            // The same advance as in frame_picture, 28 for the symbol and 22 between entries; if
            // they differ, rows no longer end where they were measured to.
            x += 28 + text_width(entry.label, 12) + 22;
        }
        y += 20;
    }
    svg.end_group();
}

svg_document start_picture(const picture_frame& frame)
{
    const std::size_t notes = frame.notes.size();
    // 50 below the plot holds the tick labels and the axis title, whose baseline is at 38. Notes
    // start at 58 and are 16 apart, so the last one keeps 18 pixels beneath it.
    const double height =
        frame.area.bottom() + 50 + (notes > 0 ? 10 + 16.0 * static_cast<double>(notes) : 0);
    const int width = frame.layout.width;
    svg_document svg(width, static_cast<int>(height), frame.layout.superscript_size());
    // Painted first, so that it lies under everything else; an SVG has no background of its own.
    svg.rect(0, 0, width, height, "fill=\"#ffffff\"");
    draw_title(svg, frame);
    return svg;
}

void draw_notes(svg_document& svg, const picture_frame& frame)
{
    double y = frame.area.bottom() + 58;
    for (const std::string& note : frame.notes) {
        svg.text({frame.notes_left, y}, note,
                 "font-size=\"12\" font-style=\"italic\" fill=\"#8a3b00\"");
        y += 16;
    }
}

// With digits above 0, rounds to that many significant digits; otherwise to_chars gives the
// shortest text that reads back as the same double. Zero is handled first so that -0.0 shows no
// sign.
std::string label_number(double value, int digits)
{
    if (value == 0) {
        return "0";
    }
    char buffer[64];
    const auto result = digits > 0
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits)
        : std::to_chars(buffer, buffer + sizeof buffer, value);
    return tidy_exponent(std::string(buffer, result.ptr));
}

std::string limit_label(double value, const std::string* typed)
{
    if (typed == nullptr) {
        return label_number(value);
    }
    // A limit typed as a multiple of pi names it once, in any case ("3PI/4").
    std::string shown = *typed;
    // "π" takes two bytes in UTF-8, as many as the letters it replaces, so the length and the
    // positions still to be searched do not shift.
    for (std::size_t at = 0; at + 1 < shown.size(); ++at) {
        if ((shown[at] == 'p' || shown[at] == 'P') && (shown[at + 1] == 'i' || shown[at + 1] == 'I')) {
            shown.replace(at, 2, "π");
        }
    }
    return typed_and_value(shown, label_number(value));
}

}  // namespace calkowanie
