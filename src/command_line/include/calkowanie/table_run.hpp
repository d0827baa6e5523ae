// The command line's runs of a table and their report, for a caller that is
// not the console (the page): the very rows, values and JSON of
// `calkowanie --table --json --error A B N`.
#pragma once

#include "calkowanie/calkowanie.hpp"
#include "calkowanie/command_line.hpp"
#include "calkowanie/loop_steps.hpp"
#include "calkowanie/rules.hpp"
#include "calkowanie/run_facts.hpp"
#include "calkowanie/typed_limits.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calkowanie {

struct table_rows {
    // One a run, each with its exact values; the last one is the request's
    // own count.
    std::vector<run_facts> rows;
    // The line that refuses a run whose loop cannot go on (its step lost in
    // rounding); then `rows` holds the runs before it.
    std::optional<std::string> refusal;
};

// The runs (planned_runs of the request, which refuse_run and
// refuse_long_request passed), summed one after another as the console sums
// them; `progress`, if any, is told the samples done of all of them.
// known[i], where it holds a value, is run i's sum made already elsewhere
// (the page's workers make the long ones), taken as its estimate.
table_rows run_table_rows(const command_line_request& request,
                          const std::vector<midpoint_run>& runs,
                          const std::function<void(const integration_progress&)>& progress,
                          std::span<const std::optional<double>> known = {});

// Rows of the loop's steps that --steps keeps at each end of a long run.
inline constexpr std::uint64_t steps_rows_each_end = 10;

// The console's JSON of a run with --json --error (and --rules, --steps
// where `rules`, `steps` are given), as one object with no line end, and of
// a table with --table --json, as one array.
std::string run_json(const run_facts& facts, const std::array<rule_result, 5>* rules = nullptr,
                     const loop_steps* steps = nullptr);
std::string table_json(const std::vector<run_facts>& rows);

// Why a rule gives no value for a run, as the console (or the page) spells
// it: the "reason" of --rules --json.
std::string refusal_text(rule_refusal refusal);

// The picture of `--rules --plot` for one run, as SVG text; with `only`,
// that rule's panel alone; drawn for `width` pixels (0: the console's).
std::string rule_shapes_picture(const run_facts& facts, const std::array<rule_result, 5>& rules,
                                const std::optional<typed_limits>& typed,
                                std::optional<rule> only, int width = 0);

}  // namespace calkowanie
