// Whether someone sits at the program: standard input and output both the
// console (a terminal).  Only then is there anyone to wait for or to ask
// again; a pipe or a file gets the same output as ever.
#pragma once

namespace calkowanie {

bool standard_streams_are_console();

}  // namespace calkowanie
