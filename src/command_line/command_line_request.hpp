// The command line parsed: what it asks for, or what is wrong with it.
#pragma once

#include "number_format.hpp"
#include "calkowanie/typed_limits.hpp"

#include <optional>
#include <string>

namespace calkowanie {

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

}  // namespace calkowanie
