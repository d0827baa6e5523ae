// What the WebAssembly module offers to JavaScript (api.js wraps it):
// funkcja and calkowanie themselves, the console's command line on strings,
// and the page's run of three typed answers.  Every number comes from the
// libraries; this file only reads, calls and writes them out.
#include "calkowanie/answer.hpp"
#include "calkowanie/block_counts.hpp"
#include "calkowanie/calkowanie.hpp"
#include "calkowanie/command_line.hpp"
#include "calkowanie/json_object.hpp"
#include "calkowanie/loop_steps.hpp"
#include "calkowanie/messages.hpp"
#include "calkowanie/midpoint_run.hpp"
#include "calkowanie/number_format.hpp"
#include "calkowanie/plot_output.hpp"
#include "calkowanie/rules.hpp"
#include "calkowanie/run_facts.hpp"
#include "calkowanie/run_refusal.hpp"
#include "calkowanie/table_run.hpp"
#include "calkowanie/words_left.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <numbers>
#include <optional>
#include <span>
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

// A value as the page shows it, and its shortest text, which reads back as
// the very double.
void shown_value(json_object& results, std::string_view key, double value,
                 const number_format& format)
{
    json_object shown = results.object(key);
    shown.text("text", format_number(value, format));
    shown.text("value", shortest_text(value));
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
    std::ostringstream out;
    {
        json_object answer(out);
        json_object refusals = answer.object("refused");
        for (int i = 0; i < 3; ++i) {
            if (fields[i]) {
                refusals.text(keys[i], *fields[i]);
            }
        }
    }
    return out.str();
}

// The loop's steps of a run short enough for a student to follow row by
// row: every row, as --steps lists them (no rows left out); nothing for a
// longer run.
std::optional<loop_steps> steps_to_follow(const midpoint_run& run)
{
    if (run.loop_samples() > 2 * steps_rows_each_end) {
        return std::nullopt;
    }
    walk_refusal why = walk_refusal::none;
    loop_steps steps = walk_loop(run.a(), run.b(), run.n(), steps_rows_each_end, why);
    if (why != walk_refusal::none) {
        return std::nullopt;
    }
    return steps;
}

// The rules are worked out a stretch between multiples of pi at a time,
// and a stretch with points in it costs microseconds: beyond this many the
// page leaves the rules out, rather than keep its worker busy for seconds
// with no progress to show (the console's --rules works them out all the
// same).
constexpr double most_rule_stretches = 1e5;

std::optional<std::array<rule_result, 5>> quick_rules(double a, double b, double n)
{
    if (!(std::min(n, std::fabs(b - a) / std::numbers::pi) <= most_rule_stretches)) {
        return std::nullopt;
    }
    return every_rule_value(a, b, n);
}

// The rules side by side as the page shows them: each rule's value with
// the digits that tell it from the area, its error and bound, or the reason
// it gives none.
void shown_rules(json_object& answer, const std::array<rule_result, 5>& rules, double area)
{
    const number_format plain;
    json_object shown = answer.object("rules");
    for (const rule_result& r : rules) {
        json_object one = shown.object(rule_key(r.which));
        if (r.refused()) {
            one.text("reason", refusal_text(r.refusal));
            continue;
        }
        const double value = r.value.to_double();
        shown_value(one, "value", value, telling_apart(value, area, plain));
        shown_value(one, "error", r.error.to_double(), plain);
        shown_value(one, "error_bound", r.error_bound, plain);
    }
}

// A short run's steps as the page lists them: h, x_0 and a row a sample,
// each number as its shortest text.
std::string shown_steps(const loop_steps& steps)
{
    std::ostringstream out;
    {
        json_object shown(out);
        shown.text("step", shortest_text(steps.step));
        shown.text("first_point", shortest_text(steps.first_point));
        std::string rows = "[";
        std::vector<loop_step> all = steps.first_rows;
        all.insert(all.end(), steps.last_rows.begin(), steps.last_rows.end());
        for (const loop_step& s : all) {
            std::ostringstream row;
            {
                json_object one(row);
                one.text("k", std::to_string(s.k));
                one.text("x", shortest_text(s.x));
                one.text("f", shortest_text(s.f));
                one.text("term", shortest_text(s.term));
                one.text("sum", shortest_text(s.sum));
            }
            rows += (rows.size() > 1 ? ", " : "") + row.str();
        }
        shown.json("rows", rows + "]");
    }
    return out.str();
}

// The page's three answers read and checked as the console checks them, and
// the runs of `calkowanie --table` (1, 10, 100, ... and n) planned: the
// runs, or the refusals' JSON.
struct page_request {
    command_line_request request;
    std::vector<midpoint_run> runs;
    std::optional<std::string> refusal;
};

