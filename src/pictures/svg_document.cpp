/*
 * Builds an SVG document as one growing string, to which each drawing call appends its element at
 * once, so later elements cover earlier ones. Coordinates pass through one number formatter and
 * visible text through one escaper, while attributes, path data and raw markup go in unchanged.
 * The writer remembers how many groups are open, and finishing closes those before the root
 * element and hands the string over.
 */
#include "svg_document.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace calkowanie {

namespace {

// Far outside any picture, yet a coordinate every renderer takes.
constexpr double farthest_pixel = 1e6;

std::string points_text(const std::vector<svg_point>& points)
{
    std::string text;
    // Roughly the length of "123.45,678.90 "; longer pairs merely make the string grow.
    text.reserve(points.size() * 14);
    for (const svg_point& p : points) {
        if (!text.empty()) {
            text += ' ';
        }
        text += svg_number(p.x);
        text += ',';
        text += svg_number(p.y);
    }
    return text;
}

}  // namespace

// Works byte by byte in one pass, so the & of an entity just added is not escaped again. Bytes of
// 0x80 and above, as in UTF-8 letters like "ś", pass unchanged; without the cast to unsigned char
// they could count as negative and turn into '?'.
std::string svg_escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default:
            // Control characters other than white space are not allowed in
            // XML 1.0 at all, not even escaped.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                escaped += '?';
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

std::string svg_number(double pixels)
{
    // Must come before the clamp, which lets a NaN through. Infinities need no such step, as the
    // clamp brings them to the limit.
    if (std::isnan(pixels)) {
        pixels = 0.0;
    }
    pixels = std::clamp(pixels, -farthest_pixel, farthest_pixel);
    // After the clamp the longest result is "-1000000.00", 11 characters, so the conversion always
    // fits and its error code is not examined.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, pixels,
                                      std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    // "12.50" -> "12.5", "3.00" -> "3"
    while (text.back() == '0') {
        // Two decimals are always written, so the point stops this loop before it reaches the
        // whole part: "100.00" becomes "100." and then "100".
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    // Small negative values round to this: -0.001 is written "-0.00" and trimmed to "-0".
    if (text == "-0") {
        text = "0";
    }
    return text;
}

// The letters used are capitals, which in SVG mean absolute coordinates. No space is needed
// between commands, since the next letter ends the number.
void svg_path_data::command(char letter, double value)
{
    text_ += letter;
    text_ += svg_number(value);
}

void svg_path_data::command(char letter, double x, double y)
{
    text_ += letter;
    text_ += svg_number(x);
    text_ += ',';
    text_ += svg_number(y);
}

// Writes the opening of the root element at once, so the size must be known before anything is
// drawn. The viewBox equals the size, which makes one unit one pixel.
svg_document::svg_document(int width, int height, double superscript_size)
    : width_(width), superscript_size_(svg_number(superscript_size))
{
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    body_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
            "width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" "
            "font-family=\"sans-serif\" font-size=\"13\">\n";
}

void svg_document::begin_group(std::string_view attributes)
{
    body_ += "<g ";
    body_ += attributes;
    body_ += ">\n";
    ++depth_;
}

void svg_document::end_group()
{
    // A surplus call is ignored; it would otherwise close an element that was never opened.
    if (depth_ > 0) {
        body_ += "</g>\n";
        --depth_;
    }
}

void svg_document::rect(double x, double y, double width, double height,
                        std::string_view attributes)
{
    body_ += "<rect x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" width=\"" +
             svg_number(width) + "\" height=\"" + svg_number(height) + "\" ";
    body_ += attributes;
    body_ += "/>\n";
}

void svg_document::line(svg_point from, svg_point to, std::string_view attributes)
{
    body_ += "<line x1=\"" + svg_number(from.x) + "\" y1=\"" + svg_number(from.y) +
             "\" x2=\"" + svg_number(to.x) + "\" y2=\"" + svg_number(to.y) + "\" ";
    body_ += attributes;
    body_ += "/>\n";
}

void svg_document::polyline(const std::vector<svg_point>& points, std::string_view attributes)
{
    body_ += "<polyline points=\"" + points_text(points) + "\" ";
    body_ += attributes;
    body_ += "/>\n";
}

void svg_document::circle(svg_point centre, double radius, std::string_view attributes)
{
    body_ += "<circle cx=\"" + svg_number(centre.x) + "\" cy=\"" + svg_number(centre.y) +
             "\" r=\"" + svg_number(radius) + "\" ";
    body_ += attributes;
    body_ += "/>\n";
}

void svg_document::path(std::string_view data, std::string_view attributes)
{
    // The data are not escaped, which suits svg_path_data's text of letters, numbers and commas.
    body_ += "<path d=\"";
    body_ += data;
    body_ += "\" ";
    body_ += attributes;
    body_ += "/>\n";
}

void svg_document::text(svg_point at, std::string_view text, std::string_view attributes)
{
    body_ += "<text x=\"" + svg_number(at.x) + "\" y=\"" + svg_number(at.y) + "\" ";
    body_ += attributes;
    body_ += '>';
    body_ += svg_escape(text);
    body_ += "</text>\n";
}

void svg_document::text_with_superscript(svg_point at, std::string_view base,
                                         std::string_view superscript,
                                         std::string_view attributes)
{
    // dy rather than baseline-shift: every renderer moves a tspan by dy.
    body_ += "<text x=\"" + svg_number(at.x) + "\" y=\"" + svg_number(at.y) + "\" ";
    body_ += attributes;
    body_ += '>';
    body_ += svg_escape(base);
    // The shift would also apply to text after the tspan, but the element ends here, so nothing
    // has to be lowered again.
    body_ += "<tspan dy=\"-6\" font-size=\"" + superscript_size_ + "\">";
    body_ += svg_escape(superscript);
    body_ += "</tspan></text>\n";
}

// Does not touch the group count, so a <g> opened here must also be closed through here; finish()
// will not do it.
void svg_document::raw(std::string_view markup)
{
    body_ += markup;
}

std::string svg_document::finish()
{
    while (depth_ > 0) {
        end_group();
    }
    body_ += "</svg>\n";
    // Moves the text out instead of copying it, which leaves the writer without its document.
    return std::move(body_);
}

}  // namespace calkowanie
