// --plot: the picture of a run or of a table, written to its file whole or
// not at all.
#pragma once

#include "calkowanie/run_facts.hpp"
#include "calkowanie/typed_limits.hpp"

#include <optional>
#include <string>
#include <vector>

namespace calkowanie {

class midpoint_run;

// Nothing when the picture is written, else the line for the user that says
// why the file cannot be.  The run's facts need the exact values
// (add_exact_values) for the title; `run` is the same run as planned for the
// sum (midpoint_run.hpp).
std::optional<std::string> write_rectangles_picture(const std::string& file,
                                                    const run_facts& facts,
                                                    const midpoint_run& run,
                                                    const std::optional<typed_limits>& typed);
std::optional<std::string> write_errors_picture(const std::string& file,
                                                const std::vector<run_facts>& rows,
                                                const std::optional<typed_limits>& typed);

// Removes the new file that a picture is being written to beside its target,
// if one is, before the program ends by a signal: async-signal-safe, for the
// program's handler of the signals that end it (the pictures keep no signal
// state of their own).  Nothing on Windows, where Ctrl+C is no signal.
void remove_unfinished_picture() noexcept;

// The pictures themselves, as SVG text, drawn for `width` pixels (0: the
// console's width, as --plot writes them; any other keeps the letters'
// size and makes room for them, for a page's narrow box).
std::string rectangles_picture(const run_facts& facts, const midpoint_run& run,
                               const std::optional<typed_limits>& typed, int width = 0);
std::string errors_picture(const std::vector<run_facts>& rows,
                           const std::optional<typed_limits>& typed, int width = 0);

}  // namespace calkowanie
