/*
 * One redirected or closed stream makes isatty() zero, hence false.
 */
#include "calkowanie/console_streams.hpp"

#include <unistd.h>

namespace calkowanie {

bool standard_streams_are_console()
{
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

}  // namespace calkowanie
