#include "rules_report.hpp"

#include "calkowanie/json_object.hpp"
#include "calkowanie/messages.hpp"

#include <cmath>
#include <ostream>
#include <sstream>

namespace calkowanie {

namespace {

constexpr int name_width = 10;

void name_cell(std::ostream& out, const std::string& text)
{
    out << text << std::string(text.size() < name_width ? name_width - text.size() : 0, ' ') << ' ';
}

// The value's column: the values of the rules differ in their late digits,
// so unless the user chose, they are shown in full.
number_format value_format(const number_format& numbers)
{
    return numbers.exact || numbers.shortest ? numbers : number_format{17, false, false};
}

// error(previous) / error(here), where both rules gave a value.
double ratio(const rule_result* previous, const rule_result& here)
{
    if (previous == nullptr || previous->refused() || here.refused()) {
        return NAN;
    }
    return previous->error.to_double() / here.error.to_double();
}

std::string ratio_text(double r)
{
    return std::isfinite(r) ? format_number(r, number_format{4, false, false}) : "-";
}

}  // namespace

std::string rule_name(rule which)
{
    switch (which) {
    case rule::left:
        return "lewa";
    case rule::right:
        return "prawa";
    case rule::midpoint:
        return "srodkowa";
    case rule::trapezoid:
        return "trapezow";
    case rule::simpson:
        return "simpsona";
    }
    return "";
}

std::string refusal_words(rule_refusal refusal)
{
    switch (refusal) {
    case rule_refusal::none:
        return "";
    case rule_refusal::fractional_count:
        return "liczba przedziałów nie jest całkowita";
    case rule_refusal::odd_count:
        return "wymaga parzystej liczby przedziałów";
    case rule_refusal::too_small_count:
        return "za mała liczba przedziałów";
    case rule_refusal::too_large_count:
        return "liczba przedziałów ponad 2^52";
    case rule_refusal::not_finite:
        return "granice albo liczba przedziałów poza liczbami skończonymi";
    }
    return "";
}

std::string refusal_text(rule_refusal refusal)
{
    return messages::spelled(refusal_words(refusal));
}

void write_rules_text(std::ostream& out, const rules_row& rules, const number_format& numbers)
{
    const number_format values = value_format(numbers);
    const int value_width = number_width(values);
    const int width = number_width(numbers);
    out << "reguly bez zaokraglen (kazda zaokraglona raz do liczby double):\n";
    name_cell(out, "regula");
    cell(out, "wartosc", value_width);
    cell(out, "blad", width);
    out << "ograniczenie bledu\n";
    for (const rule_result& r : rules) {
        name_cell(out, rule_name(r.which));
        if (r.refused()) {
            out << "- (" << refusal_text(r.refusal) << ")\n";
            continue;
        }
        cell(out, format_number(r.value.to_double(), values), value_width);
        cell(out, format_number(r.error.to_double(), numbers), width);
        out << format_number(r.error_bound, numbers) << '\n';
    }
}

json_extras rules_json(const rules_row& rules, const rules_row* previous)
{
    std::ostringstream text;
    text << '{';
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const rule_result& r = rules[i];
        text << (i == 0 ? "" : ", ") << json_text(rule_key(r.which)) << ": {";
        if (r.refused()) {
            text << "\"reason\": " << json_text(refusal_text(r.refusal)) << '}';
            continue;
        }
        text << "\"value\": " << json_number(r.value.to_double())
             << ", \"error\": " << json_number(r.error.to_double())
             << ", \"error_bound\": " << json_number(r.error_bound);
        const double q = ratio(previous == nullptr ? nullptr : &(*previous)[i], r);
        if (std::isfinite(q)) {
            text << ", \"ratio\": " << json_number(q);
        }
        text << '}';
    }
    text << '}';
    return {{"rules", text.str()}};
}

