// The report of --rules (every rule side by side, also in --table rows) and
// of --steps (the loop step by step), as text and as JSON members.
#pragma once

#include "calkowanie/loop_steps.hpp"
#include "calkowanie/number_format.hpp"
#include "calkowanie/rules.hpp"
#include "report.hpp"

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace calkowanie {

using rules_row = std::array<rule_result, 5>;

// The rule's name at the console ("lewa", "trapezow"), and why it gives no
// value for a count: with real letters (for the pictures), and as the
// console (or the page) spells it.
std::string rule_name(rule which);
std::string refusal_words(rule_refusal refusal);
std::string refusal_text(rule_refusal refusal);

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

}  // namespace calkowanie
