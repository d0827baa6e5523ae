// Where a command writes and how its long runs show their progress: at the
// console, standard output and error with a progress line on a terminal
// (console_command_line.cpp); elsewhere (the WebAssembly module) streams the
// caller reads, and no progress at all.
#pragma once

#include "calkowanie/calkowanie.hpp"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace calkowanie {

class progress_display {
public:
    virtual ~progress_display() = default;
    // `progress` counts the samples of all the command's runs.
    virtual void update(const integration_progress& progress) = 0;
    // Takes the display away before anything else is written.
    virtual void erase() = 0;
};

struct command_io {
    std::ostream& out;
    std::ostream& err;
    // Asked before any work: whether `out` can take a result at all.  None:
    // it can.
    std::function<bool()> output_open;
    // Made once for each command that runs the sum; none, or a null
    // display: nothing is shown.
    std::function<std::unique_ptr<progress_display>()> progress;
};

// argv[0] first.
int run_command(const std::vector<std::string>& words, const command_io& io);

}  // namespace calkowanie
