// The command line's runs of a table and their report, for a caller that is
// not the console (the page): the very rows, values and JSON of
// `calkowanie --table --json --error A B N`.
#pragma once

#include "calkowanie/calkowanie.hpp"
#include "calkowanie/command_line.hpp"
#include "calkowanie/run_facts.hpp"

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

// The console's JSON of a run with --json --error, as one object with no
// line end, and of a table with --table --json, as one array.
std::string run_json(const run_facts& facts);
std::string table_json(const std::vector<run_facts>& rows);

}  // namespace calkowanie
