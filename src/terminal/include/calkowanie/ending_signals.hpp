// The signals that end the program (Ctrl+C, Ctrl+\, termination, a closed
// terminal), handled in one place for all that must be put right first: the
// terminal's settings, the progress line, a file half written.
#pragma once

namespace calkowanie {

// While it lives, a signal that ends the program runs `cleanup` (with the
// signal's number), after those registered later and before those
// registered earlier, and then takes its course as it would have without
// them: the action set before, or the system's default, so that the shell
// sees the signal's status (130 for Ctrl+C).  Each cleanup runs at most
// once, in a signal handler: it may only make async-signal-safe calls.
// Signals the user has chosen to ignore (nohup) stay ignored.
//
// On Windows Ctrl+C is a console control event, not a signal; whoever must
// act on it sets a console control handler of their own (the progress line
// does), and this does nothing.
class ending_signal_cleanup {
public:
    using cleanup_function = void (*)(int signal_number);

    explicit ending_signal_cleanup(cleanup_function cleanup);
    ~ending_signal_cleanup();

    ending_signal_cleanup(const ending_signal_cleanup&) = delete;
    ending_signal_cleanup& operator=(const ending_signal_cleanup&) = delete;

private:
    int slot_;
};

}  // namespace calkowanie
