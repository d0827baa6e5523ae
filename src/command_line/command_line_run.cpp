// The command line's runs: the estimate (with the progress display the
// caller gives, a line on a terminal), the exact values when they are asked
// for, and the report, written to the streams the caller gives.
#include "calkowanie/command_line.hpp"
#include "calkowanie/table_run.hpp"

#include "calkowanie/messages.hpp"

#include "calkowanie/calkowanie.hpp"
#include "calkowanie/midpoint_run.hpp"
#include "command_io.hpp"
#include "help_text.hpp"
#include "long_work.hpp"
#include "calkowanie/plot_output.hpp"
#include "calkowanie/plot_rules.hpp"
#include "report.hpp"
#include "rules_report.hpp"
#include "calkowanie/run_refusal.hpp"
#include "calkowanie/usable_processors.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace calkowanie {

namespace {

constexpr int bad_usage = 2;
constexpr int no_result = 1;

// The integrator for one command, with one progress line over all its runs.
class estimator {
public:
    estimator(const command_io& io, unsigned threads, double samples_in_all, bool exact_sum)
        : estimator(io.progress ? io.progress() : nullptr, threads, samples_in_all, exact_sum)
    {
    }

    estimator(std::unique_ptr<progress_display> progress, unsigned threads,
              double samples_in_all, bool exact_sum)
        : progress_(std::move(progress)), samples_in_all_(samples_in_all), exact_sum_(exact_sum)
    {
        options_.threads = threads;
        if (progress_) {
            options_.on_progress = [this](const integration_progress& p) {
                progress_->update({samples_before_ + p.samples_done, samples_in_all_});
            };
        }
    }

    // `known`: the run's sum made elsewhere, as calkowanie makes it.
    double estimate(const midpoint_run& run, std::optional<double> known = std::nullopt)
    {
        if (known) {
            samples_before_ += run.loop_samples();
            return *known;
        }
        if (exact_sum_) {
            // Rounded once, from the double-double: at most one unit in the
            // last place off, and no loop.
            return exact_midpoint_sum(run.a(), run.b(), run.n()).to_double();
        }
        const double area = calkowanie(run, options_);
        samples_before_ += run.loop_samples();
        return area;
    }

    void finish()
    {
        if (progress_) {
            progress_->erase();
        }
    }

private:
    std::unique_ptr<progress_display> progress_;
    integration_options options_;
    double samples_in_all_;
    bool exact_sum_;
    std::uint64_t samples_before_ = 0;
};

int fail(const command_io& io, const std::string& line)
{
    io.err << line << '\n';
    return no_result;
}

std::vector<midpoint_run> runs_of(const command_line_request& request, double n)
{
    std::vector<midpoint_run> runs;
    for (const double count : request.table ? table_counts(n) : std::vector<double>{n}) {
        runs.emplace_back(request.a, request.b, count);
    }
    return runs;
}

// The samples of the runs, from their own point plans.
double samples_of_command(const std::vector<midpoint_run>& runs)
{
    double samples = 0.0;
    for (const midpoint_run& run : runs) {
        samples += samples_of_run(run);
    }
    return samples;
}

// Work beyond a day is refused before it starts, with the largest count of
// one significant digit whose work fits (samples are about proportional to
// the count, except where a stalled step drops rows; hence the check).
std::optional<std::string> refuse_command_work(const command_line_request& request,
                                               const std::vector<midpoint_run>& runs)
{
    const unsigned threads = threads_for_long_run(request.threads);
    const double samples = samples_of_command(runs);
    const double fits = samples_within_a_day(threads);
    if (!(samples > fits)) {
        return std::nullopt;
    }
    if (request.tolerance) {
        return refuse_long_work(samples, threads, messages::instead_larger_tolerance());
    }
    double count = round_down_to_one_digit(request.n * fits / samples);
    while (count > 1.0 && samples_of_command(runs_of(request, count)) > fits) {
        count = next_one_digit_below(count);
    }
    return refuse_long_work(samples, threads, messages::instead_count_at_most(count_text(count)));
}

int finish_output(const command_io& io)
{
    io.out.flush();
    if (!io.out) {
        io.err << messages::result_not_written() << '\n';
        return no_result;
    }
    return 0;
}

// The picture, when one is asked for; a file that cannot be written is told
// on the error stream, and there is no result.
int write_picture(const command_io& io, const std::optional<std::string>& problem, int status)
{
    if (problem) {
        io.err << *problem << '\n';
        return no_result;
    }
    return status;
}

// The rows of a table's runs, each with its exact values and handed to
// `row`, if any, as soon as it is known (before it joins `rows`); the line
// that refuses a run whose step stalls, or nothing.
std::optional<std::string> sum_rows(estimator& integrator, const command_line_request& request,
                                    const std::vector<midpoint_run>& runs,
                                    std::vector<run_facts>& rows,
                                    const std::function<void(const run_facts&)>& row,
                                    std::span<const std::optional<double>> known = {})
{
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const midpoint_run& run = runs[i];
        run_facts facts{run.a(), run.b(), run.n()};
        facts.estimate = integrator.estimate(run, i < known.size() ? known[i] : std::nullopt);
        if (std::isnan(facts.estimate)) {
            integrator.finish();
            return stalled_step_message(run.a(), run.b(), run.n());
        }
        add_exact_values(facts, request.exact_sum, run);
        if (row) {
            row(facts);
        }
        rows.push_back(facts);
    }
    integrator.finish();
    return std::nullopt;
}

