// What the WebAssembly module offers to JavaScript (api.js wraps it):
// funkcja and calkowanie themselves, the console's command line on strings,
// and the page's run of three typed answers.  Every number comes from the
// libraries; this file only reads, calls and writes them out.
#include "calkowanie/answer.hpp"
#include "calkowanie/calkowanie.hpp"
#include "calkowanie/command_line.hpp"
#include "calkowanie/messages.hpp"
#include "calkowanie/midpoint_run.hpp"
#include "calkowanie/number_format.hpp"
#include "calkowanie/plot_output.hpp"
#include "calkowanie/run_facts.hpp"
#include "calkowanie/run_refusal.hpp"
#include "calkowanie/words_left.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace calkowanie {

namespace {

// The texts the last call left for JavaScript to read.
std::string command_output;
std::string command_errors;
std::string page_answer;

// Sets a spelling for one call and puts the one before back.
class spelling_for_call {
public:
    explicit spelling_for_call(messages::spelling chosen) : before_(messages::current_spelling())
    {
        messages::set_spelling(chosen);
    }
    ~spelling_for_call() { messages::set_spelling(before_); }
    spelling_for_call(const spelling_for_call&) = delete;
    spelling_for_call& operator=(const spelling_for_call&) = delete;

private:
    messages::spelling before_;
};

// A JSON string: the page's texts are UTF-8 already, and what the user typed
// is shown quoted by the libraries, so only JSON's own escapes are needed.
std::string json_text(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// {"a": "...", ...} with each value a JSON text already.
class json_object {
public:
    json_object& add(std::string_view key, const std::string& json)
    {
        text_ += (text_.empty() ? "{" : ", ") + json_text(key) + ": " + json;
        return *this;
    }
    std::string done() const { return text_.empty() ? "{}" : text_ + "}"; }

private:
    std::string text_;
};

// A value as the page shows it, and its shortest text, which reads back as
// the very double.
std::string shown_value(double value, const number_format& format)
{
    return json_object()
        .add("text", json_text(format_number(value, format)))
        .add("value", json_text(shortest_text(value)))
        .done();
}

// The digits that show where the estimate and the true area part: the first
// count of significant digits at which their texts differ, and one more.
number_format telling_apart(double estimate, double area)
{
    number_format format;
    if (estimate == area || !std::isfinite(area)) {
        return format;
    }
    constexpr int most_digits = 17;
    while (format.digits < most_digits &&
           format_number(estimate, format) == format_number(area, format)) {
        ++format.digits;
    }
    format.digits = std::min(format.digits + 1, most_digits);
    return format;
}

// One answer as a field holds it, read as the dialogue reads the last
// answer of a line: blanks around it are nothing, words after it are
// refused as such ("1 000").  A field may hold several lines, all its own.
struct field_answer {
    answer got;
    std::optional<std::string> refusal;
};

field_answer read_field(std::string_view text, messages::asked which)
{
    static constexpr std::string_view blanks = " \t\n\r\v\f";
    const std::string name = messages::name_of(which);
    const std::size_t start = std::min(text.find_first_not_of(blanks), text.size());
    const std::size_t end = std::min(text.find_first_of(blanks, start), text.size());
    field_answer field{parse_answer(text.substr(start, end - start)), std::nullopt};
    if (field.got.problem != answer_problem::none) {
        field.refusal = describe_problem(name, field.got);
    } else {
        const std::string rest(text.substr(end, answer_length_limit));
        field.refusal = refuse_words_left(name, field.got.text, rest);
    }
    return field;
}

// Progress to the page: the worker posts it on (page.js keeps it to a few
// times a second).
EM_JS(void, report_page_progress, (double done, double all), {
    if (Module["onPageProgress"]) {
        Module["onPageProgress"](done, all);
    }
});

std::string refused(const std::optional<std::string> (&fields)[3])
{
    static constexpr const char* keys[] = {"a", "b", "n"};
    json_object refusals;
    for (int i = 0; i < 3; ++i) {
        if (fields[i]) {
            refusals.add(keys[i], json_text(*fields[i]));
        }
    }
    return json_object().add("refused", refusals.done()).done();
}

// The page's run: the three answers read and checked as the console checks
// them, then the runs of `calkowanie --table` (1, 10, 100, ... and n) with
// their exact values, the last one's report, and both pictures.
std::string page_run(std::string_view a_text, std::string_view b_text, std::string_view n_text)
{
    using messages::asked;
    const field_answer fields[] = {read_field(a_text, asked::lower_limit),
                                   read_field(b_text, asked::upper_limit),
                                   read_field(n_text, asked::count)};
    std::optional<std::string> refusals[3] = {fields[0].refusal, fields[1].refusal,
                                              fields[2].refusal};
    if (refusals[0] || refusals[1] || refusals[2]) {
        return refused(refusals);
    }
    command_line_request request;
    request.a = fields[0].got.value;
    request.b = fields[1].got.value;
    request.n = fields[2].got.value;
    request.table = true;
    if (fields[0].got.in_pi || fields[1].got.in_pi) {
        request.typed = typed_limits{fields[0].got.text, fields[1].got.text};
    }
    // A range refused is the upper limit's fault, as the dialogue asks for
    // both limits again after it; anything else is the count's.
    if (const auto refusal = refuse_range(request.a, request.b)) {
        refusals[1] = refusal;
        return refused(refusals);
    }
    if (auto refusal = refuse_run(request.a, request.b, request.n)) {
        refusals[2] = refusal;
        return refused(refusals);
    }
    const std::vector<midpoint_run> runs = planned_runs(request);
    if (auto refusal = refuse_long_request(request, runs)) {
        refusals[2] = refusal;
        return refused(refusals);
    }

    double samples_in_all = 0.0;
    for (const midpoint_run& run : runs) {
        samples_in_all += static_cast<double>(run.loop_samples());
    }
    double samples_before = 0.0;
    integration_options options;
    options.on_progress = [&](const integration_progress& p) {
        report_page_progress(samples_before + static_cast<double>(p.samples_done),
                             samples_in_all);
    };
    std::vector<run_facts> rows;
    for (const midpoint_run& planned : runs) {
        run_facts facts{planned.a(), planned.b(), planned.n()};
        facts.estimate = calkowanie(planned, options);
        if (std::isnan(facts.estimate)) {
            refusals[2] = stalled_step_message(planned.a(), planned.b(), planned.n());
            return refused(refusals);
        }
        samples_before += static_cast<double>(planned.loop_samples());
        report_page_progress(samples_before, samples_in_all);
        add_exact_values(facts, false, planned);
        rows.push_back(facts);
    }

    const run_facts& run = rows.back();
    const double area = run.area.to_double();
    const number_format side_by_side = telling_apart(run.estimate, area);
    const number_format plain;
    json_object results;
    results.add("estimate", shown_value(run.estimate, side_by_side))
        .add("area", shown_value(area, side_by_side))
        .add("error", shown_value(run.error(), plain))
        .add("method_error", shown_value(run.method_error(), plain))
        .add("method_error_bound", shown_value(run.bound.total, plain))
        .add("rounding", shown_value(run.rounding(), plain))
        .add("rounding_bound", shown_value(run.rounding_bound, plain));
    if (run.fractional_count()) {
        results.add("overhang", shown_value(run.bound.overhang.to_double(), plain));
    }
    return json_object()
        .add("results", results.done())
        .add("a", json_text(shortest_text(request.a)))
        .add("b", json_text(shortest_text(request.b)))
        .add("n", json_text(count_text(request.n)))
        .add("rectangles", json_text(rectangles_picture(run, runs.back(), request.typed)))
        .add("errors", json_text(errors_picture(rows, request.typed)))
        .done();
}

// The console's command line on string streams; see web_run.
int run_console_command(int argc, char** argv)
{
    const spelling_for_call console(messages::spelling::console);
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_command_line(argc, argv, out, err);
    command_output = out.str();
    command_errors = err.str();
    return status;
}

const std::string& output(int which)
{
    return which == 1 ? command_output : which == 2 ? command_errors : page_answer;
}

void run_page(const char* a, const char* b, const char* n)
{
    const spelling_for_call letters(messages::spelling::letters);
    try {
        page_answer = page_run(a, b, n);
    } catch (const std::exception& failure) {
        page_answer = json_object().add("failed", json_text(failure.what())).done();
    }
}

}  // namespace

}  // namespace calkowanie