page_request checked_page_request(std::string_view a_text, std::string_view b_text,
                                  std::string_view n_text)
{
    using messages::asked;
    const field_answer fields[] = {read_field(a_text, asked::lower_limit),
                                   read_field(b_text, asked::upper_limit),
                                   read_field(n_text, asked::count)};
    std::optional<std::string> refusals[3] = {fields[0].refusal, fields[1].refusal,
                                              fields[2].refusal};
    page_request checked;
    if (refusals[0] || refusals[1] || refusals[2]) {
        checked.refusal = refused(refusals);
        return checked;
    }
    command_line_request& request = checked.request;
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
        checked.refusal = refused(refusals);
        return checked;
    }
    if (auto refusal = refuse_run(request.a, request.b, request.n)) {
        refusals[2] = refusal;
        checked.refusal = refused(refusals);
        return checked;
    }
    checked.runs = planned_runs(request);
    if (auto refusal = refuse_long_request(request, checked.runs)) {
        refusals[2] = refusal;
        checked.refusal = refused(refusals);
    }
    return checked;
}

// Runs shorter than this are summed where the page's answer is made: spread
// over workers, they would cost more in messages than they save (a few
// milliseconds of work).
constexpr std::uint64_t least_spread_samples = std::uint64_t{1} << 21;

// The blocks the page's workers count (block_counts.hpp): a few
// milliseconds of work each, so that a stop or a late worker costs little,
// and few enough records that the messages stay small.  A longer run has
// longer blocks, so that its records (two doubles a block) stay within
// most_spread_blocks: 16 MB for runs up to 2^51 samples.  The block stays
// below 2^32, the module's std::size_t.
constexpr std::size_t spread_block = 65536;
constexpr std::uint64_t most_spread_blocks = std::uint64_t{1} << 20;
constexpr std::size_t longest_spread_block = std::size_t{1} << 31;

std::size_t spread_block_for(const midpoint_run& run)
{
    std::size_t block = spread_block;
    while (blocks_of(run, block) > most_spread_blocks && block < longest_spread_block) {
        block *= 2;
    }
    return block;
}

// The long runs of the page's request that its workers may share, as JSON:
// {"spread": [{"row", "a", "b", "n", "block", "blocks", "samples"}, ...],
// "samples"}
// with the samples of every run; none when the request is refused (pageRun
// tells why) or when no run is long.  A run that stalls, and every row
// after it, the page's run refuses: none of them is spread.
std::string page_plan(std::string_view a_text, std::string_view b_text, std::string_view n_text)
{
    const page_request checked = checked_page_request(a_text, b_text, n_text);
    std::ostringstream out;
    {
        json_object plan(out);
        std::string spread = "[";
        double samples = 0.0;
        for (std::size_t i = 0; !checked.refusal && i < checked.runs.size(); ++i) {
            const midpoint_run& run = checked.runs[i];
            if (run.stalls()) {
                break;
            }
            samples += static_cast<double>(run.loop_samples());
            if (run.loop_samples() < least_spread_samples) {
                continue;
            }
            std::ostringstream one;
            {
                json_object entry(one);
                entry.json("row", std::to_string(i));
                entry.text("a", shortest_text(run.a()));
                entry.text("b", shortest_text(run.b()));
                entry.text("n", shortest_text(run.n()));
                const std::size_t block = spread_block_for(run);
                entry.json("block", std::to_string(block));
                entry.json("blocks", std::to_string(blocks_of(run, block)));
                entry.json("samples", std::to_string(run.loop_samples()));
            }
            spread += (spread.size() > 1 ? ", " : "") + one.str();
        }
        plan.json("spread", spread + "]");
        plan.json("samples", shortest_text(samples));
    }
    return out.str();
}

