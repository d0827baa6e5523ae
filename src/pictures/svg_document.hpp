// A small writer of SVG 1.1 pictures: the handful of elements the plots use,
// text escaped for XML, and coordinates in pixels with two decimals, so that
// a picture is plain text any browser and librsvg draw the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calkowanie {

struct svg_point {
    double x;
    double y;
};

// Text made safe for XML character data and attribute values.
std::string svg_escape(std::string_view text);

// A coordinate in pixels: fixed notation with at most two decimals, never
// "-0", whatever the locale.  Values far outside the picture are clamped, and
// a NaN is written as 0, so that the document stays well formed.
std::string svg_number(double pixels);

// The d attribute of a path, built command by command.
class svg_path_data {
public:
    void move_to(svg_point p) { command('M', p.x, p.y); }
    void line_to(svg_point p) { command('L', p.x, p.y); }
    void vertical_to(double y) { command('V', y); }
    void horizontal_to(double x) { command('H', x); }
    void close() { text_ += 'Z'; }

    bool empty() const { return text_.empty(); }
    const std::string& text() const { return text_; }

private:
    void command(char letter, double value);
    void command(char letter, double x, double y);

    std::string text_;
};

// Attributes are written as given (for example `fill="#fff" stroke="none"`);
// callers put only fixed text or svg_number/svg_escape results in them.
class svg_document {
public:
    // A superscript's letters are `superscript_size` px, smaller than the
    // text they follow.
    svg_document(int width, int height, double superscript_size = 10);

    int width() const { return width_; }

    void begin_group(std::string_view attributes);
    void end_group();

    void rect(double x, double y, double width, double height, std::string_view attributes);
    void line(svg_point from, svg_point to, std::string_view attributes);
    void polyline(const std::vector<svg_point>& points, std::string_view attributes);
    void circle(svg_point centre, double radius, std::string_view attributes);
    void path(std::string_view data, std::string_view attributes);
    void text(svg_point at, std::string_view text, std::string_view attributes);
    // Text followed by a raised, smaller part: "10" with the exponent "-3".
    void text_with_superscript(svg_point at, std::string_view base,
                               std::string_view superscript, std::string_view attributes);
    // Markup written as is, for what the helpers above do not cover.
    void raw(std::string_view markup);

    // The whole document; the writer is not used after this.
    std::string finish();

private:
    std::string body_;
    int width_;
    std::string superscript_size_;
    int depth_ = 0;
};

}  // namespace calkowanie