// --rules in --table: the rules at each row's count (none without it).
std::vector<rules_row> rules_of_rows(const command_line_request& request,
                                     const std::vector<run_facts>& rows)
{
    std::vector<rules_row> rules;
    if (request.rules) {
        for (const run_facts& row : rows) {
            rules.push_back(every_rule_value(row.a, row.b, row.n));
        }
    }
    return rules;
}

std::vector<json_extras> rules_json_of_rows(const std::vector<rules_row>& rules)
{
    std::vector<json_extras> extras;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        extras.push_back(rules_json(rules[i], i == 0 ? nullptr : &rules[i - 1]));
    }
    return extras;
}

std::vector<double> counts_of(const std::vector<run_facts>& rows)
{
    std::vector<double> counts;
    for (const run_facts& row : rows) {
        counts.push_back(row.n);
    }
    return counts;
}

int run_table(const command_io& io, const command_line_request& request,
              const report_style& style, const std::vector<midpoint_run>& runs)
{
    estimator integrator(io, request.threads, samples_of_command(runs), request.exact_sum);
    std::vector<run_facts> rows;
    std::function<void(const run_facts&)> row;
    if (!request.json) {
        write_table_header(io.out, style);
        // Before the rows' work: an output that cannot be written fails now.
        if (const int status = finish_output(io)) {
            return status;
        }
        // Each row as soon as it is known: the last ones take longest.
        row = [&](const run_facts& facts) {
            integrator.finish();
            write_table_row(io.out, facts, rows.empty() ? nullptr : &rows.back(), style);
            io.out.flush();
        };
    }
    if (const auto stalled = sum_rows(integrator, request, runs, rows, row)) {
        return fail(io, *stalled);
    }
    const std::vector<rules_row> rules = rules_of_rows(request, rows);
    if (request.json) {
        write_table_json(io.out, rows, rules_json_of_rows(rules));
    } else {
        write_table_notes(io.out, rows);
        if (request.rules) {
            write_rules_table(io.out, counts_of(rows), rules, style.numbers);
        }
    }
    if (!request.json && !request.exact_sum && request.a < request.b) {
        // Where the bounds say more subintervals stop helping: the count
        // with the least bound on the whole error (none on a range of
        // width 0, where every bound is 0).
        const tolerance_choice least = count_for_tolerance(request.a, request.b, 0x1p-1074, false);
        const double best = least.least_error_count;
        if (least.least_error > 0.0 && std::isfinite(least.least_error) && best < request.n) {
            io.out << "uwaga: powyzej okolo " << count_text(best)
                      << " przedzialow gwarantowany blad juz nie maleje: ograniczenie"
                         " zaokraglen petli rosnie szybciej, niz maleje ograniczenie bledu"
                         " metody\n";
        }
    }
    const int status = finish_output(io);
    if (request.plot.empty()) {
        return status;
    }
    if (request.rules) {
        const rules_plot plot{request.a, request.b, counts_of(rows), rules, request.typed};
        return write_picture(io, write_rules_picture(request.plot, plot), status);
    }
    return write_picture(io, write_errors_picture(request.plot, rows, request.typed), status);
}