extern "C" {

EMSCRIPTEN_KEEPALIVE double web_funkcja(double x)
{
    return calkowanie::funkcja(x);
}

EMSCRIPTEN_KEEPALIVE double web_calkowanie(double a, double b, double n)
{
    return calkowanie::calkowanie(a, b, n);
}

// The console's command line: argv[0] is the program's name.  The status is
// returned, the two outputs left for web_output.
EMSCRIPTEN_KEEPALIVE int web_run(int argc, char** argv)
{
    return calkowanie::run_console_command(argc, argv);
}

// 1: what the last web_run wrote to its standard output, 2: to its errors,
// 3: the last page run's answer (JSON).
EMSCRIPTEN_KEEPALIVE const char* web_output(int which)
{
    return calkowanie::output(which).data();
}

EMSCRIPTEN_KEEPALIVE std::size_t web_output_size(int which)
{
    return calkowanie::output(which).size();
}

// The page's run on the three fields' texts (UTF-8, NUL-terminated); its
// answer, JSON, is left for web_output(3): {"refused": {field: message}},
// {"results": ..., "rectangles": svg, "errors": svg, ...}, or {"failed": why}.
EMSCRIPTEN_KEEPALIVE void web_page_run(const char* a, const char* b, const char* n)
{
    calkowanie::run_page(a, b, n);
}

}  // extern "C"
