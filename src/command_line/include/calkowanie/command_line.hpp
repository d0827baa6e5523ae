// The command line: calkowanie [OPCJE] A B N, or [OPCJE] --tolerance T A B.
#pragma once

#include "calkowanie/number_format.hpp"
#include "calkowanie/typed_limits.hpp"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace calkowanie {

class midpoint_run;

struct command_line_request {
    enum class action { run, help, version };
    action what = action::run;

    double a = 0.0;
    double b = 0.0;
    // Given, or found from the tolerance.
    double n = 0.0;
    std::optional<double> tolerance;
    // A and B as typed, when either was a multiple of pi.
    std::optional<typed_limits> typed;

    number_format numbers;
    bool error = false;
    bool table = false;
    bool json = false;
    // --exact-sum: the rule's own value, rounded once, instead of the loop.
    bool exact_sum = false;
    // 0: the integrator's own choice.
    unsigned threads = 0;
    // --plot FILE: where the picture goes; empty, no picture.
    std::string plot;
};

struct parsed_command_line {
    command_line_request request;
    // Empty, or the line for standard error naming what is wrong (bad usage).
    std::string problem;
};

parsed_command_line parse_command_line(int argc, const char* const* argv);
// The same on words given whole, argv[0] first: a word may hold a NUL, as no
// word from the system can, and is read with it (so refused as it stands).
parsed_command_line parse_command_line(const std::vector<std::string>& words);

// The counts of --table: 1, 10, 100, ... below n, then n.
std::vector<double> table_counts(double n);

// The runs the request asks for: one, or a table's rows, each planned once
// and handed on to the estimate of its work, the sum and the picture.
std::vector<midpoint_run> planned_runs(const command_line_request& request);

// Work that cannot end within a day, or an exact sum that would keep the
// user waiting for minutes, is refused before it starts: the line that says
// so, or nothing.  For a request whose limits and count refuse_run passed,
// its threads within the processors usable, and its planned_runs.
std::optional<std::string> refuse_long_request(const command_line_request& request,
                                               const std::vector<midpoint_run>& runs);

// The whole command: parse, run, write; returns the exit status.  At the
// console: standard output and error, and a progress line on a terminal.
int run_command_line(int argc, const char* const* argv);

// The same command writing its result to `out` and its errors to `err`,
// with no terminal: no progress line and no keyboard.  Each call parses
// afresh, so one process may run many commands.
int run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int run_command_line(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace calkowanie