// --steps: the loop walked again with its own operations, or the line that
// says it is too long to walk.
std::optional<loop_steps> steps_of(const command_line_request& request, std::string& refusal)
{
    walk_refusal why = walk_refusal::none;
    loop_steps steps = walk_loop(request.a, request.b, request.n, steps_rows_each_end, why);
    if (why == walk_refusal::stalls) {
        refusal = stalled_step_message(request.a, request.b, request.n);
        return std::nullopt;
    }
    if (why == walk_refusal::too_long) {
        refusal = messages::steps_too_long(
            count_text(static_cast<double>(midpoint_run(request.a, request.b, request.n)
                                               .loop_samples())),
            count_text(static_cast<double>(most_walked_samples)));
        return std::nullopt;
    }
    return steps;
}

int run_once(const command_io& io, const command_line_request& request,
             const report_style& style, const midpoint_run& run)
{
    // The steps first: a loop too long to walk is refused before its sum.
    std::optional<loop_steps> steps;
    if (request.steps) {
        std::string refusal;
        steps = steps_of(request, refusal);
        if (!steps) {
            return fail(io, refusal);
        }
    }
    estimator integrator(io, request.threads, samples_of_run(run), request.exact_sum);
    run_facts facts{request.a, request.b, request.n};
    facts.estimate = integrator.estimate(run);
    integrator.finish();
    if (std::isnan(facts.estimate)) {
        return fail(io, stalled_step_message(request.a, request.b, request.n));
    }
    // The picture's title shows the true area too.
    if (style.error || request.tolerance || !request.plot.empty()) {
        add_exact_values(facts, request.exact_sum, run);
    }
    if (request.tolerance && !(std::fabs(facts.error()) <= *request.tolerance)) {
        // The bound says this cannot happen; were it wrong, no result is
        // better than one outside the tolerance.
        return fail(io, messages::tolerance_missed(shortest_text(facts.error()),
                                               shortest_text(*request.tolerance)));
    }
    const std::optional<rules_row> rules =
        request.rules ? std::optional<rules_row>(every_rule_value(request.a, request.b, request.n))
                      : std::nullopt;
    if (request.json) {
        write_run_json(io.out, facts, style, request.tolerance,
                       run_extras_json(rules ? &*rules : nullptr, steps ? &*steps : nullptr));
    } else {
        write_run_text(io.out, facts, style, request.tolerance);
        if (rules) {
            write_rules_text(io.out, *rules, style.numbers);
        }
        if (steps) {
            write_steps_text(io.out, *steps, style.numbers);
        }
    }
    const int status = finish_output(io);
    if (request.plot.empty()) {
        return status;
    }
    if (rules) {
        const rule_shapes_plot plot =
            rule_shapes_of(request.a, request.b, request.n, *rules, request.typed);
        return write_picture(io, write_rule_shapes_picture(request.plot, plot), status);
    }
    return write_picture(io, write_rectangles_picture(request.plot, facts, run, request.typed),
                         status);
}

// The count for --tolerance T: the smallest whole count whose bound on the
// whole error, the rule's and the rounding's, is at most T; or the line that
// says T cannot be met, and what can.
std::optional<double> choose_count(const command_line_request& request, std::string& refusal)
{
    const double tolerance = *request.tolerance;
    const tolerance_choice choice =
        count_for_tolerance(request.a, request.b, tolerance, request.exact_sum);
    if (!std::isnan(choice.count)) {
        return choice.count;
    }
    // A least bound of infinity promises nothing: no number to offer.
    refusal = !std::isfinite(choice.least_error)
                  ? messages::tolerance_out_of_reach(shortest_text(tolerance), "", "",
                                                     request.exact_sum)
                  : messages::tolerance_out_of_reach(
                        shortest_text(tolerance),
                        format_number(choice.least_error, number_format{2, false}),
                        count_text(choice.least_error_count), request.exact_sum);
    return std::nullopt;
}

