#include "calkowanie/pause.hpp"

#include "calkowanie/console_streams.hpp"

#include <cstdlib>
#include <iostream>

#include <windows.h>

namespace calkowanie {

void pause_before_exit(pause_after what)
{
    std::cout.flush();
    // Redirected, PAUSE would wait unseen and write its prompt into the file.
    if (!standard_streams_are_console()) {
        return;
    }
    if (what == pause_after::error) {
        std::cout << '\n' << std::flush;
    }
    // A key pressed while the sum was computed would end PAUSE at once, and
    // a double-clicked window would close before the estimate was read.
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    // The command processor shows its own prompt; a failure is harmless.
    static_cast<void>(std::system("PAUSE"));
}

}  // namespace calkowanie