void write_rules_table(std::ostream& out, const std::vector<double>& counts,
                       const std::vector<rules_row>& rows, const number_format& numbers)
{
    const number_format values = value_format(numbers);
    const int value_width = number_width(values);
    const int width = number_width(numbers);
    for (std::size_t i = 0; i < every_rule.size(); ++i) {
        out << "\nregula " << rule_name(every_rule[i]) << ":\n";
        cell(out, "n", count_width);
        cell(out, "wartosc", value_width);
        cell(out, "blad", width);
        cell(out, "ograniczenie", width);
        out << "iloraz\n";
        const rule_result* previous = nullptr;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const rule_result& r = rows[row][i];
            cell(out, count_text(counts[row]), count_width);
            if (r.refused()) {
                out << "- (" << refusal_text(r.refusal) << ")\n";
                continue;
            }
            cell(out, format_number(r.value.to_double(), values), value_width);
            cell(out, format_number(r.error.to_double(), numbers), width);
            cell(out, format_number(r.error_bound, numbers), width);
            out << ratio_text(ratio(previous, r)) << '\n';
            previous = &r;
        }
    }
}

void write_steps_text(std::ostream& out, const loop_steps& steps, const number_format& numbers)
{
    // Every digit the loop holds, unless the user chose the digits.
    const number_format shown = numbers.exact ? numbers : number_format{6, true, false};
    const int width = number_width(shown);
    out << "petla krok po kroku:\n";
    out << "h = (B - A) / N = " << format_number(steps.step, shown) << '\n';
    out << "x_0 = A + h / 2 = " << format_number(steps.first_point, shown) << '\n';
    out << "dopoki x_k < B: wyraz = |sin x_k| * h, suma += wyraz, x_(k+1) = x_k + h\n";
    cell(out, "k", count_width);
    cell(out, "x_k", width);
    cell(out, "|sin x_k|", width);
    cell(out, "wyraz", width);
    out << "suma\n";
    const auto row = [&](const loop_step& s) {
        cell(out, std::to_string(s.k), count_width);
        cell(out, format_number(s.x, shown), width);
        cell(out, format_number(s.f, shown), width);
        cell(out, format_number(s.term, shown), width);
        out << format_number(s.sum, shown) << '\n';
    };
    for (const loop_step& s : steps.first_rows) {
        row(s);
    }
    if (steps.left_out > 0) {
        out << std::string(count_width - 3, ' ') << "... (wierszy pominietych: "
            << steps.left_out << ")\n";
    }
    for (const loop_step& s : steps.last_rows) {
        row(s);
    }
    out << "probek: " << steps.samples
        << ", ostatnia suma to przyblizenie: " << format_number(steps.sum, shown) << '\n';
}

json_extras steps_json(const loop_steps& steps)
{
    std::ostringstream text;
    text << '[';
    bool first = true;
    const auto row = [&](const loop_step& s) {
        text << (first ? "" : ", ") << "{\"k\": " << s.k << ", \"x\": " << json_number(s.x)
             << ", \"f\": " << json_number(s.f) << ", \"term\": " << json_number(s.term)
             << ", \"sum\": " << json_number(s.sum) << '}';
        first = false;
    };
    for (const loop_step& s : steps.first_rows) {
        row(s);
    }
    for (const loop_step& s : steps.last_rows) {
        row(s);
    }
    text << ']';
    return {{"step", json_number(steps.step)},
            {"first_point", json_number(steps.first_point)},
            {"steps", text.str()},
            {"steps_left_out", std::to_string(steps.left_out)}};
}

json_extras run_extras_json(const rules_row* rules, const loop_steps* steps)
{
    json_extras extras = rules != nullptr ? rules_json(*rules, nullptr) : json_extras{};
    if (steps != nullptr) {
        const json_extras more = steps_json(*steps);
        extras.insert(extras.end(), more.begin(), more.end());
    }
    return extras;
}

rule_shapes_plot rule_shapes_of(double a, double b, double n, const rules_row& rules,
                                const std::optional<typed_limits>& typed)
{
    rule_shapes_plot plot{a, b, n, rules, {}, typed, std::nullopt};
    for (std::size_t i = 0; i < rules.size(); ++i) {
        plot.reasons[i] = refusal_words(rules[i].refusal);
    }
    return plot;
}

}  // namespace calkowanie
