// The wait at the end of the program, so that a console window that closes
// when the program ends still shows the estimate or the error.
#pragma once

namespace calkowanie {

// What the prompt follows.  A result ends with a blank line of its own; an
// error message gets one from the pause, so that both screens look alike.
enum class pause_after { result, error };

// Flushes standard output first, so that the prompt never comes before the
// estimate.  The wait happens only when standard input and output are both
// the console (a terminal), where someone can see the prompt; keys pressed
// before the prompt do not count.  On Windows the command processor's PAUSE
// does the waiting.  Elsewhere the same prompt is shown and one key is
// awaited without echo; the terminal is left as it was, also when the wait
// is ended by Ctrl+C or a signal.
void pause_before_exit(pause_after what);

}  // namespace calkowanie
