// Keys typed while the sum is computed.
#pragma once

#include <memory>

namespace calkowanie {

// For its lifetime, keys typed at the terminal are not echoed over the
// progress line, and at its end whatever was typed is dropped, so that the
// screen after the run is as it would be without them; Ctrl+C still ends the
// run, and the terminal is put back in every case.  A Windows console echoes
// keys only when the program reads them, so there it does nothing.
class quiet_keyboard {
public:
    quiet_keyboard();
    ~quiet_keyboard();

    quiet_keyboard(const quiet_keyboard&) = delete;
    quiet_keyboard& operator=(const quiet_keyboard&) = delete;

private:
    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace calkowanie
