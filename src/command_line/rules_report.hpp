// The report of --rules (every rule side by side, also in --table rows) and
// of --steps (the loop step by step), as text and as JSON members.
#pragma once

#include "calkowanie/loop_steps.hpp"
#include "calkowanie/number_format.hpp"
#include "calkowanie/plot_rules.hpp"
#include "calkowanie/rules.hpp"
#include "calkowanie/table_run.hpp"
#include "calkowanie/typed_limits.hpp"
#include "report.hpp"

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace calkowanie {

using rules_row = std::array<rule_result, 5>;

// The rule's name at the console ("lewa", "trapezow"), and why it gives no
// value for a count with real letters (for the pictures); refusal_text
// (table_run.hpp) spells it as the console or the page does.
std::string rule_name(rule which);
std::string refusal_words(rule_refusal refusal);

// One run: a row a rule, its value, error and bound, or its reason.
void write_rules_text(std::ostream& out, const rules_row& rules, const number_format& numbers);
// The JSON member "rules": an object with a key a rule; with `previous`,
// each rule's ratio of its error there to its error here.
json_extras rules_json(const rules_row& rules, const rules_row* previous);

// --table: after the table, one block a rule, a row a count, with the ratio
// of successive errors.
void write_rules_table(std::ostream& out, const std::vector<double>& counts,
                       const std::vector<rules_row>& rows, const number_format& numbers);

// --steps: h and x_0 worked out, then a row a sample (the ends of a long
// run, and how many rows were left out between them).
void write_steps_text(std::ostream& out, const loop_steps& steps, const number_format& numbers);
json_extras steps_json(const loop_steps& steps);

// What --rules and --steps (either may be absent) add to one run's JSON.
json_extras run_extras_json(const rules_row* rules, const loop_steps* steps);

// One run's picture with --rules --plot: every rule's panel, a refused one
// saying why.
rule_shapes_plot rule_shapes_of(double a, double b, double n, const rules_row& rules,
                                const std::optional<typed_limits>& typed);

}  // namespace calkowanie
