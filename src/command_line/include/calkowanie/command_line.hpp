// The command line: calkowanie [OPCJE] A B N, or [OPCJE] --tolerance T A B.
#pragma once

namespace calkowanie {

// The whole command: parse, run, write; returns the exit status.
int run_command_line(int argc, const char* const* argv);

}  // namespace calkowanie
