// What the command line writes on standard output: as text or as JSON.
#pragma once

#include "calkowanie/number_format.hpp"
#include "calkowanie/run_facts.hpp"
#include "calkowanie/typed_limits.hpp"

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calkowanie {

struct report_style {
    number_format numbers;
    // The exact values and the errors beside the estimate.
    bool error = false;
    // Shown as typed beside their values in the --error report.
    std::optional<typed_limits> typed;
};

// Members a report adds to a run's JSON object, after its own: each a key
// and the JSON text of its value (--rules, --steps).
using json_extras = std::vector<std::pair<std::string, std::string>>;

// One run.  Without --error or --tolerance, just the estimate on a line, as
// the dialogue prints it; otherwise one "name: value" line each.
void write_run_text(std::ostream& out, const run_facts& facts, const report_style& style,
                    std::optional<double> tolerance);
void write_run_json(std::ostream& out, const run_facts& facts, const report_style& style,
                    std::optional<double> tolerance, const json_extras& extras = {});

// The text tables' columns: a count's width, a number's for `numbers`, and
// one cell, right-aligned to its width and followed by a blank.
constexpr int count_width = 14;
int number_width(const number_format& numbers);
void cell(std::ostream& out, const std::string& text, int width);

// --table: a header, then one row a count, written as each run ends.
void write_table_header(std::ostream& out, const report_style& style);
// `previous` is the row above, if any, for the ratio of the method's errors.
void write_table_row(std::ostream& out, const run_facts& facts, const run_facts* previous,
                     const report_style& style);
// After the text table: a line for each row whose loop took other samples
// than the rule.
void write_table_notes(std::ostream& out, const std::vector<run_facts>& rows);
// `extras`, if not empty, holds one row's members each.
void write_table_json(std::ostream& out, const std::vector<run_facts>& rows,
                      const std::vector<json_extras>& extras = {});

}  // namespace calkowanie
