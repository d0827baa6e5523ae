/*
 * Recognises a console by whether GetConsoleMode() succeeds, as it fails for pipes and files; the
 * mode itself is discarded.
 */
#include "calkowanie/console_streams.hpp"

#include <windows.h>

namespace calkowanie {

namespace {

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool standard_streams_are_console()
{
    return is_console(GetStdHandle(STD_INPUT_HANDLE)) &&
           is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace calkowanie