// The exact sum costs about a microsecond a step (a point, or a half-turn
// the points move through); beyond this many it would keep the user waiting
// for minutes, so it is refused instead.
constexpr double most_exact_sum_steps = 3e7;

std::optional<std::string> refuse_exact_sum(double a, double b, double n)
{
    if (!exact_sum_takes(a, b, n)) {
        return messages::exact_sum_count_too_large(
            '"' + shortest_text(n) + '"', count_text(most_exact_sum_samples),
            format_number(exact_sum_smallest_long_step(), number_format{2, false}));
    }
    const double steps = exact_midpoint_sum_steps(a, b, n);
    if (!(steps > most_exact_sum_steps)) {
        return std::nullopt;
    }
    return messages::exact_sum_too_long(count_text(n),
                                        format_number(steps, number_format{2, false}));
}

// Progress told to a function: the page's, which passes it on to its bar.
class progress_to_function final : public progress_display {
public:
    explicit progress_to_function(std::function<void(const integration_progress&)> told)
        : told_(std::move(told))
    {
    }
    void update(const integration_progress& progress) override { told_(progress); }
    void erase() override {}

private:
    std::function<void(const integration_progress&)> told_;
};

}  // namespace

table_rows run_table_rows(const command_line_request& request,
                          const std::vector<midpoint_run>& runs,
                          const std::function<void(const integration_progress&)>& progress,
                          std::span<const std::optional<double>> known)
{
    estimator integrator(progress ? std::make_unique<progress_to_function>(progress) : nullptr,
                         request.threads, samples_of_command(runs), request.exact_sum);
    table_rows table;
    table.refusal = sum_rows(integrator, request, runs, table.rows, nullptr, known);
    return table;
}

std::vector<double> table_counts(double n)
{
    std::vector<double> counts;
    for (double count = 1.0; count < n; count *= 10.0) {
        counts.push_back(count);
    }
    counts.push_back(n);
    return counts;
}

std::vector<midpoint_run> planned_runs(const command_line_request& request)
{
    return runs_of(request, request.n);
}

std::optional<std::string> refuse_long_request(const command_line_request& request,
                                               const std::vector<midpoint_run>& runs)
{
    // The exact sum runs no loop, so its cost is gated by its own measure.
    return request.exact_sum ? refuse_exact_sum(request.a, request.b, request.n)
                             : refuse_command_work(request, runs);
}

int run_command(const std::vector<std::string>& words, const command_io& io)
{
    const parsed_command_line parsed = parse_command_line(words);
    if (!parsed.problem.empty()) {
        io.err << parsed.problem << '\n';
        return bad_usage;
    }
    command_line_request request = parsed.request;
    if (request.what != command_line_request::action::run) {
        io.out << (request.what == command_line_request::action::help ? help_text
                                                                         : version_text());
        return finish_output(io);
    }
    if (request.tolerance) {
        if (const auto refusal = refuse_range(request.a, request.b)) {
            return fail(io, *refusal);
        }
        // The count a tolerance chooses comes from here alone, and then goes
        // through the same checks as a count typed by hand.
        std::string refusal;
        const auto chosen = choose_count(request, refusal);
        if (!chosen) {
            return fail(io, refusal);
        }
        request.n = *chosen;
    }
    if (const auto refusal = request.exact_sum ? refuse_rule_run(request.a, request.b, request.n)
                                               : refuse_run(request.a, request.b, request.n)) {
        return fail(io, *refusal);
    }
    if (const unsigned usable = usable_processors(); request.threads > usable) {
        io.err << messages::threads_cut(request.threads, usable) << '\n';
        request.threads = usable;
    }
    const std::vector<midpoint_run> runs = runs_of(request, request.n);
    if (const auto refusal = refuse_long_request(request, runs)) {
        return fail(io, *refusal);
    }
    if (io.output_open && !io.output_open()) {
        return fail(io, messages::result_not_written());
    }
    const report_style style{request.numbers, request.error, request.typed};
    return request.table ? run_table(io, request, style, runs)
                         : run_once(io, request, style, runs.front());
}

int run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    return run_command_line(std::vector<std::string>(argv, argv + argc), out, err);
}

int run_command_line(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    return run_command(words, command_io{out, err, nullptr, nullptr});
}

}  // namespace calkowanie
