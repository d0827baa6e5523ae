#include "report.hpp"

#include "calkowanie/json_object.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace calkowanie {

namespace {

constexpr int label_width = 30;

void line(std::ostream& out, const std::string& label, const std::string& value)
{
    const std::string head = label + ":";
    out << head << std::string(head.size() < label_width ? label_width - head.size() : 1, ' ')
        << value << '\n';
}

std::string relative_error_text(const run_facts& facts, const number_format& numbers)
{
    if (facts.area == 0.0) {
        return "-";  // no relative error of an area of 0
    }
    return format_number(facts.relative_error(), numbers);
}

// The ratio of the method's error at a count to the one at ten times it:
// near 100 for the rule's second order.
double ratio(const run_facts* previous, const run_facts& facts)
{
    return previous == nullptr ? NAN : previous->method_error() / facts.method_error();
}

// Members that are JSON already, in their order.
void json_members(json_object& json, const json_extras& extras)
{
    for (const auto& [key, text] : extras) {
        json.json(key, text);
    }
}

void json_errors(json_object& json, const run_facts& facts)
{
    json.number("area", facts.area.to_double());
    json.number("error", facts.error());
    json.number("relative_error", facts.relative_error());
    json.number("method_error", facts.method_error());
    json.number("method_error_bound", facts.bound.total);
    json.number("curvature_bound", facts.bound.curvature);
    json.number("kink_count", facts.bound.kink_count);
    json.number("kink_bound", facts.bound.kinks);
    json.number("overhang", facts.bound.overhang.to_double());
    json.number("rounding", facts.rounding());
    json.number("rounding_bound", facts.rounding_bound);
    json.number("samples", facts.samples);
    json.number("rule_samples", facts.rule_samples);
}

// The loop's samples where they are not the rule's: its points drift from
// the rule's as each x += h rounds, and it ends with more or fewer.
std::string samples_text(const run_facts& facts)
{
    return count_text(facts.samples) + ", reguly: " + count_text(facts.rule_samples) +
           " (punkty petli odplynely od punktow reguly)";
}

}  // namespace

void write_run_text(std::ostream& out, const run_facts& facts, const report_style& style,
                    std::optional<double> tolerance)
{
    const number_format& numbers = style.numbers;
    if (!style.error && !tolerance) {
        out << format_number(facts.estimate, numbers) << '\n';
        return;
    }
    if (style.error && style.typed) {
        line(out, "przedzial", style.typed->a + " .. " + style.typed->b + " (" +
                                   format_number(facts.a, numbers) + " .. " +
                                   format_number(facts.b, numbers) + ")");
    }
    if (tolerance) {
        line(out, "liczba przedzialow", count_text(facts.n));
    }
    const double area = facts.area.to_double();
    const number_format side_by_side =
        style.error ? telling_apart(facts.estimate, area, numbers) : numbers;
    line(out, "przyblizenie", format_number(facts.estimate, side_by_side));
    if (!style.error) {
        return;
    }
    line(out, "pole dokladne", format_number(area, side_by_side));
    line(out, "blad bezwzgledny", format_number(facts.error(), numbers));
    line(out, "blad wzgledny", relative_error_text(facts, numbers));
    line(out, "blad metody", format_number(facts.method_error(), numbers));
    line(out, "  ograniczenie bledu metody", format_number(facts.bound.total, numbers));
    if (facts.fractional_count()) {
        line(out, "  w tym pole za koncem", format_number(facts.bound.overhang.to_double(), numbers));
    }
    line(out, "blad zaokraglen petli", format_number(facts.rounding(), numbers));
    line(out, "  ograniczenie zaokraglen", format_number(facts.rounding_bound, numbers));
    if (facts.samples != facts.rule_samples) {
        line(out, "  liczba probek petli", samples_text(facts));
    }
}

void write_run_json(std::ostream& out, const run_facts& facts, const report_style& style,
                    std::optional<double> tolerance, const json_extras& extras)
{
    {
        json_object json(out);
        json.number("a", facts.a);
        json.number("b", facts.b);
        json.number("n", facts.n);
        if (tolerance) {
            json.number("tolerance", *tolerance);
        }
        json.number("estimate", facts.estimate);
        if (style.error) {
            json_errors(json, facts);
        } else if (tolerance) {
            // What the tolerance was met by: the true error, and the bound
            // the count was chosen by.
            json.number("error", facts.error());
            json.number("error_bound", facts.bound.total + facts.rounding_bound);
        }
        if (style.error && tolerance) {
            json.number("error_bound", facts.bound.total + facts.rounding_bound);
        }
        json_members(json, extras);
    }
    out << '\n';
}

int number_width(const number_format& numbers)
{
    // -d.ddddde-ddd, or the longest shortest text.
    return numbers.shortest ? 24 : numbers.digits + 8;
}

void cell(std::ostream& out, const std::string& text, int width)
{
    out << std::string(text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0, ' ')
        << text << ' ';
}

namespace {

// The estimate's column: as wide as 17 digits when its digits are chosen to
// tell it from the true area.
int estimate_width(const number_format& numbers)
{
    return numbers.shortest || numbers.exact ? number_width(numbers) : 17 + 8;
}

}  // namespace

void write_table_header(std::ostream& out, const report_style& style)
{
    const int width = number_width(style.numbers);
    cell(out, "n", count_width);
    cell(out, "przyblizenie", estimate_width(style.numbers));
    for (const char* title : {"blad", "blad metody", "zaokraglenie"}) {
        cell(out, title, width);
    }
    out << "iloraz\n";
}

void write_table_row(std::ostream& out, const run_facts& facts, const run_facts* previous,
                     const report_style& style)
{
    const number_format& numbers = style.numbers;
    const int width = number_width(numbers);
    cell(out, count_text(facts.n), count_width);
    cell(out,
         format_number(facts.estimate,
                       telling_apart(facts.estimate, facts.area.to_double(), numbers)),
         estimate_width(numbers));
    for (const double value : {facts.error(), facts.method_error(), facts.rounding()}) {
        cell(out, format_number(value, numbers), width);
    }
    const double r = ratio(previous, facts);
    out << (std::isnan(r) ? std::string("-") : format_number(r, number_format{4, false}))
        << '\n';
}

void write_table_notes(std::ostream& out, const std::vector<run_facts>& rows)
{
    for (const run_facts& row : rows) {
        if (row.samples != row.rule_samples) {
            out << "uwaga: przy n = " << count_text(row.n) << " liczba probek petli: "
                << samples_text(row) << '\n';
        }
    }
}

void write_table_json(std::ostream& out, const std::vector<run_facts>& rows,
                      const std::vector<json_extras>& extras)
{
    out << "[\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        {
            json_object json(out);
            json.number("a", rows[i].a);
            json.number("b", rows[i].b);
            json.number("n", rows[i].n);
            json.number("estimate", rows[i].estimate);
            json_errors(json, rows[i]);
            json.number("ratio", ratio(i == 0 ? nullptr : &rows[i - 1], rows[i]));
            if (i < extras.size()) {
                json_members(json, extras[i]);
            }
        }
        out << (i + 1 < rows.size() ? ",\n" : "\n");
    }
    out << "]\n";
}

}  // namespace calkowanie
