#include "report.hpp"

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
        return "nieokreslony (pole jest rowne 0)";
    }
    return format_number(facts.relative_error(), numbers);
}

// The ratio of the method's error at a count to the one at ten times it:
// near 100 for the rule's second order.
double ratio(const run_facts* previous, const run_facts& facts)
{
    return previous == nullptr ? NAN : previous->method_error() / facts.method_error();
}

class json_object {
public:
    explicit json_object(std::ostream& out) : out_(out) { out_ << '{'; }
    ~json_object() { out_ << '}'; }
    json_object(const json_object&) = delete;
    json_object& operator=(const json_object&) = delete;

    void number(const char* key, double value)
    {
        out_ << (first_ ? "" : ", ") << '"' << key << "\": " << json_number(value);
        first_ = false;
    }

private:
    std::ostream& out_;
    bool first_ = true;
};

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
    line(out, "przyblizenie", format_number(facts.estimate, numbers));
    if (!style.error) {
        return;
    }
    line(out, "pole dokladne", format_number(facts.area.to_double(), numbers));
    line(out, "blad bezwzgledny", format_number(facts.error(), numbers));
    line(out, "blad wzgledny", relative_error_text(facts, numbers));
    line(out, "blad metody", format_number(facts.method_error(), numbers));
    line(out, "  ograniczenie bledu metody", format_number(facts.bound.total, numbers));
    if (facts.fractional_count()) {
        line(out, "  w tym pole za koncem", format_number(facts.bound.overhang.to_double(), numbers));
    }
    line(out, "blad zaokraglen petli", format_number(facts.rounding(), numbers));
}

void write_run_json(std::ostream& out, const run_facts& facts, const report_style& style,
                    std::optional<double> tolerance)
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
        }
    }
    out << '\n';
}

namespace {

constexpr int count_width = 14;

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

}  // namespace

void write_table_header(std::ostream& out, const report_style& style)
{
    const int width = number_width(style.numbers);
    cell(out, "n", count_width);
    for (const char* title : {"przyblizenie", "blad", "blad metody", "zaokraglenie"}) {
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
    for (const double value :
         {facts.estimate, facts.error(), facts.method_error(), facts.rounding()}) {
        cell(out, format_number(value, numbers), width);
    }
    const double r = ratio(previous, facts);
    out << (std::isnan(r) ? std::string("-") : format_number(r, number_format{4, false}))
        << '\n';
}

void write_table_json(std::ostream& out, const std::vector<run_facts>& rows)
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
        }
        out << (i + 1 < rows.size() ? ",\n" : "\n");
    }
    out << "]\n";
}

}  // namespace calkowanie