// The page's run: the request checked, then the runs of the table summed as
// the console sums them (known[i], where it holds a value, being run i's sum
// made by the page's workers), the last one's values as the --error report
// shows them, the console's JSON of the last run (with --rules, and --steps
// for a short run) and of the table, both pictures and each rule's picture.
std::string page_run(std::string_view a_text, std::string_view b_text, std::string_view n_text,
                     int picture_width, std::span<const std::optional<double>> known)
{
    const page_request checked = checked_page_request(a_text, b_text, n_text);
    if (checked.refusal) {
        return *checked.refusal;
    }
    const command_line_request& request = checked.request;
    const std::vector<midpoint_run>& runs = checked.runs;
    std::optional<std::string> refusals[3];
    const table_rows table =
        run_table_rows(request, runs, [](const integration_progress& progress) {
            report_page_progress(static_cast<double>(progress.samples_done),
                                 static_cast<double>(progress.samples_expected));
        },
        known);
    if (table.refusal) {
        refusals[2] = table.refusal;
        return refused(refusals);
    }

    const run_facts& run = table.rows.back();
    const double area = run.area.to_double();
    const number_format plain;
    const number_format side_by_side = telling_apart(run.estimate, area, plain);
    const std::optional<std::array<rule_result, 5>> rules =
        quick_rules(request.a, request.b, request.n);
    const std::optional<loop_steps> steps = steps_to_follow(runs.back());
    std::ostringstream out;
    {
        json_object answer(out);
        {
            json_object results = answer.object("results");
            shown_value(results, "estimate", run.estimate, side_by_side);
            shown_value(results, "area", area, side_by_side);
            shown_value(results, "error", run.error(), plain);
            shown_value(results, "method_error", run.method_error(), plain);
            shown_value(results, "method_error_bound", run.bound.total, plain);
            shown_value(results, "rounding", run.rounding(), plain);
            shown_value(results, "rounding_bound", run.rounding_bound, plain);
            if (run.fractional_count()) {
                shown_value(results, "overhang", run.bound.overhang.to_double(), plain);
            }
        }
        if (rules) {
            shown_rules(answer, *rules, area);
        }
        if (steps) {
            answer.json("steps", shown_steps(*steps));
        }
        answer.text("a", shortest_text(request.a));
        answer.text("b", shortest_text(request.b));
        answer.text("n", count_text(request.n));
        {
            // The console's own object, its rules' reasons spelled as there.
            const spelling_for_call console(messages::spelling::console);
            answer.json("report",
                        run_json(run, rules ? &*rules : nullptr, steps ? &*steps : nullptr));
        }
        answer.json("table", table_json(table.rows));
        answer.text("rectangles",
                    rectangles_picture(run, runs.back(), request.typed, picture_width));
        answer.text("errors", errors_picture(table.rows, request.typed, picture_width));
        if (rules) {
            json_object pictures = answer.object("rule_pictures");
            for (const rule which : every_rule) {
                pictures.text(rule_key(which),
                              rule_shapes_picture(run, *rules, request.typed, which,
                                                  picture_width));
            }
        }
    }
    return out.str();
}

// The console's command line on string streams; see web_run.
int run_console_command(int argc, const char* const* argv, const std::uint32_t* sizes)
{
    const spelling_for_call console(messages::spelling::console);
    // Whole, NULs and all: a word that holds one is refused as the program
    // refuses what it reads, never cut short to another word.
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) {
        words.emplace_back(argv[i], sizes[i]);
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_command_line(words, out, err);
    command_output = out.str();
    command_errors = err.str();
    return status;
}

const std::string& output(int which)
{
    return which == 1 ? command_output : which == 2 ? command_errors : page_answer;
}

void run_page(const char* a, const char* b, const char* n, int picture_width,
              const double* sums, std::size_t rows)
{
    const spelling_for_call letters(messages::spelling::letters);
    // A NaN is a sum not made: the workers make none of a run that stalls.
    std::vector<std::optional<double>> known(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        if (!std::isnan(sums[i])) {
            known[i] = sums[i];
        }
    }
    try {
        page_answer = page_run(a, b, n, picture_width, known);
    } catch (const std::exception& failure) {
        std::ostringstream out;
        json_object(out).text("failed", failure.what());
        page_answer = out.str();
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

// The console's command line: argv[0] is the program's name, sizes[i] the
// bytes of argv[i].  The status is returned, the two outputs left for
// web_output.
EMSCRIPTEN_KEEPALIVE int web_run(int argc, const char* const* argv, const std::uint32_t* sizes)
{
    return calkowanie::run_console_command(argc, argv, sizes);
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
// {"results": ..., "rules": ... (unless too long to work out), "steps": ...
// (a short run's), "rectangles": svg, "errors": svg, "rule_pictures":
// {rule: svg} (with the rules), ...}, or {"failed": why}.
// The pictures are drawn for picture_width pixels (0: as --plot draws them).
// sums[i] for i < rows: the sum of the table's run i made by the page's
// workers, or NaN where it is to be made here.
EMSCRIPTEN_KEEPALIVE void web_page_run(const char* a, const char* b, const char* n,
                                       int picture_width, const double* sums, std::size_t rows)
{
    calkowanie::run_page(a, b, n, picture_width, sums, rows);
}

// The long runs of the page's request that its workers may share (JSON, see
// page_plan), left for web_output(3).
EMSCRIPTEN_KEEPALIVE void web_page_plan(const char* a, const char* b, const char* n)
{
    calkowanie::page_answer = calkowanie::page_plan(a, b, n);
}

}  // extern "C"
